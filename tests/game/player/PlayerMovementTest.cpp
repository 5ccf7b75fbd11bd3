/*
 * Checks how a character leans, launches, lands and stands itself up again, partly with keys
 * queued through the fixture and partly by calling the movement component directly. Each Movement
 * test calls Stand first, which creates the floor and the character and fills the shared pointers,
 * then steps frames and reads the component and its body. Settings that a test changes are written
 * before Stand. The upright torque is checked twice, as a bare formula without an engine and then
 * on a body lying in the world.
 */
#include <cmath>

#include "tests/game/player/CharacterFixture.h"

namespace hh::test {

namespace {

// A human player 1 standing on a floor whose top is y = 0, settled and past the cool-down.
class Movement : public CharacterTest {
protected:
    // Null until Stand has run; the other two pointers are components of this object.
    GameObject* player = nullptr;
    PlayerMovement* m = nullptr;
    Rigidbody2D* rb = nullptr;

    // An ASSERT that fails in here returns from Stand alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before using null pointers.
    void Stand(Vector2 at = {0, 0.12f}, float angle = 0, const char* path = "PlayerObjs/Player1") {
        Block("Floor", -30, 30, 0);
        auto t = Resources::Load<Template>(path);
        ASSERT_TRUE(t);
        player = Instantiate(*t, at, angle);
        m = player->GetComponent<PlayerMovement>();
        rb = player->GetComponent<Rigidbody2D>();
        Seconds(0.5f);
    }
    Transform* Graphics() const { return player->GetTransform().GetChild(0); }
};

TEST_F(Movement, HoldingBothButtonsLeansLeftAndOnlyTheLeftReleaseJumps) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    ASSERT_TRUE(m->isGrounded());
    Press(KeyCode::W);
    Press(KeyCode::E);
    Frames(1);
    ASSERT_TRUE(m->turning);
    EXPECT_FALSE(m->turnRight);
    Seconds(0.3f);
    EXPECT_GT(Angle(player), 3.0f) << "a left lean turns anticlockwise";

    Release(KeyCode::E);
    Frames(1);
    EXPECT_TRUE(m->turning) << "the other side's button is ignored during a lean";

    Release(KeyCode::W);
    Frames(1);
    EXPECT_FALSE(m->turning);
    EXPECT_NEAR(m->jumpTime, 0.15f, 0.02f);
    EXPECT_EQ(rb->GetConstraints(), RigidbodyConstraints2D::None);
    // There are 50 physics steps to 60 frames, so a single frame may hold none; two in a row hold
    // at least one, and the launch shows in the velocity.
    Frames(1);
    EXPECT_LT(rb->GetVelocity().x, -0.5f) << "launched towards the lean";
    EXPECT_GT(rb->GetVelocity().y, 3.0f);
}

// The keys chosen in the settings are the ones sampled: the new key leans and launches, the old
// one does nothing.
TEST_F(Movement, AReboundKeyLeansAndLaunchesWhileTheOldKeyDoesNothing) {
    // The reload has to follow the write, as it is what makes the settings pick up the new key.
    Prefs::SetString("settings-key-p1-leanLeft", "Q");
    Settings::Reload();
    ASSERT_NO_FATAL_FAILURE(Stand());

    Press(KeyCode::W);
    Seconds(0.3f);
    EXPECT_FALSE(m->turning) << "W no longer leans";
    Release(KeyCode::W);
    Frames(1);

    Press(KeyCode::Q);
    Seconds(0.3f);
    ASSERT_TRUE(m->turning);
    EXPECT_FALSE(m->turnRight);
    Release(KeyCode::Q);
    Frames(2);
    EXPECT_FALSE(m->turning);
    EXPECT_LT(rb->GetVelocity().x, -0.5f) << "launched to the left";
    EXPECT_GT(rb->GetVelocity().y, 3.0f);
}

TEST_F(Movement, AButtonHeldInTheAirLeansOnLanding) {
    ASSERT_NO_FATAL_FAILURE(Stand({0, 2.5f}));
    Press(KeyCode::E);
    Frames(1);
    EXPECT_FALSE(m->isGrounded());
    EXPECT_FALSE(m->turning) << "no lean in the air";
    // The key is not pressed again: the lean has to come from the button still being down at
    // touchdown.
    Seconds(1);
    EXPECT_TRUE(m->turning) << "a held button leans as soon as the character lands";
    EXPECT_TRUE(m->turnRight);
    EXPECT_FLOAT_EQ(Graphics()->GetLocalScale().x, -1.0f);
}

TEST_F(Movement, ALeanDoesNotProgressWhilePaused) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    m->StartTurn(true);
    Seconds(0.2f);
    const float before = rb->GetRotation();
    // Makes sure there is a lean to freeze, or the equality below would prove nothing.
    ASSERT_LT(before, -1.0f);
    Time::SetTimeScale(0);
    Seconds(0.5f);
    m->FixedUpdate();  // even a physics step that runs anyway leaves it alone
    EXPECT_EQ(rb->GetRotation(), before);
    Time::SetTimeScale(1);
    // StartTurn is not called again, so the same lean has to carry on from where it stopped.
    Seconds(0.2f);
    EXPECT_LT(rb->GetRotation(), before - 1.0f);
}

