/*
 * Moves an object that carries a trail and checks which points the trail keeps, when it drops them
 * and how the strip is drawn. Movement comes in one step per frame, because the trail takes its
 * points as frames run.
 */
#include "platform/render/LineRenderer.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

class Trails : public RenderTest {
protected:
    TrailRenderer* MakeTrail() {
        GameObject* go = GameObject::Create("Knife");
        auto* t = go->AddComponent<TrailRenderer>();
        t->time = 0.5f;
        t->minVertexDistance = 0.1f;
        return t;
    }
    void Move(TrailRenderer* t, Vector2 by, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The step precedes the frame, so the trail sees the new position in that same frame.
            t->GetTransform().Translate(by);
            Frames(1);
        }
    }
};

TEST_F(Trails, DropsPointsEveryMinDistanceAndForgetsThemAfterTime) {
    TrailRenderer* t = MakeTrail();
    Frames(1);
    EXPECT_EQ(t->GetPositionCount(), 1);
    Move(t, {0.06f, 0}, 10);  // every second step is at least 0.1 from the last point
    // One point from the first frame and five from ten steps of 0.06, since two steps make 0.12.
    // The newest has the highest index.
    EXPECT_EQ(t->GetPositionCount(), 6);
    EXPECT_NEAR(t->GetPosition(5).x, 0.6f, 1e-4f);

    // Standing still, every point is older than 0.5 s after 31 frames.
    Frames(31);
    EXPECT_LE(t->GetPositionCount(), 1);
}

TEST_F(Trails, StopsGrowingWhenNotEmittingAndStartsEmptyWhenShownAgain) {
    MakeCamera("Cam", {0, 0});
    TrailRenderer* t = MakeTrail();
    Move(t, {0.2f, 0}, 5);
    const int before = t->GetPositionCount();
    t->emitting = false;
    Move(t, {0.2f, 0}, 3);
    // Eight short frames stay well under the 0.5 s lifetime, so no point has expired and the count
    // stays equal.
    EXPECT_EQ(t->GetPositionCount(), before);

    t->emitting = true;
    Frames(1);
    EXPECT_GT(device->calls.size(), 0u);
    t->GetGameObject()->SetActive(false);
    t->GetTransform().SetPosition({-4, 0, 0});
    t->GetGameObject()->SetActive(true);
    // Checked before a frame runs: showing the object again must itself empty the trail.
    EXPECT_EQ(t->GetPositionCount(), 0) << "no streak from where a pooled object was last";
    Frames(1);
    EXPECT_EQ(t->GetPositionCount(), 1);
}

TEST_F(Trails, NarrowsAndFadesTowardsTheTail) {
    MakeCamera("Cam", {0, 0});
    TrailRenderer* t = MakeTrail();
    t->startWidth = 0.4f;
    t->endWidth = 0.0f;
    t->colorGradient = ColorGradient(Color::Red(), Color::Red().WithAlpha(0));
    Move(t, {0.15f, 0}, 10);
    ASSERT_EQ(device->calls.size(), 1u);
    // The newest end (the object) comes first: full colour.
    EXPECT_EQ(device->calls[0].firstColor, Color::Red());
    EXPECT_EQ(device->calls[0].vertices % 2, 0);
    // Each point gives two vertices, one per side of the strip. Steps of 0.15 exceed the minimum
    // distance, so each adds a point.
    EXPECT_GE(device->calls[0].vertices, 2 * 8);
}

}  // namespace
}  // namespace hh::test
