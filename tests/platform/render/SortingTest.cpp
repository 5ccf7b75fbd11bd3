/*
 * Checks what the renderer sends to the device and in which order, using the recording device of
 * the fixture. Tests place sprites, lines or overlays in front of one camera, run a frame, then
 * compare the recorded calls, triangle counts and frame statistics. Textures carry the names that
 * identify a draw, so sprites sharing one texture can merge into a single call and are then
 * counted by vertices instead.
 */
#include <algorithm>

#include "platform/render/LineRenderer.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

class Sorting : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // With size 5 on a 1280x720 target the view reaches 5 units up and down and 5 * 1280 / 720
        // = 8.89 to each side.
        MakeCamera("Cam", {0, 0});
    }
    // Names of the textures drawn, in draw order.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        // A call without a texture still takes a place in the list, so the order stays complete.
        for (const auto& c : device->calls) out.push_back(c.texture ? c.texture->name : "(flat)");
        return out;
    }
};

struct Entry {
    const char* name;
    int sortingLayer;
    int order;
    float z;
};

TEST_F(Sorting, LayerThenOrderThenDepthThenCreation) {
    // Created in this order; each has its own texture so every one is its own draw call.
    const Entry entries[] = {
        {"fg", SortingLayer::Foreground, -100, 0},
        {"playerShield", SortingLayer::Player, 2, 0},
        {"player", SortingLayer::Player, 0, 0},
        {"skyFar", SortingLayer::Background, -6, 9.5f},
        {"skyNear", SortingLayer::Background, -6, 8.0f},
        {"mapA", SortingLayer::Default, 0, 0},
        {"mapB", SortingLayer::Default, 0, 0},
        {"blood", SortingLayer::Default, 0, -5},
        {"backdrop", SortingLayer::Background, -10, 0},
    };
    for (const Entry& e : entries) MakeSprite(e.name, SolidSprite(e.name), {0, 0, e.z}, e.order, e.sortingLayer);
    Frames(1);
    // The foreground entry comes last despite order -100, so the layer outranks the order. skyFar
    // at z 9.5 precedes skyNear at 8: the greater z is drawn first. blood at -5 therefore covers
    // both maps, which tie on everything and keep their creation order.
    const std::vector<std::string> expected = {"backdrop", "skyFar", "skyNear", "mapA", "mapB",
                                               "blood",    "player", "playerShield", "fg"};
    EXPECT_EQ(Drawn(), expected);
    // Repeating the frame catches a sort that lets tied sprites swap places.
    Frames(1);
    EXPECT_EQ(Drawn(), expected) << "the same order every frame";
}

TEST_F(Sorting, OneTextureBatchesOnlyWhileTheOrderAllows) {
    auto a = SolidSprite("A");
    auto b = SolidSprite("B");
    MakeSprite("a0", a, {0, 0, 0}, 0);
    MakeSprite("a1", a, {1, 0, 0}, 1);
    MakeSprite("a2", a, {2, 0, 0}, 2);
    Frames(1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(device->drawCalls, 2) << "the camera's clear and one batch";
    // Two for the clear and two for each of the three sprites.
    EXPECT_EQ(device->triangles, 2 + 6);

    // A different texture sorted between them splits the batch: order wins over batching.
    MakeSprite("b", b, {0, 1, 0}, 1);
    Frames(1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(Sorting, CullsWhatNoCameraSeesAndWhatIsSwitchedOff) {
    auto s = SolidSprite("S");
    MakeSprite("visible", s, {0, 0, 0});
    // Its left edge is at 39.5, far beyond the view.
    MakeSprite("farAway", s, {40, 0, 0});
    MakeSprite("edge", s, {9.3f, 0, 0});  // one unit wide: its left edge, 8.8, is just inside 8.89
    MakeSprite("disabled", s, {0, 1, 0})->SetEnabled(false);
    MakeSprite("inactive", s, {0, -1, 0})->GetGameObject()->SetActive(false);
    MakeSprite("noSprite", nullptr, {1, 1, 0});
    Frames(1);
    EXPECT_EQ(renderer->LastFrame().drawn, 2);
    // Counts farAway alone. Disabled, inactive and spriteless renderers count neither as drawn nor
    // as culled.
    EXPECT_EQ(renderer->LastFrame().culled, 1);
    ASSERT_EQ(device->calls.size(), 1u);
    // Two quads of four vertices, merged because both use the same texture.
    EXPECT_EQ(device->calls[0].vertices, 8);
}

TEST_F(Sorting, MissingSpriteLogsOnceAndDrawsMagenta) {
    Log::BeginCapture();
    auto missing = Sprite::Find("NoSuchFrame");
    // The short name and the full path must lead to the same placeholder, and the second lookup
    // must not log again.
    auto again = Sprite::Find("Sprites/NoSuchFrame");
    auto lines = Log::EndCapture();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->placeholder);
    EXPECT_EQ(again, missing);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const Log::Line& l) { return l.text.find("NoSuchFrame") != std::string::npos; }),
              1);
    auto* r = MakeSprite("ghost", missing, {0, 0, 0});
    r->color = Color::White().WithAlpha(0.5f);
    Frames(1);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].texture, nullptr);
    // The placeholder is drawn flat, in magenta, but keeps the renderer's alpha of 0.5.
    EXPECT_EQ(device->calls[0].firstColor, (Color{1, 0, 1, 0.5f}));
}

