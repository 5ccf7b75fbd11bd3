#include "game/player/CameraMovement.h"
#include "platform/core/Random.h"

#include <vector>

#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

using Cameras = CharacterTest;

struct EaseCase {
    Vector3 from, to;
    float t;
};

TEST(CameraEase, LandsExactlyOnTheGoalOnceTReachesOne) {
    // Values where from + (to - from) * 1 rounds away from to in single precision.
    const EaseCase cases[] = {{{0.1f, -7.3f, -10}, {0.3f, 1e-3f, -10}, 1.0f},
                              {{1e6f, 0.7f, -3}, {0.1f, 123.456f, -10}, 1.0f},
                              {{-0.3f, 0.2f, 0}, {0.7f, 0.1f, 5}, 3.5f}};
    // The comparison is exact, so Ease has to return the goal itself and not a sum close to it. A
    // t of 3.5 must not overshoot either: unlimited, the last case's x would run from -0.3 to 3.2.
    for (const EaseCase& c : cases) {
        EXPECT_EQ(CameraMovement::Ease(c.from, c.to, c.t), c.to);
        EXPECT_EQ(CameraMovement::Ease(c.from, c.to, 0), c.from);
    }
    const Vector3 half = CameraMovement::Ease({0, 0, 0}, {2, -4, 6}, 0.5f);
    EXPECT_EQ(half, Vector3(1, -2, 3));
}

TEST_F(Cameras, FollowsAfterEveryUpdateWithTheOffsetAndStopsAtAnEmptyTarget) {
    GameObject* cam = GameObject::Create("Camera1");
    cam->AddComponent<Camera>();
    auto* follow = cam->AddComponent<CameraMovement>();
    follow->lerpSpeed = 60;  // one 1/60 s frame covers the whole way
    GameObject* target = GameObject::Create("Target");
    target->GetTransform().SetPosition({0.1f, 0.3f});
    // A mover that runs in Update: the camera must see where it ends up this frame.
    struct Mover : Component {
        void Update() override { GetTransform().Translate({0.7f, 0.2f, 0}); }
    };
    target->AddComponent<Mover>();
    follow->targetPlayer = target;
    Frames(3);
    const Vector3 tp = target->GetTransform().GetPosition();
    // The camera adds 2 to the target's y and holds z at -10. Following before the Mover had run
    // would leave it 0.7 behind in x.
    EXPECT_EQ(cam->GetTransform().GetPosition(), Vector3(tp.x, tp.y + 2, -10));

    Destroy(target);
    // The target's handle is empty from here on, and the camera has to stay where it is, not move
    // to the origin or read a dead object.
    Frames(1);
    const Vector3 stopped = cam->GetTransform().GetPosition();
    Frames(5);
    EXPECT_EQ(cam->GetTransform().GetPosition(), stopped);
}

TEST_F(Cameras, ForceSetJumpsAndTheNullTargetFreezesTheView) {
    GameObject* cam = GameObject::Create("Camera1");
    cam->AddComponent<Camera>();
    auto* follow = cam->AddComponent<CameraMovement>();
    GameObject* start = GameObject::Create("Start");
    start->GetTransform().SetPosition({4, 1, 3});
    follow->ForceSet(&start->GetTransform(), {-2, 0.5f, 9});
    // x is 4 - 2. y is 1 + 0.5 plus the camera's own offset of 2. z stays at -10 despite the 3 and
    // the 9 passed in.
    EXPECT_EQ(cam->GetTransform().GetPosition(), Vector3(2, 3.5f, -10)) << "off.z and offset.z are not used";

    GameObject* van = GameObject::Create("Getaway");
    van->GetTransform().SetPosition({10, 0});
    follow->targetPlayer = van;
    // This puts a new object in the target's place at the van's position. The van then leaves for
    // x = 50, but the camera settles at 10.
    follow->CreateNullTarget();
    GameObject* frozen = follow->targetPlayer.Get();
    ASSERT_NE(frozen, van);
    EXPECT_EQ(frozen->name, "Inst_Camera Null Target");
    van->GetTransform().SetPosition({50, 0});
    Seconds(3);
    EXPECT_NEAR(cam->GetTransform().GetPosition().x, 10, 1e-3f) << "the getaway drives off screen";
}

TEST_F(Cameras, TwoHumansZoomBothCamerasOut) {
    // The number of players is set before the camera component is added, because the zoom is
    // expected without a frame in between.
    Settings::realPlayers().SetValue(2);
    GameObject* cam = GameObject::Create("Camera2");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 4;
    cam->AddComponent<CameraMovement>();
    EXPECT_FLOAT_EQ(c->orthographicSize, 6.5f);
}

class Shake : public CharacterTest {
protected:
    CameraShake* shake = nullptr;
    void SetUp() override {
        CharacterTest::SetUp();
        shake = GameObject::Create("CameraShake")->AddComponent<CameraShake>();
        Frames(1);
    }
    // The largest distance from the origin over n frames.
    float Radius(int n) {
        float r = 0;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            // The shake's position is its offset from the origin, so its length is the radius. The
            // peak is kept because a single frame may happen to lie near zero.
            r = std::max(r, Vector3(shake->GetTransform().GetPosition()).Magnitude());
        }
        return r;
    }
};

