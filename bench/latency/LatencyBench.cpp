// Input latency in a window, through the game's own frame loop: a key's event goes into SDL's
// queue at a random moment, as a player's press does, and the clock stops when the first presented
// draw shows what it did. The character stands on a floor held in place, so every press of a lean
// key turns it to face that way at once (a lean flips the character's graphics), press after
// press: lean left (W), let go, lean right (E), let go. The figure is the median over the presses.
// Usage: input_latency_bench [--presses N] [--limit FPS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "game/GameMain.h"
#include "game/core/Settings.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace {

using namespace hh;
using WallClock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.repeat = 0;
    SDL_PushEvent(&e);
}

// What the presses are waiting for: the side the character must face, and when it was asked.
struct Pending {
    std::mutex lock;
    bool waiting = false;
    bool faceLeft = false;
    WallClock::time_point pressed;
    std::vector<double> ms;
};

// A character standing on a floor in front of a camera, held where it stands: a launch pushes
// nothing, and the next press leans again at once. Its graphics' mirroring shows the lean.
Transform* StandCharacter() {
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<Camera>()->orthographicSize = 4;
    camera->GetTransform().SetPosition({0, 1, -10});
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -1});
    floor->AddComponent<BoxCollider2D>()->SetSize({20, 2});
    auto character = Resources::Load<Template>("PlayerObjs/Player1");
    if (!character) return nullptr;
    GameObject* player = Instantiate(*character, {0, 0.12f});
    if (auto* rb = player->GetComponent<Rigidbody2D>()) rb->SetBodyType(RigidbodyType2D::Static);
    return player->GetTransform().Find("PlayerGraphics");
}

// Presses W and E in turn, like a player, each noted in pending as it goes down.
void PressKeys(int presses, Pending& pending, std::atomic<bool>& done) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> gap(120, 220);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (int i = 0; i < presses && !Application::QuitRequested(); ++i) {
        const bool left = i % 2 == 0;
        {
            std::lock_guard<std::mutex> g(pending.lock);
            pending.waiting = true;
            pending.faceLeft = left;
            pending.pressed = WallClock::now();
            PushKey(left ? SDLK_w : SDLK_e, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(rng)));
        PushKey(left ? SDLK_w : SDLK_e, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(rng)));
    }
    done = true;
}

}  // namespace

int main(int argc, char** argv) {
    int presses = 30, limit = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--presses") presses = std::max(std::atoi(argv[i + 1]), 4);
        else if (k == "--limit") limit = std::atoi(argv[i + 1]);
    }
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    AppOptions app;
    if (!Application::Start(app) || !Application::Window()) {
        std::fprintf(stderr, "input_latency_bench needs a window (a display or Xvfb)\n");
        return 1;
    }
    EngineConfig config;
    config.seed = 3;
    config.seeded = true;
    const std::string contentDir = FindContentDirectory(argv[0], HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    if (LoadGameContent(contentDir) != 0) return 1;
    Engine::Get().SetInputHook([] {
        Input::BeginFrame();
        Application::DeliverEvents();
    });
    Settings::realPlayers().value = 1;
    Settings::amountOfPlayers().value = 1;
    Transform* graphics = StandCharacter();
    if (!graphics) return 1;

    Pending pending;
    std::vector<double> drawMs;
    std::atomic<bool> done{false};
    FrameLoop loop;
    loop.frameLimit = [limit] { return limit; };
    loop.afterDraw = [&] {
        const WallClock::time_point now = WallClock::now();
        drawMs.push_back(loop.LastDrawSeconds() * 1000.0);
        {
            // Facing left is an unmirrored character.
            std::lock_guard<std::mutex> g(pending.lock);
            if (pending.waiting && (graphics->GetLocalScale().x > 0) == pending.faceLeft) {
                pending.ms.push_back(std::chrono::duration<double, std::milli>(now - pending.pressed).count());
                pending.waiting = false;
            }
        }
        if (done) Application::Quit();
    };
    std::thread presser([&] { PressKeys(presses, pending, done); });
    loop.Run();
    presser.join();

    std::printf("# %zu of %d presses seen, frame limit %d, median draw (render and present) %.2f ms\n",
                pending.ms.size(), presses, limit, Percentile(drawMs, 0.5));
    std::printf("# input latency ms: min %.2f median %.2f p90 %.2f max %.2f\n", Percentile(pending.ms, 0),
                Percentile(pending.ms, 0.5), Percentile(pending.ms, 0.9), Percentile(pending.ms, 1));
    std::printf("input-latency-ms: %.2f\n", Percentile(pending.ms, 0.5));
    StopEngine();
    Application::Stop();
    return pending.ms.size() * 2 >= static_cast<std::size_t>(presses) ? 0 : 1;
}
