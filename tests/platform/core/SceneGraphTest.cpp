/*
 * Checks transform hierarchies, object lookup, template instantiation and the resource registry on
 * top of the EngineTest fixture. Most tests build a small tree with GameObject::Create, change
 * local or world poses and compare what is read back with values worked out by hand. Poses are set
 * from both sides, so the conversion from world to local is covered as well as the composition
 * from root to leaf. The resource registry is static state, so the test that fills it empties it
 * before and after.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Resources.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

using SceneGraph = EngineTest;

// The local offset (1, 0) turned by the parent's 90 degrees is (0, 1), so the child lands on (10,
// 0) + (0, 1) = (10, 1). The angles add up to 190, which reads back as 190 - 360 = -170.
TEST_F(SceneGraph, WorldPoseComposesThroughParents) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->GetTransform());
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetAngle(90);
    b->GetTransform().SetLocalPosition({1, 0, 0});
    b->GetTransform().SetLocalAngle(100);
    Vector3 p = b->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(b->GetTransform().GetAngle(), -170, 1e-4) << "read back in (-180, 180]";
    // Up is (0, 1) turned by the world angle, so its x is -sin(-170) = sin(170), about 0.17.
    Vector2 up = b->GetTransform().Up();
    EXPECT_NEAR(up.x, std::sin(170 * Mathf::Deg2Rad), 1e-5);

    // Writing a world position solves for the local one: the offset from the parent is (-10, 0),
    // and undoing its 90 degree turn gives (0, 10).
    b->GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(b->GetTransform().GetPosition().x, 0, 1e-4);
    EXPECT_NEAR(b->GetTransform().GetLocalPosition().y, 10, 1e-4);
}

// World poses are kept between reads; each change anywhere above must show in the next read.
TEST_F(SceneGraph, AWorldPoseReadOnceFollowsEveryChangeAbove) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->GetTransform());
    GameObject* c = GameObject::Create("c", &b->GetTransform());
    Transform& ta = a->GetTransform();
    Transform& tb = b->GetTransform();
    Transform& tc = c->GetTransform();
    ta.SetPosition({10, 0, 0});
    tb.SetLocalPosition({1, 0, 0});
    tc.SetLocalPosition({1, 0, 0});
    GameObject* d = GameObject::Create("d");
    d->GetTransform().SetPosition({100, 0, 0});
    // The cases run on one tree and build on each other, so their order matters: the scale of 2
    // set in the third still doubles the leaf's offset in the last.
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector2 want;
    };
    const Vector3 bLocal{1, 0, 0};
    // SetDrawPose takes a world pose and leaves the scale alone, so the leaf sits at 0 + 2 * 1 =
    // 2. SetParent with false keeps the local pose: under the root at x = 100 the leaf is at 100 +
    // 1 + 2 * 1 = 103.
    const std::vector<Case> cases{
        {"nothing yet", [] {}, {12, 0}},
        {"the root turns", [&] { ta.SetAngle(90); }, {10, 2}},
        {"the middle grows", [&] { tb.SetLocalScale({2, 2, 1}); }, {10, 3}},
        {"the middle is drawn elsewhere", [&] { tb.SetDrawPose({0, 0}, 0); }, {2, 0}},
        {"and put back", [&] { tb.RestoreLocalPose(bLocal, 0); }, {10, 3}},
        {"the middle moves to another root", [&] { tb.SetParent(&d->GetTransform(), false); }, {103, 0}},
        {"the old root moves", [&] { ta.SetPosition({-50, 0, 0}); }, {103, 0}},
        {"the new root moves", [&] { d->GetTransform().SetPosition({0, 5, 0}); }, {3, 5}},
    };
    for (const Case& k : cases) {
        k.apply();
        const Vector3 p = tc.GetPosition();
        EXPECT_NEAR(p.x, k.want.x, 1e-4) << k.change;
        EXPECT_NEAR(p.y, k.want.y, 1e-4) << k.change;
        // The local origin taken through the matrix must land on the same point, so a stale matrix
        // shows even when the position is fresh.
        const Vector2 q = tc.TransformPoint({0, 0});
        EXPECT_NEAR(q.x, k.want.x, 1e-4) << k.change << ": through the matrix";
        EXPECT_NEAR(q.y, k.want.y, 1e-4) << k.change << ": through the matrix";
    }
}

TEST_F(SceneGraph, AngleReadBackRange) {
    GameObject* a = GameObject::Create("a");
    struct Case { float set, want; };
    // 540 - 360 = 180, -190 + 360 = 170 and 359 - 360 = -1. -180 comes back as 180 because the
    // lower bound is not part of the range.
    for (Case c : {Case{180, 180}, Case{-180, 180}, Case{540, 180}, Case{-190, 170}, Case{359, -1}, Case{0, 0}}) {
        a->GetTransform().SetAngle(c.set);
        EXPECT_NEAR(a->GetTransform().GetAngle(), c.want, 1e-4) << c.set;
    }
}

// The parent's x scale of -1 turns the offset 0.5 into -0.5, while the angles are summed without
// regard to scale: 0 + 30 stays 30.
TEST_F(SceneGraph, MirroredParentFlipsPositionsButNotRotationComposition) {
    GameObject* g = GameObject::Create("g");
    GameObject* arm = GameObject::Create("arm", &g->GetTransform());
    g->GetTransform().SetLocalScale({-1, 1, 1});
    arm->GetTransform().SetLocalPosition({0.5f, 0, 0});
    arm->GetTransform().SetLocalAngle(30);
    EXPECT_NEAR(arm->GetTransform().GetPosition().x, -0.5f, 1e-5);
    EXPECT_NEAR(arm->GetTransform().GetAngle(), 30, 1e-5);
}

TEST_F(SceneGraph, ReparentKeepsWorldPose) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->GetTransform().SetPosition({5, 5, 0});
    a->GetTransform().SetAngle(45);
    b->GetTransform().SetPosition({1, 2, 0});
    // With the second argument left out the world pose is kept, so the local angle has to become
    // -45 for 45 - 45 to read as 0.
    b->GetTransform().SetParent(&a->GetTransform());
    EXPECT_NEAR(b->GetTransform().GetPosition().x, 1, 1e-4);
    EXPECT_NEAR(b->GetTransform().GetPosition().y, 2, 1e-4);
    EXPECT_NEAR(b->GetTransform().GetAngle(), 0, 1e-4);
}

TEST_F(SceneGraph, ChildLookupAndSiblingOrder) {
    GameObject* root = GameObject::Create("Player");
    GameObject* g = GameObject::Create("PlayerGraphics", &root->GetTransform());
    GameObject::Create("CharacterBody", &g->GetTransform());
    GameObject* carry = GameObject::Create("CarryHolder", &g->GetTransform());
    GameObject* other = GameObject::Create("Other", &root->GetTransform());
    EXPECT_EQ(root->GetTransform().Find("PlayerGraphics/CarryHolder"), &carry->GetTransform());
    EXPECT_EQ(root->GetTransform().Find("PlayerGraphics/Missing"), nullptr);
    EXPECT_EQ(root->GetTransform().Find(""), nullptr);
    EXPECT_EQ(root->GetTransform().GetChild(0), &g->GetTransform());
    // The children go from [g, other] to [other, g]; SetSiblingIndex(0) below turns them back into
    // [g, other].
    other->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(root->GetTransform().GetChild(0), &other->GetTransform());
    EXPECT_EQ(g->GetTransform().GetSiblingIndex(), 1);
    g->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(root->GetTransform().GetChild(1), &other->GetTransform());
    EXPECT_EQ(root->GetTransform().GetChild(5), nullptr);
}

TEST_F(SceneGraph, FindByTagSkipsInactive) {
    GameObject* a = GameObject::Create("a");
    a->SetTag("Finish");
    GameObject* b = GameObject::Create("b");
    b->SetTag("Finish");
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Finish"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Finish").size(), 1u);
}

TEST_F(SceneGraph, TemplateAwakeSeesConfiguredObject) {
    struct Probe : Component {
        int value = 0;
        // Tells the outcomes apart: -1 if Awake never ran, 0 if it ran before value was assigned,
        // 7 if it ran after.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Template t{"Probe", [](Transform* parent) {
        GameObject* o = GameObject::Create("Probe", parent);
        // Must come before AddComponent, so that Awake waits until value is set. Instantiate
        // activates the finished object, and Awake then sees 7.
        o->SetActive(false);
        o->AddComponent<Probe>()->value = 7;
        return o;
    }};
    GameObject* o = Instantiate(t, Vector3{3, 4, 0}, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(o->GetComponent<Probe>()->seenInAwake, 7);
    EXPECT_EQ(o->GetTransform().GetPosition(), (Vector3{3, 4, 0}));
}

TEST_F(SceneGraph, ResourcesLoadAllIsOrderedByName) {
    Resources::Clear();
    Resources::Register<int>("Players/b", std::make_shared<int>(2));
    Resources::Register<int>("Players/a", std::make_shared<int>(1));
    Resources::Register<int>("PlayersX/c", std::make_shared<int>(3));
    Resources::Register<float>("Players/z", std::make_shared<float>(1.0f));
    // PlayersX/c shares the leading letters but not the folder, and Players/z holds a float, so
    // two of the four entries remain, sorted although b was registered first.
    auto all = Resources::LoadAll<int>("Players");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(*all[0], 1);
    EXPECT_EQ(*all[1], 2);
    EXPECT_EQ(Resources::Load<int>("Players/z"), nullptr) << "wrong type reads as missing";
    Resources::Clear();
}

}  // namespace
}  // namespace hh::test
