#include "platform/core/Time.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// Reads a transform with the game frame's drawn poses in place, as the renderer keeps them.
struct DrawProbe : EngineSystem {
    const Transform* watched = nullptr;
    std::vector<Vector2> drawn;
    std::vector<float> drawnAngles;
    void CaptureFramePoses() override {
        drawn.push_back(watched->GetPosition());
        drawnAngles.push_back(watched->GetAngle());
    }
    const char* Name() const override { return "DrawProbe"; }
};

// Moves the body in Update, after the frame's steps, as a respawn does.
struct Mover : Component {
    int atFrame = -1;
    Vector2 to;
    void Update() override {
        if (Time::FrameCount() == static_cast<std::uint64_t>(atFrame)) GetGameObject()->GetTransform().SetPosition(to);
    }
};

// Frames of 1/60 s over 0.02 s steps: most frames see one step, every sixth none.
class Interpolation : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Engine::Get().SetFixedFrameTime(1.0f / 60.0f);
        Physics2D::SetGravity({0, 0});
        Physics2D::SetDrawInterpolation(true);
        probe = static_cast<DrawProbe*>(Engine::Get().AddSystem(std::make_unique<DrawProbe>()));
    }
    void TearDown() override {
        Physics2D::SetDrawInterpolation(false);
        PhysicsTest::TearDown();
    }
    DrawProbe* probe = nullptr;
};

TEST_F(Interpolation, DrawnMotionAdvancesEvenlyWhileTheStepsJump) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    rb->SetVelocity({6, 0});
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    probe->watched = &rb->GetGameObject()->GetTransform();
    Steps(3);  // past the first step, which starts from where the body was made
    probe->drawn.clear();
    probe->drawnAngles.clear();
    std::vector<float> stepped;
    for (int i = 0; i < 24; ++i) {
        Steps(1);
        stepped.push_back(rb->GetGameObject()->GetTransform().GetPosition().x);
        EXPECT_EQ(Pos(rb->GetGameObject()), rb->GetPosition()) << "after drawing the transform reads the step's pose";
    }
    ASSERT_EQ(probe->drawn.size(), 24u);
    // 6 units/s at 60 frames/s: 0.1 a frame drawn, while the stepped pose moves 0.12 or not at all.
    for (std::size_t i = 1; i < probe->drawn.size(); ++i) {
        EXPECT_NEAR(probe->drawn[i].x - probe->drawn[i - 1].x, 0.1f, 1e-3f) << "frame " << i;
        EXPECT_NEAR(Mathf::DeltaAngle(probe->drawnAngles[i - 1], probe->drawnAngles[i]), 1.5f, 1e-2f) << "frame " << i;
    }
    bool jumped = false;
    for (std::size_t i = 1; i < stepped.size(); ++i) jumped |= stepped[i] == stepped[i - 1];
    EXPECT_TRUE(jumped) << "the fixture must have frames without a step";
}

TEST_F(Interpolation, AMoveAfterTheStepIsDrawnWhereItIsAndBodiesAtRestStay) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    rb->SetVelocity({6, 0});
    auto* mover = rb->GetGameObject()->AddComponent<Mover>();
    Rigidbody2D* still = Box("Still", {5, 5});
    probe->watched = &rb->GetGameObject()->GetTransform();
    Steps(5);
    mover->atFrame = static_cast<int>(Time::FrameCount()) + 1;
    mover->to = {50, 50};
    Steps(1);
    EXPECT_EQ(probe->drawn.back(), Vector2(50, 50)) << "no streak back from the old place";
    probe->watched = &still->GetGameObject()->GetTransform();
    Steps(3);
    EXPECT_EQ(probe->drawn.back(), Vector2(5, 5));
}

// Everything physics and game code see is the step's pose, so the world runs bit for bit as
// it does without drawing in between.
TEST_F(Interpolation, TheSimulationIsBitIdenticalWithOrWithoutIt) {
    auto run = [](bool interpolate) {
        Engine::Shutdown();
        StartTestEngine();
        Physics2D::Install();
        Physics2D::SetDrawInterpolation(interpolate);
        GameObject* ground = Make("Ground", {0, -0.5f});
        ground->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        for (int i = 0; i < 12; ++i) {
            Rigidbody2D* rb = Box(("Crate" + std::to_string(i)).c_str(), {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i)},
                                  {1, 1});
            rb->SetAngularVelocity(static_cast<float>(i * 7 - 40));
            if (i % 4 == 0) {
                GameObject* child = Make("Arm", {0.6f, 0}, 0, &rb->GetGameObject()->GetTransform());
                child->AddComponent<Rigidbody2D>();
                child->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
            }
        }
        Engine::Get().Step(300);
        return Physics2D::Current()->StateHash();
    };
    const std::uint64_t plain = run(false);
    EXPECT_EQ(run(true), plain);
}

}  // namespace
}  // namespace hh::test
