// Frame time of a two-player split-screen scene: 1000 moving sprites from one atlas over a
// background, 200 particles and 20 interface texts, at 1280x720 in a window.
// Usage: render_bench [--frames N] [--warmup N] [--sprites N] [--particles N] [--texts N]
//                     [--driver software|auto|opengl] [--shot FILE.png]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"

namespace {

using namespace hh;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kCell = 32;
// World units across one camera's half of the screen, at 100 pixels per unit.
constexpr float kViewW = 6.4f, kViewH = 7.2f;
// Where the two players' cameras look: far apart, as in a race where they have split up.
constexpr float kCameraX[2] = {0.0f, 100.0f};

struct Options {
    int frames = 600, warmup = 120, sprites = 1000, particles = 200, texts = 20;
    std::string driver = "software", shot;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        int n = std::atoi(v.c_str());
        if (k == "--frames") o.frames = std::max(n, 1);
        else if (k == "--warmup") o.warmup = std::max(n, 0);
        else if (k == "--sprites") o.sprites = std::max(n, 0);
        else if (k == "--particles") o.particles = std::max(n, 0);
        else if (k == "--texts") o.texts = std::max(n, 0);
        else if (k == "--driver") o.driver = v;
        else if (k == "--shot") o.shot = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            std::exit(2);
        }
    }
    return o;
}

// 8x8 cells of soft-edged squares and discs in varied colours, like a packed sprite sheet.
std::vector<std::uint8_t> MakeAtlas() {
    const int size = kCell * 8;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const bool disc = ((cx + cy) & 1) != 0;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    float dx = (x + 0.5f) / kCell - 0.5f, dy = (y + 0.5f) / kCell - 0.5f;
                    float d = disc ? std::sqrt(dx * dx + dy * dy) : std::max(std::fabs(dx), std::fabs(dy));
                    float a = std::clamp((0.48f - d) * kCell * 0.5f, 0.0f, 1.0f);
                    float shade = 0.6f + 0.4f * (1.0f - 2.0f * d);
                    std::uint8_t* p = &px[static_cast<std::size_t>(((cy * kCell + y) * size + cx * kCell + x) * 4)];
                    p[0] = static_cast<std::uint8_t>((60 + 25 * cx) * shade);
                    p[1] = static_cast<std::uint8_t>((60 + 25 * cy) * shade);
                    p[2] = static_cast<std::uint8_t>((255 - 20 * (cx + cy)) * shade);
                    p[3] = static_cast<std::uint8_t>(a * 255);
                }
        }
    return px;
}

std::vector<std::uint8_t> MakeBackground() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * kWidth + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + y * 120 / kHeight);
            p[1] = static_cast<std::uint8_t>(80 + (x / 64 + y / 64) % 2 * 20);
            p[2] = static_cast<std::uint8_t>(140 + y * 100 / kHeight);
            p[3] = 255;
        }
    return px;
}

// Bounces every sprite inside its camera's view, so the whole scene changes every frame.
class Mover : public Component {
public:
    struct Item {
        Transform* transform;
        Vector2 position, velocity, lo, hi;
    };
    std::vector<Item> items;

    void Update() override {
        for (Item& i : items) {
            i.position += i.velocity;
            if (i.position.x < i.lo.x || i.position.x > i.hi.x) i.velocity.x = -i.velocity.x;
            if (i.position.y < i.lo.y || i.position.y > i.hi.y) i.velocity.y = -i.velocity.y;
            i.transform->SetLocalPosition({i.position.x, i.position.y, 0});
        }
    }
};

