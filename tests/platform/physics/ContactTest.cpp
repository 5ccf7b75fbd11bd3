/*
 * Checks which contact and trigger call-ins components receive, how often and in what order, when
 * physics objects meet, part, sleep or are changed in mid-contact. CallLog components record each
 * call-in as a line made of its kind and the other object's name, with a "t" in front for
 * triggers, and the tests count those lines after stepping. Some tests also set a log's hook to
 * inspect the collision or to change the world from inside the call-in. Logs and hooks have to be
 * in place before the steps whose events they should see.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

using Contacts = PhysicsTest;

// A trigger area without a body, and a ball that falls through it.
struct AreaScene {
    GameObject* area;
    Rigidbody2D* ball;
    CallLog* areaLog;
    CallLog* ballLog;
};

// The area covers y -1 to 1 and the ball has radius 0.25, so they overlap while the ball's centre
// is between 1.25 and -1.25. The ball starts clear at y 3, so the first call-in has to be an
// enter.
AreaScene FallThroughArea() {
    AreaScene s;
    s.area = GameObject::Create("Area");
    auto* box = s.area->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    s.areaLog = s.area->AddComponent<CallLog>();
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform().SetPosition({0, 3});
    s.ball = ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    s.ballLog = ball->AddComponent<CallLog>();
    return s;
}

TEST_F(Contacts, TriggerReportsEnterAndExitOnceEachWithStaysBetween) {
    AreaScene s = FallThroughArea();
    // Two seconds of falling. The ball is inside from about 0.6 s to 0.93 s, some 16 steps, so at
    // least 3 stays is a loose bound that leaves room for how the edges are caught.
    Steps(100);
    ASSERT_LT(s.ball->GetPosition().y, -2.0f) << "the ball passed through";
    // The same checks run from both sides, each log expecting the other object's name.
    for (auto [log, other] : {std::pair{s.areaLog, "Ball"}, std::pair{s.ballLog, "Area"}}) {
        const std::string o = other;
        EXPECT_EQ(log->Count("tenter " + o), 1);
        EXPECT_EQ(log->Count("texit " + o), 1);
        EXPECT_GE(log->Count("tstay " + o), 3);
        ASSERT_FALSE(log->lines.empty());
        // Together with the counts of one, first and last place prove that no stay comes before
        // the enter or after the exit.
        EXPECT_EQ(log->lines.front(), "tenter " + o);
        EXPECT_EQ(log->lines.back(), "texit " + o);
        EXPECT_EQ(log->Count("enter " + o), 0) << "a trigger makes no contact call-ins";
    }
}

TEST_F(Contacts, CallInsReachTheColliderObjectAndTheBodyObjectOnceEach) {
    Ground();
    // Body on the root, its shape on a child: both objects hear about the contact.
    GameObject* root = Make("Player", {0, 2});
    root->AddComponent<Rigidbody2D>();
    auto* rootLog = root->AddComponent<CallLog>();
    GameObject* feet = Make("Feet", {0, 2}, 0, &root->GetTransform());
    feet->AddComponent<BoxCollider2D>();
    auto* feetLog = feet->AddComponent<CallLog>();
    // Body and shape on one object: heard once there.
    Rigidbody2D* crate = Box("Crate", {5, 2});
    // The crate is both the collider's object and the body's object, so it could be reached twice.
    // A count of one shows that the two routes are merged.
    auto* crateLog = crate->GetGameObject()->AddComponent<CallLog>();
    Steps(80);
    EXPECT_EQ(rootLog->Count("enter Ground"), 1);
    EXPECT_EQ(feetLog->Count("enter Ground"), 1);
    EXPECT_EQ(crateLog->Count("enter Ground"), 1);
}

TEST_F(Contacts, StayArrivesOncePerStepPerColliderPairWhileTouching) {
    // Two segments under one box: two Box2D contacts, still one pair.
    GameObject* ground = GameObject::Create("Ground");
    // The middle point lies right under the box, so the box rests on both segments at once.
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-5, 0}, {0, 0}, {5, 0}});
    auto* groundLog = ground->AddComponent<CallLog>();
    // Half the height is 0.5, so the box starts 0.01 deep in the ground and touches in the very
    // first step.
    Rigidbody2D* box = Box("Box", {0, 0.49f});
    // A sleeping body gets no stays, which would break the count in the loop below.
    box->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    auto* boxLog = box->GetGameObject()->AddComponent<CallLog>();
    Steps(1);
    ASSERT_EQ(boxLog->Count("enter Ground"), 1);
    EXPECT_EQ(boxLog->Count("stay Ground"), 0) << "the entering step reports enter only";
    for (int i = 1; i <= 120; ++i) {
        Steps(1);
        // The entering step gave no stay, so after i more steps there must be exactly i. Checking
        // each step catches a doubled or skipped stay where it happens, which a total at the end
        // could hide.
        ASSERT_EQ(boxLog->Count("stay Ground"), i) << "step " << i;
        ASSERT_EQ(groundLog->Count("stay Box"), i);
    }
    EXPECT_EQ(boxLog->Count("exit Ground"), 0);
}

TEST_F(Contacts, RestingBodiesFallAsleepAndStopReportingStays) {
    Ground();
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    auto* log = box->GetGameObject()->AddComponent<CallLog>();
    Steps(100);
    ASSERT_FALSE(box->IsAwake());
    // Taken once the box sleeps. Twenty more steps may not add to it, and waking the box for one
    // step must add exactly one, with no exit or second enter for the time asleep.
    const int stays = log->Count("stay Ground");
    Steps(20);
    EXPECT_EQ(log->Count("stay Ground"), stays);
    box->WakeUp();
    Steps(1);
    EXPECT_EQ(log->Count("stay Ground"), stays + 1);
    EXPECT_EQ(log->Count("exit Ground"), 0);
}

TEST_F(Contacts, CollisionSeesTheOtherSideAndNormalsPointAtTheReceiver) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<CallLog>();
    Rigidbody2D* box = Box("Box", {0, 1});
    auto* boxLog = box->GetGameObject()->AddComponent<CallLog>();
    // Counts the hooks that ran to their end. Without it the test would pass if no enter ever
    // came. A failed ASSERT inside a hook only leaves that hook, and then this count falls short
    // too.
    int checked = 0;
    boxLog->hook = [&](std::string_view what, Collider2D* other, const Collision2D* c) {
        if (what != "enter") return;
        EXPECT_EQ(other->GetGameObject(), ground);
        EXPECT_EQ(c->rigidbody, nullptr) << "scenery has no body";
        EXPECT_EQ(c->gameObject, ground);
        EXPECT_EQ(c->otherRigidbody, box);
        ASSERT_GE(c->ContactCount(), 1);
        // The normal points at whoever receives the call: up for the box on top, down in the
        // ground's hook below.
        EXPECT_NEAR(c->GetContact(0).normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(c->GetContact(0).point.y, 0.0f, 0.02f);
        EXPECT_LT(c->RelativeVelocity().y, 0.5f);
        ++checked;
    };
    // The same contact from the ground's side, where rigidbody and gameObject name the box because
    // they describe the other party.
    groundLog->hook = [&](std::string_view what, Collider2D*, const Collision2D* c) {
        if (what != "enter") return;
        EXPECT_EQ(c->rigidbody, box);
        EXPECT_EQ(c->gameObject, box->GetGameObject());
        ASSERT_GE(c->ContactCount(), 1);
        EXPECT_NEAR(c->GetContact(0).normal.y, -1.0f, 1e-4f);
        ++checked;
    };
    Steps(60);
    EXPECT_EQ(checked, 2);
}

// What a component does to the world from inside its own enter call-in.
struct ReactCase {
    const char* name;
    std::function<void(GameObject* self, GameObject* other)> act;
    // Judged after all steps have run, so an object removed by the deferred Destroy counts as gone
    // just like one destroyed on the spot.
    bool selfSurvives;
    bool otherSurvives;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const ReactCase& c, std::ostream* os) { *os << c.name; }

class ReactTest : public PhysicsTest, public ::testing::WithParamInterface<ReactCase> {};

// Runs one reaction inside the box's first enter with the ground, then keeps stepping so that any
// stale contact or body would be used again.
TEST_P(ReactTest, ChangingTheWorldInsideACallInIsSafe) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<CallLog>();
    Rigidbody2D* box = Box("Box", {0, 1});
    auto* boxLog = box->GetGameObject()->AddComponent<CallLog>();
    // Only 0.2 to the side, so it overlaps the first box and other contacts are in play when the
    // reaction strikes. That is also why the hook checks that the other object is the ground.
    Rigidbody2D* second = Box("Second", {0.2f, 1});
    second->GetGameObject()->AddComponent<CallLog>();
    // Handles turn false when their object goes, so survival can be tested afterwards without
    // touching a dangling pointer.
    Handle<GameObject> self(box->GetGameObject()), other(ground);
    // Limits the reaction to one run, since a later enter could come after the world has changed.
    // The assert on it below makes sure that the reaction happened at all.
    bool acted = false;
    boxLog->hook = [&](std::string_view what, Collider2D* o, const Collision2D*) {
        if (what == "enter" && o->GetGameObject() == ground && !acted) {
            acted = true;
            GetParam().act(self.Get(), other.Get());
        }
    };
    Steps(120);
    ASSERT_TRUE(acted);
    EXPECT_EQ(static_cast<bool>(self), GetParam().selfSurvives);
    EXPECT_EQ(static_cast<bool>(other), GetParam().otherSurvives);
    // Applies to the cases that destroy the box and keep the ground: the exit must be neither lost
    // nor sent twice.
    if (other && !self) {
        EXPECT_EQ(groundLog->Count("enter Box"), 1);
        EXPECT_EQ(groundLog->Count("exit Box"), 1) << "the survivor hears the exit";
    }
}

// Pairs the deferred Destroy with DestroyImmediate, which removes the object while its own call-in
// is still running. The remaining cases keep both objects but take away a collider, a body or the
// parent.
INSTANTIATE_TEST_SUITE_P(
    Reactions, ReactTest,
    ::testing::Values(
        ReactCase{"DestroySelf", [](GameObject* s, GameObject*) { Destroy(s); }, false, true},
        ReactCase{"DestroySelfNow", [](GameObject* s, GameObject*) { Engine::Get().DestroyImmediate(s); }, false, true},
        ReactCase{"DestroyOtherNow", [](GameObject*, GameObject* o) { Engine::Get().DestroyImmediate(o); }, true, false},
        ReactCase{"DeactivateSelf", [](GameObject* s, GameObject*) { s->SetActive(false); }, true, true},
        ReactCase{"DisableOtherCollider",
                  [](GameObject*, GameObject* o) { o->GetComponent<Collider2D>()->SetEnabled(false); }, true, true},
        ReactCase{"ReparentAndSpawn",
                  [](GameObject* s, GameObject* o) {
                      // Changes the hierarchy and creates a new body and shape within the same
                      // call-in, so the world both rearranges and grows while contacts are being
                      // reported.
                      s->GetTransform().SetParent(&o->GetTransform());
                      GameObject* n = GameObject::Create("Spawned");
                      n->GetTransform().SetPosition({0, 3});
                      n->AddComponent<Rigidbody2D>();
                      n->AddComponent<CircleCollider2D>();
                  },
                  true, true},
        ReactCase{"RemoveBody", [](GameObject* s, GameObject*) { Destroy(s->GetComponent<Rigidbody2D>()); }, true,
                  true}),
    [](const ::testing::TestParamInfo<ReactCase>& i) { return std::string(i.param.name); });

TEST_F(Contacts, DeactivatingMidContactGivesExitAndNoMoreCallIns) {
    AreaScene s = FallThroughArea();
    s.ball->SetGravityScale(0);
    // Placed at the centre with no gravity, so the ball stays inside and only the changes below
    // can end the contact.
    s.ball->GetGameObject()->GetTransform().SetPosition({0, 0});
    Steps(3);
    ASSERT_EQ(s.areaLog->Count("tenter Ball"), 1);
    // Remembered so that the inactive ball can be shown to gain no line at all, not even its own
    // exit.
    const std::size_t ballLines = s.ballLog->lines.size();

    s.ball->GetGameObject()->SetActive(false);
    // Checked before any step: deactivating sends the exit from within SetActive.
    EXPECT_EQ(s.areaLog->Count("texit Ball"), 1) << "delivered at once, while the ball still exists";
    Steps(5);
    EXPECT_EQ(s.areaLog->lines.back(), "texit Ball");
    EXPECT_EQ(s.ballLog->lines.size(), ballLines) << "a retired object hears nothing";

    s.ball->GetGameObject()->SetActive(true);
    Steps(1);
    // Coming back counts as a new entry, although the ball never moved.
    EXPECT_EQ(s.areaLog->Count("tenter Ball"), 2);

    // A collider switched off on a live object: both sides hear the exit.
    s.ball->GetGameObject()->GetComponent<Collider2D>()->SetEnabled(false);
    // Again without a step, but the ball's object is active this time, so it hears the exit as
    // well.
    EXPECT_EQ(s.areaLog->Count("texit Ball"), 2);
    EXPECT_EQ(s.ballLog->Count("texit Area"), 1) << "the first exit came while it was inactive";

    s.ball->GetGameObject()->GetComponent<Collider2D>()->SetEnabled(true);
    Steps(1);
    Destroy(s.ball->GetGameObject());
    Steps(1);
    EXPECT_EQ(s.areaLog->Count("texit Ball"), 3);
    EXPECT_EQ(s.areaLog->lines.back(), "texit Ball");
}

TEST_F(Contacts, SceneUnloadTellsOnlySurvivorsAboutExits) {
    Engine& engine = Engine::Get();
    // Set by the scene builder, so each load points it at the new area's log.
    CallLog* areaLog = nullptr;
    engine.RegisterScene(1, "Game", [&] {
        GameObject* area = GameObject::Create("Area");
        auto* box = area->AddComponent<BoxCollider2D>();
        box->SetSize({4, 4});
        box->SetIsTrigger(true);
        areaLog = area->AddComponent<CallLog>();
        // A scene object that stays inside the area while the scene goes.
        GameObject* local = Make("Local", {1, 0});
        local->AddComponent<Rigidbody2D>()->SetGravityScale(0);
        local->AddComponent<CircleCollider2D>();
        local->AddComponent<CallLog>();
    });
    engine.LoadSceneNow(1);
    Rigidbody2D* pooled = Ball("Pooled", {0, 0});
    pooled->SetGravityScale(0);
    auto* pooledLog = pooled->GetGameObject()->AddComponent<CallLog>();
    // Lets the ball outlive the reload below, while Area and Local go with the scene.
    DontDestroyOnLoad(pooled->GetGameObject());
    Steps(2);
    ASSERT_EQ(pooledLog->Count("tenter Area"), 1);
    std::vector<std::string> seen;
    // The hook sits on the first area's log. The reload builds another area without a hook, so
    // anything collected in seen can only come from the area being unloaded.
    areaLog->hook = [&](std::string_view what, Collider2D* o, const Collision2D*) {
        seen.push_back(std::string(what) + " " + o->GetGameObject()->name);
    };
    engine.LoadSceneNow(1);
    EXPECT_EQ(pooledLog->Count("texit Area"), 1) << "the survivor hears that the area went";
    EXPECT_TRUE(seen.empty()) << "objects on their way out hear nothing";
}

TEST_F(Contacts, TriggerFlagChangeSwapsTheKindOfCallIn) {
    GameObject* ground = Ground();
    auto* log = ground->AddComponent<CallLog>();
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    box->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    Steps(2);
    ASSERT_EQ(log->Count("enter Box"), 1);
    // Changed while touching. The box starts to sink once it is a trigger, but one step moves it
    // only about 0.004, so it still overlaps and the contact's exit and the trigger's enter arrive
    // in the same step.
    box->GetGameObject()->GetComponent<Collider2D>()->SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(log->Count("exit Box"), 1);
    EXPECT_EQ(log->Count("tenter Box"), 1);
}

TEST_F(Contacts, RebuildingAShapeThatStillTouchesReportsNothing) {
    GameObject* ground = Ground();
    auto* log = ground->AddComponent<CallLog>();
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    box->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    Steps(2);
    // Only the width changes, so the bottom face stays on the ground. The new size and the switch
    // of body type to kinematic and back happen with no step between them, and the pair must come
    // through as the same contact.
    box->GetGameObject()->GetComponent<BoxCollider2D>()->SetSize({1.2f, 1});
    box->SetBodyType(RigidbodyType2D::Kinematic);
    box->SetBodyType(RigidbodyType2D::Dynamic);
    Steps(3);
    EXPECT_EQ(log->Count("enter Box"), 1);
    EXPECT_EQ(log->Count("exit Box"), 0);
}

TEST_F(Contacts, LayerMatrixDecidesWhatCollides) {
    Ground();
    Rigidbody2D* ghost = Box("Ghost", {-2, 1});
    Rigidbody2D* solid = Box("Solid", {2, 1});
    ghost->GetGameObject()->SetLayer(9);
    solid->GetGameObject()->SetLayer(10);
    // Set as (9, 0) and read back as (0, 9), because the order of the two layers does not matter.
    // The ground is on layer 0.
    Physics2D::IgnoreLayerCollision(9, 0);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, 9));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 10));
    Steps(60);
    // 60 steps are 1.2 s, enough to fall about 7 units, so the ghost is far below the ground while
    // the solid box rests at half its height.
    EXPECT_LT(ghost->GetPosition().y, -1.0f);
    EXPECT_NEAR(solid->GetPosition().y, 0.5f, 0.02f);

    // Moving a body at rest to an ignored layer drops it through (its resting contact is looked
    // at again within a few steps).
    ASSERT_FALSE(solid->IsAwake());
    // The box is asleep here, so the layer change itself has to bring it back into motion. The
    // bound below is loose because the old contact may hold for a few steps.
    solid->GetGameObject()->SetLayer(9);
    Steps(60);
    EXPECT_LT(solid->GetPosition().y, 0.0f);

    // Passing false makes the pair collide again, which a new box on layer 9 shows by coming to
    // rest.
    Physics2D::IgnoreLayerCollision(9, 0, false);
    Rigidbody2D* late = Box("Late", {0, 1});
    late->GetGameObject()->SetLayer(9);
    Steps(60);
    EXPECT_NEAR(late->GetPosition().y, 0.5f, 0.02f);

    Log::BeginCapture();
    // Layers run from 0 to 31, so 32 is the first index past the end and must be refused with a
    // log line.
    Physics2D::IgnoreLayerCollision(32, 0);
    EXPECT_TRUE(Log::Contains("outside 0..31"));
    Log::EndCapture();
}

}  // namespace
}  // namespace hh::test
