/*
 * Checks how a computer player picks its jump angle, first through the static helpers and then
 * through repeated GetJumpAngle calls on a bare object. Course must run first in those tests,
 * because it builds the two waypoints and fills in the fields that a started component would
 * otherwise need. Angles are in degrees from straight up, positive to the left and negative to the
 * right. Since the angles are partly random, tests draw many and check the range they fall in. The
 * last test spawns the full template and lets its own loops run.
 */
#include <cmath>

#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

// A computer player (ID 2) standing at the origin, heading for the waypoint at `next`.
class Computer : public CharacterTest {
protected:
    WaypointManager* wm = nullptr;
    Waypoint* next = nullptr;
    ComputerInput* ai = nullptr;
    GameObject* body = nullptr;

    // W0 stays at the origin and W1 goes to nextAt. Both exist before Init runs, and index 1 then
    // makes W1 the waypoint that player 2 is heading for.
    void Course(Vector2 nextAt) {
        GameObject* root = GameObject::Create("Waypoints");
        wm = root->AddComponent<WaypointManager>();
        GameObject* w0 = GameObject::Create("W0", &root->GetTransform());
        w0->AddComponent<Waypoint>();
        GameObject* w1 = GameObject::Create("W1", &root->GetTransform());
        w1->GetTransform().SetPosition(nextAt);
        next = w1->AddComponent<Waypoint>();
        wm->Init();
        body = GameObject::Create("Bot");
        wm->players[2] = body;
        wm->curPlayerWaypoints[2] = 1;
        // Never started: the test drives GetJumpAngle by hand.
        ai = body->AddComponent<ComputerInput>();
        ai->wm = wm;
        ai->ID = 2;
    }
    void Difficulty(int invDiff) { ai->invDiff = invDiff; }
};

TEST(ComputerJumpReach, TheGravityDivisorNeverDropsBelowOneTenth) {
    // The expected reach is 5 divided by the size of the gravity, with that size held at 0.1 or
    // more. So 0.05 counts as 0.1 and gives 50, while -2 counts as 2 and gives 2.5.
    const std::pair<float, float> cases[] = {{1, 5}, {0.5f, 10}, {0, 50}, {0.05f, 50}, {0.1f, 50}, {-2, 2.5f}, {-0.01f, 50}};
    for (auto [gravity, reach] : cases) EXPECT_FLOAT_EQ(ComputerInput::HighJumpDist(gravity), reach) << gravity;
}

TEST(ComputerLandingWait, EasyWaitsLongestHardShortest) {
    const struct {
        int invDiff;
        float lo, hi;
    } cases[] = {{0, 0.15f, 0.45f}, {1, 0.275f, 0.7f}, {2, 0.4f, 0.95f}};
    // One step of invDiff adds 0.125 s to the shortest wait and 0.25 s to the longest. Zero is the
    // hardest setting.
    for (auto c : cases) {
        float lo = 0, hi = 0;
        ComputerInput::LandingWait(c.invDiff, lo, hi);
        EXPECT_FLOAT_EQ(lo, c.lo);
        EXPECT_FLOAT_EQ(hi, c.hi);
    }
}

TEST_F(Computer, ASteepJumpAimsTwoUnitsAboveTheWaypointWithTheDifficultysNoise) {
    Course({1, 3});
    // The aim point is (1, 3 + 2), so atan2(5, 1) is 78.69 degrees from the x axis, and
    // subtracting 90 makes it -11.31 from straight up.
    const float exact = std::atan2(5.0f, 1.0f) * Mathf::Rad2Deg - 90.0f;  // about -11.3: lean right
    EXPECT_NEAR(exact, -11.31f, 0.01f);
    const struct {
        int invDiff;
        float noise;
    } cases[] = {{0, 0}, {1, 0.2f}, {2, 0.4f}};
    for (auto c : cases) {
        Difficulty(c.invDiff);
        // The limits start inside out, so the first angle drawn replaces both.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 300; ++i) {
            const float a = ai->GetJumpAngle();
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        EXPECT_GE(lo, exact - c.noise - 1e-4f) << c.invDiff;
        EXPECT_LE(hi, exact + c.noise + 1e-4f) << c.invDiff;
        if (c.noise > 0) {
            // The full noise band is twice c.noise wide. Asking for more than half of it proves
            // that the angle varies, without needing a draw near either end.
            EXPECT_GT(hi - lo, c.noise) << "the noise is used";
        }
    }
}

TEST_F(Computer, SteepJumpsAreClampedTo48Degrees) {
    // The waypoint is 4.9 away, just inside the reach of 5. Aiming at (-4.9, 3.6) would give about
    // 53.7 degrees, which is cut to 48.
    Course({-4.9f, 1.6f});
    Difficulty(0);
    EXPECT_FLOAT_EQ(ai->GetJumpAngle(), 48.0f) << "a far waypoint up and left leans left as far as allowed";
}

