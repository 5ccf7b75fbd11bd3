/*
 * Checks how cameras map between world, viewport and screen coordinates, and what they send to the
 * device when two share the screen. The conversions are called directly after the device is
 * resized, while the drawing checks first run a frame and then read the fills and calls that the
 * device recorded. Both rest on the camera's size being half its visible height, with the width
 * following from the shape of the viewport.
 */
#include <cmath>

#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

using CameraMapping = RenderTest;

// One camera setup with a world point and the screen position it should map to. The viewport is in
// fractions of the screen, the angle in degrees, and size is half the visible height in world
// units.
struct MappingCase {
    const char* what;
    int screenW, screenH;
    Rect viewport;
    Vector2 cameraAt;
    float angle;
    float size;
    Vector2 world;
    Vector2 expectedScreen;  // pixels from the bottom-left
};

TEST_F(CameraMapping, WorldToScreenFollowsViewportSizeAndPosition) {
    // Pixels per unit are the viewport's pixel height over twice the size, 720 / 10 = 72 in most
    // rows. In the right half the viewport's centre is 640 + 320 = 960, so a point one unit right
    // of and above the camera lands at (1032, 432).
    const MappingCase cases[] = {
        {"centre of a full screen", 1280, 720, {0, 0, 1, 1}, {0, 0}, 0, 5, {0, 0}, {640, 360}},
        {"top edge is orthographicSize up", 1280, 720, {0, 0, 1, 1}, {0, 0}, 0, 5, {0, 5}, {640, 720}},
        {"72 pixels per unit at size 5 on 720", 1280, 720, {0, 0, 1, 1}, {0, 0}, 0, 5, {1, -1}, {712, 288}},
        {"left half of a split screen", 1280, 720, {0, 0, 0.5f, 1}, {0, 0}, 0, 6.5f, {0, 0}, {320, 360}},
        {"right half follows its own camera", 1280, 720, {0.5f, 0, 0.5f, 1}, {100, 0}, 0, 5, {101, 1}, {1032, 432}},
        {"square window", 800, 800, {0, 0, 1, 1}, {2, 3}, 0, 4, {6, 7}, {800, 800}},
        {"bottom half", 1280, 720, {0, 0, 1, 0.5f}, {0, 0}, 0, 5, {0, 5}, {640, 360}},
        {"camera turned left: world right shows as down", 1280, 720, {0, 0, 1, 1}, {0, 0}, 90, 5, {1, 0}, {640, 288}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        device->SetSize(c.screenW, c.screenH);
        Camera* cam = MakeCamera("Cam", c.cameraAt, c.size, c.viewport);
        cam->GetTransform().SetAngle(c.angle);
        Vector3 s = cam->WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(s.x, c.expectedScreen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.expectedScreen.y, 1e-3f);
        EXPECT_NEAR(s.z, 10.0f, 1e-5f) << "z is the distance in front of the camera";
        // The inverse takes the distance from s.z, which is what brings the point back to world z
        // = 0.
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_NEAR(back.z, 0.0f, 1e-5f);
        Destroy(cam->GetGameObject());
        Frames(1);
    }
}

TEST_F(CameraMapping, ViewportPointsDoNotDependOnWindowSize) {
    Camera* cam = MakeCamera("Cam", {3, -2}, 5);
    const Vector3 world{7, 1, 0};
    // Both sizes are 16:9, so x agrees as well as y. A different aspect ratio would change x.
    device->SetSize(1280, 720);
    Vector3 a = cam->WorldToViewportPoint(world);
    device->SetSize(1920, 1080);
    Vector3 b = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    // A narrower window shows less width but the same height.
    device->SetSize(720, 720);
    Rect view = cam->ViewBounds();
    EXPECT_NEAR(view.height, 10.0f, 1e-4f);
    EXPECT_NEAR(view.width, 10.0f, 1e-4f);
    // Viewport y = 1 is the top edge, which lies size units above the camera: -2 + 5 = 3.
    Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 0});
    EXPECT_NEAR(top.y, -2 + 5.0f, 1e-4f);
}