TEST_F(Sorting, FlipMirrorsAboutThePivotAndTiledRepeats) {
    // Pivot at the left edge: flipped, the sprite extends to the left of its position.
    auto s = SolidSprite("Edge", 100, 50, {0, 0});
    auto* r = MakeSprite("flipped", s, {0, 0, 0});
    r->flipX = true;
    Frames(1);
    // 100 x 50 pixels are 1 x 0.5 units. Unflipped, the sprite would span x from 0 to 1; mirrored
    // about its pivot it spans -1 to 0.
    EXPECT_NEAR(r->Bounds().x, -1.0f, 1e-5f);
    EXPECT_NEAR(r->Bounds().width, 1.0f, 1e-5f);
    EXPECT_NEAR(r->Bounds().height, 0.5f, 1e-5f);

    r->flipX = false;
    r->drawMode = SpriteDrawMode::Tiled;
    r->size = {2.5f, 0.5f};
    Frames(1);
    ASSERT_EQ(device->calls.size(), 1u);
    // 2.5 units over tiles one unit wide need three quads of four vertices.
    EXPECT_EQ(device->calls[0].vertices, 12) << "two whole tiles and a half one";
    EXPECT_NEAR(r->Bounds().width, 2.5f, 1e-5f);
}

TEST_F(Sorting, OverlaysDrawAfterAllCamerasInTheirOrder) {
    MakeSprite("world", SolidSprite("W"), {0, 0, 0});
    std::vector<std::string> order;
    // Registered first but drawn last: the number decides, not the time of adding. The drawer
    // given to SetOverlayDrawer runs between -1 and 10.
    renderer->AddOverlayDrawer([&](RenderDevice&) { order.push_back("late"); }, 10);
    int early = renderer->AddOverlayDrawer([&](RenderDevice& d) {
        order.push_back("early");
        // The cast holds because the fixture installed a DrawLog.
        EXPECT_EQ(static_cast<DrawLog&>(d).calls.size(), 1u) << "the world is drawn first";
    }, -1);
    renderer->SetOverlayDrawer([&](RenderDevice&) { order.push_back("ui"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "ui", "late"}));

    order.clear();
    renderer->RemoveOverlayDrawer(early);
    // Replaces the earlier drawer instead of adding a second one, so "ui" must not show up again.
    renderer->SetOverlayDrawer([&](RenderDevice&) { order.push_back("ui2"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"ui2", "late"}));
}

TEST_F(Sorting, LinesDrawTwoTrianglesPerSegmentAndFollowTheirObject) {
    GameObject* go = GameObject::Create("Rope");
    auto* line = go->AddComponent<LineRenderer>();
    // The points now count from the object, so moving it to x = 2 below has to move the line's
    // bounds too.
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    line->SetWidth(0.1f, 0.1f);
    go->GetTransform().SetPosition({2, 0, 0});
    Frames(1);
    EXPECT_EQ(device->triangles, 4 + 2) << "two segments and the camera's clear";
    // The bounds reach a full line width, 0.1, beyond the first point at x = 2.
    EXPECT_NEAR(line->Bounds().x, 2 - 0.1f, 1e-4f);

    Log::BeginCapture();
    // Three points allow indices 0 to 2. Index 5 is reported and ignored; it does not lengthen the
    // line.
    line->SetPosition(5, {0, 0, 0});
    EXPECT_TRUE(Log::Contains("out of range"));
    Log::EndCapture();
    EXPECT_EQ(line->GetPositionCount(), 3);
}

}  // namespace
}  // namespace hh::test
