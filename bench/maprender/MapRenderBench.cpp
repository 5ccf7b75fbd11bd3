// Frame time of every shipped map in two-player split screen, with its living scenery on: both
// humans are moved along the course and every frame (simulation and drawing) is timed at
// 1280x720 in a window. The figure is the median frame of the busiest map.
// Usage: map_render_bench [--frames N] [--warmup N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/match/Gamemanager.h"
#include "game/core/MapData.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/maps/MapManager.h"
#include "game/player/Player.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using namespace hh;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

Gamemanager* Gm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, warmup = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const int n = std::atoi(argv[i + 1]);
        if (k == "--frames") frames = std::max(n, 60);
        else if (k == "--warmup") warmup = std::max(n, 0);
    }
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    AppOptions app;
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    config.seed = 7;
    config.seeded = true;
    const std::string contentDir = FindContentDirectory(argv[0], HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    if (!CheckGameContent(contentDir).Empty()) return 1;
    Engine& engine = Engine::Get();
    engine.SetInputHook([] {
        Input::BeginFrame();
        Application::PumpEvents();
        Application::DeliverEvents();
    });
    RegisterGameScenes();

    auto registryTemplate = Resources::Load<Template>("Maps/MapRegistry");
    if (!registryTemplate) return 1;
    std::vector<std::shared_ptr<MapData>> maps = Instantiate(*registryTemplate)->GetComponent<MapManager>()->maps;
    double busiest = 0;
    std::string busiestName;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        // A later round of a match: no ready-up, and "the next map" is this one.
        Settings::realPlayers().value = 2;
        Settings::amountOfPlayers().value = 4;
        Gamemanager::firstPlay = false;
        Gamemanager::curMap = maps[(m + maps.size() - 1) % maps.size()];
        Gamemanager::playerRoundWins.assign(4, 0);
        Gamemanager::totalPlayerRoundWins.assign(4, 0);
        Gamemanager::playerFinshOrder = {0, 1, 2, 3};
        engine.LoadSceneNow(1);
        for (int f = 0; f < warmup; ++f) engine.Frame();
        std::vector<double> ms;
        for (int f = 0; f < frames; ++f) {
            // Every second both humans jump to a new stretch of the course, far apart.
            if (f % 60 == 0)
                if (Gamemanager* gm = Gm())
                    for (int p = 0; p < 2; ++p)
                        if (Player* pl = gm->GetPlayer(p)) {
                            const float x = 10.0f + static_cast<float>((f / 60 * 37 + p * 90) % 240);
                            pl->GetTransform().SetPosition({x, 4, 0});
                            if (auto* rb = pl->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 0});
                        }
            const auto t0 = Clock::now();
            engine.Frame();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (Application::QuitRequested()) break;
        }
        const double med = Median(ms);
        std::printf("# %s: split-screen frame ms median %.3f\n", maps[m]->mapName.c_str(), med);
        if (med > busiest) {
            busiest = med;
            busiestName = maps[m]->mapName;
        }
    }
    std::printf("# busiest map: %s\n", busiestName.c_str());
    std::printf("map-split-frame-ms: %.3f\n", busiest);
    StopEngine();
    Application::Stop();
    return 0;
}
