#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/ObjectCopy.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// A behaviour with the kinds of state a copy must get right: settings, references into its own
// tree and out of it, and a count of its call-ins.
class Linked : public Component {
public:
    float speed = 1;
    std::vector<int> steps;
    Handle<GameObject> part;
    Handle<Linked> partner;
    Handle<GameObject> outside;
    int awakes = 0;
    int starts = 0;
    bool partWasThereOnAwake = false;

    // The settings and references come along; the counts are the copy's own.
    Component* CopyTo(GameObject& target) const override {
        // Copy construction brings every field along, so the handles still point into the original
        // tree until RemapReferences runs. The counts are reset after AddComponent, so the single
        // Awake the test expects must come later than this method.
        auto* c = target.AddComponent<Linked>(*this);
        c->awakes = c->starts = 0;
        c->partWasThereOnAwake = false;
        return c;
    }
    // Each handle goes through the map, including the one that leads out of the tree: Remap hands
    // back unchanged what was not copied, so a component need not know which is which.
    void RemapReferences(const CopyMap& map) override {
        part = map.Remap(part);
        partner = map.Remap(partner);
        outside = map.Remap(outside);
    }
    void Awake() override {
        ++awakes;
        // Records whether the link was set when Awake ran; a copy woken before its references were
        // ready would leave this false.
        partWasThereOnAwake = static_cast<bool>(part);
    }
    void Start() override { ++starts; }
};

// A type that has no copy: the copy goes without it.
class Unique : public Component {};

using ObjectCopy = EngineTest;

// A parallax layer as a map builds one, mirrored and tagged, with a sprite, a hidden child that
// holds a component without a copy, and behaviours pointing into and out of the tree; copied
// once it has run a frame and its live state has moved on from what was authored.
class ObjectCopyOfATree : public EngineTest {
protected:
    GameObject* world = nullptr;
    GameObject* layer = nullptr;
    GameObject* hill = nullptr;
    GameObject* hidden = nullptr;
    GameObject* elsewhere = nullptr;
    SpriteRenderer* sprite = nullptr;
    Linked* root = nullptr;
    Linked* child = nullptr;
    GameObject* copy = nullptr;
    GameObject* hillCopy = nullptr;
    GameObject* hiddenCopy = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        world = GameObject::Create("World");
        layer = GameObject::Create("Layer", &world->GetTransform());
        layer->SetTag("Backdrop");
        layer->SetLayer(9);
        layer->GetTransform().SetPosition({3, 4, 1});
        layer->GetTransform().SetLocalScale({-1, 2, 1});
        hill = GameObject::Create("Hill", &layer->GetTransform());
        hill->GetTransform().SetLocalPosition({5, 1, 0});
        hidden = GameObject::Create("Hidden", &layer->GetTransform());
        hidden->SetActive(false);
        sprite = hill->AddComponent<SpriteRenderer>();
        sprite->color = Color{0.5f, 0.25f, 1, 1};
        sprite->sortingOrder = -20;
        sprite->drawMode = SpriteDrawMode::Tiled;
        sprite->size = {30, 2};
        elsewhere = GameObject::Create("Elsewhere");

        root = layer->AddComponent<Linked>();
        child = hill->AddComponent<Linked>();
        hidden->AddComponent<Unique>();
        root->speed = 2.5f;
        root->steps = {1, 2, 3};
        root->part = hill;
        root->partner = child;
        root->outside = elsewhere;
        child->partner = root;
        Frames(1);
        root->speed = 7;  // the copy takes the live value, not the authored one

        copy = CopyObject(*layer);
        ASSERT_NE(copy, layer);
        ASSERT_EQ(copy->GetTransform().ChildCount(), 2);
        hillCopy = copy->GetTransform().Find("Hill")->GetGameObject();
        hiddenCopy = copy->GetTransform().Find("Hidden")->GetGameObject();
    }
};

TEST_F(ObjectCopyOfATree, KeepsNamesTagsLayersPosesAndChildren) {
    EXPECT_EQ(copy->name, "Layer");
    EXPECT_EQ(copy->GetTransform().GetParent(), &world->GetTransform());
    EXPECT_EQ(copy->GetTag(), "Backdrop");
    EXPECT_EQ(copy->GetLayer(), 9);
    EXPECT_NEAR(copy->GetTransform().GetPosition().x, 3, 1e-5);
    EXPECT_NEAR(copy->GetTransform().GetPosition().y, 4, 1e-5);
    EXPECT_NEAR(copy->GetTransform().GetLocalScale().x, -1, 1e-6);
    EXPECT_NE(hillCopy, hill);
    EXPECT_NEAR(hillCopy->GetTransform().GetPosition().x, 3 - 5, 1e-5) << "the mirrored parent applies to the copy too";
    EXPECT_FALSE(hiddenCopy->ActiveSelf());
}