TEST_F(Movement, TheLeanStopsAtItsLimitAndTheLaunchFollowsIt) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    m->StartTurn(true);
    Seconds(1.5f);
    const float limit = -m->maxJumpTurn;
    const float rho = Angle(player);
    // Past the limit the lean holds, at most one increment beyond it.
    EXPECT_LE(rho, limit);
    // One increment is what a single physics step of 0.02 s adds; the extra 0.01 absorbs float
    // rounding.
    EXPECT_GT(rho, limit - m->turnSpeed * m->turnSensitivity * 0.02f - 0.01f);
    m->Jump();
    Frames(1);
    const Vector2 v = rb->GetVelocity();
    // Measures the direction from straight up with the sign of Angle: a velocity of (1, 1) gives
    // -45, a launch to the right, so it compares directly with rho.
    const float launch = std::atan2(-v.x, v.y) * Mathf::Rad2Deg;
    EXPECT_NEAR(launch, rho, 6.0f) << "the push goes along the character's up";
}

TEST_F(Movement, ChangingSidesFlipsTheGraphicsAndMirrorsTheArm) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    ASSERT_TRUE(m->turnRight);
    m->SetDirection(true);
    EXPECT_FLOAT_EQ(Graphics()->GetLocalScale().x, -1.0f);
    Transform* pivot = player->GetTransform().Find("PlayerGraphics/ArmPivot");
    pivot->SetAngle(25);
    m->StartTurn(false);
    EXPECT_FLOAT_EQ(Graphics()->GetLocalScale().x, 1.0f);
    EXPECT_NEAR(pivot->GetAngle(), -25.0f, 1e-3f);
    // Mirroring negates the arm's angle, so a second flip would bring it back to +25.
    m->StartTurn(false);
    EXPECT_NEAR(pivot->GetAngle(), -25.0f, 1e-3f) << "the same side again does not mirror";
}

TEST_F(Movement, AJumpInTheCoolDownOnlyLogs) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    m->StartTurn(false);
    Seconds(0.2f);
    m->Jump();
    Frames(1);
    const Vector2 v0 = rb->GetVelocity();
    Log::BeginCapture();
    m->StartTurn(false);
    m->Jump();
    // The cool-down starts near 0.15 s and one frame takes off about 0.017 s, so the time left
    // still begins with 0.1.
    EXPECT_TRUE(Log::Contains("Jump is still waiting 0.1"));
    Log::EndCapture();
    Frames(1);
    EXPECT_LT(rb->GetVelocity().y, v0.y) << "no second push";
    EXPECT_FALSE(m->turning);
}

