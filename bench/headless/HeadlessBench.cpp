// Headless simulation speed: one computer-only 4-player round on every map of the rotation,
// frame by frame at 60 frames and 50 physics steps per simulated second, with the engine's
// per-frame timings (whole frame, physics step) collected for every frame.
// Usage: headless_bench [--seed N] [--round-limit SECONDS] [--maps K] [--data-dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/core/CharacterItem.h"
#include "game/match/GameScene.h"
#include "game/match/Gamemanager.h"
#include "game/core/MapData.h"
#include "game/core/PlayerStats.h"
#include "game/maps/MapManager.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/menus/PlayerSpriteManager.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace hh::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 4;
constexpr double kFrameTime = 1.0 / 60.0;

struct Options {
    std::uint64_t seed = 1;
    // Simulated race seconds after which a round nobody finished is cut off and still measured.
    float roundLimit = 180;
    // 0: every map of the rotation.
    int maps = 0;
    std::string dataDir;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--seed") o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--round-limit") o.roundLimit = std::max(1.0f, std::strtof(v.c_str(), nullptr));
        else if (k == "--maps") o.maps = std::max(0, std::atoi(v.c_str()));
        else if (k == "--data-dir") o.dataDir = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            std::exit(2);
        }
    }
    return o;
}

struct FrameCost {
    double total;    // microseconds
    double physics;  // microseconds inside the physics step
};

struct RoundResult {
    std::string map;
    std::vector<FrameCost> frames;
    double wall = 0;   // seconds of the frame loop, clock around it
    double load = 0;   // seconds of the scene load before the first frame
    float raceTime = 0;
    bool finished = false;
    bool cut = false;  // the race reached the round limit
};

Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

// What the match carries into a round after its first: the manager then builds the map after
// `previous` and starts the race without the ready-up panel, as every later round of a match.
void PrepareRound(const std::shared_ptr<MapData>& previous) {
    Gamemanager::firstPlay = false;
    Gamemanager::curMap = previous;
    Gamemanager::playerRoundWins.assign(kPlayers, 0);
    Gamemanager::totalPlayerRoundWins.assign(kPlayers, 0);
    Gamemanager::playerFinshOrder.clear();
    for (int i = 0; i < kPlayers; ++i) Gamemanager::playerFinshOrder.push_back(i);
    Gamemanager::characters.assign(kPlayers, nullptr);
    if (PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get())
        if (!roster->characters.empty())
            for (int i = 0; i < kPlayers; ++i)
                Gamemanager::characters[static_cast<std::size_t>(i)] =
                    roster->getCharacter(i % static_cast<int>(roster->characters.size()));
    PlayerStats::Reset();
}

RoundResult PlayRound(const Options& o, const std::shared_ptr<MapData>& map, const std::shared_ptr<MapData>& previous,
                      std::uint64_t seed) {
    Engine& engine = Engine::Get();
    RoundResult r;
    r.map = map->mapName;
    Random::InitState(seed);
    PrepareRound(previous);
    const auto load0 = Clock::now();
    engine.LoadSceneNow(1);
    r.load = std::chrono::duration<double>(Clock::now() - load0).count();
    Gamemanager* gm = CurrentGm();
    if (!gm) {
        std::fprintf(stderr, "headless_bench: the game scene has no match manager\n");
        return r;
    }
    Handle<Gamemanager> handle(gm);
    const double sceneStart = Time::GetTimeDouble();
    // The start sequence and the getaway's safe window come on top of the race itself.
    const double sceneLimit = static_cast<double>(o.roundLimit) + 120.0;
    r.frames.reserve(static_cast<std::size_t>((sceneLimit + 10) * 60));
    const auto wall0 = Clock::now();
    while (true) {
        engine.Frame();
        const Engine::FrameTimings& t = engine.LastFrameTimings();
        r.frames.push_back({t.total * 1e6, t.fixedSteps * 1e6});
        gm = handle.Get();
        // The manager picks the map in its Start, on the first frame.
        if (r.frames.size() == 1 && Gamemanager::GetCurMap() != map) {
            std::fprintf(stderr, "headless_bench: the round did not start on %s\n", map->mapName.c_str());
            r.frames.clear();
            return r;
        }
        if (!gm || gm->IsRoundOver()) break;
        if (gm->IsRacing() ? gm->GetRaceTime() >= o.roundLimit : Time::GetTimeDouble() - sceneStart > sceneLimit) {
            r.cut = true;
            break;
        }
    }
    r.wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    if (gm) {
        r.raceTime = gm->GetRaceTime();
        r.finished = gm->IsRoundOver();
    }
    return r;
}

