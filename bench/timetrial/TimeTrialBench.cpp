// Time-trial figures, printed as exactly four lines:
//   codec-encode-msamples-per-s: N   recording, one sample per slot, millions per second
//   codec-decode-msamples-per-s: N   ghost playback, one sample per slot, millions per second
//   history-bytes-per-sample: N      stored file size per kept sample of a 3-minute run at 60 fps
//   trial-frame-ns: N                one frame of a running trial: sample the runner, move the ghost
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "game/timetrial/PlayerGhost.h"
#include "game/timetrial/PlayerPathHistory.h"
#include "game/timetrial/TimeTrialManager.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

using hh::PlayerHistory;
using hh::PlayerPathHistory;

constexpr int kSlots = 2999;  // the longest run that can be stored

// A plausible path: forward along the map with hops and spins, a respawn every 30 s.
PlayerHistory Sample(float time) {
    return PlayerHistory(time, {time * 4.0f - 600.0f, 20.0f * std::sin(time)}, std::fmod(time * 90.0f, 360.0f),
                         std::fmod(time, 7.0f) < 5.0f, std::fmod(time, 30.0f) < 1.0f / 60.0f);
}

std::vector<PlayerHistory> OneSamplePerSlot() {
    std::vector<PlayerHistory> samples;
    for (int i = 0; i < kSlots; ++i) samples.push_back(Sample(static_cast<float>(i) * 0.1f + 0.05f));
    return samples;
}

void Encode(benchmark::State& state) {
    const std::vector<PlayerHistory> samples = OneSamplePerSlot();
    PlayerPathHistory h;
    for (auto _ : state) {
        h.ClearRecording();
        for (const PlayerHistory& p : samples) h.UpdatePlayerHistory(p);
        benchmark::DoNotOptimize(h.posScalePoints->data());
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(Encode);

void Decode(benchmark::State& state) {
    PlayerPathHistory h;
    h.ClearRecording();
    for (const PlayerHistory& p : OneSamplePerSlot()) h.UpdatePlayerHistory(p);
    h.SerializeArray();
    for (auto _ : state) {
        float last = -1.0f;
        for (int i = 0; i < kSlots; ++i) {
            const float t = static_cast<float>(i) * 0.1f + 0.05f;
            auto s = h.GetPlayerHistory(t, last);
            benchmark::DoNotOptimize(s);
            last = t;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(Decode);

// The per-frame work of a trial against a full-length ghost, on a bare engine: Update is called
// directly with a 1/60 s frame, so the figure is the run's own cost, not the engine's.
void TrialFrame(benchmark::State& state) {
    hh::EngineConfig c;
    c.fixedFrameTime = 1.0f / 60.0f;
    hh::Engine::Init(c);
    // No interface here: the run's line about the missing clock is expected, not a figure.
    hh::Log::BeginCapture();
    hh::GameObject* runner = hh::GameObject::Create("Runner");
    hh::GameObject::Create("PlayerGraphics", &runner->GetTransform());
    auto* trial = hh::GameObject::Create("Trial")->AddComponent<hh::TimeTrialManager>();
    trial->history.ClearRecording();
    for (const PlayerHistory& p : OneSamplePerSlot()) trial->history.UpdatePlayerHistory(p);
    trial->history.SerializeArray();
    hh::Engine::Get().Step(1);
    trial->StartTime(runner);
    hh::Engine::Get().Step(1);  // a real frame sets the frame time the updates below use
    int frame = 0;
    for (auto _ : state) {
        // A run ends at 300 s; start again so every frame is a frame of a running trial.
        if (++frame == 17000) {
            frame = 0;
            trial->curTime = 0;
            trial->lastUpdateTime = -1;
            trial->history.ClearRecording();
        }
        runner->GetTransform().SetPosition({static_cast<float>(frame) * 0.05f, 1, 0});
        trial->Update();
    }
    benchmark::DoNotOptimize(trial->ghost.Get());
    hh::Engine::Shutdown();
    hh::Log::EndCapture();
}
BENCHMARK(TrialFrame);

// Keeps the rates instead of printing the usual table.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
            if (r.iterations > 0)
                ns[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
    std::map<std::string, double> rates;
    std::map<std::string, double> ns;
};

double HistoryBytesPerSample() {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int frame = 0; frame < 3 * 60 * 60; ++frame) h.UpdatePlayerHistory(Sample(static_cast<float>(frame) / 60.0f));
    if (!h.SerializeArray()) return 0.0;
    const std::string file = hh::TimeTrialStore::EncodeHistoryFile(h);
    return static_cast<double>(file.size()) / static_cast<double>(h.posScalePointsArray->size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("codec-encode-msamples-per-s: %.2f\n", collector.rates["Encode"] / 1e6);
    std::printf("codec-decode-msamples-per-s: %.2f\n", collector.rates["Decode"] / 1e6);
    std::printf("history-bytes-per-sample: %.3f\n", HistoryBytesPerSample());
    std::printf("trial-frame-ns: %.0f\n", collector.ns["TrialFrame"]);
    return 0;
}
