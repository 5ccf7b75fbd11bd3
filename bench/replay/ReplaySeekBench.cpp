// How long a seek in a replay takes, on a real recorded match: two lines,
//   replay-seek-ms: N           a seek back to the last second of a 2-minute round, from its start
//   replay-resim-speed-x: N     how many times real time that seek re-simulates the match
// The seek restarts the round from what was kept at its start and re-simulates it quietly (no
// drawing, no sound) up to the target: the work a viewer's seek does. Median of five seeks.
// Usage: replay_seek_bench --replay FILE --data-dir DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/session/MatchSession.h"
#include "game/session/MatchSetup.h"
#include "game/session/ReplayPlayback.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

using namespace hh;

namespace {

// The game as it starts headless: content checked, the rotation without unplayable maps.
bool StartGame(AppOptions& app, const std::string& dataDir) {
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    if (!dataDir.empty()) Files::SetPersistentDataPath(dataDir);
    app.headless = true;
    if (!Application::Start(app)) return false;
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    const std::string contentDir = FindContentDirectory(nullptr, HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    if (const std::string fault = CheckGameContent(contentDir).English(); !fault.empty()) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", fault.c_str());
        return false;
    }
    SetContentHash(ComputeContentHash({Files::Join(contentDir, "data"), Files::Join(contentDir, "roster")}));
    RegisterGameScenes();
    MatchSession::Get();
    return true;
}

struct SeekSpan {
    std::size_t round = 0;
    std::uint32_t roundLength = 0;
    std::uint32_t start = 0;
    std::uint32_t span = 0;
};

// The round to seek in: the first one of two minutes or more, else the longest.
SeekSpan PickRound(const ReplayData& d) {
    SeekSpan s;
    for (std::size_t r = 0; r < d.rounds.size(); ++r) {
        const std::uint32_t end = r + 1 < d.rounds.size() ? d.rounds[r + 1].startFrame : d.inputs.Frames();
        const std::uint32_t length = end - d.rounds[r].startFrame;
        if (length > s.roundLength) {
            s.round = r;
            s.roundLength = length;
        }
        if (length >= 7200) break;
    }
    s.start = d.rounds.empty() ? 0 : d.rounds[s.round].startFrame;
    s.span = std::min<std::uint32_t>(s.roundLength, 7200);
    return s;
}

// Five seeks from past the target (where a viewer would be) back into the round; empty when one
// did not land where the recording says.
std::vector<double> MeasureSeeks(ReplayPlayback& playback, std::uint32_t target, std::uint32_t from) {
    std::vector<double> ms;
    playback.Seek(from);
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        playback.Seek(target);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (playback.CurrentFrame() != target || playback.FirstMismatch()) {
            std::fprintf(stderr, "replay_seek_bench: the seek did not land on frame %u as recorded\n", target);
            return {};
        }
        playback.Seek(from);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, dataDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--replay") == 0) file = argv[i + 1];
        else if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: replay_seek_bench --replay FILE --data-dir DIR\n");
        return 2;
    }
    AppOptions app;
    if (!StartGame(app, dataDir)) return 1;

    std::string error;
    std::optional<OpenedReplay> opened = OpenReplayFile(file, error);
    if (!opened) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", error.c_str());
        return 1;
    }
    const SeekSpan s = PickRound(opened->data);
    const std::uint32_t target = s.start + s.span - 60;
    auto playback = ReplayPlayback::Start(std::move(*opened), error);
    if (!playback) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", error.c_str());
        return 1;
    }
    const std::vector<double> ms = MeasureSeeks(*playback, target, s.start + s.span);
    if (ms.empty()) return 1;
    const double median = ms[ms.size() / 2];
    const double seconds = static_cast<double>(target - s.start) / 60.0;
    std::printf("# seek over %.1f s of round %zu (%.1f s long), median of %zu\n", seconds, s.round + 1,
                s.roundLength / 60.0, ms.size());
    std::printf("replay-seek-ms: %.1f\n", median);
    std::printf("replay-resim-speed-x: %.0f\n", seconds / (median / 1000.0));
    playback.reset();
    StopEngine();
    Application::Stop();
    return 0;
}
