/*
 * Builds small physics scenes and checks what rays, bodies and bounds report about the colliders
 * in them. A scene is changed through transforms, hierarchy or collider settings, usually stepped
 * so the change reaches the simulation, and then probed with a ray whose hit object, body and
 * height can be worked out by hand. A parameterised suite feeds colliders unusable values and
 * expects a log line while the default shape stays. The last fixture loads templates from JSON
 * text, instantiates them and reads the components back, so it registers the component types first
 * and clears the loaded content afterwards.
 */
#include "platform/content/ContentLoader.h"
#include "platform/core/Resources.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

using Colliders = PhysicsTest;

// Casts 50 units, straight down unless told otherwise, and gives the object that owns the
// collider, which may be a child of the body's object. A miss gives null, so tests can compare
// with nullptr to prove a spot is empty.
GameObject* HitObject(Vector2 from, Vector2 dir = {0, -1}) {
    RaycastHit2D h = Physics2D::Raycast(from, dir, 50, Physics2D::AllLayers);
    return h ? h.gameObject : nullptr;
}

TEST_F(Colliders, ChildShapesBelongToTheBodyAboveAndFollowTheirTransforms) {
    GameObject* root = Make("Cart", {0, 3});
    auto* rb = root->AddComponent<Rigidbody2D>();
    // Without gravity the cart stays at y 3, so the heights below follow from the transforms
    // alone.
    rb->SetGravityScale(0);
    // The position given to Make is a world position even with a parent: the wheel's centre is at
    // (1, 3), and half of its unit height puts the top face at 3.5.
    GameObject* wheel = Make("Wheel", {1, 3}, 0, &root->GetTransform());
    wheel->AddComponent<BoxCollider2D>();
    RaycastHit2D hit = Physics2D::Raycast({1, 10}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, wheel);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
    EXPECT_NEAR(rb->GetWorldCenterOfMass().x, 1.0f, 1e-4f) << "the only shape sets the centre";

    // Local (-1, 0) under a cart at (0, 3) is world (-1, 3). Scale 2 doubles the half height to 1,
    // hence the top at 4, and the box now spans x -2 to 0, so the ray at x 1 must miss.
    wheel->GetTransform().SetLocalPosition({-1, 0, 0});
    wheel->GetTransform().SetLocalScale({2, 2, 1});
    Steps(1);
    hit = Physics2D::Raycast({-1, 10}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, wheel);
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f) << "scaled twice: top face 1 above the centre";
    EXPECT_EQ(HitObject({1, 10}), nullptr);
}

TEST_F(Colliders, ReparentingMovesTheShapeToTheNewBody) {
    Rigidbody2D* a = Box("A", {0, 0});
    Rigidbody2D* b = Box("B", {5, 0});
    a->SetGravityScale(0);
    b->SetGravityScale(0);
    GameObject* part = Make("Part", {0, 2}, 0, &a->GetGameObject()->GetTransform());
    auto* shape = part->AddComponent<CircleCollider2D>();
    Steps(1);
    EXPECT_EQ(shape->GetAttachedRigidbody(), a);
    // SetParent keeps the world position. The circle stays at (0, 2), above A's box, so the ray
    // down x 0 meets it first and reports B. Had the local position been kept, it would have moved
    // to x 5 and the ray would have found A.
    part->GetTransform().SetParent(&b->GetGameObject()->GetTransform());
    Steps(1);
    EXPECT_EQ(shape->GetAttachedRigidbody(), b);
    // A is left with its own box; B has its own box plus the circle.
    EXPECT_EQ(a->AttachedColliders().size(), 1u);
    EXPECT_EQ(b->AttachedColliders().size(), 2u);
    EXPECT_EQ(Physics2D::Raycast({0, 10}, {0, -1}).rigidbody, b) << "the shape stayed in place";

    // A body added above scenery takes it over; removing it hands the shape back.
    GameObject* holder = Make("Holder", {-5, 0});
    GameObject* rock = Make("Rock", {-5, 0}, 0, &holder->GetTransform());
    auto* rockShape = rock->AddComponent<BoxCollider2D>();
    EXPECT_EQ(rockShape->GetAttachedRigidbody(), nullptr);
    // Adding a body takes over the child shape at once, with no step in between. Removal through
    // Destroy is checked only after a step, because it is deferred.
    auto* holderBody = holder->AddComponent<Rigidbody2D>();
    EXPECT_EQ(rockShape->GetAttachedRigidbody(), holderBody);
    Destroy(holderBody);
    Steps(1);
    EXPECT_EQ(rockShape->GetAttachedRigidbody(), nullptr);
    EXPECT_TRUE(rockShape->IsInSimulation());
}