TEST_F(Movement, GroundedRaysSeeTheGroundButNeverTheOwnBody) {
    ASSERT_NO_FATAL_FAILURE(Stand());
    EXPECT_TRUE(m->isGrounded());
    // In the air the rays start inside the character's own capsule and find nothing.
    rb->SetPosition({0, 3});
    rb->SetVelocity({});
    // No frame is stepped after the move, so the answer has to come from the position just set.
    EXPECT_FALSE(m->isGrounded());
    // Leaning deep, the outer ray starts inside the floor: that still counts.
    rb->SetPosition({0, 0.14f});
    rb->SetRotation(-50);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(Movement, HumansTakeTheTurnSensitivitySettingComputersDoNot) {
    Settings::turnSensitivity().SetValue(3);
    ASSERT_NO_FATAL_FAILURE(Stand());
    EXPECT_FLOAT_EQ(m->turnSensitivity, 50.0f);
    auto t = Resources::Load<Template>("PlayerObjs/Computer");
    GameObject* bot = Instantiate(*t, {3, 0.12f});
    // Set before the first frame is stepped, so the bot already has its own ID when that frame
    // runs.
    bot->GetComponent<Player>()->playerID = 3;
    Frames(1);
    EXPECT_FLOAT_EQ(bot->GetComponent<PlayerMovement>()->turnSensitivity, 40.0f);
}

struct TorqueCase {
    float rotation, timeRotating, torque;
};

// The torque opposes the tilt and grows in proportion to it, up to 90 degrees. With 1.35 it is 27
// at 90 degrees, so 45 degrees gives 13.5, and 170 counts as 90. Time multiplies that: by 1 up to
// 1.2 s, by 2 at 1.21 s and by 4 at 3.7 s, after which it grows no more, so 170 degrees after 9 s
// gives 27 * 4 = 108.
TEST(UprightTorque, GrowsWithTiltUpTo90AndWithTimeInFourSteps) {
    const TorqueCase cases[] = {
        {90, 0.01f, -27},   {90, 1.2f, -27},   {90, 1.21f, -54},  {90, 3.7f, -108}, {90, 4, -108},
        {45, 0.5f, -13.5f}, {-45, 2.0f, 27},   {170, 9, -108},    {-120, 0, 27},    {9, 0.1f, -2.7f},
    };
    for (const TorqueCase& c : cases)
        EXPECT_NEAR(PlayerMovement::UprightTorque(c.rotation, c.timeRotating, 1.35f), c.torque, 1e-3f)
            << c.rotation << " deg after " << c.timeRotating << " s";
}

TEST_F(Movement, LyingAt90DegreesForFourSecondsGets108UnitsOfTorque) {
    ASSERT_NO_FATAL_FAILURE(Stand({0, 0.31f}, 90));
    // Held on its side so the torque cannot stand it up; the contacts keep reporting.
    rb->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    // Stand has already run half a second, in which the body could turn and time could build up,
    // so both are put back before the four seconds begin.
    rb->SetRotation(90);
    m->timeRotating = 0;
    Seconds(4);
    EXPECT_NEAR(Angle(player), 90.0f, 0.01f);
    EXPECT_GT(m->timeRotating, 3.6f) << "past the last growth step";
    EXPECT_NEAR(m->LastUprightTorque(), -108.0f, 1e-3f);
    EXPECT_FALSE(m->upRight);

    // Released, it stands itself up and the spin is damped near upright.
    rb->RemoveAllConstraints();
    // The bounds are loose because the body only has to end up near upright and turning slowly,
    // not at rest.
    Seconds(3);
    EXPECT_NEAR(Angle(player), 0.0f, 8.0f);
    EXPECT_LT(std::fabs(rb->GetAngularVelocity()), 60.0f);
}

}  // namespace
}  // namespace hh::test
