/*
 * Checks how anchors, pivots, sizes and the canvas scale turn into screen rectangles. A table
 * gives each layout's expected pixels at two window sizes, and the same objects are measured at
 * both, so results must follow a resize without being rebuilt. Further tests cover the scale
 * factor itself, the two-way link between anchored position and Transform, and local scale and
 * rotation.
 */
#include <cmath>

#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    bool underRightHalf;  // parented to a panel stretched over the right half of the screen
    Rect at1280x720;      // screen pixels
    Rect at2560x720;      // twice as wide: scale sqrt(2) with match 0.5
};

// Take the top-right corner at 2560x720. The scale is 1.41421, so the left edge is 2560 - (10 +
// 100) * 1.41421 = 2404.44 and the bottom is 720 - (20 + 50) * 1.41421 = 621.01. Where anchors are
// apart, sizeDelta is added to the distance between them: the bottom strip is 1280 - 40 = 1240
// wide.
const AnchorCase kAnchorCases[] = {
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, false,
     {10, 20, 100, 50}, {14.1421f, 28.2843f, 141.4214f, 70.7107f}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, false,
     {1170, 650, 100, 50}, {2404.4365f, 621.0051f, 141.4214f, 70.7107f}},
    {"stretched along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 60}, false,
     {20, 0, 1240, 60}, {28.2843f, 0, 2503.4315f, 84.8528f}},
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, false,
     {540, 310, 200, 100}, {1138.5786f, 289.2893f, 282.8427f, 141.4214f}},
    {"corner of a right-half panel", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, true,
     {650, 10, 50, 50}, {1294.1421f, 14.1421f, 70.7107f, 70.7107f}},
};

void ExpectRectNear(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

using RectTransformAnchoring = UiTest;

TEST_F(RectTransformAnchoring, ScreenRectFollowsAnchorsAtTwoWindowSizes) {
    RectTransform* half = MakeRect("RightHalf", Root(), {0, 0}, {0, 0});
    // With zero size and position, the panel fills exactly the space between its anchors, x 640 to
    // 1280 in the smaller window. A child at {10, 10} from its corner therefore starts at x = 650.
    half->anchorMin = {0.5f, 0};
    half->anchorMax = {1, 1};
    half->pivot = {0.5f, 0.5f};
    std::vector<RectTransform*> rects;
    for (const AnchorCase& c : kAnchorCases) {
        RectTransform* rt = MakeRect(c.name, c.underRightHalf ? &half->GetTransform() : Root(), c.position, c.sizeDelta);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rects.push_back(rt);
    }
    for (size_t i = 0; i < rects.size(); ++i) ExpectRectNear(rects[i]->GetScreenRect(), kAnchorCases[i].at1280x720, kAnchorCases[i].name);

    Canvas::SetScreenSizeOverride({2560, 720});
    for (size_t i = 0; i < rects.size(); ++i) ExpectRectNear(rects[i]->GetScreenRect(), kAnchorCases[i].at2560x720, kAnchorCases[i].name);
    // Canvas units stay those of the layout: the bottom strip is the canvas width less 40.
    EXPECT_NEAR(rects[2]->GetCanvasRect().width, 2560 / std::sqrt(2.0f) - 40, 0.01f);
    EXPECT_NEAR(rects[2]->Width(), 2560 / std::sqrt(2.0f) - 40, 0.01f);
}

TEST_F(RectTransformAnchoring, ScaleFactorBlendsWidthAndHeightMatch) {
    struct Case {
        Vector2 window;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1},      {{1920, 1080}, 0.5f, 1.5f}, {{640, 360}, 0.5f, 0.5f},
        {{2560, 720}, 0.5f, 1.41421f}, {{2560, 720}, 0, 2},      {{2560, 720}, 1, 1},
    };
    for (const Case& c : cases) {
        Canvas::SetScreenSizeOverride(c.window);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.window.x << "x" << c.window.y << " match " << c.match;
        Vector2 size = canvas->CanvasSize();
        EXPECT_NEAR(size.x * c.scale, c.window.x, 0.01f);
        EXPECT_NEAR(size.y * c.scale, c.window.y, 0.01f);
        // The canvas rectangle answers at once, before any frame has laid it out.
        EXPECT_NEAR(canvas->GetRectTransform()->Width(), size.x, 0.01f);
    }
}

TEST_F(RectTransformAnchoring, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = MakeRect("Box", Root(), {100, 50}, {20, 20});
    // Writes the anchored position into the Transform first, so that the local position read next
    // is the laid-out one and the later offset starts from it.
    rt->ApplyChain();
    Vector3 p = rt->GetTransform().GetLocalPosition();
    EXPECT_FLOAT_EQ(p.x, 100);
    rt->GetTransform().SetLocalPosition({p.x + 30, p.y - 10, 0});
    // The frame is what carries the moved Transform back: 100 + 30 and 50 - 10 give {130, 40}.
    Frames(1);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{130, 40}));
    // And the other way: the anchored position still drives the Transform.
    rt->anchoredPosition = {0, 0};
    EXPECT_NEAR(rt->GetScreenRect().Center().x, 640, 1e-3f);
}

TEST_F(RectTransformAnchoring, TransformScaleAndRotationApplyToTheScreenRect) {
    RectTransform* rt = MakeRect("Box", Root(), {0, 0}, {100, 50});
    rt->GetTransform().SetLocalScale({2, 2, 1});
    ExpectRectNear(rt->GetScreenRect(), {540, 310, 200, 100}, "scaled");
    rt->GetTransform().SetLocalScale({1, 1, 1});
    rt->GetTransform().SetLocalAngle(90);
    // A quarter turn about the centre (640, 360) swaps the sides: x = 640 - 25 = 615 and y = 360 -
    // 50 = 310.
    ExpectRectNear(rt->GetScreenRect(), {615, 310, 50, 100}, "rotated");
    // Both points would answer the other way round without the rotation. 45 above the centre is
    // inside only when the box is 100 tall, and 40 to the right is inside only when it is 100
    // wide.
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 405}));
    EXPECT_FALSE(rt->ContainsScreenPoint({680, 360}));
}

}  // namespace
}  // namespace hh::test
