/*
 * Runs small components through the engine's frame loop and checks when their call-ins come, in
 * what order, and when handles to destroyed objects turn empty. Recorder writes its call-ins to
 * one shared list, which the tests compare with the order they expect. The frame and step lengths
 * are fixed, so the number of physics steps in a given number of frames can be worked out exactly.
 * Creating, enabling and disabling take effect at once, while Start and destruction wait for the
 * frame loop.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Shared by all Recorders, so calls on different components keep their order. It outlives a test,
// which is why the fixture empties it.
std::vector<std::string> calls;

// Logs each call-in as "tag.Name"; the tag tells several recorders in one test apart.
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

class Lifecycle : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

// Awake and OnEnable run inside AddComponent, before any frame. After one frame 0.0167 s have
// passed, less than a 0.02 s step; after two it is 0.0333 s, so one step runs, ahead of that
// frame's Update.
TEST_F(Lifecycle, OrderWithinAFrameAndStartBeforeFirstUpdate) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    Frames(2);  // 1/60 s frames, 0.02 s steps: the first frame has no physics step
    std::vector<std::string> want{"r.Start", "r.Update", "r.LateUpdate",
                                  "r.FixedUpdate", "r.Update", "r.LateUpdate"};
    EXPECT_EQ(calls, want);
}

// The child is never switched off itself: an inactive parent is enough to hold back even Awake.
// Activating the parent makes both calls at once, without waiting for a frame.
TEST_F(Lifecycle, CreatedInactiveAwakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", &parent->GetTransform());
    child->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndEmptiesHandles) {
    GameObject* o = GameObject::Create("o");
    GameObject* child = GameObject::Create("child", &o->GetTransform());
    auto* r = o->AddComponent<Recorder>();
    Handle<GameObject> ho(o), hc(child);
    Handle<Recorder> hr(r);

    // Destroys its target in the middle of a frame and notes whether the handle still finds it
    // right after.
    struct Killer : Component {
        Handle<GameObject> target;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            Destroy(target.Get());
            sawAliveAfterDestroy = static_cast<bool>(target);  // still there until frame end
        }
    };
    auto* k = GameObject::Create("k")->AddComponent<Killer>();
    k->target = ho;
    calls.clear();
    Frames(1);
    EXPECT_TRUE(k->sawAliveAfterDestroy);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc) << "children go with their parent";
    EXPECT_FALSE(hr);
    // Guards the index below, which would wrap round with fewer than two calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "r.OnDisable");
    EXPECT_EQ(calls.back(), "r.OnDestroy");
}

// Once a destroyed object's slot holds a new object, handles to the old one still read as empty
// (whatever type now lives there) while handles to the new one are live.
TEST_F(Lifecycle, AStaleHandleToAReusedSlotReadsAsEmpty) {
    struct Marker : Component {};
    GameObject* old = GameObject::Create("old");
    Marker* oldMarker = old->AddComponent<Marker>();
    // The ids are copied now because the pointers are no longer valid after the destroy.
    const ObjectId oldId = old->Id(), oldMarkerId = oldMarker->Id();
    Handle<GameObject> stale(old);
    Handle<Marker> staleMarker(oldMarker);
    Destroy(old);
    Frames(1);  // carries out the deferred destroy
    ASSERT_FALSE(stale);

    // Objects and components share the slots; create until both old slots are taken again.
    Object* inOldSlot = nullptr;
    Object* inOldMarkerSlot = nullptr;
    // The limit turns a slot that is never reused into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 100 && !(inOldSlot && inOldMarkerSlot); ++i) {
        GameObject* o = GameObject::Create("new " + std::to_string(i));
        Marker* m = o->AddComponent<Marker>();
        // Either old slot may go to an object or to a component, so both new ones are checked
        // against both.
        for (Object* x : {static_cast<Object*>(o), static_cast<Object*>(m)}) {
            if (x->Id().index == oldId.index) inOldSlot = x;
            if (x->Id().index == oldMarkerId.index) inOldMarkerSlot = x;
        }
    }
    ASSERT_NE(inOldSlot, nullptr) << "the slot was never reused";
    ASSERT_NE(inOldMarkerSlot, nullptr) << "the slot was never reused";
    // The index is the same but the id is not, and that difference is what lets a stale handle be
    // told from a live one.
    EXPECT_NE(inOldSlot->Id(), oldId);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_FALSE(stale);
    EXPECT_EQ(staleMarker.Get(), nullptr);
    // Object fits whatever lives in the slot now, so a type check can't be what empties this
    // handle; the id itself has to be refused.
    EXPECT_EQ(Handle<Object>(oldId).Get(), nullptr) << "not even as the base type";
    EXPECT_EQ(Handle<Object>(ObjectId::Unpack(oldMarkerId.Pack())).Get(), nullptr) << "nor through packed user data";
    EXPECT_FALSE(Handle<Object>(stale) == Handle<Object>(inOldSlot));
    EXPECT_EQ(Handle<Object>(inOldSlot).Get(), inOldSlot);
    EXPECT_EQ(Handle<Object>(inOldMarkerSlot).Get(), inOldMarkerSlot);
}

// A handle made from a bare id checks the type once; an id of some other type reads as empty.
TEST_F(Lifecycle, AHandleFromAnIdOfAnotherTypeReadsAsEmpty) {
    struct Marker : Component {};
    struct Other : Component {};
    GameObject* o = GameObject::Create("o");
    Marker* m = o->AddComponent<Marker>();
    EXPECT_EQ(Handle<Marker>(m->Id()).Get(), m);
    EXPECT_EQ(Handle<Component>(m->Id()).Get(), m);
    EXPECT_EQ(Handle<Other>(m->Id()).Get(), nullptr);
    EXPECT_EQ(Handle<Marker>(o->Id()).Get(), nullptr);
    // Widening a handle to a base type must keep following the same object, and still turn empty
    // when it goes.
    const Handle<Component> widened = Handle<Marker>(m);
    EXPECT_EQ(widened.Get(), m);
    Destroy(m);
    Frames(1);
    EXPECT_EQ(widened.Get(), nullptr);
}

// The frame loop stops calling call-ins a type does not have; those it has keep coming.
TEST_F(Lifecycle, EachTypeGetsTheFrameCallInsItHas) {
    struct LateOnly : Component {
        int late = 0;
        void LateUpdate() override { ++late; }
    };
    struct StepOnly : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    struct MoreRecorder : Recorder {
        MoreRecorder() : Recorder("more") {}
    };
    GameObject* o = GameObject::Create("o");
    auto* late = o->AddComponent<LateOnly>();
    auto* step = o->AddComponent<StepOnly>();
    o->AddComponent<MoreRecorder>();
    Frames(6);  // 0.1 s: five physics steps
    EXPECT_EQ(late->late, 6);
    EXPECT_EQ(step->steps, 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "more.Update"), 6) << "inherited call-ins count as its own";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "more.FixedUpdate"), 5);
}

// 0.5 s is 30 frames. The checks fall after 29 frames (0.483 s) and 31 (0.517 s), so rounding at
// frame 30 itself can't decide the result.
TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime) {
    GameObject* o = GameObject::Create("o");
    Handle<GameObject> h(o);
    engine().Destroy(o, 0.5f);
    Frames(29);
    EXPECT_TRUE(h);
    Frames(2);
    EXPECT_FALSE(h);
}

// A physics step falls due in the frame spent inactive and isn't logged. The next frame reaches
// 0.05 s, past the step at 0.04 s, hence the one FixedUpdate. There is no second Start in the
// list.
TEST_F(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>();
    Frames(1);
    calls.clear();
    o->SetActive(false);
    Frames(1);
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.FixedUpdate", "r.Update",
                                               "r.LateUpdate"}));
}

// Disabled before its first frame, the component doesn't get its Start either. The list is cleared
// after SetEnabled so that only calls from the frames count.
TEST_F(Lifecycle, DisabledComponentGetsNoUpdates) {
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    calls.clear();
    Frames(3);
    EXPECT_TRUE(calls.empty());
}

// Adds a component while the frame loop is calling Update. Two frames give it time to be updated
// whichever frame its first Update falls in.
TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GetGameObject()->AddComponent<Recorder>("late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    Frames(2);
    auto it = std::find(calls.begin(), calls.end(), "late.Start");
    auto up = std::find(calls.begin(), calls.end(), "late.Update");
    // Both calls must be found before their places are compared: a missing Update would give
    // end(), and the order check would pass for nothing.
    ASSERT_NE(it, calls.end());
    ASSERT_NE(up, calls.end());
    EXPECT_LT(it, up);
}

}  // namespace
}  // namespace hh::test
