#pragma once
#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"

namespace hh::test {

inline ReplayHeader SampleHeader(std::size_t players, ReplayKind kind = ReplayKind::Race) {
    ReplayHeader h;
    h.gameVersion = "0.1.0";
    h.buildIdentity = replayformat::BuildIdentity();
    h.contentHash = 0x1234'5678'9abc'def0ull;
    h.seed = 9;
    h.settings = {{"difficulty", "2"}, {"playUpTo", "5"}, {"turnSpeed", "1.25"}};
    h.kind = kind;
    static const char* const kNames[] = {"Robber", "Crook", "Thief", "Burglar", "Pickpocket", "Forger", "Fence", "Lookout"};
    for (std::size_t i = 0; i < players; ++i)
        h.players.push_back({static_cast<std::uint8_t>(i), i < 2, static_cast<std::uint32_t>(3 * i + 1), kNames[i % 8],
                             0x11223300u + static_cast<std::uint32_t>(i)});
    h.startDate = 1'700'000'000;
    return h;
}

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
    auto state = std::make_shared<State>();
    state->rng.seed(seed);
    return [state](std::uint32_t frame, std::size_t player) {
        if (state->tracks.size() <= player) state->tracks.resize(player + 1);
        std::vector<ReplayInput>& t = state->tracks[player];
        while (t.size() <= frame) {
            auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(state->rng); };
            const int idle = between(6, 40);
            const int lean = between(18, 90);
            const ReplayInput side = between(0, 1) ? 1 : 2;
            const bool item = between(0, 5) == 0;
            t.insert(t.end(), static_cast<std::size_t>(idle), 0);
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
    for (std::uint32_t f = 0; f <= frames; ++f) {
        if (f % 2400 == 0 && f < frames) {
            r.rounds.push_back({round, f, round % 3, kMaps[round % 3]});
            ++round;
        }
        if (f > 0 && (f % 2400 == 0 || f == frames) && !r.rounds.empty())
            r.resultLines.push_back({f, "round " + std::to_string(round) + " map \"" + kMaps[(round - 1) % 3] +
                                            "\" order 3,0,1,2 time " + std::to_string(f / 60) + ".00 s kills 1 deaths 2 items 3"});
        if (f == frames) break;
        for (std::size_t p = 0; p < players; ++p) frame[p] = pattern(f, p);
        r.inputs.Append(frame);
        if (f % 60 == 59) r.hashes.push_back({f, 0x9E37'79B9'7F4A'7C15ull * (f + 1)});
    }
    r.summary.finished = finished;
    r.summary.winnerSlot = players > 1 ? 1 : 0;
    // What the file derives from the recording, as the reader gives it back.
    r.summary.frames = frames;
    r.summary.rounds = static_cast<std::uint32_t>(r.rounds.size());
    for (const ReplayRoundMarker& m : r.rounds)
        if (std::none_of(r.summary.maps.begin(), r.summary.maps.end(), [&](const ReplayMap& x) { return x.id == m.mapId; }))
            r.summary.maps.push_back({m.mapId, m.mapName});
    return r;
}

}  // namespace hh::test
