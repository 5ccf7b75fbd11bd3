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
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    if (!dataDir.empty()) Files::SetPersistentDataPath(dataDir);
    AppOptions app;
    app.headless = true;
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    const std::string contentDir = FindContentDirectory(nullptr, HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    // As the game starts: the content checked, the rotation without unplayable maps.
    if (const std::string fault = CheckGameContent(contentDir).English(); !fault.empty()) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", fault.c_str());
        return 1;
    }
    SetContentHash(ComputeContentHash({Files::Join(contentDir, "data"), Files::Join(contentDir, "roster")}));
    RegisterGameScenes();
    MatchSession::Get();

    std::string error;
    std::optional<OpenedReplay> opened = OpenReplayFile(file, error);
    if (!opened) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", error.c_str());
        return 1;
    }
    // The round to seek in: the first one of two minutes or more, else the longest.
    const ReplayData& d = opened->data;
    std::size_t pick = 0;
    std::uint32_t pickLength = 0;
    for (std::size_t r = 0; r < d.rounds.size(); ++r) {
        const std::uint32_t end = r + 1 < d.rounds.size() ? d.rounds[r + 1].startFrame : d.inputs.Frames();
        const std::uint32_t length = end - d.rounds[r].startFrame;
        if (length > pickLength) {
            pick = r;
            pickLength = length;
        }
        if (length >= 7200) break;
    }
    const std::uint32_t start = d.rounds.empty() ? 0 : d.rounds[pick].startFrame;
    const std::uint32_t span = std::min<std::uint32_t>(pickLength, 7200);
    const std::uint32_t target = start + span - 60;
    auto playback = ReplayPlayback::Start(std::move(*opened), error);
    if (!playback) {
        std::fprintf(stderr, "replay_seek_bench: %s\n", error.c_str());
        return 1;
    }
    // Where a viewer would be: past the target, so the seek goes back into the round.
    playback->Seek(start + span);
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        playback->Seek(target);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (playback->CurrentFrame() != target || playback->FirstMismatch()) {
            std::fprintf(stderr, "replay_seek_bench: the seek did not land on frame %u as recorded\n", target);
            return 1;
        }
        playback->Seek(start + span);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double seconds = static_cast<double>(target - start) / 60.0;
    std::printf("# seek over %.1f s of round %zu (%.1f s long), median of %zu\n", seconds, pick + 1,
                pickLength / 60.0, ms.size());
    std::printf("replay-seek-ms: %.1f\n", median);
    std::printf("replay-resim-speed-x: %.0f\n", seconds / (median / 1000.0));
    playback.reset();
    StopEngine();
    Application::Stop();
    return 0;
}
