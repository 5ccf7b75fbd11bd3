/*
 * Gives UI tests a device that records draws and an engine with a canvas, an event system and
 * scripted input. Input travels one frame at a time: a helper stores a closure with FrameWith,
 * runs one frame, and the input hook takes the closure and runs it at the start of that frame.
 * Each input helper therefore advances the engine. A derived fixture has to call UiTest::SetUp
 * before it uses the canvas or the helpers, since the hook and the canvas are made there.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Ui.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {

// A render device that keeps what it was asked to draw.
class RecordingDevice : public RenderDevice {
public:
    // The vertices are copied, but the texture is a borrowed pointer and of the indices only their
    // number is kept. The clip rectangle means something only when clipped is true, because
    // ClearClip leaves the old one in place.
    struct Draw {
        const Texture* texture;
        std::vector<RenderVertex> vertices;
        int indexCount;
        bool clipped;
        Rect clip;
    };
    struct FakeTexture : Texture {
        FakeTexture(int w, int h) {
            width = w;
            height = h;
        }
    };
    int w = 1280, h = 720;
    std::vector<Draw> draws;
    int texturesCreated = 0;
    bool clipOn = false;
    Rect clip{};

    int Width() const override { return w; }
    int Height() const override { return h; }
    // The pixels are ignored; the counter lets a test see how often a texture was created.
    std::shared_ptr<Texture> CreateTexture(int tw, int th, const std::uint8_t*, std::string) override {
        ++texturesCreated;
        return std::make_shared<FakeTexture>(tw, th);
    }
    std::shared_ptr<Texture> LoadTexture(const std::string&) override { return nullptr; }
    // After a frame the list holds that frame's draws alone. The texture counter and the clip
    // state carry over.
    void BeginFrame(Color) override { draws.clear(); }
    void SetViewport(const Rect&) override {}
    void SetClip(const Rect& r) override {
        clipOn = true;
        clip = r;
    }
    void ClearClip() override { clipOn = false; }
    void FillRect(const Rect&, Color) override {}
    void DrawGeometry(const Texture* t, const RenderVertex* v, int n, const int*, int ni, BlendMode) override {
        draws.push_back({t, std::vector<RenderVertex>(v, v + n), ni, clipOn, clip});
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    bool IsNull() const override { return true; }
};

// An engine with one 1280x720 canvas and an event system; input is fed per frame.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Canvas::SetScreenSizeOverride({1280, 720});
        engine().SetInputHook([this] {
            // Comes before the closure, so that the changes made there belong to the frame that is
            // just starting.
            Input::BeginFrame();
            if (nextInput_) {
                // Moved out and cleared before the call, so the closure runs in one frame only,
                // and input that it queues itself is kept for the next.
                auto f = std::move(nextInput_);
                nextInput_ = nullptr;
                f();
            }
        });
        GameObject* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        // The override is static and would otherwise carry over to the next test. UI device
        // resources are released while the engine is still up.
        Canvas::SetScreenSizeOverride({});
        ReleaseUiDeviceResources();
        EngineTest::TearDown();
    }

    Canvas* MakeCanvas(const char* name, int order) {
        GameObject* o = GameObject::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // An element under a parent, placed by its centre in canvas units from the parent's centre.
    RectTransform* MakeRect(const char* name, Transform* parent, Vector2 centre, Vector2 size) {
        GameObject* o = GameObject::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return rt;
    }
    Transform* Root() { return &canvas->GetTransform(); }

    // Runs one frame with input changes applied at its start.
    void FrameWith(std::function<void()> input) {
        nextInput_ = std::move(input);
        Frames(1);
    }
    void MouseTo(Vector2 p) { FrameWith([p] { Input::SetMousePosition(p); }); }
    void MouseDown(Vector2 p) {
        FrameWith([p] {
            Input::SetMousePosition(p);
            Input::SetMouseButton(0, true);
        });
    }
    void MouseUp(Vector2 p) {
        FrameWith([p] {
            Input::SetMousePosition(p);
            Input::SetMouseButton(0, false);
        });
    }
    // Takes two frames, one for the press and one for the release, so the UI sees the button held
    // in between.
    void Click(Vector2 p) {
        MouseDown(p);
        MouseUp(p);
    }
    void Key(KeyCode k, bool down) { FrameWith([k, down] { Input::SetKey(k, down); }); }
    void Tap(KeyCode k) {
        Key(k, true);
        Key(k, false);
    }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;

private:
    std::function<void()> nextInput_;
};

}  // namespace hh::test
