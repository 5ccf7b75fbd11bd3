#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplayStore.h"

namespace hh {

// Records one match into the store as it is played. The whole file is written again at every
// checkpoint (each round's end, every 10 s of game time, the match's end): replays are a few KB
// a minute, and a file that is always whole after its last checkpoint is worth more than
// appending. A kill at any moment leaves the last checkpoint whole and older replays untouched.
//
// A write that fails (a full disk, a folder that cannot be written) never stops the match: the
// first failure gives one notice, "Replays can't be saved: <reason>", for the game to show once;
// later checkpoints keep trying without another notice, and whichever succeeds stands.
class ReplayWriter {
public:
    static constexpr std::uint32_t kCheckpointFrames = 600;

    // Names the file after the header's start date; nothing is written before the first
    // checkpoint. The store is copied: it is a folder and what it expects, nothing more.
    ReplayWriter(const ReplayStore& store, ReplayHeader header);
    // Writes to one given file instead (`--record FILE`): no store, nothing pruned.
    ReplayWriter(std::string path, ReplayHeader header);
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // A round starts at the next frame to be added.
    void BeginRound(std::uint32_t round, std::uint32_t mapId, std::string mapName);
    // One game frame: every player's record, in header order.
    void AddFrame(std::span<const ReplayInput> records);
    // The game's hash of its state after `frame` ran (a frame already added).
    void AddStateHash(std::uint32_t frame, std::uint64_t hash);
    // The round's `round ...`/`trial ...` line as the run printed it; a checkpoint follows.
    void EndRound(std::string resultLine);
    void SetWinner(int slot);
    // Something the players did to the match at `frame` (this frame or a later one).
    void AddEvent(std::uint32_t frame, ReplayEventKind kind, std::uint8_t value);
    // Marks the match finished and writes it; true when the whole match is on disk. Later calls
    // change nothing.
    bool Finish();

    // Writes the file as it stands now; false when it could not be written.
    bool Checkpoint();
    // The notice of the first failed write, once.
    std::optional<std::string> TakeNotice();

    const std::string& Name() const { return name; }
    const ReplayData& Data() const { return data; }
    std::uint32_t Frames() const { return data.inputs.Frames(); }
    bool Finished() const { return finished; }
    // The last write failed (so the file on disk, if any, is an older checkpoint).
    bool Failing() const { return failing; }

private:
    void Misuse(const std::string& line);
    void TakeHeader(ReplayHeader header);

    ReplayStore store;
    // Set for a writer of one given file.
    std::string filePath;
    ReplayData data;
    std::string name;
    std::uint32_t checkpointedFrames = 0;
    bool written = false;
    bool finished = false;
    bool failing = false;
    bool noticeGiven = false;
    bool misuseLogged = false;
    std::optional<std::string> notice;
};

}  // namespace hh
