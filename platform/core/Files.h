#pragma once
#include <cstdint>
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
    static bool WriteAtomic(const std::string& path, std::string_view data);
    static bool Delete(const std::string& path);
    static bool Copy(const std::string& from, const std::string& to);
};

}  // namespace hh