TEST_F(Colliders, RemovingTheBodyLeavesItsShapesWhereTheyStopped) {
    // A thrown knife that sticks: the collider goes off, the body goes, the object stays put.
    Rigidbody2D* knife = Box("Knife", {0, 10}, {0.5f, 0.1f});
    Steps(10);
    // Taken before Destroy, so the last check can measure exactly how far the object still fell.
    const Vector2 at = knife->GetPosition();
    knife->GetGameObject()->GetComponent<Collider2D>()->SetEnabled(false);
    Destroy(knife);
    Steps(20);
    GameObject* o = GameObject::Find("Knife");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Rigidbody2D>(), nullptr);
    // At 0.02 s a step, speed grows by g * 0.02 and step n falls n * g * 0.0004. The eleventh step
    // therefore adds about 0.043; the other nineteen must add nothing, or the difference would be
    // far larger.
    EXPECT_NEAR(Pos(o).y, at.y - 9.81f * 0.0004f * 11, 1e-3f) << "one more step fell, then it stopped";
}

TEST_F(Colliders, SceneryMovesWithItsTransform) {
    GameObject* door = Make("Door", {0, 0});
    auto* shape = door->AddComponent<BoxCollider2D>();
    EXPECT_EQ(shape->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(HitObject({0, 5}), door);
    // Moved and turned without a body. The door now reaches about 0.71 to each side of x 3, so the
    // old spot at x 0 must be empty.
    door->GetTransform().SetPosition({3, 0});
    door->GetTransform().SetAngle(45);
    Steps(1);
    EXPECT_EQ(HitObject({0, 5}), nullptr);
    RaycastHit2D hit = Physics2D::Raycast({3, 5}, {0, -1});
    ASSERT_TRUE(hit);
    // Half the diagonal of a unit square is sqrt(0.5), about 0.707. The bounds are twice that
    // wide, about 1.414.
    EXPECT_NEAR(hit.point.y, std::sqrt(0.5f), 1e-3f) << "a turned box shows its corner";
    Bounds2D b = shape->GetBounds();
    EXPECT_NEAR(b.Center().x, 3, 1e-4f);
    EXPECT_NEAR(b.Size().x, 2 * std::sqrt(0.5f), 0.03f) << "Box2D's polygon skin adds a little";
}

TEST_F(Colliders, ShapesBuildAsDrawn) {
    // An L: the notch is open, the ray meets the inner face.
    GameObject* l = Make("L", {0, 0});
    // The ray at x 2 falls into the notch and meets the face at y 1. A convex hull would close the
    // notch with a line from (3, 1) to (1, 3) and give y 2 instead.
    l->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    RaycastHit2D hit = Physics2D::Raycast({2, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // Twelve corners on a circle: more than one Box2D polygon, one collider.
    std::vector<Vector2> ring;
    // Corners lie 30 degrees apart at radius 2 around (10, 0). Corner 3 is at (10, 2), which is
    // where the ray down x 10 should land.
    for (int i = 0; i < 12; ++i) ring.push_back({10 + 2 * std::cos(i * Mathf::PI / 6), 2 * std::sin(i * Mathf::PI / 6)});
    GameObject* wheel = Make("Wheel", {0, 0});
    wheel->AddComponent<PolygonCollider2D>()->SetPoints(ring);
    hit = Physics2D::Raycast({10, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, wheel);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The ray starts right of the L and runs through the whole ring. However many Box2D polygons
    // it crosses there, they must be merged into one hit for the collider.
    EXPECT_EQ(Physics2D::RaycastAll({5, 0.01f}, {1, 0}, 20).size(), 1u);
}

TEST_F(Colliders, OneSidedGroundHoldsFromAboveAndLetsThroughFromBelow) {
    GameObject* ground = Make("Ground", {0, 0});
    auto* edge = ground->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{10, 0}, {0, 0}, {-10, 0}});  // right to left: solid face up
    edge->SetOneSided(true);
    Rigidbody2D* faller = Ball("Faller", {2, 2});
    Rigidbody2D* riser = Ball("Riser", {-2, -1});
    // Negative gravity scale makes this ball rise from below, so both directions are tried against
    // the same edge in one run.
    riser->SetGravityScale(-1);
    Steps(100);
    EXPECT_NEAR(faller->GetPosition().y, 0.25f, 0.02f);
    EXPECT_GT(riser->GetPosition().y, 2.0f);

    // Mirroring the ground keeps its solid side where it was.
    ground->GetTransform().SetLocalScale({-1, 1, 1});
    // A scale of -1 in x reverses the points to run left to right, which by order alone would turn
    // the solid face down. A fresh ball resting at its radius, 0.25, shows the side was kept.
    Rigidbody2D* second = Ball("Second", {-4, 2});
    Steps(100);
    EXPECT_NEAR(second->GetPosition().y, 0.25f, 0.02f);
}

// One refused setting: act adds a collider to an empty object at the origin and gives it a bad
// value, and message is a part of the expected log line.
struct BadShapeCase {
    const char* name;
    std::function<void(GameObject*)> act;
    const char* message;
};

// GoogleTest finds this overload by argument type and prints the name when a case fails.
void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, IsRefusedWithALogLineAndTheOldShapeStays) {
    GameObject* o = Make("Thing", {0, 0});
    Log::BeginCapture();
    GetParam().act(o);
    // Asked while the capture is still open; the result is kept so the capture is closed before
    // anything is reported.
    const bool logged = Log::Contains(GetParam().message);
    Log::EndCapture();
    EXPECT_TRUE(logged) << GetParam().message;
    EXPECT_EQ(HitObject({0, 5}), o) << "the default shape is still there";
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapeTest,
    ::testing::Values(
        BadShapeCase{"ZeroBox", [](GameObject* o) { o->AddComponent<BoxCollider2D>()->SetSize({0, 1}); },
                     "size must be above zero"},
        BadShapeCase{"NegativeRadius", [](GameObject* o) { o->AddComponent<CircleCollider2D>()->SetRadius(-1); },
                     "radius must be above zero"},
        BadShapeCase{"TwoPointPolygon",
                     [](GameObject* o) { o->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}}); },
                     "at least 3 points"},
        BadShapeCase{"CrossedPolygon",
                     [](GameObject* o) {
                         auto* p = o->AddComponent<PolygonCollider2D>();
                         // The ray queries the default polygon before the bad points arrive, so
                         // this case replaces a shape that has already been used.
                         Physics2D::Raycast({0, 5}, {0, -1});
                         // The edges (-1, -1) to (1, 1) and (1, -1) to (-1, 1) cross at the
                         // origin. Five points keep the "at least 3" rule out of it.
                         p->SetPoints({{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {-0.5f, 3}});
                     },
                     "crosses itself"},
        BadShapeCase{"NanOffset",
                     [](GameObject* o) {
                         // NaN compares false with everything, so a plain range check would not
                         // catch it.
                         o->AddComponent<BoxCollider2D>()->SetOffset({std::numeric_limits<float>::quiet_NaN(), 0});
                     },
                     "not a finite number"},
        BadShapeCase{"NegativeFriction", [](GameObject* o) { o->AddComponent<BoxCollider2D>()->SetFriction(-1); },
                     "0 or more"}),
    [](const ::testing::TestParamInfo<BadShapeCase>& i) { return std::string(i.param.name); });