TEST_F(CameraMapping, ViewportOutsideTheScreenIsClippedToIt) {
    Camera* cam = MakeCamera("Cam", {0, 0}, 5, {0.75f, -0.5f, 0.5f, 1.0f});
    Rect p = cam->PixelRect();
    // On a 1280 by 720 screen the viewport would run from x = 960 to 1600 and from y = -360 to
    // 360. Clipping leaves 320 by 360 pixels.
    EXPECT_EQ(p, (Rect{960, 0, 320, 360}));
    cam->rect = {0.3f, 0.2f, 0, 0.5f};
    EXPECT_EQ(cam->PixelRect().width, 0.0f);
    Frames(1);
    EXPECT_EQ(renderer->LastFrame().cameras, 0) << "an empty viewport draws nothing";
}

TEST_F(CameraMapping, SplitScreenClearsEachHalfAndShowsEachPlayersLayer) {
    Camera* left = MakeCamera("P1", {0, 0}, 6.5f, {0, 0, 0.5f, 1});
    Camera* right = MakeCamera("P2", {50, 0}, 6.5f, {0.5f, 0, 0.5f, 1});
    left->backgroundColor = Color::Red();
    right->backgroundColor = Color::Blue();
    // The higher depth makes this camera draw second, and the fixed indexes into fills and calls
    // below rely on that order.
    right->depth = 1;
    // Player layers as the parallax copies use them: 9 for the first camera, 10 for the second.
    left->cullingMask = ~(1u << 10);
    right->cullingMask = ~(1u << 9);
    auto sprite = SolidSprite("Square");
    MakeSprite("Shared", sprite, {0, 0, 0})->GetGameObject()->SetLayer(0);
    MakeSprite("Sky1", sprite, {0, 1, 0})->GetGameObject()->SetLayer(9);
    MakeSprite("Sky2", sprite, {50, 1, 0})->GetGameObject()->SetLayer(10);
    // This one lies inside the left camera's view but on layer 10, so the mask alone has to keep
    // it out there. The right camera accepts the layer, but at x = 50 it is too far away to see
    // the sprite.
    MakeSprite("Sky2Near1", sprite, {0, 2, 0})->GetGameObject()->SetLayer(10);

    Frames(1);
    ASSERT_EQ(device->fills.size(), 2u);
    EXPECT_EQ(device->fills[0].rect, (Rect{0, 0, 640, 720}));
    EXPECT_EQ(device->fills[0].color, Color::Red());
    EXPECT_EQ(device->fills[1].rect, (Rect{640, 0, 640, 720}));
    EXPECT_EQ(device->fills[1].color, Color::Blue());
    // Left draws Shared and Sky1 in one batch (same texture), right draws Sky2; nothing else.
    EXPECT_EQ(renderer->LastFrame().drawn, 3);
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_EQ(device->calls[0].viewport, (Rect{0, 0, 640, 720}));
    // Each sprite takes four vertices, so two in one batch make 8.
    EXPECT_EQ(device->calls[0].vertices, 8);
    EXPECT_EQ(device->calls[1].viewport, (Rect{640, 0, 640, 720}));
    EXPECT_EQ(device->calls[1].vertices, 4);
    // Sky2 sits at the right camera's centre: (960, 360 - 72 px per unit... at size 6.5).
    const float ppu = 720.0f / 13.0f;
    // 720 pixels over 13 units is about 55.4 pixels per unit. Half of that left of 960 gives about
    // 932, with a pixel of tolerance for rounding.
    EXPECT_NEAR(device->calls[1].firstPosition.x, std::nearbyint(960 - 0.5f * ppu), 1.0f);
}

TEST_F(CameraMapping, MainCameraPrefersTheTaggedOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera("A", {0, 0});
    Camera* b = MakeCamera("B", {0, 0});
    // The lower depth is drawn first, so b comes before a although it was made later.
    b->depth = -1;
    EXPECT_EQ(Camera::Main(), b) << "without a tag, the first camera drawn";
    a->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), a);
    // Disabling the camera outweighs its tag, and it also drops out of AllCameras.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

}  // namespace
}  // namespace hh::test