double Quantile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

int Run(const Options& o) {
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    if (!o.dataDir.empty()) Files::SetPersistentDataPath(o.dataDir);
    AppOptions app;
    app.headless = true;
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    config.fixedFrameTime = static_cast<float>(kFrameTime);
    config.seed = o.seed;
    config.seeded = true;
    const std::string contentDir = FindContentDirectory(nullptr, HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    const int faults = LoadGameContent(contentDir);
    if (faults > 0) std::printf("# %d content faults (BENCH_VERBOSE=1 shows them)\n", faults);

    // Process-only: the benchmark must not change anyone's saved choices.
    Settings::amountOfPlayers().value = kPlayers;
    Settings::realPlayers().value = 0;
    RegisterGameScenes();
    EnsurePersistentObjects();
    MapManager* registry = MapManager::Instance.Get();
    if (!registry || registry->maps.empty()) {
        std::fprintf(stderr, "headless_bench: no maps in the rotation\n");
        return 1;
    }
    std::vector<std::shared_ptr<MapData>> maps = registry->maps;
    if (o.maps > 0 && o.maps < static_cast<int>(maps.size())) maps.resize(static_cast<std::size_t>(o.maps));

    Engine& engine = Engine::Get();
    engine.SetProfiling(true);
    std::vector<RoundResult> rounds;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        rounds.push_back(PlayRound(o, maps[i], registry->GetPreviousMap(maps[i]), o.seed + i));
        if (rounds.back().frames.empty()) return 1;
    }
    engine.SetProfiling(false);

    std::vector<double> totals, physics;
    double wall = 0;
    int cut = 0;
    for (const RoundResult& r : rounds) {
        std::vector<double> t;
        double phys = 0;
        for (const FrameCost& f : r.frames) {
            t.push_back(f.total);
            totals.push_back(f.total);
            physics.push_back(f.physics);
            phys += f.physics;
        }
        wall += r.wall;
        cut += r.cut ? 1 : 0;
        const double n = static_cast<double>(r.frames.size());
        std::printf("# map \"%s\": %s, race %.1f s, %zu frames (%.1f s simulated), %.0fx real time, "
                    "%.1f us/frame (physics %.1f), p99 %.0f us, max %.0f us, scene load %.1f ms\n",
                    r.map.c_str(), r.finished ? "finished" : r.cut ? "cut at the round limit" : "left", r.raceTime,
                    r.frames.size(), n * kFrameTime, n * kFrameTime / r.wall, r.wall * 1e6 / n, phys / n,
                    Quantile(t, 0.99), Quantile(t, 1.0), r.load * 1e3);
    }
    if (cut > 0)
        std::printf("# %d of %zu rounds unfinished: cut at %.0f s of race and measured up to there\n", cut,
                    rounds.size(), static_cast<double>(o.roundLimit));
    const double frames = static_cast<double>(totals.size());
    double physSum = 0, totalSum = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        physSum += physics[i];
        totalSum += totals[i];
    }
    std::printf("headless-speed-x: %.1f\n", frames * kFrameTime / wall);
    std::printf("headless-physics-us-per-frame: %.2f\n", physSum / frames);
    std::printf("headless-rest-us-per-frame: %.2f\n", (totalSum - physSum) / frames);
    std::printf("frame-median-us: %.1f\n", Quantile(totals, 0.5));
    std::printf("frame-p99-us: %.1f\n", Quantile(totals, 0.99));
    std::printf("frame-max-us: %.1f\n", Quantile(totals, 1.0));

    StopEngine();
    Application::Stop();
    return 0;
}

}  // namespace
}  // namespace hh::bench

int main(int argc, char** argv) { return hh::bench::Run(hh::bench::Parse(argc, argv)); }