TEST_F(Colliders, ZeroScaleHidesAShapeQuietly) {
    GameObject* o = Make("Popup", {0, 0});
    o->AddComponent<CircleCollider2D>();
    // Zero scale leaves the circle without an area. Unlike a zero size set directly, this must log
    // nothing, and the shape must return once the scale does.
    o->GetTransform().SetLocalScale({0, 0, 1});
    Log::BeginCapture();
    Steps(1);
    EXPECT_EQ(HitObject({0, 5}), nullptr);
    auto lines = Log::EndCapture();
    EXPECT_TRUE(lines.empty());
    o->GetTransform().SetLocalScale({1, 1, 1});
    Steps(1);
    EXPECT_EQ(HitObject({0, 5}), o);
}

// Registers the component types after the base set-up and clears templates and resources before
// the base tear-down, so no template loaded here reaches the next test.
class PhysicsContent : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        RegisterPhysicsComponents();
    }
    void TearDown() override {
        ContentLoader::Clear();
        Resources::Clear();
        PhysicsTest::TearDown();
    }
};

TEST_F(PhysicsContent, TemplatesConfigureBodiesShapesAndJoints) {
    // Points are given both as pairs and as x/y objects, and "Speedy" is no body type. Loading
    // still counts no errors; the bad name is reported only when the template is instantiated.
    auto r = ContentLoader::LoadText(R"({"templates": [{
        "path": "Players/Test",
        "components": [
          {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2.5, "gravityScale": 0.5, "drag": 0.1,
           "angularDrag": 2, "freezeRotation": true, "sleepMode": "NeverSleep"},
          {"type": "CapsuleCollider2D", "size": [0.6, 1.8], "direction": "Vertical", "friction": 0.9,
           "bounciness": 0.2, "offset": [0, 0.9]},
          {"type": "EdgeCollider2D", "points": [[1, 0], {"x": -1, "y": 0}], "oneSided": true,
           "adjacentStartPoint": [2, 0]}],
        "children": [
          {"name": "Arm", "components": [
            {"type": "Rigidbody2D", "bodyType": "Speedy"},
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "isTrigger": true},
            {"type": "HingeJoint2D", "connectedBody": "", "anchor": [0, 0.5], "useLimits": true,
             "lowerAngle": -30, "upperAngle": 45}]}]}]})",
                                     "physics.json");
    ASSERT_EQ(r.errors, 0);
    auto t = Resources::Load<Template>("Players/Test");
    ASSERT_TRUE(t && *t);
    Log::BeginCapture();
    GameObject* o = Instantiate(*t, {3, 4, 0});
    EXPECT_TRUE(Log::Contains("Speedy"));
    Log::EndCapture();
    ASSERT_NE(o, nullptr);
    auto* rb = o->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->GetBodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->GetMass(), 2.5f);
    EXPECT_FLOAT_EQ(rb->GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(rb->GetDrag(), 0.1f);
    EXPECT_FLOAT_EQ(rb->GetAngularDrag(), 2.0f);
    EXPECT_TRUE(rb->GetFreezeRotation());
    EXPECT_EQ(rb->GetSleepMode(), RigidbodySleepMode2D::NeverSleep);
    auto* cap = o->GetComponent<CapsuleCollider2D>();
    EXPECT_EQ(cap->GetSize(), Vector2(0.6f, 1.8f));
    EXPECT_FLOAT_EQ(cap->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(cap->GetBounciness(), 0.2f);
    auto* edge = o->GetComponent<EdgeCollider2D>();
    EXPECT_EQ(edge->GetPoints().size(), 2u);
    EXPECT_TRUE(edge->GetOneSided());
    EXPECT_TRUE(edge->GetUseAdjacentStartPoint());
    // Only the start neighbour is in the JSON, so only that flag may be on.
    EXPECT_FALSE(edge->GetUseAdjacentEndPoint());
    GameObject* arm = o->GetTransform().Find("Arm")->GetGameObject();
    EXPECT_EQ(arm->GetComponent<Rigidbody2D>()->GetBodyType(), RigidbodyType2D::Dynamic) << "unknown name: default";
    EXPECT_TRUE(arm->GetComponent<PolygonCollider2D>()->IsTrigger());
    auto* hinge = arm->GetComponent<HingeJoint2D>();
    EXPECT_EQ(hinge->GetConnectedBody(), rb);
    EXPECT_EQ(hinge->GetAnchor(), Vector2(0, 0.5f));
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_FLOAT_EQ(hinge->GetLimits().max, 45.0f);
    Steps(1);
    EXPECT_TRUE(hinge->IsConnected());
    // A kinematic body ignores gravity despite its scale of 0.5, so it is still at the height it
    // was spawned at.
    EXPECT_NEAR(rb->GetPosition().y, 4.0f, 1e-5f);
}

TEST_F(PhysicsContent, MalformedPointsAreReportedAndIgnored) {
    auto r = ContentLoader::LoadText(R"({"templates": [{"path": "Props/Bad", "components": [
          {"type": "PolygonCollider2D", "points": [[0, 0], "up", [1, 1]]}]}]})",
                                     "bad.json");
    ASSERT_EQ(r.errors, 0);
    Log::BeginCapture();
    // One bad entry, "up", rejects the whole list instead of leaving the two good points, and the
    // polygon keeps its default four corners.
    GameObject* o = Instantiate(*Resources::Load<Template>("Props/Bad"));
    EXPECT_TRUE(Log::Contains("points"));
    Log::EndCapture();
    EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->GetPoints().size(), 4u) << "the default square stays";
}

}  // namespace
}  // namespace hh::test
