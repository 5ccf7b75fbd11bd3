#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hh {

// The application's persistent data directory and the few file operations the game needs.
// Every write that must survive goes through WriteAtomic.
class Files {
public:
    // SDL's per-user preference path unless overridden (flag --data-dir or HOPHEIST_DATA_DIR).
    // Always ends without a trailing slash and exists once returned.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string dir);

    static std::string Join(std::string_view dir, std::string_view name);
    static bool Exists(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    static std::optional<std::string> ReadAll(const std::string& path);
    // Optional size cap: files larger than maxBytes are refused unread.
    static std::optional<std::string> ReadAll(const std::string& path, std::uint64_t maxBytes);
    // Writes to a temporary file in the same directory, flushes and syncs it, then renames it
    // over the target, so readers see either the old or the new content, never a torn file.
    // A failure is logged.
    static bool WriteAtomic(const std::string& path, std::string_view data);
    // WriteAtomic without the log line, for callers that report failures their own way: the
    // reason goes to *error.
    static bool TryWriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
    static bool Delete(const std::string& path);
    static bool Copy(const std::string& from, const std::string& to);

    // Moves an unreadable file out of the way before a save replaces it, as
    // "<path>.corrupt-<unix seconds>", with "-2", "-3"... when that name is taken, so an earlier
    // kept copy is never overwritten. Returns the new path, or nothing (reason in *error).
    static std::optional<std::string> KeepAside(const std::string& path, std::string* error = nullptr);

    // Moves a file out of the way under a temporary-file name beside it, for a save that must
    // remove it first and may have to put it back (Rename). Left there by a process that dies, it
    // goes with the other leftovers at the next start. Returns the new path, or nothing (reason
    // in *error). The directory is synced, so the move lands before any write that follows it.
    static std::optional<std::string> SetAside(const std::string& path, std::string* error = nullptr);
    // Renames from over to and syncs the directory; false with the reason in *error.
    static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);

    // Temporary files of atomic writes are named ".<target name>.hhtmp-XXXXXX"; one an
    // interrupted save left behind is removed by RemoveLeftoverTemporaryFiles at start-up.
    static bool IsTemporaryFileName(std::string_view name);
    // Deletes the regular files in dir (not below it) with a temporary-file name and nothing
    // else; returns how many.
    static int RemoveLeftoverTemporaryFiles(const std::string& dir);

    // The steps of an atomic write, in order, where a fault hook is consulted.
    enum class FileStep { TempOpened, PartWritten, BeforeSync, BeforeRename, Renamed, KeepAside, BeforeMove };
    // For tests: called at each step of every atomic write, keep-aside, set-aside and rename
    // (BeforeMove, with the path that moves); answering true fails
    // that step as if the system had refused it (at Renamed the new file is already in place, so
    // only ending the process there means anything). An empty hook removes it.
    using FaultHook = std::function<bool(FileStep step, const std::string& path)>;
    static void SetFaultHook(FaultHook hook);
};

}  // namespace hh
