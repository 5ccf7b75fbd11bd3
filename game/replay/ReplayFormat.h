#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerInput.h"

namespace hh {

// Replay files: a match kept as what it takes to play it again. The game is deterministic, so a
// file holds only the seed, the settings and content it ran with and every game frame's input
// records; a viewer re-simulates the rest, and the state hashes tell it where a re-simulation
// stops matching the recorded run.
//
// Layout. Numbers are little-endian. A "varint" is an unsigned LEB128 number (7 bits a byte, low
// bits first, at most 10 bytes, no needless trailing zero bytes); a "string" is a varint byte
// count and that many UTF-8 bytes, with no line break and no NUL.
//
//   prefix, 16 bytes: the magic "HHREPLAY", u16 file format version, u16 0, and a u32 CRC-32 of
//           those 12 bytes.
//   chunks, one after another, each: u8[4] tag, u32 payload length, u32 CRC-32 of the 8 bytes
//           before it, the payload, u32 CRC-32 of the payload.
//
// The chunks, in this order:
//   "HEAD"  once. string game version; string build identity (compiler and flags); u64 content
//           hash; u64 seed; varint setting count, then per setting string key, string value (no
//           key twice); u8 kind (0 race, 1 time trial); varint player count (1 to 8), then per
//           player u8 slot (below 8, no slot twice), u8 controller (0 human, 1 computer),
//           varint character id, string character name, u32 colour (0xRRGGBBAA); i64 start date
//           (Unix seconds: for the list, never read by the game).
//   "SUMM"  once: what a list of replays shows, so it never reads further. varint game frames;
//           u8 finished (0 in the checkpoints of a match still running, 1 once it ended);
//           varint rounds begun; varint map count, then per map varint map id, string name (each
//           map once, in the order first raced); varint winner slot + 1 (0: no winner).
//   "GAME"  the game frames [first, first + count), count at most 600 (10 s), starting at frame
//           0, each chunk where the one before ended: varint first; varint count; then per player
//           in header order varint run count and the runs, u8 record and varint frames, adding up
//           to count (a held control costs 2 or 3 bytes however long it is held); varint
//           state-hash count, then per hash varint frame - first, u64 hash, frames increasing and
//           below first + count; varint round-marker count, then per marker varint round index,
//           varint start frame - first (at most count), varint map id, string map name; varint
//           result-line count, then per line varint frame - first (at most count), string text.
//   "evnt"  optional, right before the GAME chunk whose frames its events fall in (only where
//           there are any): varint first (that GAME chunk's first frame); varint event count,
//           then per event varint frame - first (below 600), u8 kind, u8 value; frames in order.
//           What the players did to the match besides steering (ReplayEventKind); a reader that
//           skips them plays a match whose humans never get ready.
//   "END "  once, last: u64 game frames in the file; u32 CRC-32 of every byte before this chunk.
// A chunk whose tag starts with a lower-case letter is optional: a reader that does not know it
// skips it. An unknown tag in capitals is damage.
//
// Frames count from 0. The state hash of frame f is the game's hash of its state after frame f
// ran; a round marker's start frame is the round's first frame; a result line's frame is the
// number of frames played when the round ended and its `round ...`/`trial ...` line was printed.
//
// Every byte sits under a checksum, so a flipped byte anywhere is found and the file is refused
// as damaged. A file that ends inside a chunk, or whole chunks short of "END ", was cut short
// (the game was killed, the disk filled while copying): it reads up to its last whole GAME
// chunk. A whole file whose summary says "not finished" is the last checkpoint of a match that
// never ended: it is cut short too, at its last frame.

// One player's controls in one game frame: PlayerInput's byte, kept as it is (what its bits mean
// is the game's business).
using ReplayInput = decltype(PlayerInput{}.ToByte());

enum class ReplayKind : std::uint8_t { Race = 0, TimeTrial = 1 };

struct ReplayPlayer {
    std::uint8_t slot = 0;
    bool human = false;
    std::uint32_t characterId = 0;
    std::string characterName;
    std::uint32_t colour = 0xFFFFFFFF;  // 0xRRGGBBAA
    bool operator==(const ReplayPlayer&) const = default;
};

struct ReplayHeader {
    std::string gameVersion;
    std::string buildIdentity;
    std::uint64_t contentHash = 0;
    std::uint64_t seed = 0;
    // Every setting that can change how a match plays, by name; a new setting needs no new file
    // format version.
    std::map<std::string, std::string> settings;
    ReplayKind kind = ReplayKind::Race;
    std::vector<ReplayPlayer> players;  // in the order of each frame's input records
    std::int64_t startDate = 0;         // Unix seconds, for the list only
    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayMap {
    std::uint32_t id = 0;
    std::string name;
    bool operator==(const ReplayMap&) const = default;
};

// What a list of replays shows. Written with every checkpoint: the length, the rounds and the
// maps are taken from the recording as it stands; `finished` and the winner are the writer's.
// Read back, the length and the rounds are what the file holds to play.
struct ReplaySummary {
    std::uint32_t frames = 0;
    bool finished = false;
    std::uint32_t rounds = 0;
    std::vector<ReplayMap> maps;  // each map once, in the order first raced
    int winnerSlot = -1;          // -1: nobody (yet); a slot no player has is written as nobody
    bool operator==(const ReplaySummary&) const = default;
};

struct ReplayStateHash {
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
    bool operator==(const ReplayStateHash&) const = default;
};

struct ReplayRoundMarker {
    std::uint32_t round = 0;
    std::uint32_t startFrame = 0;
    std::uint32_t mapId = 0;
    std::string mapName;
    bool operator==(const ReplayRoundMarker&) const = default;
};

// What happens to a match besides the players' input records, at the frame it happened.
enum class ReplayEventKind : std::uint8_t {
    // A human got ready at the ready-up; value: their slot.
    Ready = 0,
    // How the game clock ran: value bit 0 set when the frame began with the clock running (not
    // paused), bit 1 when it ran as the characters acted on their records. Written when either
    // changes, from the first frame on.
    Clock = 1,
    // From this frame on the computer steers a human's slot (they left an online match); value:
    // the slot.
    HandOver = 2,
};

struct ReplayEvent {
    std::uint32_t frame = 0;
    ReplayEventKind kind = ReplayEventKind::Ready;
    std::uint8_t value = 0;
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayResultLine {
    std::uint32_t frame = 0;
    std::string text;
    bool operator==(const ReplayResultLine&) const = default;
};

// Every player's input record of every frame, kept as runs of unchanged records: memory grows
// with how often the controls change, not with how long a match lasts.
class ReplayInputs {
public:
    struct Run {
        std::uint32_t start = 0;
        ReplayInput record = 0;
        bool operator==(const Run&) const = default;
    };

