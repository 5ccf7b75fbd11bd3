// Replay file figures of a made-up match, printed as exactly three lines (run.sh adds those of a
// real recorded one):
//   replay-synthetic-bytes-per-minute: N  file size per minute of a made-up 4-player match, two humans, 10 minutes
//   replay-checkpoint-us: N       writing that 10-minute file out again whole (its encoding)
//   replay-open-us: N             reading it back, every checksum checked
//
// The inputs are made up but play like people: a lean held 0.3 to 1.5 s and let go to launch,
// a pause of 0.1 to 0.8 s between leans, the item button pressed for a few frames every 4 to 12 s.
// The computer players steer with quicker, shorter leans. A state hash every second, a round
// every 90 s with its marker and its result line, as a match records them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"

namespace {

namespace rf = hh::replayformat;
using hh::ReplayInput;

constexpr std::uint32_t kMinutes = 10;
constexpr std::uint32_t kFrames = kMinutes * 60 * 60;
constexpr ReplayInput kLeanLeft = 1, kLeanRight = 2, kUseItem = 4;

// One player's records for the whole match.
std::vector<ReplayInput> Track(std::mt19937_64& rng, bool human) {
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<ReplayInput> t;
    t.reserve(kFrames);
    while (t.size() < kFrames) {
        t.insert(t.end(), static_cast<std::size_t>(human ? between(6, 48) : between(3, 24)), 0);
        const ReplayInput side = between(0, 1) ? kLeanLeft : kLeanRight;
        t.insert(t.end(), static_cast<std::size_t>(human ? between(18, 90) : between(12, 60)), side);
    }
    t.resize(kFrames);
    for (std::size_t f = static_cast<std::size_t>(between(240, 720)); f < kFrames;
         f += static_cast<std::size_t>(between(240, 720)))
        for (std::size_t k = f, end = std::min<std::size_t>(kFrames, f + static_cast<std::size_t>(between(3, 8)));
             k < end; ++k)
            t[k] |= kUseItem;
    return t;
}

hh::ReplayData Match() {
    hh::ReplayData r;
    r.header.gameVersion = "0.1.0";
    r.header.buildIdentity = rf::BuildIdentity();
    r.header.contentHash = 0x0123456789abcdefull;
    r.header.seed = 42;
    r.header.settings = {{"difficulty", "1"}, {"playUpTo", "5"}, {"turnSpeed", "1"}, {"items", "1"}};
    const char* names[] = {"Robber", "Crook", "Thief", "Burglar"};
    for (std::uint8_t p = 0; p < 4; ++p) r.header.players.push_back({p, p < 2, p * 5u, names[p], 0xff8800ffu});
    r.header.startDate = 1'700'000'000;
    std::mt19937_64 rng(7);
    std::vector<std::vector<ReplayInput>> tracks;
    for (int p = 0; p < 4; ++p) tracks.push_back(Track(rng, p < 2));
    r.inputs = hh::ReplayInputs(4);
    const char* maps[] = {"Docks", "Rooftops", "Glacier", "Bank Job", "Museum", "Gold Rush"};
    std::vector<ReplayInput> frame(4);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        if (f % 5400 == 0) {
            const std::uint32_t round = f / 5400;
            if (round > 0)
                r.resultLines.push_back({f, "round " + std::to_string(round) + " map \"" + maps[(round - 1) % 6] +
                                                "\" order 3,0,1,2 time 90.00 s kills 6 deaths 8 items 21"});
            r.rounds.push_back({round, f, round % 6, maps[round % 6]});
        }
        for (int p = 0; p < 4; ++p) frame[p] = tracks[p][f];
        r.inputs.Append(frame);
        if (f % 60 == 59) r.hashes.push_back({f, std::uint64_t(rng())});
    }
    r.summary.finished = true;
    r.summary.winnerSlot = 0;
    return r;
}

const hh::ReplayData& TheMatch() {
    static const hh::ReplayData match = Match();
    return match;
}

void Checkpoint(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rf::Encode(TheMatch()));
}
BENCHMARK(Checkpoint)->Unit(benchmark::kMicrosecond);

void Open(benchmark::State& state) {
    const std::string file = rf::Encode(TheMatch());
    const hh::ReplayExpect expect{"0.1.0", 0x0123456789abcdefull, rf::BuildIdentity()};
    for (auto _ : state) {
        hh::ReplayReadResult r = rf::Decode(file, expect);
        if (!r.Ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.replay.inputs.Frames());
    }
}
BENCHMARK(Open)->Unit(benchmark::kMicrosecond);

class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0)
                us[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    std::map<std::string, double> us;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const std::size_t bytes = rf::Encode(TheMatch()).size();
    std::printf("replay-synthetic-bytes-per-minute: %.0f\n", static_cast<double>(bytes) / kMinutes);
    std::printf("replay-checkpoint-us: %.0f\n", collector.us["Checkpoint"]);
    std::printf("replay-open-us: %.0f\n", collector.us["Open"]);
    return 0;
}
