/*
 * Checks ray, line, circle and point queries against a small fixed scene: which colliders count,
 * how hits are ordered and which input gives no hit. The world is not stepped, so bodies do not
 * fall, and queries must see colliders as soon as they are added or moved. RayTest sends one
 * downward ray through several filter settings, while the other tests use the scene directly or
 * add objects to it.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

// Layer n is bit n of the mask, so clearing bit 8 lets these rays pass the shield.
constexpr std::uint32_t kShots = Physics2D::DefaultRaycastLayers & ~(1u << 8);

// Ground (top at 0), a layer-8 shield above it, a trigger area above that, and a character
// whose feet circle holds the ray's start at (0, 2.45).
class RayScene : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        ground = Ground();
        shield = Make("Shield", {0, 1});
        // The top is at 1 + 0.1 = 1.1, which is 1.35 below a ray starting at 2.45. The area's top
        // at 1.7 is 0.75 below it.
        shield->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
        shield->SetLayer(8);
        area = Make("Area", {0, 1.6f});
        auto* a = area->AddComponent<BoxCollider2D>();
        a->SetSize({2, 0.2f});
        a->SetIsTrigger(true);
        player = Make("Player", {0, 2.5f});
        player->AddComponent<Rigidbody2D>();
        auto* feet = player->AddComponent<CircleCollider2D>();
        feet->SetRadius(0.3f);
        // The circle's centre is at 2.5 - 0.2 = 2.3 and its radius is 0.3, so it spans y from 2.0
        // to 2.6 and holds the start at 2.45.
        feet->SetOffset({0, -0.2f});
    }
    GameObject *ground, *shield, *area, *player;
};

struct RayCase {
    const char* name;
    std::uint32_t mask;
    bool startInColliders;
    bool hitTriggers;
    const char* expect;
    float distance;
};

// GoogleTest finds this through the namespace of RayCase and prints the name instead of the
// struct's raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayTest : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTest, NearestHitHonoursMaskTriggersAndStartInside) {
    const RayCase c = GetParam();
    Physics2D::SetQueriesStartInColliders(c.startInColliders);
    Physics2D::SetQueriesHitTriggers(c.hitTriggers);
    // The direction has length 2 while the expected distances are in world units, so the query has
    // to normalise it. The fraction is of the maximum length 10: the shield at 1.35 gives 0.135.
    RaycastHit2D hit = Physics2D::Raycast({0, 2.45f}, {0, -2}, 10, c.mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject->name, c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.fraction, c.distance / 10, 1e-5f);
    EXPECT_NEAR(hit.point.y, 2.45f - c.distance, 1e-4f);
    // The start-inside case, at distance 0, also expects a normal that points up, against the ray.
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayTest,
    ::testing::Values(RayCase{"SeesTheShield", Physics2D::DefaultRaycastLayers, false, false, "Shield", 1.35f},
                      RayCase{"ShotsPassLayer8", kShots, false, false, "Ground", 2.45f},
                      RayCase{"TriggersWhenAsked", kShots, false, true, "Area", 0.75f},
                      RayCase{"StartInsideWhenAsked", kShots, true, false, "Player", 0.0f}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST_F(RayScene, DefaultsSkipTriggersAndTheStartCollider) {
    EXPECT_FALSE(Physics2D::GetQueriesHitTriggers());
    EXPECT_FALSE(Physics2D::GetQueriesStartInColliders());
    RaycastHit2D hit = Physics2D::Raycast({0, 2.45f}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, shield);
    // The shield has a collider but no Rigidbody2D.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RayScene, AllHitsComeNearestFirstOncePerCollider) {
    // A ground made of two chain segments crossed twice still comes back once.
    GameObject* hill = Make("Hill", {0, 0});
    // The chain climbs from (-1, -3) to (0.5, -2) and falls to (2, -3). A ray at y = -2.5 crosses
    // halfway up each side, at x = -0.25 and x = 1.25, and only the nearer crossing is reported.
    // The ground ends at y = -1, above this ray.
    hill->AddComponent<EdgeCollider2D>()->SetPoints({{-1, -3}, {0.5f, -2}, {2, -3}});
    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll({-3, -2.5f}, {1, 0}, 10, Physics2D::AllLayers, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, hill);
    EXPECT_NEAR(hits[0].point.x, -0.25f, 1e-4f);

    // The vector still holds the previous hit, so a count of 3 also shows that the call replaces
    // the contents rather than appending.
    Physics2D::RaycastAll({0, 2.45f}, {0, -1}, 10, Physics2D::AllLayers, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject, shield);
    EXPECT_EQ(hits[1].gameObject, ground);
    EXPECT_EQ(hits[2].gameObject, hill);
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    Physics2D::SetQueriesStartInColliders(true);
    // The mask removes the shield and the switch adds the player, so there are three hits again,
    // now starting at distance 0.
    hits = Physics2D::RaycastAll({0, 2.45f}, {0, -1}, 10, kShots);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject, player);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].rigidbody, player->GetComponent<Rigidbody2D>());
    EXPECT_EQ(hits[1].gameObject, ground);
}

TEST_F(RayScene, LengthLimitsAndBadInputGiveNoHit) {
    // The shield's top is 1.35 away, so a length of 1.3 falls short and 1.4 reaches it.
    EXPECT_FALSE(Physics2D::Raycast({0, 2.45f}, {0, -1}, 1.3f));
    EXPECT_TRUE(Physics2D::Raycast({0, 2.45f}, {0, -1}, 1.4f));
    EXPECT_TRUE(Physics2D::Raycast({0, 50}, {0, -1})) << "unlimited length";
    EXPECT_FALSE(Physics2D::Raycast({0, 2.45f}, {0, 0}));
    EXPECT_FALSE(Physics2D::Raycast({0, 2.45f}, {0, -1}, -1));
    EXPECT_FALSE(Physics2D::Raycast({std::numeric_limits<float>::quiet_NaN(), 0}, {0, -1}));
    // A linecast stops at its second point: y = 0.5 lies beyond the shield's top at 1.1, while 1.2
    // is still above it.
    EXPECT_TRUE(Physics2D::Linecast({0, 2.45f}, {0, 0.5f}));
    EXPECT_FALSE(Physics2D::Linecast({0, 2.45f}, {0, 1.2f}));
}

TEST_F(RayScene, ACompoundColliderHoldingTheStartHasNoInnerSurface) {
    // A capsule is a box and two circles; a ray from inside the box must not stop at a circle.
    GameObject* body = Make("Capsule", {5, 0});
    auto* capsule = body->AddComponent<CapsuleCollider2D>();
    // Size 1 by 3 gives a box from y = -1 to 1 and circles of radius 0.5 centred at its ends. The
    // ray starts at 0.2, inside the box but outside the upper circle, whose lower edge at 0.5
    // would be hit if the pieces were tested separately.
    capsule->SetSize({1, 3});
    GameObject* wall = Make("Wall", {5, 4});
    wall->AddComponent<BoxCollider2D>();
    RaycastHit2D hit = Physics2D::Raycast({5, 0.2f}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, wall);
}

// The grounded check of the movement: three short rays from just below the body's origin.
bool Grounded(const Rigidbody2D& rb) {
    // Both directions turn with the body: at 0 degrees down is (0, -1) and right is (1, 0).
    const float t = rb.GetRotation() * Mathf::Deg2Rad;
    const Vector2 down{std::sin(t), -std::cos(t)}, right{std::cos(t), std::sin(t)};
    // The rays start at side offsets -0.275, 0 and 0.275 and reach 0.21 below the origin. One hit
    // is enough.
    for (int k = -1; k <= 1; ++k)
        if (Physics2D::Raycast(rb.GetPosition() + down * 0.01f + right * (0.275f * k), down, 0.2f)) return true;
    return false;
}

TEST_F(RayScene, GroundedRaysSeeTheGroundNotTheFeet) {
    GameObject* runner = Make("Runner", {6, 0.1f});
    auto* rb = runner->AddComponent<Rigidbody2D>();
    auto* feet = runner->AddComponent<CircleCollider2D>();
    feet->SetRadius(0.3f);
    // The circle reaches 0.1 below the body's origin, so at y = 0.1 it just touches the ground.
    // The middle ray starts inside it, 0.21 from its centre. The outer two start just outside,
    // below its curve, and point away from it.
    feet->SetOffset({0, 0.2f});
    EXPECT_TRUE(Grounded(*rb));
    // The rays now end at 0.5 - 0.21 = 0.29, above the ground.
    rb->SetPosition({6, 0.5f});
    EXPECT_FALSE(Grounded(*rb)) << "in the air the feet must not count";
    Physics2D::SetQueriesStartInColliders(true);
    EXPECT_TRUE(Grounded(*rb)) << "which they would if rays reported their start collider";
}

TEST_F(RayScene, OverlapCircleFindsEachColliderOnce) {
    GameObject* capsule = Make("Capsule", {0.5f, 2.5f});
    capsule->AddComponent<CapsuleCollider2D>()->SetSize({0.4f, 2});
    // The circle covers y from 0.8 to 3.2, which takes in the shield's top at 1.1 but not the
    // ground's at 0. The names are sorted below, so the test does not depend on the order of the
    // results.
    auto found = Physics2D::OverlapCircleAll({0, 2}, 1.2f);
    std::vector<std::string> names;
    for (Collider2D* c : found) names.push_back(c->GetGameObject()->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Capsule", "Player", "Shield"}))
        << "the trigger is skipped, the three-piece capsule counted once";
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 20}, 1).empty());
    EXPECT_EQ(Physics2D::OverlapCircle({0, -0.5f}, 0.1f)->GetGameObject(), ground);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1})->GetGameObject(), shield);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1}, kShots), nullptr);
}

}  // namespace
}  // namespace hh::test