    ReplayInputs() = default;
    explicit ReplayInputs(std::size_t players);
    // Runs per player that each start at frame 0 and cover `frames` frames; neighbouring runs
    // with the same record are merged.
    ReplayInputs(std::vector<std::vector<Run>> runs, std::uint32_t frames);

    std::size_t Players() const { return runs.size(); }
    std::uint32_t Frames() const { return frames; }
    // One frame: a record per player in header order (missing ones read as 0, extra are dropped).
    void Append(std::span<const ReplayInput> records);
    // A player's record at a frame; 0 outside the recording.
    ReplayInput At(std::uint32_t frame, std::size_t player) const;
    // A whole frame into out (resized to Players()).
    void FrameAt(std::uint32_t frame, std::vector<ReplayInput>& out) const;
    const std::vector<Run>& Runs(std::size_t player) const { return runs[player]; }

    bool operator==(const ReplayInputs&) const = default;

private:
    std::vector<std::vector<Run>> runs;
    std::uint32_t frames = 0;
};

// A whole replay in memory, as the writer builds it and the reader returns it.
struct ReplayData {
    ReplayHeader header;
    ReplaySummary summary;
    ReplayInputs inputs;
    std::vector<ReplayStateHash> hashes;        // frames increasing
    std::vector<ReplayRoundMarker> rounds;      // start frames in order
    std::vector<ReplayResultLine> resultLines;  // frames in order
    std::vector<ReplayEvent> events;            // frames in order, each below the frame count
    bool operator==(const ReplayData&) const = default;
};

// Why a file was refused.
enum class ReplayProblem { None, Unreadable, NotAReplay, Damaged, FormatVersion, GameVersion, Content };

// What this build plays: a replay of another game version or other content would play
// differently, so it is refused rather than shown wrong.
struct ReplayExpect {
    std::string gameVersion;
    std::uint64_t contentHash = 0;
    std::string buildIdentity;  // only compared, never refused: the state hashes catch the rest
};

struct ReplayReadResult {
    ReplayProblem problem = ReplayProblem::None;
    // The one line saying why the file was refused; empty when it was read.
    std::string error;
    ReplayData replay;
    // Read, but the match goes on past what the file holds: "cut short at 1:23".
    bool cutShort = false;
    std::string cutShortLine;
    // Recorded by a build that identifies as this one. When not, the replay may still play the
    // same, and its state hashes will say when it does not.
    bool sameBuild = true;
    bool Ok() const { return problem == ReplayProblem::None; }
};

// What a list of replays needs of one file, read from its first chunks and its last one only.
struct ReplayListingInfo {
    ReplayProblem problem = ReplayProblem::None;
    std::string error;
    ReplayHeader header;
    ReplaySummary summary;
    bool cutShort = false;
    std::string cutShortLine;
};

namespace replayformat {

inline constexpr std::string_view kMagic = "HHREPLAY";
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::string_view kExtension = ".hhreplay";
inline constexpr std::uint32_t kFramesPerSecond = 60;
inline constexpr std::uint32_t kChunkFrames = 600;  // 10 s of game time a GAME chunk
inline constexpr std::size_t kPrefixBytes = 16;
inline constexpr std::size_t kChunkHeaderBytes = 12;
inline constexpr std::size_t kEndChunkBytes = kChunkHeaderBytes + 12 + 4;

// Far above any real replay (a day of play is a few MB); sizes beyond these are damage and are
// refused before anything is allocated for them.
inline constexpr std::uint64_t kMaxFileBytes = 16u << 20;
inline constexpr std::uint32_t kMaxHeaderChunkBytes = 64u << 10;  // HEAD and SUMM
inline constexpr std::uint32_t kMaxChunkBytes = 1u << 20;
inline constexpr std::size_t kMaxPlayers = 8;
inline constexpr std::size_t kMaxSettings = 256;
inline constexpr std::size_t kMaxStringBytes = 4096;

// This build as the header records it: compiler, its version and the flags that can change
// floating-point results.
std::string BuildIdentity();
// This build's expectations for a content hash the game computed.
ReplayExpect ThisBuild(std::uint64_t contentHash);

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// Game time as a player reads it: "1:23", "1:02:03".
std::string FormatGameTime(std::uint64_t frames);

// The whole file. A recording is kept within what the format holds by its writer (at most 8
// players with distinct slots, at most 256 settings); text is made to fit here, and events out
// of order (none the writer lets in) are left out from the first of them.
std::string Encode(const ReplayData& replay);
// `name` is how the lines name the file.
ReplayReadResult Decode(std::string_view bytes, const ReplayExpect& expect, std::string_view name = "replay");
// Reads [offset, offset + length) of a file, or nothing when it cannot (past its end, an I/O
// error). Used by the listing so it reads a few hundred bytes of each file instead of all of it.
using RangeReader = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;
ReplayListingInfo DecodeListing(const RangeReader& read, std::uint64_t fileBytes, const ReplayExpect& expect,
                                std::string_view name = "replay");

// Recomputes every checksum along the file's chunk layout as far as it holds together. For
// building test files and fuzz inputs that get past the checksums; the game never needs it.
void SealChecksums(std::string& bytes);

}  // namespace replayformat
}  // namespace hh
