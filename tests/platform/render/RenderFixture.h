/*
 * Gives render tests an engine whose renderer draws into a recorder instead of a screen. A test
 * places cameras and sprites with the helpers, runs frames, then reads the recorded calls and
 * fills through the device pointer. The records are emptied when a frame begins, not when it ends,
 * so they stay readable until the next one starts.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {

// The null device, keeping what it was asked to draw in the last frame.
class DrawLog : public NullRenderDevice {
public:
    // One DrawGeometry call. The texture is borrowed, so read it only while its sprite or another
    // owner keeps it alive.
    struct Call {
        const Texture* texture;
        Color firstColor;
        Vector2 firstPosition;
        int vertices;
        int indices;
        Rect viewport;
        BlendMode blend;
    };
    struct Fill {
        Rect rect;
        Color color;
    };
    std::vector<Call> calls;
    std::vector<Fill> fills;

    using NullRenderDevice::NullRenderDevice;
    void BeginFrame(Color clear) override {
        NullRenderDevice::BeginFrame(clear);
        calls.clear();
        fills.clear();
    }
    void FillRect(const Rect& r, Color c) override {
        NullRenderDevice::FillRect(r, c);
        fills.push_back({r, c});
    }
    // Reads vertex 0, so a call must bring at least one vertex. The viewport is stored as it
    // stands at the time of the call, which tells apart draws made for different cameras.
    void DrawGeometry(const Texture* t, const RenderVertex* v, int n, const int* idx, int ni, BlendMode b) override {
        NullRenderDevice::DrawGeometry(t, v, n, idx, ni, b);
        calls.push_back({t, v[0].color, v[0].position, n, ni, Viewport(), b});
    }
};

// An engine with a renderer on a recording null device of 1280x720.
class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto d = std::make_unique<DrawLog>(1280, 720);
        // Taken before the move, since the renderer owns the device afterwards. This pointer is
        // only for looking.
        device = d.get();
        renderer = Renderer::Install(std::move(d));
    }
    // The engine goes down before the resources its objects may use. Resetting the missing reports
    // lets the next test see a missing sprite logged again.
    void TearDown() override {
        EngineTest::TearDown();
        Resources::Clear();
        Sprite::ResetMissingReports();
    }

    Camera* MakeCamera(const char* name, Vector2 position, float size = 5, Rect rect = {0, 0, 1, 1}) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition({position.x, position.y, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->rect = rect;
        return cam;
    }
    // A solid w x h texture of one colour, as a sprite of 100 pixels per unit.
    std::shared_ptr<Sprite> SolidSprite(const char* name, int w = 100, int h = 100, Vector2 pivot = {0.5f, 0.5f}) {
        // Every byte is 255, opaque white, so a renderer's tint shows unchanged. The default 100 x
        // 100 pixels make a sprite of 1 x 1 unit.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 255);
        auto tex = renderer->Device().CreateTexture(w, h, px.data(), name);
        return Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, pivot, 100, name);
    }
    // The sprite may be null, which gives a renderer with nothing to draw.
    SpriteRenderer* MakeSprite(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, int order = 0,
                               int sortingLayer = SortingLayer::Default) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->sortingOrder = order;
        r->sortingLayerID = sortingLayer;
        return r;
    }

    DrawLog* device = nullptr;
    Renderer* renderer = nullptr;
};

}  // namespace hh::test
