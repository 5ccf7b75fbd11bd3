/*
 * Checks rigid bodies against values worked out by hand for a fixed step of 0.02 s, so Steps(50)
 * is one second. The tests cover gravity, forces, mass, body types, activation and hinges. A
 * recurring theme is the two-way link with the transform: a step writes the body's pose out,
 * whereas a transform changed from outside moves the body at the next step. Exact comparisons mark
 * values that must stay untouched, and tolerances mark integrated ones.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

using Bodies = PhysicsTest;

// Applies a force-like push every physics step, as a behaviour would in FixedUpdate.
struct Pusher : Component {
    // May be left empty; the check in FixedUpdate matters because calling an empty std::function
    // throws.
    std::function<void()> each;
    void FixedUpdate() override {
        if (each) each();
    }
};

struct FallCase {
    float gravityScale;
    float worldScale;  // per-map gravity multiplier
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the failing
// case; without it the parameter would print as raw bytes.
void PrintTo(const FallCase& c, std::ostream* os) {
    *os << "gravityScale " << c.gravityScale << ", worldScale " << c.worldScale;
}

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, FallsUnderScaledGravityAndTheTransformFollows) {
    const FallCase c = GetParam();
    // Scales the default, not the current gravity, so that multipliers from earlier cases cannot
    // compound.
    Physics2D::SetGravity(Physics2D::DefaultGravity() * c.worldScale);
    Rigidbody2D* rb = Ball("Ball", {0, 10});
    rb->SetGravityScale(c.gravityScale);
    Steps(50);
    const float g = -9.81f * c.gravityScale * c.worldScale;
    // Semi-implicit Euler: v_n = n g dt, y_n = y0 + g dt^2 n(n+1)/2.
    EXPECT_NEAR(rb->GetVelocity().y, g, 1e-3f);
    // 0.0004 is dt squared and 1275 is 50 * 51 / 2. With both scales at 1 the ball drops about
    // 5.003 to 4.997, slightly more than the 4.905 of continuous motion.
    EXPECT_NEAR(rb->GetPosition().y, 10 + g * 0.0004f * 1275, 1e-3f);
    EXPECT_EQ(rb->GetVelocity().x, 0.0f);
    EXPECT_EQ(Pos(rb->GetGameObject()), rb->GetPosition()) << "the pose is written back every step";
}

// Covers zero gravity, where the ball must hang still, and a negative scale, where it rises.
// Halving either factor must give the same fall.
INSTANTIATE_TEST_SUITE_P(Scales, FallTest,
                         ::testing::Values(FallCase{1, 1}, FallCase{0.5f, 1}, FallCase{0, 1}, FallCase{-1, 1},
                                           FallCase{1, 0.5f}));

TEST_F(Bodies, DefaultGravityIsCapturedAtInstallAndSurvivesChanges) {
    EXPECT_EQ(Physics2D::DefaultGravity(), Vector2(0, -9.81f));
    Physics2D::SetGravity({0, -2});
    EXPECT_EQ(Physics2D::GetGravity(), Vector2(0, -2));
    EXPECT_EQ(Physics2D::DefaultGravity(), Vector2(0, -9.81f));
    Engine::Get().RegisterScene(1, "Game", [] {});
    // Loads an empty scene to show that a load does not reset the changed gravity to the default.
    Engine::Get().LoadSceneNow(1);
    EXPECT_EQ(Physics2D::GetGravity(), Vector2(0, -2)) << "gravity outlives a scene load";
}

TEST_F(Bodies, FreezeRotationHoldsUnderTorqueAndKeepsTheSetMass) {
    Rigidbody2D* rb = Box("Crate", {0, 0});
    rb->SetGravityScale(0);
    rb->SetMass(4);
    rb->SetFreezeRotation(true);
    // Pushes again before every step because a torque lasts for one step; the same pusher turns
    // the crate once the constraint is removed.
    rb->GetGameObject()->AddComponent<Pusher>()->each = [rb] { rb->AddTorque(50); };
    Steps(50);
    EXPECT_EQ(rb->GetRotation(), 0.0f);
    EXPECT_EQ(rb->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(rb->GetGameObject()->GetTransform().GetAngle(), 0.0f);
    // Box2D recomputes mass when the flag flips; the set mass must survive it.
    EXPECT_FLOAT_EQ(rb->GetMass(), 4.0f);
    // The impulse confirms that the mass is really used in the simulation and not just reported: 8
    // / 4 = 2.
    rb->AddForce({8, 0}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(rb->GetVelocity().x, 2.0f);

    rb->RemoveAllConstraints();
    EXPECT_EQ(rb->GetConstraints(), RigidbodyConstraints2D::None);
    Steps(10);
    EXPECT_GT(rb->GetRotation(), 1.0f) << "free again, the torque turns it";
    EXPECT_FLOAT_EQ(rb->GetMass(), 4.0f);
}

TEST_F(Bodies, KinematicMovesOnlyByTheVelocitySet) {
    Rigidbody2D* platform = Box("Platform", {0, 0}, {3, 0.3f}, RigidbodyType2D::Kinematic);
    platform->SetVelocity({1, 0});
    // The pushes and the falling rider would both disturb a dynamic body. Here the velocity alone
    // counts: 1 * 50 * 0.02 = 1.
    platform->GetGameObject()->AddComponent<Pusher>()->each = [platform] {
        platform->AddForce({0, 100});
        platform->AddTorque(100);
    };
    Ball("Rider", {0, 2});
    Steps(50);
    EXPECT_NEAR(platform->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(platform->GetPosition().y, 0.0f) << "no gravity, no push from the rider, no forces";
    EXPECT_EQ(platform->GetRotation(), 0.0f);

    // The move replaces the velocity's travel for that step, so x ends at 1.5 and not 1.52.
    platform->MovePosition({1.5f, 0.5f});
    Steps(1);
    EXPECT_NEAR(platform->GetPosition().x, 1.5f, 1e-4f);
    EXPECT_NEAR(platform->GetPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(platform->GetVelocity(), Vector2(1, 0)) << "a move leaves the set velocity as it was";
    // A target this far away is reached by a jump, after which the step still applies the set
    // velocity: 20 + 1 * 0.02 = 20.02. The vertical velocity is 0, so y is exactly 5.
    platform->MovePosition({20, 5});
    Steps(1);
    EXPECT_NEAR(platform->GetPosition().x, 20.02f, 1e-4f) << "beyond one step's travel it jumps, then rides on";
    EXPECT_EQ(platform->GetPosition().y, 5.0f);
}

TEST_F(Bodies, MovingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    rb->SetGravityScale(0);
    rb->SetVelocity({2, 0});
    Steps(5);
    // The new pose is picked up at the start of the next step, which then adds 2 * 0.02 = 0.04 to
    // x. Turning the object does not turn its velocity.
    rb->GetGameObject()->GetTransform().SetPosition({10, 3});
    rb->GetGameObject()->GetTransform().SetAngle(90);
    Steps(1);
    EXPECT_NEAR(rb->GetPosition().x, 10.04f, 1e-4f);
    EXPECT_EQ(rb->GetPosition().y, 3.0f);
    EXPECT_NEAR(rb->GetRotation(), 90.0f, 1e-3f);
    EXPECT_EQ(rb->GetVelocity(), Vector2(2, 0));

    // Moving a parent moves the body with it.
    GameObject* holder = Make("Holder", {0, 0});
    // Attaching keeps the world pose, so the body's height is unchanged until the holder itself
    // moves up by 4.
    rb->GetGameObject()->GetTransform().SetParent(&holder->GetTransform());
    const float before = rb->GetPosition().y;
    holder->GetTransform().SetPosition({0, 4});
    Steps(1);
    EXPECT_NEAR(rb->GetPosition().y, before + 4, 1e-4f);
}

// The sync has to tell the pose it wrote itself from one set by other code; treating its own write
// as a teleport would feed the rounded angle back into the body.
TEST_F(Bodies, OwnWriteBackIsNotATeleport) {
    // A body spinning freely keeps its exact radian angle; a round trip through degrees each
    // step would drift from a bare simulation.
    Rigidbody2D* rb = Ball("Spinner", {0, 0});
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(1000);
    Steps(200);
    // That is 4000 degrees. The body's rotation keeps counting full turns, while the transform
    // reads back the wrapped angle, 4000 - 11 * 360 = 40.
    const float expected = 200 * 0.02f * 1000.0f;
    EXPECT_NEAR(rb->GetRotation(), expected, 0.05f);
    EXPECT_NEAR(rb->GetGameObject()->GetTransform().GetAngle(), Mathf::NormalizeAngle(expected), 0.05f);
}

TEST_F(Bodies, ForcesLastOneStepImpulsesActAtOnce) {
    Rigidbody2D* rb = Box("Crate", {0, 0});
    rb->SetGravityScale(0);
    rb->SetMass(2);
    rb->AddForce({100, 0});
    Steps(1);
    // 100 / 2 * 0.02 = 1. If the force persisted, the second step would raise this to 2.
    EXPECT_NEAR(rb->GetVelocity().x, 100.0f / 2 * 0.02f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->GetVelocity().x, 1.0f, 1e-5f) << "the force was for one step only";
    // An impulse changes the velocity inside the call, 4 / 2 = 2, which is why no step comes
    // before the check.
    rb->AddForce({0, 4}, ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(rb->GetVelocity().y, 2.0f);
    rb->AddTorque(1, ForceMode2D::Impulse);
    // Impulse over inertia gives radians per second, while the component reports degrees per
    // second.
    EXPECT_NEAR(rb->GetAngularVelocity(), 1.0f / rb->GetInertia() * Mathf::Rad2Deg, 1e-3f);

    // Off-centre force: pushes and turns.
    Rigidbody2D* other = Box("Other", {5, 0});
    other->SetGravityScale(0);
    // The point lies 0.5 to the right of the centre, so an upward push turns the box
    // counter-clockwise, the positive direction.
    other->AddForceAtPosition({0, 10}, {5.5f, 0}, ForceMode2D::Impulse);
    EXPECT_GT(other->GetAngularVelocity(), 0.0f);
    EXPECT_GT(other->GetVelocity().y, 0.0f);
}

TEST_F(Bodies, MassIsSetCarriedMassAddsAndAutoMassFollowsDensity) {
    Rigidbody2D* rb = Box("Player", {0, 0}, {1, 2});
    // The default mass is 1 whatever the shape; this box has an area of 2.
    EXPECT_FLOAT_EQ(rb->GetMass(), 1.0f);
    rb->SetMass(rb->GetMass() + 0.5f);  // a carried object
    EXPECT_FLOAT_EQ(rb->GetMass(), 1.5f);
    rb->SetUseAutoMass(true);
    rb->GetGameObject()->GetComponent<BoxCollider2D>()->SetDensity(3);
    // Density times area: 3 * (1 * 2) = 6. The mass set by hand is kept aside meanwhile.
    EXPECT_NEAR(rb->GetMass(), 6.0f, 1e-4f);

    Log::BeginCapture();
    // Leaving auto mass brings back the 1.5 set earlier, and the two bad values must not replace
    // it. NaN needs care because every ordering comparison with it is false, so a plain "m <= 0"
    // test would let it through.
    rb->SetUseAutoMass(false);
    rb->SetMass(-1);
    rb->SetMass(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(Log::Contains("mass must be above 0"));
    Log::EndCapture();
    EXPECT_FLOAT_EQ(rb->GetMass(), 1.5f);
}

TEST_F(Bodies, BodyTypeSwitchesAtRunTime) {
    Ground();
    Rigidbody2D* rb = Box("Player", {0, 3});
    rb->SetBodyType(RigidbodyType2D::Static);
    Steps(20);
    EXPECT_EQ(rb->GetPosition().y, 3.0f) << "frozen while static";
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Steps(100);
    EXPECT_NEAR(rb->GetPosition().y, 0.5f, 0.02f) << "dynamic again: it falls and lands";
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 1});
    Steps(50);
    EXPECT_NEAR(rb->GetPosition().y, 1.5f, 0.03f);
    // Box2D gives static and kinematic bodies no mass of their own, so the set value has to
    // survive the switches separately.
    EXPECT_FLOAT_EQ(rb->GetMass(), 1.0f);
}

TEST_F(Bodies, DeactivatedBodyLeavesTheWorldAndReturnsAtRest) {
    Ground();
    Rigidbody2D* rb = Ball("Ball", {0, 5});
    rb->SetVelocity({3, 0});
    Steps(5);
    rb->GetGameObject()->SetActive(false);
    EXPECT_FALSE(rb->IsSimulated());
    // The body is taken out during the SetActive call, with no step in between. The ground is not
    // counted as a body.
    EXPECT_EQ(Physics2D::Current()->GetStats().bodies, 0);
    const Vector2 at = rb->GetPosition();
    Steps(10);
    EXPECT_EQ(Pos(rb->GetGameObject()), at);
    // Moved while out of the world; reactivation must place the body at this new pose and not at
    // the one it left with, again without a step.
    rb->GetGameObject()->GetTransform().SetPosition({-3, 2});
    rb->GetGameObject()->SetActive(true);
    EXPECT_EQ(rb->GetPosition(), Vector2(-3, 2));
    EXPECT_EQ(rb->GetVelocity(), Vector2(0, 0));

    // Switching only the component off pauses the body, which resumes its motion.
    rb->SetVelocity({1, 0});
    // Unlike deactivating the object, this preserves the velocity across the pause.
    rb->SetEnabled(false);
    Steps(3);
    rb->SetEnabled(true);
    EXPECT_EQ(rb->GetVelocity(), Vector2(1, 0));
}

TEST_F(Bodies, HingePinsAPendulumAndComesBackWithItsBody) {
    Rigidbody2D* bob = Ball("Bob", {2, 0});
    auto* hinge = bob->GetGameObject()->AddComponent<HingeJoint2D>();
    // The anchor is relative to the bob: 2 - 2 = 0. The bob must therefore stay at distance 2 from
    // the origin while it swings.
    hinge->SetAnchor({-2, 0});  // the pivot, at the world origin
    Steps(100);
    ASSERT_TRUE(hinge->IsConnected());
    EXPECT_NEAR(bob->GetPosition().Magnitude(), 2.0f, 0.02f);
    EXPECT_LT(bob->GetPosition().y, -0.5f) << "it swings down";

    // Two bodies: the hinge goes with either and is made again when they return.
    Rigidbody2D* anchor = Box("Anchor", {0, 5}, {1, 1}, RigidbodyType2D::Static);
    hinge->SetConnectedBody(anchor);
    // The hinge to the new partner is expected after a step, whereas losing a partner disconnects
    // it at once.
    Steps(1);
    EXPECT_TRUE(hinge->IsConnected());
    anchor->GetGameObject()->SetActive(false);
    EXPECT_FALSE(hinge->IsConnected());
    Steps(2);
    anchor->GetGameObject()->SetActive(true);
    Steps(1);
    EXPECT_TRUE(hinge->IsConnected());
    // A hinge without a connected body pins to the world, as in the first half of this test, so a
    // destroyed partner must be told apart from one that was not set.
    Destroy(anchor->GetGameObject());
    Steps(3);
    EXPECT_FALSE(hinge->IsConnected()) << "a lost partner does not re-pin the body to the world";
}

}  // namespace
}  // namespace hh::test