TEST_F(Computer, BeyondTheSteepReachItJumpsOrdinarilyTowardsTheWaypoint) {
    Course({6, 3});  // 6 >= 5: out of steep reach
    int shortHops = 0;
    for (int i = 0; i < 500; ++i) {
        const float a = ai->GetJumpAngle();
        // The two ranges leave a gap between -22.5 and -28, so an angle belongs to one kind of
        // jump and can be counted.
        const bool hop = a <= -6 && a >= -22.5f;
        const bool jump = a <= -28 && a >= -48;
        ASSERT_TRUE(hop || jump) << a;
        shortHops += hop;
    }
    // With 500 draws the share has a standard deviation of about 0.018, so 0.06 allows more than
    // three of them.
    EXPECT_NEAR(shortHops / 500.0, 0.2, 0.06) << "one jump in five is a short hop";

    // With weaker gravity waypoints further away are within steep reach.
    ai->highJumpDist = ComputerInput::HighJumpDist(0.5f);
    Difficulty(0);
    next->GetTransform().SetPosition({3, 3});
    EXPECT_NEAR(ai->GetJumpAngle(), std::atan2(5.0f, 3.0f) * Mathf::Rad2Deg - 90.0f, 1e-4f);
    // The reach is now 10, so 9 still counts as steep. The aim would be atan2(5, 9), about 29
    // degrees, less 90, which is -61 and gets clamped.
    next->GetTransform().SetPosition({9, 3});
    EXPECT_FLOAT_EQ(ai->GetJumpAngle(), -48.0f) << "a steep jump leans no further than 48 degrees";

    // A waypoint to the left: lean left.
    next->GetTransform().SetPosition({-8, 0});
    for (int i = 0; i < 50; ++i) EXPECT_GT(ai->GetJumpAngle(), 5.9f);
}

TEST_F(Computer, AWaypointOnAPlatformThatIsNotHereYetMeansHoppingToTheWaitingSpot) {
    Course({-3, 0});
    GameObject* lift = GameObject::Create("Lift");
    next->movingParentObj = lift;
    // The body starts 3 units from the waypoint, beyond this distance of 1. The last position
    // tried is 0.5 away on both axes and so within it.
    next->movingNearbyDist = {1, 1};
    next->waitDir = {true, false};  // wait when right of it
    // Right of the waypoint and out of range: hop back left.
    for (int i = 0; i < 50; ++i) {
        const float a = ai->GetJumpAngle();
        EXPECT_GE(a, 6.0f);
        EXPECT_LE(a, 28.0f);
    }
    // Left of it, where it does not wait: nearly in place.
    body->GetTransform().SetPosition({-6, 0});
    for (int i = 0; i < 50; ++i) {
        const float a = ai->GetJumpAngle();
        EXPECT_GE(a, -8.5f);
        EXPECT_LE(a, 3.0f);
    }
    // Near enough: an ordinary jump towards it.
    body->GetTransform().SetPosition({-3.5f, 0.5f});
    EXPECT_TRUE(wm->inRangeOfNextWaypoint(2));
    for (int i = 0; i < 50; ++i) EXPECT_LT(ai->GetJumpAngle(), -5.9f);
}

TEST_F(Computer, StartReadsTheDifficultyAndRunsItsLoopsUntilItsPlayerRetires) {
    // Set before the spawn, because the component reads it when it starts. invDiff counts the
    // other way: difficulty 0 gives 2.
    Settings::difficulty().SetValue(0);
    Block("Floor", -30, 30, 0);
    GameObject* bot = Spawn("PlayerObjs/Computer", {0, 0.12f}, 2);
    Frames(1);
    auto* input = bot->GetComponent<ComputerInput>();
    EXPECT_EQ(input->diff, 0);
    EXPECT_EQ(input->invDiff, 2);
    EXPECT_FLOAT_EQ(input->highJumpDist, 5.0f);
    EXPECT_EQ(Engine::Get().RunningRoutineCount(input), 2u);
    Seconds(3);
    EXPECT_GT(std::fabs(bot->GetTransform().GetPosition().x), 0.5f) << "it jumps without a waypoint manager too";
    // Retiring the player must disable the input component and also end both of its routines, or
    // it would go on jumping.
    bot->GetComponent<Player>()->DeactivatePlayer();
    EXPECT_FALSE(input->IsEnabled());
    EXPECT_EQ(Engine::Get().RunningRoutineCount(input), 0u);
}

}  // namespace
}  // namespace hh::test
