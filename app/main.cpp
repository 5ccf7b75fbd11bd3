#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/Showcase.h"
#include "game/GameMain.h"
#include "game/match/GameScene.h"
#include "game/match/Gamemanager.h"
#include "game/match/HeadlessRunner.h"
#include "game/match/base/ScriptObj.h"
#include "game/match/base/Settings.h"
#include "platform/core/Time.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/render/Renderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "game/timetrial/Inspector.h"

namespace {

const char* kHelp =
    "Hop Heist " HH_VERSION "\n"
    "usage: hopheist [options]\n"
    "  --help              show this help\n"
    "  --version           print the version\n"
    "  --headless          no window, no audio device, fixed frame time\n"
    "  --seed N            seed the random generator\n"
    "  --frames N          quit after N frames\n"
    "  --data-dir DIR      keep preferences and records in DIR\n"
    "  --fullscreen        start fullscreen (F11 or Alt+Enter toggles)\n"
    "  --touch             show the on-screen buttons (touch screens)\n"
    "  --rounds K          with --headless: play K rounds of computer players, one line each\n"
    "  --players N         players in those rounds (2 or 4, default 4)\n"
    "  --humans N          humans in those rounds (only 0 headless)\n"
    "  --round-limit S     simulated seconds before an unfinished round fails the run (300)\n"
    "  --screenshot FILE   save the last frame (see --frames) as a PNG\n"
    "  --scene NAME        start in scene menu (default), game (a match at once) or showcase\n"
    "\n"
    "support commands:\n"
    "  hopheist records [--data-dir DIR]   list every map's time-trial records and runs\n"
    "  hopheist ghost FILE                 show a stored run: samples, duration, first samples\n";

bool ParseInt(std::string_view s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// A race in progress pauses, with its pause panel up, when the window loses focus.
void PauseOnFocusLoss(bool focused) {
    if (focused || hh::Time::TimeScale() == 0) return;
    hh::GameObject* holder = hh::ScriptObj::Instance.Get();
    hh::Gamemanager* gm = holder ? holder->GetComponent<hh::Gamemanager>() : nullptr;
    if (!gm) return;
    if (hh::GameObject* canvas = gm->gameCanvas.Get())
        if (hh::Transform* menu = canvas->GetTransform().Find("PauseMenu")) menu->GetGameObject()->SetActive(true);
    gm->Pause(0);
}

int RunSupportCommand(int argc, char** argv) {
    std::string_view cmd = argv[1];
    if (cmd == "records") {
        std::string dir;
        for (int i = 2; i < argc; ++i) {
            std::string_view a = argv[i];
            if (a == "--data-dir" && i + 1 < argc) {
                dir = argv[++i];
            } else {
                std::fprintf(stderr, "usage: hopheist records [--data-dir DIR]\n");
                return 2;
            }
        }
        return hh::RunRecordsCommand(dir);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: hopheist ghost FILE\n");
        return 2;
    }
    return hh::RunGhostCommand(argv[2]);
}

int main(int argc, char** argv) {
    if (argc >= 2 && (std::string_view(argv[1]) == "records" || std::string_view(argv[1]) == "ghost"))
        return RunSupportCommand(argc, argv);
    hh::AppOptions app;
    hh::EngineConfig config;
    long long frames = -1;
    std::string screenshot;
    hh::HeadlessOptions rounds;
    bool runRounds = false;
    std::string scene;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&](const char* what) -> std::string_view {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--version") {
            std::puts(HH_VERSION);
            return 0;
        } else if (a == "--headless") {
            app.headless = true;
        } else if (a == "--touch") {
            hh::Settings::mobileOverride = true;
        } else if (a == "--fullscreen") {
            app.fullscreen = true;
        } else if (a == "--seed") {
            if (!ParseInt(next("--seed"), n) || n < 0) { std::fputs("--seed needs a number\n", stderr); return 2; }
            config.seed = static_cast<std::uint64_t>(n);
            config.seeded = true;
        } else if (a == "--frames") {
            if (!ParseInt(next("--frames"), n) || n < 0) { std::fputs("--frames needs a number\n", stderr); return 2; }
            frames = n;
        } else if (a == "--rounds") {
            if (!ParseInt(next("--rounds"), n) || n < 1) { std::fputs("--rounds needs a count\n", stderr); return 2; }
            rounds.rounds = static_cast<int>(n);
            runRounds = true;
        } else if (a == "--players") {
            if (!ParseInt(next("--players"), n) || (n != 2 && n != 4)) { std::fputs("--players needs 2 or 4\n", stderr); return 2; }
            rounds.players = static_cast<int>(n);
        } else if (a == "--humans") {
            if (!ParseInt(next("--humans"), n) || n != 0) { std::fputs("--humans: only 0 in headless rounds\n", stderr); return 2; }
            rounds.humans = 0;
        } else if (a == "--round-limit") {
            if (!ParseInt(next("--round-limit"), n) || n < 1) { std::fputs("--round-limit needs seconds\n", stderr); return 2; }
            rounds.roundLimit = static_cast<float>(n);
        } else if (a == "--screenshot") {
            screenshot = std::string(next("--screenshot"));
        } else if (a == "--scene") {
            scene = std::string(next("--scene"));
            if (scene != "showcase" && scene != "game" && scene != "menu") {
                std::fprintf(stderr, "unknown scene: %s (menu, game or showcase)\n", scene.c_str());
                return 2;
            }
        } else if (a == "--data-dir") {
            hh::Files::SetPersistentDataPath(std::string(next("--data-dir")));
        } else {
            std::fprintf(stderr, "unknown option: %s\n%s", argv[i], kHelp);
            return 2;
        }
    }
    if (app.headless) config.fixedFrameTime = 1.0f / 60.0f;
    if (runRounds && !app.headless) { std::fputs("--rounds needs --headless\n", stderr); return 2; }
    if (!screenshot.empty() && frames < 0) frames = 120;
    if (!hh::Application::Start(app)) return 1;
    const std::string contentDir = hh::FindContentDirectory(argv[0], HH_CONTENT_DIR);
    hh::StartEngine(app, config, contentDir);
    hh::RegisterGameComponents();
    const std::string contentFault = hh::CheckGameContent(contentDir);
    if (!contentFault.empty() && app.headless) {
        std::fprintf(stderr, "%s\n", contentFault.c_str());
        hh::StopEngine();
        hh::Application::Stop();
        return 1;
    }
    if (!contentFault.empty()) hh::RegisterContentFaultScene(contentFault);
    hh::Engine& engine = hh::Engine::Get();
    engine.SetInputHook([] { hh::Application::PumpEvents(); });
    hh::Application::SetFocusListener(PauseOnFocusLoss);
    hh::RegisterGameScenes();
    if (runRounds) {
        rounds.seed = config.seed;
        int rc = hh::RunHeadlessRounds(rounds);
        hh::StopEngine();
        hh::Application::Stop();
        return rc;
    }
    engine.RegisterScene(100, "Showcase", [] { hh::BuildShowcaseScene(); });
    engine.LoadSceneNow(!contentFault.empty() ? hh::kContentFaultScene : scene == "showcase" ? 100 : scene == "game" ? 1 : 0);
    if (!screenshot.empty())
        if (hh::Renderer* r = hh::Renderer::Instance())
            r->RequestScreenshotAtFrame(screenshot, static_cast<std::uint64_t>(frames));
    for (long long f = 0; frames < 0 || f < frames; ++f) {
        engine.Frame();
        if (hh::Application::QuitRequested()) break;
    }
    bool shotFailed = !screenshot.empty() && (!hh::Renderer::Instance() || !hh::Renderer::Instance()->LastScreenshotSaved());
    hh::StopEngine();
    hh::Application::Stop();
    if (shotFailed) {
        std::fprintf(stderr, "screenshot was not saved: %s\n", screenshot.c_str());
        return 1;
    }
    return 0;
}