TEST_F(Shake, OverlappingShakesAddUpAndLastAsLongAsTheLongest) {
    ASSERT_EQ(CameraShake::instance.Get(), shake);
    shake->ShakeCamera(0.1f, 0.5f);
    // Of the first shake's 0.5 s, 0.3 s are left. The new 0.1 s is shorter and does not cut that
    // down, while the strengths add to 0.1 + 0.2.
    Seconds(0.2f);
    shake->ShakeCamera(0.2f, 0.1f);
    EXPECT_FLOAT_EQ(shake->strength, 0.3f);
    EXPECT_NEAR(shake->shakeTime, 0.3f, 0.02f) << "the longer remaining time wins";
    // 15 frames are 0.25 s, still inside the 0.3 s that remain. The 0.2 s waited afterwards go
    // past the end.
    const float r = Radius(15);
    EXPECT_LE(r, 0.3f + 1e-5f);
    EXPECT_GT(r, 0.1f) << "shakes beyond the first one's radius";
    Seconds(0.2f);
    EXPECT_FALSE(shake->shaking);
    EXPECT_EQ(shake->GetTransform().GetPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(shake->strength, 0.0f) << "a reset clears the strength";
}

// With screen shake off, shots and blasts still start and end their shakes, but the view stays
// put; and the match's generator is drawn from exactly as with shaking on, so whatever draws
// from it afterwards (and so the match) comes out the same.
TEST_F(Shake, SwitchedOffTheViewStaysStillAndTheGeneratorRunsAsBefore) {
    float nextDraw[2] = {};
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "shake on" : "shake off");
        Settings::screenShake().SetValue(on);
        Random::InitState(7);
        shake->ShakeCamera(0.3f, 0.25f);
        EXPECT_TRUE(shake->shaking);
        const float r = Radius(10);
        if (on) {
            EXPECT_GT(r, 0.05f);
        } else {
            EXPECT_EQ(r, 0.0f);
        }
        Seconds(0.3f);
        EXPECT_FALSE(shake->shaking);
        nextDraw[on ? 0 : 1] = Random::Value();
    }
    EXPECT_EQ(nextDraw[0], nextDraw[1]);
}

