/*
 * Renders one fixed scene through the real SDL device, once offscreen and once in a hidden window,
 * saves it as a PNG and probes chosen pixels of the loaded file. Both tests install a device,
 * build the scene, request a screenshot and run frames before checking the picture. Scene and
 * probes depend on each other: moving a shape or changing a camera means working out its probe
 * again.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SdlRenderDevice.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

constexpr int W = 320, H = 180;

struct Rgb {
    int r, g, b;
};

// Draws a small split-screen scene with SDL's software renderer and checks the saved picture
// where the answer is certain: the middle of each shape, the backgrounds and the divider.
class RenderScreenshot : public EngineTest {
protected:
    // The order matters: the engine is taken down before the window its renderer draws to, and the
    // video subsystem stops after the window is gone. Using an error code keeps a failed removal
    // from throwing out of the teardown.
    void TearDown() override {
        EngineTest::TearDown();
        Resources::Clear();
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The nested folder is not created here, so saving has to create missing folders itself. The
    // process id keeps simultaneous runs apart.
    std::string ShotPath(const char* name) {
        dir_ = fs::temp_directory_path() / ("hh_shot_" + std::to_string(::getpid()));
        return (dir_ / "nested" / name).string();
    }

    SpriteRenderer* Square(const std::shared_ptr<Sprite>& white, const char* name, Vector2 at, Color color,
                           int order = 0, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition({at.x, at.y, 0});
        go->SetLayer(layer);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = white;
        r->color = color;
        r->sortingOrder = order;
        return r;
    }

    void BuildScene(Renderer* renderer) {
        std::vector<std::uint8_t> px(32 * 32 * 4, 255);
        // 32 pixels at 32 per unit make a square of one unit, which is 90 pixels on the target.
        auto white = Sprite::Create(renderer->Device().CreateTexture(32, 32, px.data(), "White"), {0, 0, 32, 32},
                                    {0.5f, 0.5f}, 32, "White");
        auto camera = [](const char* name, Vector2 at, Rect rect, Color bg, int hiddenLayer) {
            GameObject* go = GameObject::Create(name);
            go->GetTransform().SetPosition({at.x, at.y, -10});
            auto* c = go->AddComponent<Camera>();
            c->orthographicSize = 1;  // 90 pixels per unit on a 180 pixel high target
            c->rect = rect;
            c->backgroundColor = bg;
            // Sees every layer except the hidden one.
            c->cullingMask = ~(1u << hiddenLayer);
            return c;
        };
        // The views look at places 100 units apart, so neither shows the other's shapes. In the
        // left view a world point lands at pixel (80 + 90x, 90 - 90y); in the right view at (240 +
        // 90(x - 100), 90 - 90y).
        camera("P1", {0, 0}, {0, 0, 0.5f, 1}, Color::FromBytes(200, 30, 30), 10);
        camera("P2", {100, 0}, {0.5f, 0, 0.5f, 1}, Color::FromBytes(30, 30, 200), 9);

        Square(white, "Green", {0, 0}, Color::Green());
        // Its centre falls at pixel (125, 45), so it overlaps the upper right quarter of the green
        // square. The probe at (100, 60) lies inside both and tells which was drawn last.
        Square(white, "YellowOnTop", {0.5f, 0.5f}, Color::FromBytes(255, 255, 0), 1);
        Square(white, "P2Only", {100, 0}, Color::White(), 0, 10);
        // Same place as P2Only but with a higher order: if the right camera ignored its culling
        // mask, magenta would cover the white that is probed there.
        Square(white, "P1Only", {100, 0}, Color::FromBytes(255, 0, 255), 5, 9);
        // The centre maps to 240 + 72 = 312 and 90 - 54 = 36, the probed pixel.
        SpriteRenderer* turned = Square(white, "Turned", {100.8f, 0.6f}, Color::FromBytes(0, 255, 255));
        turned->GetTransform().SetAngle(45);
        turned->GetTransform().SetLocalScale({0.3f, 0.3f, 1});

        GameObject* rope = GameObject::Create("Rope");
        auto* line = rope->AddComponent<LineRenderer>();
        // At y = -0.8 the line is centred on pixel row 162, and its width of 0.1 makes it 9 pixels
        // thick.
        line->SetPositions({{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}});
        line->SetWidth(0.1f, 0.1f);
        line->SetColors(Color::Black(), Color::Black());

        GameObject* fx = GameObject::Create("Spark");
        // Kept inactive while it is set up, so that playOnAwake is already false when the object
        // is activated and the one emitted particle is the only one.
        fx->SetActive(false);
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // No speed and a long life hold the particle where it was emitted, around pixel (26, 18).
        ps->startSpeed = 0;
        ps->startSize = 0.3f;
        ps->startLifetime = 100;
        fx->GetTransform().SetPosition({-0.6f, 0.8f, 0});
        fx->SetActive(true);
        ps->Emit(1);

        // Four pixels wide from x = 158, so it straddles the border between the views at 160.
        renderer->SetOverlayDrawer([](RenderDevice& d) { d.FillRect({158, 0, 4, static_cast<float>(H)}, Color::White()); });
    }

    void CheckPicture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Fixes the byte order to red, green, blue, alpha whatever format the PNG was loaded in;
        // the probes read bytes 0 to 2.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(s->w, W);
        ASSERT_EQ(s->h, H);
        auto at = [&](int x, int y) {
            // Rows are stepped by pitch because a surface row may be longer than width * 4.
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            return Rgb{p[0], p[1], p[2]};
        };
        struct Probe {
            const char* what;
            int x, y;
            Rgb expected;
        };
        const Probe probes[] = {
            {"left background", 10, 170, {200, 30, 30}},
            {"right background", 310, 170, {30, 30, 200}},
            {"tinted sprite", 80, 110, {0, 255, 0}},
            {"higher order on top", 100, 60, {255, 255, 0}},
            {"right camera's own layer", 240, 90, {255, 255, 255}},
            {"rotated sprite", 312, 36, {0, 255, 255}},
            {"line", 80, 162, {0, 0, 0}},
            {"particle", 26, 18, {255, 255, 255}},
            {"divider over both views", 160, 100, {255, 255, 255}},
        };
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            Rgb got = at(p.x, p.y);
            EXPECT_NEAR(got.r, p.expected.r, 12);
            EXPECT_NEAR(got.g, p.expected.g, 12);
            EXPECT_NEAR(got.b, p.expected.b, 12);
        }
        SDL_FreeSurface(s);
    }

    SDL_Window* window_ = nullptr;
    bool video_ = false;
    fs::path dir_;
};

TEST_F(RenderScreenshot, OffscreenSoftwareTarget) {
    auto device = SdlRenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(device);
    Renderer* renderer = Renderer::Install(std::move(device));
    BuildScene(renderer);
    const std::string path = ShotPath("offscreen.png");
    // Two frames ahead, so the first run below must leave no file and the second must write it.
    renderer->RequestScreenshotAtFrame(path, Time::FrameCount() + 2);
    Frames(1);
    EXPECT_FALSE(fs::exists(path)) << "not before its frame";
    Frames(1);
    ASSERT_TRUE(renderer->LastScreenshotSaved());
    CheckPicture(path);
}

// The same scene in a window: the dummy video driver in the test run, X11 under Xvfb.
TEST_F(RenderScreenshot, WindowWithSoftwareRenderer) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Set only once the subsystem has started, so the teardown never quits one that failed to
    // start.
    video_ = true;
    window_ = SDL_CreateWindow("shot", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    auto device = SdlRenderDevice::CreateForWindow(window_, {"software", false});
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsSoftware());
    Renderer* renderer = Renderer::Install(std::move(device));
    BuildScene(renderer);
    const std::string path = ShotPath("window.png");
    // Without a frame number the picture is taken during the next frame.
    renderer->RequestScreenshot(path);
    Frames(1);
    ASSERT_TRUE(renderer->LastScreenshotSaved());
    CheckPicture(path);
}

}  // namespace
}  // namespace hh::test