void BuildScene(Renderer& renderer, const Options& o) {
    RenderDevice& device = renderer.Device();
    auto atlasPx = MakeAtlas();
    auto atlas = device.CreateTexture(kCell * 8, kCell * 8, atlasPx.data(), "BenchAtlas");
    auto bgPx = MakeBackground();
    auto bg = device.CreateTexture(kWidth, kHeight, bgPx.data(), "BenchBackground");
    std::vector<std::shared_ptr<Sprite>> cells;
    for (int i = 0; i < 64; ++i)
        cells.push_back(Sprite::Create(atlas, {static_cast<float>(i % 8 * kCell), static_cast<float>(i / 8 * kCell),
                                               static_cast<float>(kCell), static_cast<float>(kCell)},
                                       {0.5f, 0.5f}, 100));

    for (int v = 0; v < 2; ++v) {
        GameObject* go = GameObject::Create(v == 0 ? "Camera1" : "Camera2");
        go->GetTransform().SetPosition({kCameraX[v], 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = kViewH / 2;
        cam->rect = {v * 0.5f, 0, 0.5f, 1};
        cam->backgroundColor = Color::FromBytes(20, 20, 30);

        GameObject* back = GameObject::Create("Background");
        back->GetTransform().SetPosition({kCameraX[v], 0, 5});
        auto* r = back->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(bg, {v * 640.0f, 0, 640, 720}, {0.5f, 0.5f}, 100);
        r->sortingLayerID = SortingLayer::Background;
    }

    GameObject* moverObj = GameObject::Create("Mover");
    auto* mover = moverObj->AddComponent<Mover>();
    unsigned seed = 42;
    auto rnd = [&](float lo, float hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    const float half = kCell / 200.0f;
    for (int i = 0; i < o.sprites; ++i) {
        const int v = i * 2 / std::max(o.sprites, 1);
        const Vector2 lo{kCameraX[v] - kViewW / 2 + half, -kViewH / 2 + half};
        const Vector2 hi{kCameraX[v] + kViewW / 2 - half, kViewH / 2 - half};
        GameObject* go = GameObject::Create("Sprite");
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = cells[static_cast<std::size_t>(rnd(0, 63.99f))];
        Vector2 p{rnd(lo.x, hi.x), rnd(lo.y, hi.y)};
        go->GetTransform().SetPosition({p.x, p.y, 0});
        mover->items.push_back({&go->GetTransform(), p, {rnd(-0.03f, 0.03f), rnd(-0.03f, 0.03f)}, lo, hi});
    }

    // Two emitters, one in each view, fed to a steady particles/2 each.
    const int perSystem = o.particles / 2;
    for (int v = 0; v < 2 && perSystem > 0; ++v) {
        GameObject* go = GameObject::Create("Sparks");
        go->SetActive(false);
        go->GetTransform().SetPosition({kCameraX[v], -1, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->maxParticles = perSystem;
        ps->rateOverTime = static_cast<float>(perSystem) * 1.2f;
        ps->startLifetime = 1.0f;
        ps->startSpeed = {1, 3};
        ps->startSize = {0.08f, 0.2f};
        ps->spread = 360;
        ps->gravityModifier = 0.3f;
        ps->simulationSpace = ParticleSimulationSpace::World;
        ps->colorOverLifetime = ColorGradient(Color::White(), Color::FromBytes(255, 140, 30, 0));
        ps->sortingLayerID = SortingLayer::Foreground;
        go->SetActive(true);
    }

    if (o.texts > 0) {
        GameObject* root = GameObject::Create("HUD");
        root->AddComponent<Canvas>();
        for (int i = 0; i < o.texts; ++i) {
            GameObject* t = GameObject::Create("Label", &root->GetTransform());
            auto* rt = t->AddComponent<RectTransform>();
            rt->anchoredPosition = {(i % 2 ? 320.0f : -320.0f), 300.0f - 30.0f * static_cast<float>(i / 2)};
            rt->sizeDelta = {560, 28};
            auto* text = t->AddComponent<Text>();
            text->text = "Player " + std::to_string(i % 4 + 1) + "   kills " + std::to_string(i * 3 % 17) +
                         "   <color=#ffcc00>+" + std::to_string(10 * i) + "</color>";
            text->fontSize = 20;
        }
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    Log::SetQuiet(std::getenv("BENCH_VERBOSE") == nullptr);
    AppOptions app;
    app.width = kWidth;
    app.height = kHeight;
    app.title = "render bench";
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;  // the same simulated motion every run
    config.seed = 1;
    config.seeded = true;
    Engine::Init(config);
    Engine& engine = Engine::Get();
    engine.SetInputHook([] { Application::PumpEvents(); });

    auto device = SdlRenderDevice::CreateForWindow(Application::Window(), {o.driver, false});
    if (!device) return 1;
    const std::string driver = device->DriverName();
    SdlRenderDevice* sdl = device.get();
    Renderer* renderer = Renderer::Install(std::move(device));
    BuildScene(*renderer, o);

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(o.frames));
    const int total = o.warmup + o.frames;
    for (int f = 0; f < total; ++f) {
        if (f == total - 1 && !o.shot.empty()) renderer->RequestScreenshot(o.shot);
        const auto t0 = Clock::now();
        engine.Frame();
        const auto t1 = Clock::now();
        if (f >= o.warmup) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (Application::QuitRequested()) break;
    }
    const Renderer::FrameStats& st = renderer->LastFrame();
    const char* fb = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* batch = SDL_GetHint(SDL_HINT_RENDER_BATCHING);
    std::printf("renderer %s | video %s | framebuffer-accel hint %s | batching hint %s\n", driver.c_str(),
                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", fb ? fb : "(unset)",
                batch ? batch : "(unset)");
    std::printf("cameras %d | renderers drawn %d culled %d | device draw calls %d triangles %d | ui batches %d\n",
                st.cameras, st.drawn, st.culled, sdl->drawCalls, sdl->triangles, LastUiDrawStats().batches);
    std::printf("frame ms median %.3f p5 %.3f p95 %.3f max %.3f\n", Median(ms), Percentile(ms, 0.05),
                Percentile(ms, 0.95), Percentile(ms, 1.0));
    std::printf("render-frame-ms: %.3f\n", Median(ms));
    Engine::Shutdown();
    ReleaseUiDeviceResources();
    Application::Stop();
    return 0;
}
