// Per-frame cost of the interface on its own: laying out, drawing (into the null device) and
// routing the pointer for a match HUD of 20 texts and 40 images.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/ui/Ui.h"

namespace hh {
namespace {

// Fixture for both benchmarks: the constructor starts the engine and builds the HUD, the
// destructor undoes it. Each benchmark function makes its own before its timing loop, so setup and
// teardown stay out of the figures.
struct Hud {
    Hud() {
        Log::SetQuiet(true);
        EngineConfig c;
        c.fixedFrameTime = 1.0f / 60.0f;
        Engine::Init(c);
        Canvas::SetScreenSizeOverride({1280, 720});
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("HUD");
        root->AddComponent<Canvas>();
        for (int i = 0; i < 40; ++i) {
            GameObject* o = GameObject::Create("Icon", &root->GetTransform());
            auto* rt = o->AddComponent<RectTransform>();
            // Icons sit 30 units apart and are 24 wide, so they never overlap: x runs from -600
            // for i = 0 to 570 for i = 39.
            rt->anchoredPosition = {-600.0f + 30.0f * static_cast<float>(i), -320};
            rt->sizeDelta = {24, 24};
            o->AddComponent<Image>();
            // Every fourth icon is also a button, ten in all.
            if (i % 4 == 0) o->AddComponent<Button>();
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* o = GameObject::Create("Label", &root->GetTransform());
            auto* rt = o->AddComponent<RectTransform>();
            // Odd labels go right, even ones left; i / 2 is integer division, so each pair shares
            // a row. Labels 18 and 19 land at y = 300 - 270 = 30.
            rt->anchoredPosition = {(i % 2 ? 320.0f : -320.0f), 300.0f - 30.0f * static_cast<float>(i / 2)};
            rt->sizeDelta = {560, 28};
            auto* t = o->AddComponent<Text>();
            // For i = 7 this reads Player 4, kills 4 (21 % 17) and a coloured +70.
            t->text = "Player " + std::to_string(i % 4 + 1) + "   kills " + std::to_string(i * 3 % 17) +
                      "   <color=#ffcc00>+" + std::to_string(10 * i) + "</color>";
            t->fontSize = 20;
            o->AddComponent<Shadow>();
        }
    }
    ~Hud() {
        // Runs while the device still exists, since members are destroyed only after the
        // destructor body.
        ReleaseUiDeviceResources();
        Canvas::SetScreenSizeOverride({});
        Engine::Shutdown();
    }
    NullRenderDevice device;
};

void BM_DrawHud(benchmark::State& state) {
    Hud hud;
    DrawCanvases(hud.device);  // warm the glyph atlas
    for (auto _ : state) {
        hud.device.BeginFrame(Color::Black());
        DrawCanvases(hud.device);
        hud.device.EndFrame();
    }
    // Read after the loop, so it reports the last draw, not a sum over iterations.
    state.counters["batches"] = LastUiDrawStats().batches;
}
BENCHMARK(BM_DrawHud)->Unit(benchmark::kMicrosecond);

void BM_PointerOverHud(benchmark::State& state) {
    Hud hud;
    EventSystem* es = EventSystem::Current();
    float x = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        // Moves 7 per iteration and wraps once past 1200: the sweep reaches 1204, then restarts at
        // 0.
        x = x > 1200 ? 0 : x + 7;
        Input::SetMousePosition({x, 40});
        es->Process();
    }
}
BENCHMARK(BM_PointerOverHud)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh

BENCHMARK_MAIN();