TEST_F(ObjectCopyOfATree, CopiesTheComponentsThatCopyThemselvesAndLeavesTheRest) {
    EXPECT_EQ(hiddenCopy->GetComponent<Unique>(), nullptr);
    EXPECT_NE(hidden->GetComponent<Unique>(), nullptr) << "the original keeps what the copy could not take";

    auto* spriteCopy = hillCopy->GetComponent<SpriteRenderer>();
    ASSERT_NE(spriteCopy, nullptr);
    EXPECT_NE(spriteCopy, sprite);
    EXPECT_EQ(spriteCopy->sortingOrder, -20);
    EXPECT_EQ(spriteCopy->drawMode, SpriteDrawMode::Tiled);
    EXPECT_NEAR(spriteCopy->size.x, 30, 1e-6);
    EXPECT_NEAR(spriteCopy->color.g, 0.25f, 1e-6);
    EXPECT_GT(spriteCopy->Serial(), sprite->Serial());
}

TEST_F(ObjectCopyOfATree, RemapsReferencesInsideTheTreeAndStartsAfresh) {
    auto* rootCopy = copy->GetComponent<Linked>();
    auto* childCopy = hillCopy->GetComponent<Linked>();
    ASSERT_NE(rootCopy, nullptr);
    ASSERT_NE(childCopy, nullptr);
    EXPECT_FLOAT_EQ(rootCopy->speed, 7);
    EXPECT_EQ(rootCopy->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rootCopy->part.Get(), hillCopy);
    EXPECT_EQ(rootCopy->partner.Get(), childCopy);
    EXPECT_EQ(childCopy->partner.Get(), rootCopy);
    EXPECT_EQ(rootCopy->outside.Get(), elsewhere) << "references out of the tree stay";
    EXPECT_EQ(root->part.Get(), hill) << "the original is untouched";
    EXPECT_TRUE(rootCopy->partWasThereOnAwake) << "Awake sees the remapped references";
    EXPECT_EQ(rootCopy->awakes, 1);
    EXPECT_EQ(rootCopy->starts, 0);
    Frames(1);
    EXPECT_EQ(rootCopy->starts, 1) << "a copy starts afresh";
    EXPECT_EQ(root->starts, 1);

    // The two are separate objects: destroying the original leaves the copy whole.
    Destroy(layer);
    Frames(1);
    EXPECT_EQ(rootCopy->partner.Get(), childCopy);
    EXPECT_NE(copy->GetTransform().Find("Hill"), nullptr);
}

TEST_F(ObjectCopy, CopyOfAnInactiveObjectStaysInactiveAndPlacesWhereAsked) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Linked>();
    a->SetActive(false);
    GameObject* parent = GameObject::Create("P");
    parent->GetTransform().SetPosition({10, 0, 0});
    // The position and angle are in world terms even with a parent: x is 1 and the parent stands
    // at 10, so the local x checked below is -9.
    GameObject* copy = CopyObject(*a, {1, 2, 3}, 90, &parent->GetTransform());
    EXPECT_FALSE(copy->ActiveSelf());
    // The original woke before it was switched off, but its copy has never been active and must
    // wait for SetActive.
    EXPECT_EQ(copy->GetComponent<Linked>()->awakes, 0);
    EXPECT_NEAR(copy->GetTransform().GetLocalPosition().x, -9, 1e-5);
    EXPECT_NEAR(copy->GetTransform().GetPosition().z, 3, 1e-5);
    EXPECT_NEAR(copy->GetTransform().GetAngle(), 90, 1e-4);
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linked>()->awakes, 1);
}


// A copy that cannot be made is refused with a line that says why, and nothing is created:
// in particular a copy placed inside its own tree, which would walk into itself for ever.
TEST_F(ObjectCopy, RefusesBrokenRequestsWithALogLineAndNoObjects) {
    struct Case {
        const char* what;
        const char* because;
        // Makes the tree and returns the object to copy and the parent to copy it under.
        std::pair<GameObject*, Transform*> (*setUp)();
    };
    const Case cases[] = {
        {"under itself", "its new parent lies inside it",
         [] {
             GameObject* a = GameObject::Create("A");
             GameObject::Create("Child", &a->GetTransform());
             return std::pair{a, &a->GetTransform()};
         }},
        {"under its own grandchild", "its new parent lies inside it",
         [] {
             GameObject* a = GameObject::Create("A");
             GameObject* b = GameObject::Create("B", &a->GetTransform());
             GameObject* c = GameObject::Create("C", &b->GetTransform());
             return std::pair{a, &c->GetTransform()};
         }},
        {"being destroyed", "it is being destroyed",
         [] {
             GameObject* a = GameObject::Create("A");
             Destroy(a);
             return std::pair{a, static_cast<Transform*>(nullptr)};
         }},
        {"under a parent being destroyed", "its new parent is being destroyed",
         [] {
             GameObject* a = GameObject::Create("A");
             GameObject* gone = GameObject::Create("Gone");
             GameObject* inside = GameObject::Create("Inside", &gone->GetTransform());
             Destroy(gone);
             return std::pair{a, &inside->GetTransform()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [original, parent] = c.setUp();
        const std::size_t before = engine().Objects().size();
        Log::BeginCapture();
        GameObject* copy = CopyObject(*original, {0, 0, 0}, 0, parent);
        const auto lines = Log::EndCapture();
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(engine().Objects().size(), before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(std::string("Cannot copy 'A': ") + c.because), std::string::npos) << lines[0].text;
        Frames(1);
    }
}

}  // namespace
}  // namespace hh::test
