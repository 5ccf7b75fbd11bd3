// What recording the mix costs a frame: the music and fifteen effects sounding at once, as in a
// busy race, mixed into the recording frame by frame, against the same frames without it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

constexpr int kVoices = 16;
constexpr int kFramesPerRun = 600;  // ten seconds at 60 frames a second

std::shared_ptr<hh::AudioClip> Tone(const std::string& name, double seconds, double hz) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(1500 * std::sin(6.2831853 * hz * static_cast<double>(i) / 44100));
    return hh::AudioClip::FromMemory(name, hh::AudioClip::EncodeWav(s.data(), frames, 2, 44100));
}

void Frames(benchmark::State& state, bool record) {
    hh::Log::SetQuiet(true);
    hh::EngineConfig c;
    c.fixedFrameTime = 1.0f / 60.0f;
    hh::Engine::Init(c);
    hh::Audio::Install(true);
    for (int i = 0; i < kVoices; ++i) {
        auto* s = hh::GameObject::Create("voice")->AddComponent<hh::AudioSource>();
        s->clip = Tone("tone" + std::to_string(i), 1.0 + 0.25 * i, 220.0 + 30.0 * i);
        s->loop = true;
        s->volume = 0.05f;
        s->Play();
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hh-audio-bench-" + std::to_string(getpid()) + ".wav")).string();
    if (record) hh::Audio::StartCapture(path);
    for (auto _ : state) hh::Engine::Get().Step(kFramesPerRun);
    if (record) hh::Audio::StopCapture();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kFramesPerRun);
    hh::Engine::Shutdown();
    hh::Audio::Shutdown();
}

void Plain(benchmark::State& state) { Frames(state, false); }
void Recorded(benchmark::State& state) { Frames(state, true); }
BENCHMARK(Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(Recorded)->Unit(benchmark::kMillisecond);

// Keeps the rates instead of printing the usual table.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double plain = collector.rates["Plain"], recorded = collector.rates["Recorded"];
    // Microseconds one frame of 16 voices costs, without and with the recording.
    std::printf("audio-frame-us: %.2f\n", plain > 0 ? 1e6 / plain : 0.0);
    std::printf("audio-frame-recorded-us: %.2f\n", recorded > 0 ? 1e6 / recorded : 0.0);
    return 0;
}
