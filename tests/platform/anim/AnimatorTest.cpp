/*
 * Checks the Animator at run time, with controllers and clips built in code. A test typically
 * builds a controller, attaches it to a new object through Make, runs a known number of frames,
 * and compares the current state, its normalised time and the object's x position with values
 * computed from the frame length. Later tests register bindings and component methods of their own
 * to watch what tracks and events deliver. These registries are keyed by name and outlive a single
 * animator, so bindings are removed again after use.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Duration of one default frame. Dividing by a clip's length gives the normalised time gained per
// frame.
constexpr float kFrame = 1.0f / 60.0f;

// x goes from 0 to `to` over the clip.
std::shared_ptr<AnimationClip> MoveX(std::string name, float length, float to, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->loop = loop;
    // The empty path means the animator's own object. Since the curve is linear, x equals `to`
    // times the normalised time within a pass, and the checks below rely on that.
    c->AddCurve("", "position.x", AnimationCurve::Linear(0, 0, length, to));
    c->length = length;
    return c;
}

// The gun's muzzle flash: idles, fires on "Shoot", returns when the flash clip ends.
std::shared_ptr<AnimatorController> Gun() {
    auto g = std::make_shared<AnimatorController>();
    g->name = "Gun";
    // Idle moves from 0 to 0, so it still writes x each frame and pulls the object back after
    // Fire.
    g->AddState("Idle", MoveX("Idle", 1, 0, true));
    g->AddState("Fire", MoveX("Fire", 0.25f, 1));
    EXPECT_TRUE(g->AddTransition("Idle", "Fire", "Shoot"));
    // No trigger, only an exit time. It is in normalised time, so 1 means the end of the 0.25 s
    // clip.
    EXPECT_TRUE(g->AddTransition("Fire", "Idle", {}, 1.0f));
    return g;
}

// Shared helpers: Make puts an Animator with the given controller on a new object, and X reads the
// position that MoveX clips drive. The first state added to a layer is the one that starts.
class AnimatorTest : public EngineTest {
protected:
    Animator* Make(std::shared_ptr<const AnimatorController> c, const char* name = "anim") {
        GameObject* o = GameObject::Create(name);
        auto* a = o->AddComponent<Animator>();
        a->SetController(std::move(c));
        return a;
    }
    static float X(Animator* a) { return a->GetTransform().GetLocalPosition().x; }
};

TEST_F(AnimatorTest, TriggerStartsTheStateAndIsUsedUp) {
    Animator* a = Make(Gun());
    Frames(3);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    a->SetTrigger("Shoot");
    EXPECT_TRUE(a->IsTriggerSet("Shoot"));
    // This frame uses up the trigger and enters Fire at time 0; Fire starts to advance with the
    // next frame.
    Frames(1);
    AnimatorStateInfo info = a->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Fire"));
    // A state also answers to its name with the layer's name in front.
    EXPECT_TRUE(info.IsName("Base Layer.Fire"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0);
    EXPECT_FLOAT_EQ(info.length, 0.25f);
    EXPECT_FALSE(a->IsTriggerSet("Shoot"));
    Frames(6);
    // Six frames are 0.1 s, and 0.1 / 0.25 = 0.4. The clip ends at x = 1, so x is the same number.
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 6 * kFrame / 0.25f, 1e-4f);
    EXPECT_NEAR(X(a), 6 * kFrame / 0.25f, 1e-4f);
    Frames(8);  // 14 frames: 0.233 s of 0.25
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    // Fire reaches its end after 15 frames (15 / 60 = 0.25 s), which leaves the 16th to Idle.
    Frames(2);  // 0.267 s: past the exit time
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, kFrame, 1e-4f);  // the 16th frame, in Idle
    EXPECT_FLOAT_EQ(X(a), 0);
}

TEST_F(AnimatorTest, TriggerSetEarlyWaitsForAStateThatUsesIt) {
    auto c = std::make_shared<AnimatorController>();
    // A state without a clip is allowed and simply waits for a trigger.
    c->AddState("Hidden", nullptr);
    c->AddState("GetToThe", MoveX("GetToThe", 0.5f, 1));
    c->AddState("Long", MoveX("Long", 1, 2));
    c->AddTransition("Hidden", "GetToThe", "GetToThe");
    c->AddTransition("GetToThe", "Long", "Long");
    Animator* a = Make(c);
    a->SetTrigger("Long");
    // Hidden has no transition on "Long", so the trigger stays set instead of being dropped.
    Frames(5);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Hidden"));
    EXPECT_TRUE(a->IsTriggerSet("Long"));
    a->SetTrigger("GetToThe");
    // Only one of the two waiting triggers is taken in this frame; "Long" is taken in the next.
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("GetToThe"));
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Long"));
    EXPECT_FALSE(a->IsTriggerSet("Long"));
    a->SetTrigger("GetToThe");
    // Long has no way out, so nothing could have used this trigger; only the reset clears it.
    a->ResetTrigger("GetToThe");
    EXPECT_FALSE(a->IsTriggerSet("GetToThe"));
}

TEST_F(AnimatorTest, AnyStateTransitionRestartsEvenTheCurrentState) {
    auto c = Gun();
    // "Any" is not a state of this controller but a source name that matches whichever state is
    // current.
    c->AddTransition("Any", "Fire", "Again");
    Animator* a = Make(c);
    a->SetTrigger("Shoot");
    // One frame to enter Fire and four to advance it, about 0.27 of the clip, so a time of 0 later
    // can only come from a restart.
    Frames(5);
    ASSERT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    a->SetTrigger("Again");
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, 0);
}

TEST_F(AnimatorTest, ExitTimeCarriesTheOvershootThroughAChain) {
    // One frame is now longer than A and B together, so two exit transitions have to be taken
    // within a single step.
    engine().SetFixedFrameTime(0.25f);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", MoveX("A", 0.1f, 1));
    c->AddState("B", MoveX("B", 0.1f, 1));
    c->AddState("C", MoveX("C", 1.0f, 10));
    c->AddTransition("A", "B", {}, 1.0f);
    c->AddTransition("B", "C", {}, 1.0f);
    Animator* a = Make(c);
    Frames(1);  // 0.25 s: 0.1 in A, 0.1 in B, 0.05 in C
    AnimatorStateInfo info = a->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("C"));
    EXPECT_NEAR(info.normalizedTime, 0.05f, 1e-5f);
    // Only C's clip shows in the final pose: 10 * 0.05 = 0.5.
    EXPECT_NEAR(X(a), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ExitTimeAndTriggerBothRequired) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Loop", MoveX("Loop", 0.5f, 1, true));
    c->AddState("Out", MoveX("Out", 1, 5));
    c->AddTransition("Loop", "Out", "Leave", 0.5f);
    Animator* a = Make(c);
    // 60 frames are 1 s over a 0.5 s clip. The exit point is passed in each loop, but without the
    // trigger nothing happens.
    Frames(60);  // two loops, no trigger
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Loop"));
    // Normalised time counts finished loops and does not wrap back to 0.
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 2.0f, 1e-3f);
    a->SetTrigger("Leave");
    // The third loop has barely begun, well short of 0.5, yet the state is left at once: an exit
    // point that was passed in an earlier loop still counts.
    Frames(1);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Out"));
}

TEST_F(AnimatorTest, PlayAtANormalisedTime) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", nullptr);
    c->AddState("Walking", MoveX("WalkClip", 2, 2, true));
    Animator* a = Make(c);
    // The third argument is normalised: 0.5 of a 2 s clip is 1 s in. It applies at once, before a
    // frame has run.
    a->Play("Walking", 0, 0.5f);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Walking"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, 0.5f);
    Frames(1);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.5f + kFrame / 2, 1e-5f);
    // The clip moves 2 units in 2 s, so x equals the seconds played: 1 s plus one frame.
    EXPECT_NEAR(X(a), 1 + kFrame, 1e-4f);

    a->Play("Walking");  // already playing: keeps its time
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.5f + kFrame / 2, 1e-5f);

    // Past 1 on a looping clip: a whole loop done, a quarter into the next.
    a->Play("Walking", 0, 1.25f);
    // An explicit time moves the playhead even though Walking is already current, unlike the call
    // without one above.
    Frames(1);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 1.25f + kFrame / 2, 1e-5f);
    // The whole loop is dropped for sampling: 0.25 * 2 = 0.5, plus one frame.
    EXPECT_NEAR(X(a), 0.5f + kFrame, 1e-4f);

    // By the clip's name, as decorations restart "the state named after its clip".
    a->Play("Idle");
    a->Play("WalkClip", 0, 0.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Walking"));
    ASSERT_EQ(a->GetCurrentClips().size(), 1u);
    EXPECT_EQ(a->GetCurrentClips()[0]->name, "WalkClip");

    Log::BeginCapture();
    a->Play("Nowhere");
    // The repeated call adds no second line, and a failed Play leaves the current state as it was.
    a->Play("Nowhere");
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("Nowhere"), std::string::npos);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Walking"));
}

TEST_F(AnimatorTest, OneShotClipHoldsItsLastPoseAndTimeRunsOn) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pop", MoveX("Pop", 0.5f, 3));
    Animator* a = Make(c);
    Frames(60);
    // 60 frames are 1 s, twice the clip's length. The state's time goes on to 2 while x stays at
    // the last key.
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(X(a), 3);
}

TEST_F(AnimatorTest, TimeScaleZeroStopsScaledAnimatorsOnly) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Spin", MoveX("Spin", 1, 1, true));
    Animator* scaled = Make(c, "scaled");
    Animator* unscaled = Make(c, "unscaled");
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(6);
    Time::SetTimeScale(0);
    Frames(30);
    // The 30 frames at scale 0 add nothing here, while the unscaled animator counts all 36.
    EXPECT_NEAR(scaled->GetCurrentStateInfo().normalizedTime, 6 * kFrame, 1e-4f);
    EXPECT_NEAR(unscaled->GetCurrentStateInfo().normalizedTime, 36 * kFrame, 1e-4f);
    Time::SetTimeScale(0.5f);
    Frames(12);
    // Twelve frames at half speed are worth six: 6 + 6 = 12.
    EXPECT_NEAR(scaled->GetCurrentStateInfo().normalizedTime, 12 * kFrame, 1e-4f);
}

TEST_F(AnimatorTest, AnimatorAndStateSpeedsMultiply) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Fast", MoveX("Fast", 1, 1, true), 1.5f);
    Animator* a = Make(c);
    a->speed = 2;
    Frames(10);
    // 2 * 1.5 = 3, so ten frames advance the state by the time of 30.
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 30 * kFrame, 1e-4f);
    // The state info gives the state's own speed, without the animator's factor.
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().speed, 1.5f);
    // Speed 0 freezes the time where it is; it does not reset the state.
    a->speed = 0;
    Frames(10);
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 30 * kFrame, 1e-4f);
}

TEST_F(AnimatorTest, DisablingReturnsToTheDefaultStateUnlessKept) {
    Animator* a = Make(Gun());
    a->SetTrigger("Shoot");
    Frames(3);
    ASSERT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    // Switching the whole object off and on resets the animator at once, with no frame in between.
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, 0);

    a->keepStateOnDisable = true;
    a->SetTrigger("Shoot");
    Frames(3);
    float nt = a->GetCurrentStateInfo().normalizedTime;
    // This time the component itself is disabled rather than its object, and the state must come
    // back with the same time.
    a->SetEnabled(false);
    Frames(5);  // a disabled animator does not run
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Fire"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo().normalizedTime, nt);
}

TEST_F(AnimatorTest, LaterLayersWriteOverEarlierOnes) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Base", MoveX("Base", 1, 1, true), 1, 0);
    // The last two arguments are the state's speed and its layer. Both layers drive position.x, so
    // the written value shows which one wins.
    c->AddState("Top", MoveX("Top", 1, 10, true), 1, 1);
    Animator* a = Make(c);
    Frames(30);
    ASSERT_EQ(a->LayerCount(), 2);
    EXPECT_TRUE(a->GetCurrentStateInfo(1).IsName("Top"));
    // After 0.5 s the base layer would give 0.5 and the upper one gives 5.
    EXPECT_NEAR(X(a), 5, 1e-3f);
    // Play touches only the layer it names, so layer 0 keeps its 0.5.
    a->Play("Top", 1, 0.1f);
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_NEAR(a->GetCurrentStateInfo(1).normalizedTime, 0.1f, 1e-6f);
}

TEST_F(AnimatorTest, UnknownTriggerAndNoControllerLogOncePerName) {
    Animator* a = Make(Gun());
    GameObject* bare = GameObject::Create("bare");
    auto* none = bare->AddComponent<Animator>();
    Log::BeginCapture();
    a->SetTrigger("Shot");
    a->SetTrigger("Shot");
    a->SetTrigger("Reload");
    none->SetTrigger("Shoot");
    none->SetTrigger("Shoot");
    none->Play("Idle");
    Frames(2);
    auto lines = Log::EndCapture();
    // Two lines for the misspelt names, since the second "Shot" is silent, and two for the
    // animator without a controller, although it gets three calls.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].text.find("'Shot'"), std::string::npos);
    EXPECT_NE(lines[1].text.find("'Reload'"), std::string::npos);
    EXPECT_NE(lines[2].text.find("bare"), std::string::npos);
    EXPECT_TRUE(a->GetCurrentStateInfo().IsName("Idle"));
    // Without a controller the state info comes back with an empty name instead of failing.
    EXPECT_EQ(none->GetCurrentStateInfo().name, "");
}

TEST_F(AnimatorTest, ControllerRefusesBrokenTransitions) {
    auto c = Gun();
    Log::BeginCapture();
    // The target is unknown here and the source in the next line; each refusal returns false and
    // logs one error.
    EXPECT_FALSE(c->AddTransition("Idle", "Reload", "Shoot"));
    EXPECT_FALSE(c->AddTransition("Reload", "Idle", "Shoot"));
    EXPECT_FALSE(c->AddTransition("Idle", "Fire"));            // no condition at all
    EXPECT_FALSE(c->AddTransition("Any", "Fire", {}, 0.5f));  // would fire every step
    EXPECT_FALSE(c->AddTransition("Idle", "Fire", {}, -1.0f));
    auto lines = Log::EndCapture();
    EXPECT_EQ(lines.size(), 5u);
    // Just the two transitions made by Gun are left, so a refused one leaves nothing behind.
    EXPECT_EQ(c->layers[0].transitions.size(), 2u);
}

// Creates an Animator from inside FixedUpdate, once; the made pointer stops later steps from
// creating more.
struct Spawner : Component {
    std::shared_ptr<AnimatorController> controller;
    Animator* made = nullptr;
    void FixedUpdate() override {
        if (made) return;
        made = GameObject::Create("spawned")->AddComponent<Animator>();
        made->SetController(controller);
    }
};

TEST_F(AnimatorTest, FirstAnimatorMadeDuringAPhysicsStepStillRuns) {
    auto* sp = GameObject::Create("spawner")->AddComponent<Spawner>();
    sp->controller = Gun();
    // The animation system does not exist until the first Animator is made, so here it has to
    // appear in the middle of a step and still advance that animator.
    EXPECT_EQ(engine().GetSystem<AnimationSystem>(), nullptr);
    Frames(10);
    ASSERT_NE(sp->made, nullptr);
    EXPECT_NE(engine().GetSystem<AnimationSystem>(), nullptr);
    EXPECT_GT(sp->made->GetCurrentStateInfo().normalizedTime, 0);
}

// ---- writes through the bindings ----

struct Paint : Component {
    // The channels all differ, so a track that overwrote the wrong one would show.
    Color color{0.2f, 0.4f, 0.6f, 1};
    std::string sprite = "none";
    // Counts setter calls, to show how many times a colour is written per frame.
    int colorWrites = 0;
};

// Adds bindings that map property names to Paint's fields. They are registered by name outside any
// animator, so TearDown takes them out again before the base teardown.
class AnimatorBindingTest : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        // The first function writes the colour and the second reads it. The read is needed for
        // tracks with only some channels, which must keep the others as they are.
        AnimationBindings::Register(
            "Paint.color",
            [](GameObject& o, const Color& c) {
                if (auto* p = o.GetComponent<Paint>()) {
                    p->color = c;
                    ++p->colorWrites;
                }
            },
            [](GameObject& o) -> std::optional<Color> {
                if (auto* p = o.GetComponent<Paint>()) return p->color;
                // An object without Paint has no colour to give, which is reported as an empty
                // optional.
                return std::nullopt;
            });
        AnimationBindings::Register("Paint.sprite", [](GameObject& o, const std::string& s) {
            if (auto* p = o.GetComponent<Paint>()) p->sprite = s;
        });
    }
    void TearDown() override {
        AnimationBindings::Unregister("Paint.color");
        AnimationBindings::Unregister("Paint.sprite");
        AnimatorTest::TearDown();
    }
};

TEST_F(AnimatorBindingTest, TracksWriteTransformColourFramesAndActivation) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Muzzle";
    clip->AddCurve("", "rotation.z", AnimationCurve::Linear(0, 0, 1, 90));
    clip->AddCurve("", "scale.y", AnimationCurve::Linear(0, 1, 1, 3));
    clip->AddCurve("Flash", "position.y", AnimationCurve::Linear(0, 0, 1, -2));
    // Only alpha: the other channels keep the renderer's own colour.
    clip->AddColor("Flash", "Paint.color", {}, {}, {}, AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddFrames("Flash", "Paint.sprite", {"f0", "f1", "f2", "f3"}, 4);
    // Steps off at 0.5 s; being an "active" track, it holds 1 until then rather than fading.
    clip->AddCurve("Flash/Spark", "active", AnimationCurve({Keyframe{0, 1}, Keyframe{0.5f, 0}}));
    // Sets the length from the tracks: the curves end at 1 s, and so do four frames at 4 per
    // second.
    clip->FitLength();
    EXPECT_FLOAT_EQ(clip->length, 1);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Flash", clip);

    Animator* a = Make(c);
    // The children are made after the animator but before its first frame. The name and parent
    // matter, since "Flash/Spark" is matched along the hierarchy.
    GameObject* flash = GameObject::Create("Flash", &a->GetTransform());
    auto* paint = flash->AddComponent<Paint>();
    GameObject* spark = GameObject::Create("Spark", &flash->GetTransform());

    Frames(18);  // 0.3 s
    // At 0.3 s: 90 * 0.3 = 27 degrees, scale 1 + 2 * 0.3 = 1.6, y = -2 * 0.3 and alpha 1 - 0.3.
    EXPECT_NEAR(a->GetTransform().GetLocalAngle(), 27, 1e-3f);
    EXPECT_NEAR(a->GetTransform().GetLocalScale().y, 1.6f, 1e-4f);
    // The clip has no track for scale.x, so it must keep its default.
    EXPECT_FLOAT_EQ(a->GetTransform().GetLocalScale().x, 1);
    EXPECT_NEAR(flash->GetTransform().GetLocalPosition().y, -0.6f, 1e-4f);
    EXPECT_NEAR(paint->color.a, 0.7f, 1e-4f);
    EXPECT_FLOAT_EQ(paint->color.r, 0.2f);
    EXPECT_FLOAT_EQ(paint->color.b, 0.6f);
    // 0.3 s * 4 = 1.2, which is frame 1; at 0.55 s it is 2.2, frame 2.
    EXPECT_EQ(paint->sprite, "f1");
    EXPECT_TRUE(spark->ActiveSelf());
    Frames(15);  // 0.55 s
    EXPECT_EQ(paint->sprite, "f2");
    EXPECT_FALSE(spark->ActiveSelf());
    Frames(27);  // 1 s, the end
    // 1 s * 4 would be index 4, one past the list, so the last frame is held.
    EXPECT_EQ(paint->sprite, "f3");
    EXPECT_NEAR(paint->color.a, 0, 1e-5f);
    // 18 + 15 + 27 frames with one colour write each.
    EXPECT_EQ(paint->colorWrites, 60);
}

TEST_F(AnimatorBindingTest, BadTracksAreReportedOnceAndTheRestStillPlays) {
    auto clip = MoveX("Mixed", 1, 1);
    // Three different faults: a property without a binding, a path without an object, and strings
    // sent to a numeric property.
    clip->AddCurve("", "Wobble.amount", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddCurve("Missing/Child", "position.y", AnimationCurve::Linear(0, 0, 1, 1));
    clip->AddStrings("", "position.y", {{0, "a"}});  // a name where a number goes
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Mixed", clip);
    Animator* a = Make(c);
    Log::BeginCapture();
    Frames(30);
    auto lines = Log::EndCapture();
    // One line per bad track, although the clip runs for 30 frames.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].text.find("Wobble.amount"), std::string::npos);
    EXPECT_NE(lines[1].text.find("Missing/Child"), std::string::npos);
    EXPECT_NE(lines[2].text.find("position.y"), std::string::npos);
    EXPECT_NEAR(X(a), 0.5f, 1e-3f);
}

TEST_F(AnimatorBindingTest, TargetsCreatedOrRegisteredLaterAreFound) {
    auto clip = std::make_shared<AnimationClip>();
    clip->AddCurve("", "Late.value", AnimationCurve::Constant(0, 1, 7));
    clip->length = 1;
    clip->loop = true;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("S", clip);
    Animator* a = Make(c);
    // The first frame runs before the binding exists, and the capture keeps any message about that
    // out of the test output.
    Log::BeginCapture();
    Frames(1);
    Log::EndCapture();
    float seen = 0;
    // The setter holds a reference to the local `seen`, so it has to be unregistered before this
    // test returns.
    AnimationBindings::Register("Late.value", [&seen](GameObject&, float v) { seen = v; });
    Frames(1);
    // A track that found no binding at first is looked up again, so a late registration takes
    // effect by the next frame.
    EXPECT_EQ(seen, 7);
    AnimationBindings::Unregister("Late.value");
    (void)a;
}

// ---- clip events ----

struct Receiver : Component {
    // Keeps the arguments in the order they arrive, so both the count and the order of events can
    // be checked.
    std::vector<int> hits;
};

TEST_F(AnimatorTest, EventsReachRegisteredOperationsOncePerPass) {
    ComponentRegistry::Register<Receiver>("TestEventReceiver");
    // Events reach a component through methods registered by name: an event's function is matched
    // with "Hit" and its value is passed as JSON.
    ComponentRegistry::Method<Receiver>("TestEventReceiver", "Hit",
                                        [](Receiver& r, const nlohmann::json& arg) { r.hits.push_back(arg.get<int>()); });
    auto clip = MoveX("Swing", 0.5f, 1, true);
    // Added out of time order on purpose; the event at 0 must still come first.
    clip->AddEvent(0.25f, "Hit", 3);
    clip->AddEvent(0.0f, "Hit", 0);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Swing", clip);
    Animator* a = Make(c);
    auto* r = a->GetGameObject()->AddComponent<Receiver>();
    std::vector<std::string> heard;
    // A listener hears the events as well as the component method, so both are expected to count
    // four.
    a->AddEventListener([&](const AnimationEvent& e) { heard.push_back(e.function); });
    // 59 frames are about 0.98 s, enough for events at 0, 0.25, 0.5 and 0.75 s but not for the
    // start of a third pass.
    Frames(59);  // just short of two passes of 0.5 s
    EXPECT_EQ(r->hits, (std::vector<int>{0, 3, 0, 3}));
    EXPECT_EQ(heard.size(), 4u);

    // A big step over a short loop still fires each pass, in order.
    r->hits.clear();
    a->Play("Swing", 0, 0.0f);
    // Advances by exactly two passes without running a frame. It stops on the boundary, and the
    // event at 0 of a third pass is not fired yet.
    a->Advance(1.0f);
    EXPECT_EQ(r->hits, (std::vector<int>{0, 3, 0, 3}));
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
    auto clip = MoveX("Swing", 0.5f, 1, true);
    clip->AddEvent(0.1f, "Nobody");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Swing", clip);
    Make(c);
    Log::BeginCapture();
    // 1.5 s is three passes, so the event comes up three times but is logged once.
    Frames(90);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Nobody"), std::string::npos);
}

TEST_F(AnimatorTest, ReceiverMayDestroyTheAnimatorsObject) {
    auto clip = MoveX("Boom", 0.2f, 1);
    clip->AddEvent(0.1f, "Gone");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Boom", clip);
    Animator* a = Make(c);
    // A handle rather than a pointer, because it can be tested after the object is gone; the raw
    // animator pointer must not be used after the frames below.
    Handle<GameObject> obj(a->GetGameObject());
    // Destroys the object from within the animator's own event delivery.
    a->AddEventListener([&](const AnimationEvent&) { Destroy(obj.Get()); });
    // The event is due at about the sixth frame, so several more frames run after the object was
    // destroyed.
    Frames(10);
    EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace hh::test
