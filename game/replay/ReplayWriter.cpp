/*
 * Gathers a match in memory and, at each checkpoint, encodes all of it and replaces the replay
 * file as a whole, so the file on disk holds the match up to the last successful one. Checkpoints
 * come at set frame counts, at the end of each round and in Finish. The caller begins a round,
 * adds its frames and hashes, ends it, and calls Finish last; a winner must be set before that to
 * reach the file. A call out of order is logged once and not thrown, so a recording fault does not
 * stop the match.
 */
#include "game/replay/ReplayWriter.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Translation.h"

namespace hh {

namespace rf = replayformat;

// The header is taken first because the name comes from its start date. The name is marked as
// recording at once, since no file claims it until the first checkpoint.
ReplayWriter::ReplayWriter(const ReplayStore& s, ReplayHeader header) : store(s) {
    TakeHeader(std::move(header));
    name = store.NewName(data.header.startDate);
    store.BeginRecording(name);
}

// A filled filePath is what the other methods test to pick this mode: writes go straight to that
// path, with no recording mark and no pruning.
ReplayWriter::ReplayWriter(std::string path, ReplayHeader header) : store(""), filePath(std::move(path)) {
    TakeHeader(std::move(header));
    name = filePath;
}

void ReplayWriter::TakeHeader(ReplayHeader header) {
    // A file the reader would refuse is worth less than a smaller one it plays: players beyond
    // the format's eight slots, or a slot given twice, are left out with a line each.
    std::vector<ReplayPlayer> players;
    for (ReplayPlayer& p : header.players) {
        const bool taken =
            std::any_of(players.begin(), players.end(), [&](const ReplayPlayer& q) { return q.slot == p.slot; });
        // The first player to claim a slot stays: slots 0, 1, 1 are recorded as 0 and 1.
        if (p.slot >= rf::kMaxPlayers || taken || players.size() == rf::kMaxPlayers) {
            Log::Error("Replay: the player in slot " + std::to_string(p.slot) + " is not recorded (" +
                       (taken ? "slot taken twice" : "beyond the eight slots a replay holds") + ")");
            continue;
        }
        players.push_back(std::move(p));
    }
    header.players = std::move(players);
    if (header.settings.size() > rf::kMaxSettings) {
        Log::Error("Replay: only the first " + std::to_string(rf::kMaxSettings) + " of " +
                   std::to_string(header.settings.size()) + " settings are recorded");
        header.settings.erase(std::next(header.settings.begin(), rf::kMaxSettings), header.settings.end());
    }
    // Sized after the dropping above and before the header is moved away. Each frame must then
    // bring one record per player that was left in, not per player passed in.
    data.inputs = ReplayInputs(header.players.size());
    data.header = std::move(header);
}

// Writes nothing, so a match left unfinished keeps its last checkpoint on disk. After Finish the
// mark is already gone and this erases nothing.
ReplayWriter::~ReplayWriter() {
    if (filePath.empty()) store.EndRecording(name);
}

// One flag serves all kinds of misuse, so a mistake made on each frame does not flood the log; a
// later one of another kind is silent too.
void ReplayWriter::Misuse(const std::string& line) {
    if (misuseLogged) return;
    misuseLogged = true;
    Log::Error("Replay " + name + ": " + line + " (ignored; reported once)");
}

void ReplayWriter::BeginRound(std::uint32_t round, std::uint32_t mapId, std::string mapName) {
    if (finished) return Misuse("a round began after the match was finished");
    // Round numbers must rise but may skip: 1, 2, 5 is accepted, a second 2 is not.
    if (!data.rounds.empty() && round <= data.rounds.back().round)
        return Misuse("round " + std::to_string(round) + " began after round " +
                      std::to_string(data.rounds.back().round));
    const auto& maps = data.summary.maps;
    // The summary names each map once, in the order first played. The name is copied here because
    // the round below takes the original.
    if (std::none_of(maps.begin(), maps.end(), [&](const ReplayMap& m) { return m.id == mapId; }))
        data.summary.maps.push_back({mapId, mapName});
    // Frames() is the number of frames so far, which is also the index of the round's first frame:
    // after 600 frames, the round starts at 600.
    data.rounds.push_back({round, Frames(), mapId, std::move(mapName)});
    data.summary.rounds = static_cast<std::uint32_t>(data.rounds.size());
}

void ReplayWriter::AddFrame(std::span<const ReplayInput> records) {
    if (finished) return Misuse("a frame came after the match was finished");
    // Frame numbers have 32 bits, so one more frame would wrap the count to 0.
    if (Frames() == UINT32_MAX) return Misuse("the match is longer than a replay can hold");
    if (records.size() != data.inputs.Players())
        Misuse("a frame has " + std::to_string(records.size()) + " input records for " +
               std::to_string(data.inputs.Players()) + " players");
    // The checkpoint of the last 10 s is written as the next frame comes, so the state hash of the
    // frame that ended them is in it too.
    if (Frames() > 0 && Frames() % kCheckpointFrames == 0 && checkpointedFrames != Frames()) Checkpoint();
    data.inputs.Append(records);
    data.summary.frames = Frames();
}

// A hash belongs to a frame already added: with 100 frames, the highest accepted is 99. Frames
// must rise from one hash to the next, so each has at most one.
void ReplayWriter::AddStateHash(std::uint32_t frame, std::uint64_t hash) {
    if (finished) return Misuse("a state hash came after the match was finished");
    if (frame >= Frames()) return Misuse("a state hash for frame " + std::to_string(frame) + " came before the frame");
    if (!data.hashes.empty() && frame <= data.hashes.back().frame)
        return Misuse("a state hash for frame " + std::to_string(frame) + " came after one for frame " +
                      std::to_string(data.hashes.back().frame));
    data.hashes.push_back({frame, hash});
}

void ReplayWriter::EndRound(std::string resultLine) {
    if (finished) return Misuse("a round ended after the match was finished");
    data.resultLines.push_back({Frames(), std::move(resultLine)});
    Checkpoint();
}

// Changes only the summary in memory; the next checkpoint carries it to the file.
void ReplayWriter::SetWinner(int slot) {
    if (std::none_of(data.header.players.begin(), data.header.players.end(),
                     [&](const ReplayPlayer& p) { return p.slot == slot; }))
        return Misuse("the winner's slot " + std::to_string(slot) + " has no player");
    data.summary.winnerSlot = slot;
}

void ReplayWriter::AddEvent(std::uint32_t frame, ReplayEventKind kind, std::uint8_t value) {
    if (finished) return Misuse("an event came after the match was finished");
    // The reverse of a state hash: an event must be for the next frame or a later one. With 100
    // frames added, 100 is the lowest accepted. Several events may share a frame.
    if (frame < Frames() || (!data.events.empty() && frame < data.events.back().frame))
        return Misuse("an event for frame " + std::to_string(frame) + " came after frame " +
                      std::to_string(std::max(Frames(), data.events.empty() ? 0 : data.events.back().frame)));
    data.events.push_back({frame, kind, value});
}

bool ReplayWriter::Finish() {
    // A second call writes nothing and repeats the outcome of the last checkpoint.
    if (finished) return !failing;
    finished = true;
    // Set before the checkpoint, so that the last file written says the match was finished.
    data.summary.finished = true;
    const bool ok = Checkpoint();
    // The match is over: from here the player may keep or delete it like any other.
    if (filePath.empty()) store.EndRecording(name);
    return ok;
}

// A failed write loses nothing in memory, so the next checkpoint carries the whole match again and
// may still succeed.
bool ReplayWriter::Checkpoint() {
    // Noted even if the write fails. When a round ends just on a checkpoint frame, AddFrame sees
    // the same count and does not write the file a second time.
    checkpointedFrames = Frames();
    std::string reason;
    const bool ok = filePath.empty() ? store.Write(name, rf::Encode(data), &reason)
                                     : ReplayStore::WriteFile(filePath, rf::Encode(data), &reason);
    failing = !ok;
    // The player is told once per recording, however many checkpoints fail afterwards.
    if (!ok && !noticeGiven) {
        noticeGiven = true;
        // TRANSLATORS: a notice during a match; {0} is the system's reason, which stays English.
        notice = Tr("Replays can't be saved: {0}", reason).Str();
        Log::Error("Replays can't be saved: " + reason + " (" +
                   (filePath.empty() ? store.PathOf(name).value_or(store.Directory() + "/" + name) : filePath) + ")");
    }
    // Only the first success prunes, since later checkpoints replace the same file and add none to
    // the folder.
    if (ok && !written && filePath.empty()) {
        written = true;
        // The new replay exists now, so the oldest beyond the newest 20 can go.
        store.Prune();
    }
    return ok;
}

// Hands the notice over once; the exchange empties it, so the next call returns nothing.
std::optional<std::string> ReplayWriter::TakeNotice() { return std::exchange(notice, std::nullopt); }

}  // namespace hh
