#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay/ReplayFormat.h"

namespace hh {

// One line of the "Replays" screen.
struct ReplayListing {
    enum class Status {
        Readable,    // plays to its end
        CutShort,    // plays up to `statusLine`'s time
        Damaged,     // refused: `statusLine` says why
        Unplayable,  // not a replay, or another file format, game version or content
    };
    std::string name;  // the file name, which every store operation takes
    std::string path;
    bool kept = false;
    bool recording = false;  // a match of this run is still being written into it
    Status status = Status::Readable;
    std::string statusLine;  // "", "cut short at 1:23" or the refusal line
    ReplayProblem problem = ReplayProblem::None;
    std::int64_t startDate = 0;
    ReplayKind kind = ReplayKind::Race;
    std::vector<ReplayMap> maps;
    std::vector<ReplayPlayer> players;
    int winnerSlot = -1;
    std::string winnerName;  // the winner's character, "" for nobody
    std::uint32_t frames = 0;
    std::uint32_t rounds = 0;
    std::uint64_t fileBytes = 0;
};

// The replays on this device: "Replays/" in the data directory, and "Replays/Kept/" for those the
// player keeps. Being kept is where a file is, not something in it, so it survives restarts, a
// damaged file and a file from another version alike; keeping and unkeeping are one rename.
//
// The newest 20 replays not kept stay; older ones are deleted when a new recording is first
// written and at start-up. Kept replays neither count towards the 20 nor are ever deleted but on
// the player's own request. Only files named as the store names them ("replay-<UTC date>-<UTC
// time>[-N].hhreplay") are ever deleted by age: a replay copied in under another name stays.
//
// Files are written whole through a temporary file and a rename. Where the system offers it the
// temporary file has no name until it is complete (O_TMPFILE), so a kill mid-write leaves
// nothing; otherwise (and for the instant between naming it and renaming it) it is named as every
// atomic write of the game names its temporary files, and StartUp removes what a kill left.
class ReplayStore {
public:
    static constexpr std::size_t kKeepLast = 20;
    static constexpr std::string_view kKeptFolder = "Kept";

    // "<data directory>/Replays".
    static std::string DefaultDirectory();

    explicit ReplayStore(std::string directory = DefaultDirectory(), ReplayExpect expect = {});

    const std::string& Directory() const { return directory; }
    std::string KeptDirectory() const;
    const ReplayExpect& Expect() const { return expect; }

    // Removes the temporary files interrupted writes left, in both folders, and applies the
    // retention rule.
    void StartUp();

    // Newest first. Reads the first chunks and the last one of each file, not its frames.
    std::vector<ReplayListing> List() const;
    // The whole file, checked; the refusal line names the file.
    ReplayReadResult Open(std::string_view name) const;

    // Each false comes with a log line and the reason in *error.
    bool Keep(std::string_view name, std::string* error = nullptr);
    bool Unkeep(std::string_view name, std::string* error = nullptr);
    bool Delete(std::string_view name, std::string* error = nullptr);
    // Deletes the replays not kept beyond the newest kKeepLast; returns how many went.
    int Prune();

    // A file name no replay here has yet, from the match's start (Unix seconds).
    std::string NewName(std::int64_t startDate) const;
    // Where a replay is now (kept or not), or nothing.
    std::optional<std::string> PathOf(std::string_view name) const;
    // Writes a whole file under `name`, kept or not as it is now (a new one goes in Replays/).
    // On failure *error holds the system's reason ("No space left on device").
    bool Write(std::string_view name, std::string_view bytes, std::string* error = nullptr) const;

    // Writes a whole file at any path, as Write does (`hopheist --record FILE`); the folder must
    // exist.
    static bool WriteFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

    // A plain file name ending in ".hhreplay": no folders, not hidden.
    static bool IsReplayName(std::string_view name);

    // Recordings in progress: never deleted by age or by the player, and marked in the list.
    void BeginRecording(std::string_view name) const;
    void EndRecording(std::string_view name) const;

    // For tests: consulted at each step of every write; a non-zero errno fails the step as if the
    // system had refused it. EOPNOTSUPP at AnonymousOpen takes the named temporary file's way, as
    // on a system without O_TMPFILE. An empty hook removes it.
    enum class WriteStep { AnonymousOpen, NamedOpen, PartWritten, BeforeSync, Linked, BeforeRename, Renamed };
    using WriteFaultHook = std::function<int(WriteStep step, const std::string& path)>;
    static void SetWriteFaultHook(WriteFaultHook hook);

private:
    std::string directory;
    ReplayExpect expect;
};

}  // namespace hh
