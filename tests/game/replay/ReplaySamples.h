/*
 * Builds replay data for the tests in memory: headers, seeded player inputs, whole recordings and
 * files that are deliberately malformed. A header and the expectation to read it with share the
 * same version, content hash and build, so a recording made from one fits the other. An input
 * pattern is a function of frame and player, which SampleReplay calls for each player on each
 * frame. The malformed files start from a really encoded recording, which is cut at its chunk
 * boundaries and joined with hand-built chunks; checksums are filled in last.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay/ReplayFormat.h"

namespace hh::test {

// The values are fixed so that tests can spell out what they expect: slot 2, for example, is named
// Thief. Names repeat from the ninth player on, while the number 3 * i + 1 stays distinct for each
// slot.
inline ReplayHeader SampleHeader(std::size_t players, ReplayKind kind = ReplayKind::Race) {
    ReplayHeader h;
    h.gameVersion = "0.1.0";
    h.buildIdentity = replayformat::BuildIdentity();
    h.contentHash = 0x1234'5678'9abc'def0ull;
    h.seed = 9;
    h.settings = {{"difficulty", "2"}, {"playUpTo", "5"}, {"turnSpeed", "1.25"}};
    h.kind = kind;
    static const char* const kNames[] = {"Robber",     "Crook",  "Thief", "Burglar",
                                         "Pickpocket", "Forger", "Fence", "Lookout"};
    for (std::size_t i = 0; i < players; ++i)
        h.players.push_back({static_cast<std::uint8_t>(i), i < 2, static_cast<std::uint32_t>(3 * i + 1), kNames[i % 8],
                             0x11223300u + static_cast<std::uint32_t>(i)});
    h.startDate = 1'700'000'000;
    return h;
}

// Must stay equal to the version, content hash and build that SampleHeader sets: a replay with
// another game version is listed as unplayable.
inline ReplayExpect SampleExpect() { return {"0.1.0", 0x1234'5678'9abc'def0ull, replayformat::BuildIdentity()}; }

// A player's record at a frame.
using InputPattern = std::function<ReplayInput(std::uint32_t frame, std::size_t player)>;

// Leans held 0.3-1.5 s then released, pauses between them, the item button now and then: the
// way a person plays, seeded.
inline InputPattern HumanLike(std::uint64_t seed) {
    struct State {
        std::mt19937_64 rng;
        std::vector<std::vector<ReplayInput>> tracks;
    };
    // A std::function copies its callable, so the state sits behind a shared pointer: copies of
    // one pattern go on with the same generator and the same tracks.
    auto state = std::make_shared<State>();
    state->rng.seed(seed);
    return [state](std::uint32_t frame, std::size_t player) {
        if (state->tracks.size() <= player) state->tracks.resize(player + 1);
        std::vector<ReplayInput>& t = state->tracks[player];
        // A pass appends at least 24 frames (6 idle, 18 leaning) until the asked frame exists.
        // Frames already made are kept, so asking again gives the same answer. The players draw
        // from one generator, so the order in which tracks grow decides what each gets; the same
        // seed gives the same inputs only if they are asked for in the same order.
        while (t.size() <= frame) {
            auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(state->rng); };
            const int idle = between(6, 40);
            const int lean = between(18, 90);
            const ReplayInput side = between(0, 1) ? 1 : 2;
            const bool item = between(0, 5) == 0;
            t.insert(t.end(), static_cast<std::size_t>(idle), 0);
            // The value 4 joins the lean for its first four frames: side 2 with the item gives 6,
            // 6, 6, 6 and then 2 until the lean ends.
            for (int i = 0; i < lean; ++i) t.push_back(static_cast<ReplayInput>(side | (item && i < 4 ? 4 : 0)));
        }
        return t[frame];
    };
}

// A recording of `frames` frames with a state hash every second, a round every 40 s (its marker
// at its first frame, its result line at its end) and the match's end if `finished`.
inline ReplayData SampleReplay(std::uint32_t frames, std::size_t players, const InputPattern& pattern,
                               bool finished = true) {
    ReplayData r;
    r.header = SampleHeader(players);
    r.inputs = ReplayInputs(players);
    static const char* const kMaps[] = {"Docks", "Rooftops", "Glacier"};
    std::vector<ReplayInput> frame(players);
    std::uint32_t round = 0;
    // The pass at f == frames takes no input; it is there to add the last result line before the
    // break. With 5000 frames, rounds start at 0, 2400 and 4800, and result lines fall at 2400,
    // 4800 and 5000.
    for (std::uint32_t f = 0; f <= frames; ++f) {
        // No round starts at the very end: 4800 frames make two rounds, not a third one without
        // frames.
        if (f % 2400 == 0 && f < frames) {
            r.rounds.push_back({round, f, round % 3, kMaps[round % 3]});
            ++round;
        }
        if (f > 0 && (f % 2400 == 0 || f == frames) && !r.rounds.empty())
            r.resultLines.push_back({f, "round " + std::to_string(round) + " map \"" + kMaps[(round - 1) % 3] +
                                            "\" order 3,0,1,2 time " + std::to_string(f / 60) +
                                            ".00 s kills 1 deaths 2 items 3"});
        if (f == frames) break;
        for (std::size_t p = 0; p < players; ++p) frame[p] = pattern(f, p);
        r.inputs.Append(frame);
        // Frames count from 0, so the first second ends with frame 59. The product wraps modulo
        // 2^64, which is well defined for unsigned numbers.
        if (f % 60 == 59) r.hashes.push_back({f, 0x9E37'79B9'7F4A'7C15ull * (f + 1)});
    }
    r.summary.finished = finished;
    r.summary.winnerSlot = players > 1 ? 1 : 0;
    // What the file derives from the recording, as the reader gives it back.
    r.summary.frames = frames;
    r.summary.rounds = static_cast<std::uint32_t>(r.rounds.size());
    // Maps are listed once, in the order they were first played: a fourth round is back on map 0
    // and adds nothing.
    for (const ReplayRoundMarker& m : r.rounds)
        if (std::none_of(r.summary.maps.begin(), r.summary.maps.end(),
                         [&](const ReplayMap& x) { return x.id == m.mapId; }))
            r.summary.maps.push_back({m.mapId, m.mapName});
    return r;
}

// Builds chunk payloads by hand, for files no writer of ours would make.
struct Bytes {
    std::string s;
    Bytes& U8(std::uint8_t v) { return s.push_back(static_cast<char>(v)), *this; }
    // Lowest byte first: Fixed(0x1234, 2) appends 34 and then 12.
    Bytes& Fixed(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Seven bits to a byte, lowest first, with the top bit set on all but the last: 300 becomes AC
    // 02. Zero still takes one byte.
    Bytes& Var(std::uint64_t v) {
        for (; v >= 0x80; v >>= 7) U8(static_cast<std::uint8_t>(v | 0x80));
        return U8(static_cast<std::uint8_t>(v));
    }
    Bytes& Str(std::string_view v) { return Var(v.size()), s.append(v), *this; }
};

// A chunk with room for its checksums; SealChecksums fills them in.
inline std::string Chunk(std::string_view tag, const std::string& payload) {
    Bytes b;
    // The tag has to be four characters, since ChunkStarts reads the length right after them. A
    // payload of 5 bytes makes a chunk of 21: 12 bytes in front of it and 4 behind.
    b.s.append(tag);
    b.Fixed(payload.size(), 4).Fixed(0, 4);
    b.s += payload;
    return b.Fixed(0, 4).s;
}

// Where each chunk starts, and the file's end.
inline std::vector<std::size_t> ChunkStarts(std::string_view file) {
    std::vector<std::size_t> starts;
    std::size_t pos = replayformat::kPrefixBytes;
    while (pos + replayformat::kChunkHeaderBytes <= file.size()) {
        starts.push_back(pos);
        std::uint32_t length = 0;
        // The cast through unsigned char matters: a plain char above 0x7f could be sign-extended
        // and spoil the higher bytes of the length.
        for (int i = 0; i < 4; ++i)
            length |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[pos + 4 + i])) << (8 * i);
        pos += replayformat::kChunkHeaderBytes + length + 4;
    }
    // With the end in the list, a chunk's size is the next entry minus its own, for the last chunk
    // too.
    starts.push_back(file.size());
    return starts;
}

inline std::string Sealed(std::string bytes) {
    replayformat::SealChecksums(bytes);
    return bytes;
}

// Files with checksums that hold and sizes that cannot be true, and what the refusal must name.
struct ForgedFile {
    const char* name;
    std::string file;
    const char* fragment;
};

inline std::vector<ForgedFile> ForgedFiles() {
    const std::string whole = replayformat::Encode(SampleReplay(100, 2, HumanLike(12)));
    const std::vector<std::size_t> starts = ChunkStarts(whole);
    const std::string prefix = whole.substr(0, replayformat::kPrefixBytes);
    const std::string head = whole.substr(starts[0], starts[1] - starts[0]);
    const std::string summary = whole.substr(starts[1], starts[2] - starts[1]);
    // Writes plausible fields up to the setting count, so that the reader gets as far as what
    // `fill` adds.
    auto headWith = [](auto fill) {
        Bytes b;
        b.Str("0.1.0").Str("build").Fixed(0x1234'5678'9abc'def0ull, 8).Fixed(9, 8);
        fill(b);
        return Chunk("HEAD", b.s);
    };
    auto gameWith = [](std::uint64_t count, auto fill) {
        Bytes b;
        b.Var(0).Var(count);
        fill(b);
        return Chunk("GAME", b.s);
    };
    // A payload goes wrong at one number, and what comes before it is consistent, so the refusal
    // can name that field. For the state hashes, both players cover the single frame with one run
    // of length 1, and then comes the count of 2^33. A chunk of 600 frames gets past the frame
    // count where 601 does not. Ten bytes of seven bits hold any 64-bit value, so a number of 11
    // bytes is too large.
    std::vector<ForgedFile> files = {
        {"a game version 2^62 bytes long", prefix + Chunk("HEAD", Bytes().Var(1ull << 62).s),
         "the game version's length"},
        {"2^40 settings", prefix + headWith([](Bytes& b) { b.Var(1ull << 40); }), "the setting count"},
        {"10^6 players", prefix + headWith([](Bytes& b) { b.Var(0).U8(0).Var(1'000'000); }), "the player count"},
        {"a HEAD chunk of 2^31 bytes", prefix + Bytes().s.append("HEAD") + Bytes().Fixed(1u << 31, 4).Fixed(0, 4).s,
         "claims 2147483648 bytes"},
        {"a GAME chunk of 601 frames", prefix + head + summary + gameWith(601, [](Bytes&) {}), "the frame count"},
        {"2^31 runs", prefix + head + summary + gameWith(600, [](Bytes& b) { b.Var(1ull << 31); }),
         "a player's run count"},
        {"a run of 2^32 frames",
         prefix + head + summary + gameWith(600, [](Bytes& b) { b.Var(1).U8(1).Var(1ull << 32); }), "a run's length"},
        {"2^33 state hashes",
         prefix + head + summary +
             gameWith(1, [](Bytes& b) { b.Var(1).U8(0).Var(1).Var(1).U8(0).Var(1).Var(1ull << 33); }),
         "the state-hash count"},
        {"a number of 11 bytes",
         prefix + head + summary + gameWith(1, [](Bytes& b) { b.s.append(10, '\xff').push_back(1); }), "too large"},
        {"600 runs in 4 bytes", prefix + head + summary + gameWith(600, [](Bytes& b) { b.Var(600).Fixed(0, 4); }),
         "a player's run count is 600, more than its chunk's"},
        {"2^40 round markers",
         prefix + head + summary + gameWith(0, [](Bytes& b) { b.Var(0).Var(0).Var(0).Var(1ull << 40); }),
         "the round-marker count"},
        {"2^40 result lines",
         prefix + head + summary + gameWith(0, [](Bytes& b) { b.Var(0).Var(0).Var(0).Var(0).Var(1ull << 40); }),
         "the result-line count"},
        {"2^40 maps", prefix + head + Chunk("SUMM", Bytes().Var(0).U8(0).Var(0).Var(1ull << 40).s), "the map count"},
    };
    // Sealing comes last, over the finished bytes, so that it is the size and not a checksum that
    // the reader objects to.
    for (ForgedFile& f : files) f.file = Sealed(f.file);
    return files;
}

}  // namespace hh::test