TEST_F(Shake, ATimedShakeDuringAManualOneAddsAndTheManualOneGoesOn) {
    shake->StartShake(0.2f);
    shake->ShakeCamera(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(shake->strength, 0.3f);
    // The timed shake ended long before this second is over, so what still shakes is the manual
    // one, which goes on until StopShake.
    Seconds(1);
    EXPECT_TRUE(shake->shaking);
    EXPECT_GT(Radius(10), 0.0f);
    shake->StopShake();
    EXPECT_FALSE(shake->shaking);
    EXPECT_EQ(shake->GetTransform().GetPosition(), Vector3(0, 0, 0));

    // A helper with no duration starts a manual shake; with one, a timed shake.
    GameObject* fx = GameObject::Create("Rumble");
    // The helper plays when it becomes active, so its strength has to be set before that.
    fx->SetActive(false);
    auto* helper = fx->AddComponent<HelperCameraShake>();
    helper->strength = 0.4f;
    fx->SetActive(true);
    EXPECT_TRUE(shake->manualShake);
    // The manual shake is stopped first, so that Play with a duration starts a purely timed one.
    helper->StopShake();
    helper->duration = 0.25f;
    helper->Play();
    EXPECT_FALSE(shake->manualShake);
    EXPECT_FLOAT_EQ(shake->shakeTime, 0.25f);
}

TEST_F(Cameras, ViewStopsAtTheBottomOfTheMapWhileTheTargetFallsOn) {
    GameObject* cam = GameObject::Create("Camera1");
    cam->AddComponent<Camera>()->orthographicSize = 7;
    auto* follow = cam->AddComponent<CameraMovement>();
    follow->lerpSpeed = 60;
    // orthographicSize is half the view's height, so with 7 the camera's centre can go no lower
    // than -6.5 + 7 = 0.5.
    follow->lowestViewY = -6.5f;
    GameObject* target = GameObject::Create("Target");
    // targetPlayer is not set in this test, so ForceSet must also take the transform as the target
    // that later frames follow.
    follow->ForceSet(&target->GetTransform(), {0, 0, 0});
    EXPECT_NEAR(cam->GetTransform().GetPosition().y, 2, 1e-5) << "above the floor the offset applies as before";
    struct Case {
        float targetY, viewY;
    };
    // With the offset of 2, a target at -1 puts the view at 1, above the limit. At -4 it would be
    // -2 and is held at 0.5, as it is for -40. Only y is limited; x still reaches 3.
    for (Case c : {Case{-1, 1}, Case{-4, 0.5f}, Case{-40, 0.5f}}) {
        target->GetTransform().SetPosition({3, c.targetY, 0});
        Frames(1);
        EXPECT_NEAR(cam->GetTransform().GetPosition().y, c.viewY, 1e-4) << c.targetY;
        EXPECT_NEAR(cam->GetTransform().GetPosition().x, 3, 1e-4);
    }
    // The target is still at y = -40 here, so without the limit the jump would put the view at
    // -38.
    follow->ForceSet(&target->GetTransform(), {0, 0, 0});
    EXPECT_NEAR(cam->GetTransform().GetPosition().y, 0.5f, 1e-4) << "the start view keeps to the floor too";
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// The game's cameras hang below the shake object; following must not undo the shake.
TEST_F(Shake, ACameraBelowTheShakeFollowsAndStillShakes) {
    // As a child of the shake object, the camera gets the shake's offset on top of its own place.
    // Following that set the world position outright would cancel it.
    GameObject* cam = GameObject::Create("Camera1", &shake->GetTransform());
    cam->AddComponent<Camera>();
    auto* follow = cam->AddComponent<CameraMovement>();
    follow->lerpSpeed = 60;
    GameObject* target = GameObject::Create("Target");
    target->GetTransform().SetPosition({5, 1});
    follow->targetPlayer = target;
    Frames(2);
    EXPECT_EQ(cam->GetTransform().GetPosition(), Vector3(5, 3, -10));
    shake->ShakeCamera(0.5f, 1);
    float moved = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const Vector3 off = cam->GetTransform().GetPosition() - Vector3(5, 3, -10);
        // What is left after taking away the followed position must equal the shake's own offset,
        // in each frame.
        EXPECT_NEAR((off - shake->GetTransform().GetPosition()).Magnitude(), 0, 1e-4f);
        moved = std::max(moved, off.Magnitude());
    }
    // Guards the loop above, which would also pass if nothing had moved.
    EXPECT_GT(moved, 0.05f);
}

// Reads positions with the game frame's drawn poses in place, as the renderer keeps them.
struct ViewProbe : EngineSystem {
    std::vector<const Transform*> watched;
    std::vector<std::vector<Vector2>> drawn;
    void CaptureFramePoses() override {
        std::vector<Vector2> now;
        for (const Transform* t : watched) now.push_back(t->GetPosition());
        drawn.push_back(now);
    }
    const char* Name() const override { return "ViewProbe"; }
};

// Frames of 1/60 s over 0.02 s steps, so the drawn poses fall between steps at changing
// fractions. The camera keeps up in one frame, so it must be drawn exactly over the drawn
// character: between where the last two steps put it, and never where the step alone says.
TEST_F(Cameras, IsDrawnFollowingTheCharactersPoseBetweenStepsWhileGameCodeSeesTheStep) {
    Physics2D::SetDrawInterpolation(true);
    Physics2D::SetGravity({0, 0});
    GameObject* runner = GameObject::Create("Runner");
    auto* rb = runner->AddComponent<Rigidbody2D>();
    rb->SetKinematic(true);
    const Vector2 v{6, 1.5f};
    rb->SetVelocity(v);
    GameObject* cam = GameObject::Create("Camera1");
    cam->AddComponent<Camera>();
    auto* follow = cam->AddComponent<CameraMovement>();
    follow->lerpSpeed = 60;
    follow->targetPlayer = runner;
    auto* probe = static_cast<ViewProbe*>(Engine::Get().AddSystem(std::make_unique<ViewProbe>()));
    probe->watched = {&cam->GetTransform(), &runner->GetTransform()};
    Frames(3);  // past the first step, which starts where the body was made
    int between = 0;
    for (int i = 0; i < 24; ++i) {
        probe->drawn.clear();
        Frames(1);
        ASSERT_EQ(probe->drawn.size(), 1u);
        const Vector2 drawnCam = probe->drawn[0][0], drawnRunner = probe->drawn[0][1];
        // Outside drawing everything reads the step's pose.
        const Vector2 stepped = rb->GetPosition();
        const Vector3 camStepped = cam->GetTransform().GetPosition();
        EXPECT_EQ(Vector2(camStepped.x, camStepped.y), Vector2(stepped.x, stepped.y + 2)) << "frame " << i;
        const Vector2 before = stepped - v * 0.02f;
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(drawnCam.x, drawnRunner.x, 1e-4f);
        EXPECT_NEAR(drawnCam.y, drawnRunner.y + 2, 1e-4f);
        EXPECT_GE(drawnCam.x, before.x - 1e-4f);
        EXPECT_LE(drawnCam.x, stepped.x + 1e-4f);
        if (drawnCam.x > before.x + 1e-3f && drawnCam.x < stepped.x - 1e-3f) ++between;
    }
    EXPECT_GE(between, 12) << "most frames must be drawn strictly between two steps";
    Physics2D::SetDrawInterpolation(false);
}

}  // namespace
}  // namespace hh::test
