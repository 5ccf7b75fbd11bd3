// Drawing between game frames: every object a camera draws, and every camera, is drawn between
// its poses at the last two game frames, and the game never sees those poses.
#include <cmath>
#include <vector>

#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

// Notes where it is each time the renderer gets it ready to draw.
struct PoseProbe : RenderComponent {
    std::vector<Vector2> seen;
    std::vector<float> angles;
    const Transform* alsoWatch = nullptr;
    std::vector<Vector2> watched;
    bool Prepare() override {
        const Vector3 p = GetTransform().GetPosition();
        seen.push_back({p.x, p.y});
        angles.push_back(GetTransform().GetAngle());
        if (alsoWatch) watched.push_back(alsoWatch->GetPosition());
        return false;
    }
    void Draw(DrawContext&) const override {}
};

// Game code moving its object every game frame.
struct Walker : Component {
    Vector2 step;
    float turn = 0;
    void Update() override {
        GetTransform().Translate({step.x, step.y, 0});
        GetTransform().Rotate(turn);
    }
};

class FramePosesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine().SetDrawInterpolation(true);
        MakeCamera("Camera", {0, 0});
    }
    PoseProbe* Probe(const char* name, Vector2 at, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->GetTransform().SetLocalPosition({at.x, at.y, 0});
        return go->AddComponent<PoseProbe>();
    }
};

TEST_F(FramePosesTest, AMovingObjectIsDrawnBetweenItsLastTwoGameFramesAndPutBack) {
    PoseProbe* p = Probe("Runner", {0, 0});
    auto* w = p->GetGameObject()->AddComponent<Walker>();
    w->step = {0.6f, 0.3f};
    w->turn = 12;
    for (int i = 0; i < 3; ++i) engine().GameFrame();
    Transform& t = p->GetTransform();
    const Vector3 local = t.GetLocalPosition();
    const float angle = t.RawLocalAngle();
    const std::uint64_t version = t.Version();
    p->seen.clear();
    p->angles.clear();
    for (float alpha : {0.0f, 0.25f, 0.5f, 1.0f}) engine().Draw(alpha);
    ASSERT_EQ(p->seen.size(), 4u);
    // Frame 2 left it at x 1.2 and 24 degrees, frame 3 at 1.8 and 36.
    const float xs[] = {1.2f, 1.35f, 1.5f, 1.8f}, angles[] = {24, 27, 30, 36};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p->seen[i].x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(p->seen[i].y, xs[i] / 2, 1e-4f) << i;
        EXPECT_NEAR(p->angles[i], angles[i], 1e-3f) << i;
    }
    EXPECT_EQ(t.GetLocalPosition(), local) << "after the draw the game reads its own pose";
    EXPECT_EQ(t.RawLocalAngle(), angle);
    EXPECT_EQ(t.Version(), version) << "drawing is no move";
}

// A child follows its parent's motion and its own: it is drawn at its own world pose between the
// two frames, whether or not the parent draws anything.
TEST_F(FramePosesTest, AChildOfATurningParentIsDrawnBetweenItsOwnWorldPoses) {
    GameObject* arm = GameObject::Create("Arm");
    auto* w = arm->AddComponent<Walker>();
    w->turn = 30;
    PoseProbe* hand = Probe("Hand", {2, 0}, &arm->GetTransform());
    PoseProbe* elbow = Probe("Elbow", {1, 0}, &arm->GetTransform());
    elbow->GetGameObject()->AddComponent<Walker>()->step = {0, 0.1f};
    auto at = [](const PoseProbe* p) {
        const Vector3 v = p->GetTransform().GetPosition();
        return Vector2{v.x, v.y};
    };
    engine().GameFrame();  // 30 degrees
    const Vector2 hand1 = at(hand), elbow1 = at(elbow);
    engine().GameFrame();  // 60 degrees
    const Vector2 hand2 = at(hand), elbow2 = at(elbow);
    hand->seen.clear();
    elbow->seen.clear();
    engine().Draw(0.5f);
    // Halfway between (2 cos 30, 2 sin 30) and (2 cos 60, 2 sin 60): on the chord.
    EXPECT_NEAR(hand1.x, 2 * std::cos(30 * Mathf::Deg2Rad), 1e-5f);
    ASSERT_EQ(hand->seen.size(), 1u);
    EXPECT_NEAR(hand->seen[0].x, (hand1.x + hand2.x) / 2, 1e-4f);
    EXPECT_NEAR(hand->seen[0].y, (hand1.y + hand2.y) / 2, 1e-4f);
    EXPECT_NEAR(hand->angles[0], 45, 1e-3f);
    // The elbow also rises on its own: between its own two world positions.
    ASSERT_EQ(elbow->seen.size(), 1u);
    EXPECT_NEAR(elbow->seen[0].x, (elbow1.x + elbow2.x) / 2, 1e-4f);
    EXPECT_NEAR(elbow->seen[0].y, (elbow1.y + elbow2.y) / 2, 1e-4f);
    EXPECT_NEAR(elbow->angles[0], 45, 1e-3f);
}

// What jumped (a respawn, a round's start view) is drawn where it landed, not swept across the
// screen; what has just appeared, where it is.
TEST_F(FramePosesTest, JumpsAndNewcomersAreDrawnWhereTheyAre) {
    PoseProbe* jumper = Probe("Jumper", {0, 0});
    engine().GameFrame();
    jumper->GetTransform().SetPosition({FramePoses::kJumpDistance + 0.1f, 0, 0});
    PoseProbe* fresh = Probe("Fresh", {-3, 1});
    engine().GameFrame();
    jumper->seen.clear();
    engine().Draw(0.1f);
    EXPECT_EQ(jumper->seen.back(), Vector2(FramePoses::kJumpDistance + 0.1f, 0));
    EXPECT_EQ(fresh->seen.back(), Vector2(-3, 1));
    // A move just under the jump distance is still drawn between.
    jumper->GetTransform().Translate({FramePoses::kJumpDistance - 0.1f, 0, 0});
    engine().GameFrame();
    engine().Draw(0.5f);
    EXPECT_NEAR(jumper->seen.back().x, FramePoses::kJumpDistance + 0.1f + (FramePoses::kJumpDistance - 0.1f) / 2, 1e-4f);
}

// The camera moves between frames with the world, so what it follows stays put on screen.
TEST_F(FramePosesTest, CamerasAreDrawnBetweenTheirPosesToo) {
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    cam->GetGameObject()->AddComponent<Walker>()->step = {1, 0};
    PoseProbe* p = Probe("Still", {0, 0});
    p->alsoWatch = &cam->GetTransform();
    engine().GameFrame();
    engine().GameFrame();
    engine().Draw(0.25f);
    EXPECT_NEAR(p->watched.back().x, 1.25f, 1e-4f);
    EXPECT_NEAR(cam->GetTransform().GetPosition().x, 2.0f, 1e-6f);
}

// With drawing between frames off (headless runs), nothing is kept and draws show the game's poses.
TEST_F(FramePosesTest, OffMeansDrawnAsTheGameLeftIt) {
    engine().SetDrawInterpolation(false);
    PoseProbe* p = Probe("Runner", {0, 0});
    p->GetGameObject()->AddComponent<Walker>()->step = {1, 0};
    engine().GameFrame();
    engine().GameFrame();
    engine().Draw(0.5f);
    EXPECT_EQ(p->seen.back(), Vector2(2, 0));
    EXPECT_EQ(renderer->Poses().Kept(), 0u);
}

}  // namespace
}  // namespace hh::test
