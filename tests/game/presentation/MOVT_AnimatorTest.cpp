/*
 * Drives an animator with a fixed frame time and compares the values it hands to its animations
 * with values worked out by hand. A single undelayed play normally takes its first step inside the
 * call and one more per frame after that, so five values need the call and four frames. The step
 * that reaches the end is followed by a finishing step that repeats the end value, and only then
 * come completion, hiding and chained plays. The frame counts follow from these two rules, so a
 * change to either shifts many of them.
 */
#include "game/presentation/MOVT_Animator.h"

#include <limits>
#include <vector>

#include "platform/ui/Selectable.h"

#include "tests/game/presentation/MovtFixture.h"

namespace hh::test {
namespace {

// The latest recorded value; a play that never stepped fails the test here instead of crashing it.
float Last(const std::vector<float>& values) {
    if (values.empty()) {
        ADD_FAILURE() << "no value was recorded";
        // ADD_FAILURE lets the function go on, so something must be returned, and NaN makes a
        // following EXPECT_NEAR fail whatever value it expects.
        return std::numeric_limits<float>::quiet_NaN();
    }
    return values.back();
}

// ASSERT_EQ leaves only this helper when the lengths differ, which keeps the loop from reading
// past the shorter list; the calling test goes on with its next line.
void ExpectValues(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "step " << i;
}

TEST_F(MovtTest, AForwardPlayStepsByFrameTimeAndEndsOnOne) {
    struct Case {
        float frame;
        std::vector<float> values;
    };
    // The linear default holds 1 past its last key, so an overshooting step reads as 1.
    const Case cases[] = {
        {0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {0.3f, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        engine().SetFixedFrameTime(c.frame);
        // A play reads the frame time of the last frame run, so one frame must pass before the new
        // setting counts.
        Frames(1);
        auto a = Make();
        a.anim->Play();
        ASSERT_EQ(a.rec->values.size(), 1u) << "the first step happens at once";
        // Of the five values, one came from Play and one belongs to the finish, so 5 - 2 = 3
        // frames bring the play exactly to 1.
        Frames(static_cast<int>(c.values.size()) - 2);
        EXPECT_TRUE(a.anim->IsPlaying()) << "the step that reaches 1 is not yet the finish";
        EXPECT_EQ(a.rec->completes, 0);
        Frames(1);
        EXPECT_FALSE(a.anim->IsPlaying());
        ExpectValues(a.rec->values, c.values);
        EXPECT_EQ(a.rec->starts, 1);
        EXPECT_EQ(a.rec->completes, 1);
        Frames(3);
        EXPECT_EQ(a.rec->values.size(), c.values.size());
    }
}

TEST_F(MovtTest, PlayAtPositionStartsPartWay) {
    auto a = Make();
    a.anim->PlayAtPosition(0.5f);
    Frames(3);
    ExpectValues(a.rec->values, {0.75f, 1.0f, 1.0f});
}

// The value handed over at play positions 0, 0.25, 0.5 and 1 by direction and mirroring, on
// an easing curve and on a lopsided one (0 -> 0.8 at half time -> 1) that tells them apart.
TEST_F(MovtTest, GetValueRunsTheCurveBackwardsAndMirrorsIt) {
    const AnimationCurve easeInOut = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Each key gives time, value and the slopes before and after it. The slopes equal those of the
    // straight lines, 0.8 / 0.5 = 1.6 and 0.2 / 0.5 = 0.4, so the curve is two straight pieces and
    // reads 0.9 at 0.75.
    const AnimationCurve lopsided({{0, 0, 1.6f, 1.6f}, {0.5f, 0.8f, 1.6f, 0.4f}, {1, 1, 0.4f, 0.4f}});
    struct Case {
        const char* what;
        const AnimationCurve* curve;
        bool reverse;
        bool reflect;
        float at[4];  // expected at t = 0, 0.25, 0.5, 1
    };
    // A reverse play reads curve(1 - t), and mirroring turns that into 1 - curve(1 - t). On the
    // lopsided curve at t = 0.25 this gives curve(0.75) = 0.9, or 0.1 mirrored. The easing curve
    // gives 3 * 0.0625 - 2 * 0.015625 = 0.15625 at 0.25.
    const Case cases[] = {
        {"ease forward", &easeInOut, false, false, {0, 0.15625f, 0.5f, 1}},
        {"ease reverse", &easeInOut, true, false, {1, 0.84375f, 0.5f, 0}},
        {"lopsided forward", &lopsided, false, false, {0, 0.4f, 0.8f, 1}},
        {"lopsided forward, mirroring only affects reverse", &lopsided, false, true, {0, 0.4f, 0.8f, 1}},
        {"lopsided reverse", &lopsided, true, false, {1, 0.9f, 0.8f, 0}},
        {"lopsided reverse mirrored", &lopsided, true, true, {0, 0.1f, 0.2f, 1}},
    };
    const float ts[4] = {0, 0.25f, 0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = Make();
        a.anim->animCurve = *c.curve;
        a.anim->refletAnimation = c.reflect;
        if (c.reverse) a.anim->PlayReverse();
        else a.anim->Play();
        // GetValue goes by the direction of the latest play, which outlives Stop, so the curve can
        // be read with no steps in between.
        a.anim->Stop();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.anim->GetValue(ts[i]), c.at[i], 1e-5) << "t = " << ts[i];
    }
}

TEST_F(MovtTest, AReversePlayAppliesTheCurveFromItsEndToItsStart) {
    auto a = Make();
    a.anim->PlayReverse();
    Frames(4);
    ExpectValues(a.rec->values, {0.75f, 0.5f, 0.25f, 0.0f, 0.0f});
    EXPECT_FALSE(a.anim->IsPlaying());
}

TEST_F(MovtTest, SetAnimPosHardWritesOnlyWhileIdle) {
    auto a = Make();
    // Position 0.4 on the linear default reads 1 - 0.4 = 0.6 while the direction is not forward,
    // and plain 0.4 once a forward play has run.
    a.anim->SetAnimPosHard(0.4f);
    ASSERT_EQ(a.rec->values.size(), 1u);
    EXPECT_NEAR(a.rec->values[0], 0.6f, 1e-6) << "before any play the direction is not forward";
    EXPECT_EQ(a.rec->inits, 0) << "it captures no start values";
    a.anim->Play();
    a.anim->SetAnimPosHard(0.4f);
    EXPECT_EQ(a.rec->values.size(), 2u);
    Frames(4);
    a.anim->SetAnimPosHard(0.4f);
    EXPECT_NEAR(Last(a.rec->values), 0.4f, 1e-6);
}

TEST_F(MovtTest, WaitTimeDelaysForwardPlaysOnly) {
    auto a = Make();
    a.anim->waitTime = 0.5f;
    a.anim->Play();
    // A 0.5 s wait is two frames of 0.25 s: the first passes without a step, the second ends the
    // wait and steps to 0.25.
    Frames(1);
    EXPECT_TRUE(a.rec->values.empty());
    EXPECT_EQ(a.rec->starts, 0) << "animations start after the delay";
    Frames(1);
    EXPECT_EQ(a.rec->starts, 1);
    ExpectValues(a.rec->values, {0.25f});
    Frames(4);
    a.rec->values.clear();
    // The wait is still set at 0.5, yet the reverse play steps inside the call.
    a.anim->PlayReverse();
    ExpectValues(a.rec->values, {0.75f});
}

TEST_F(MovtTest, AnExplicitDelayHoldsEitherDirectionOnceThenClears) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        auto a = Make();
        if (reverse) a.anim->PlayReverse(0.5f);
        else a.anim->Play(0.5f);
        Frames(1);
        EXPECT_TRUE(a.rec->values.empty());
        // The second frame ends the delay and takes the first step, three more reach the end and
        // one finishes, which uses up all five.
        Frames(5);
        EXPECT_FALSE(a.anim->IsPlaying());
        a.rec->values.clear();
        if (reverse) a.anim->PlayReverse();
        else a.anim->Play();
        EXPECT_EQ(a.rec->values.size(), 1u) << "the override is gone after the delayed play";
    }
}

TEST_F(MovtTest, RepeatingPlayWrapsKeepingTheOvershootAndNeverFinishes) {
    engine().SetFixedFrameTime(0.3f);
    Frames(1);
    auto a = Make();
    a.anim->repeat = true;
    a.anim->animCurve = AnimationCurve::Linear(0, 0, 2, 2);  // show raw positions
    a.anim->Play();
    Frames(6);
    // 0.9 + 0.3 = 1.2 wraps to 0.2 and 0.8 + 0.3 = 1.1 wraps to 0.1. Each wrap counts as a
    // completion, while the start is counted once.
    ExpectValues(a.rec->values, {0.3f, 0.6f, 0.9f, 0.2f, 0.5f, 0.8f, 0.1f});
    EXPECT_EQ(a.rec->completes, 2);
    Frames(50);
    EXPECT_TRUE(a.anim->IsPlaying());
    EXPECT_EQ(a.rec->starts, 1);
}

TEST_F(MovtTest, EventFiresOncePerPass) {
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeating" : "single");
        auto a = Make();
        a.anim->repeat = repeat;
        auto* ev = a.object->AddComponent<MOVT_Event>();
        // Showing the object has already filled the list, so a component added later has to be
        // entered by hand.
        a.anim->animations.emplace_back(ev);
        ev->eventPos = 0.5f;
        int fired = 0;
        ev->evnt.AddListener([&] { ++fired; });
        a.anim->Play();
        // Counting the one in Play there are twelve steps of 0.25 when repeating, and steps 3, 7
        // and 11 are the ones that first rise above 0.5.
        Frames(repeat ? 11 : 6);  // three passes when repeating
        EXPECT_EQ(fired, repeat ? 3 : 1);
        if (!repeat) {
            a.anim->Play();
            Frames(5);
            EXPECT_EQ(fired, 2) << "a finished pass re-arms the event";
        }
    }
}

TEST_F(MovtTest, EventAtExactlyItsPositionDoesNotFire) {
    auto a = Make();
    auto* ev = a.object->AddComponent<MOVT_Event>();
    a.anim->animations = {Handle<MOVT_Animation>(ev)};
    ev->eventPos = 0.5f;
    int fired = 0;
    ev->evnt.AddListener([&] { ++fired; });
    a.anim->Play();
    // The comparison is strict, so 0.5 does not count as past 0.5, and steps of 0.25 are exact in
    // binary, so no rounding blurs it. The step to 0.75 fires.
    Frames(1);  // 0.25, 0.5
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(MovtTest, EventBoolReportsCrossingsEachWay) {
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        auto a = Make();
        auto* ev = a.object->AddComponent<MOVT_EventBool>();
        a.anim->animations = {Handle<MOVT_Animation>(ev)};
        ev->eventPos = 0.5f;
        ev->invert = invert;
        std::vector<bool> reports;
        ev->evnt.AddListener([&](bool s) { reports.push_back(s); });
        a.anim->Play();
        Frames(5);
        ASSERT_EQ(reports.size(), 1u) << "once past 0.5, not again at the finish";
        EXPECT_EQ(reports[0], !invert);
        a.anim->PlayReverse();  // values 0.75, 0.5 (reports), 0.25, 0, 0
        // The first reverse value, 0.75, is still past 0.5 as last reported, so nothing new is
        // sent.
        EXPECT_EQ(reports.size(), 1u);
        Frames(1);
        ASSERT_EQ(reports.size(), 2u) << "falling to 0.5 counts as not past it";
        EXPECT_EQ(reports[1], invert);
        Frames(4);
        EXPECT_EQ(reports.size(), 2u);
    }
}

TEST_F(MovtTest, CallbackReverseChainsAndHidesOnlyAfterTheWayBack) {
    auto a = Make("Banner");
    auto next = Make("Follower");
    a.anim->callbackReverse = true;
    a.anim->reverseCallbackTime = 0.5f;
    a.anim->deactivateOnEnd = true;
    a.anim->activateOnEnd = {Handle<MOVT_Animator>(next.anim)};
    a.anim->Play();
    Frames(4);  // forward done
    EXPECT_FALSE(a.anim->IsPlaying());
    EXPECT_TRUE(a.object->ActiveSelf());
    EXPECT_TRUE(next.rec->values.empty());
    Frames(2);  // the 0.5 s pause, then the reverse play starts
    EXPECT_TRUE(a.anim->IsPlaying());
    EXPECT_EQ(a.anim->Direction(), -1);
    // The way back began with 0.75, so three frames bring 0.5, 0.25 and 0; the finishing step
    // after them hides the object and starts the follower.
    Frames(3);
    EXPECT_TRUE(a.object->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(a.object->ActiveSelf());
    EXPECT_TRUE(next.anim->IsPlaying());
    EXPECT_EQ(next.anim->Direction(), 1);
    EXPECT_NEAR(Last(a.rec->values), 0.0f, 1e-6);
    Frames(10);
    EXPECT_FALSE(a.object->ActiveSelf()) << "no further automatic plays";
}

TEST_F(MovtTest, DeactivateOnReverseOnlyKeepsForwardPlaysShown) {
    auto a = Make();
    a.anim->deactivateOnEnd = true;
    a.anim->deactivateOnReverseOnly = true;
    a.anim->Play();
    Frames(5);
    EXPECT_TRUE(a.object->ActiveSelf());
    a.anim->PlayReverse();
    Frames(5);
    EXPECT_FALSE(a.object->ActiveSelf());
}

TEST_F(MovtTest, HiddenAnimatorIgnoresReverseAndPlaysOnceWhenShownByPlay) {
    auto a = Make("Popup", false);
    a.anim->playOnEnable = true;
    a.anim->PlayReverse();
    EXPECT_FALSE(a.object->ActiveSelf());
    EXPECT_FALSE(a.anim->IsPlaying());
    Frames(2);
    EXPECT_TRUE(a.rec->values.empty());

    // Play shows the object first, and with playOnEnable set that alone could start a play; one
    // start and five values are those of a single play.
    a.anim->Play();
    EXPECT_TRUE(a.object->ActiveSelf());
    Frames(5);
    EXPECT_EQ(a.rec->starts, 1) << "showing it must not start a second play";
    EXPECT_EQ(a.rec->values.size(), 5u);
}

TEST_F(MovtTest, PlayOnEnableStartsWhenShownAndHidingEndsThePlay) {
    auto a = Make("Popup", false);
    a.anim->playOnEnable = true;
    a.object->SetActive(true);
    EXPECT_TRUE(a.anim->IsPlaying());
    Frames(1);
    a.object->SetActive(false);
    EXPECT_FALSE(a.anim->IsPlaying());
    std::size_t n = a.rec->values.size();
    Frames(3);
    EXPECT_EQ(a.rec->values.size(), n);
    a.object->SetActive(true);
    Frames(4);
    EXPECT_EQ(a.rec->starts, 2);
    EXPECT_NEAR(Last(a.rec->values), 1.0f, 1e-6);
}

TEST_F(MovtTest, EmptyAnimationListTakesEveryAnimationOnTheObject) {
    GameObject* o = GameObject::Create("Sign");
    o->SetActive(false);
    auto* r1 = o->AddComponent<Recorder>();
    auto* anim = o->AddComponent<MOVT_Animator>();
    auto* r2 = o->AddComponent<Recorder>();
    anim->playOnEnable = false;
    o->SetActive(true);
    ASSERT_EQ(anim->animations.size(), 2u);
    anim->Play();
    EXPECT_EQ(r1->values.size(), 1u);
    EXPECT_EQ(r2->values.size(), 1u);
}

TEST_F(MovtTest, TwoPlaysOfOneAnimatorBothAdvance) {
    auto a = Make();
    a.anim->Play();
    Frames(1);
    a.anim->Play();
    Frames(1);
    // Each play keeps its own position. The last frame steps the older one to 0.75 and then the
    // newer one to 0.5.
    ExpectValues(a.rec->values, {0.25f, 0.5f, 0.25f, 0.75f, 0.5f});
}

TEST_F(MovtTest, TimeScaleZeroHoldsScaledPlaysButNotUnscaledOnes) {
    auto scaled = Make("Hud");
    auto unscaled = Make("PauseMenu");
    unscaled.anim->unscaledTime = true;
    unscaled.anim->waitTime = 0.5f;
    Time::SetTimeScale(0);
    // This frame makes the zero scale part of the frame time that Play reads, so the scaled play's
    // first step is by 0.
    Frames(1);
    scaled.anim->Play();
    unscaled.anim->Play();
    Frames(8);
    EXPECT_TRUE(scaled.anim->IsPlaying());
    for (float v : scaled.rec->values) EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(unscaled.anim->IsPlaying()) << "real-time waits and steps go on while paused";
    EXPECT_NEAR(Last(unscaled.rec->values), 1.0f, 1e-6);
    Time::SetTimeScale(1);
    Frames(5);
    EXPECT_FALSE(scaled.anim->IsPlaying());
}

TEST_F(MovtTest, ButtonTakesNoPressesWhilePlayingAndStopLeavesItSo) {
    auto a = Make("PlayButton");
    auto* button = a.object->AddComponent<Button>();
    a.anim->Play();
    EXPECT_FALSE(button->interactable);
    Frames(5);
    EXPECT_TRUE(button->interactable);

    a.anim->Play();
    Frames(1);
    a.anim->Stop();
    Frames(5);
    // Stop ends the stepping only: the play still counts as running, the button stays locked and
    // no completion is added. A new play run to its end releases both.
    EXPECT_TRUE(a.anim->IsPlaying());
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(a.rec->completes, 1);
    a.anim->Play();
    Frames(5);
    EXPECT_FALSE(a.anim->IsPlaying());
    EXPECT_TRUE(button->interactable);
}

TEST_F(MovtTest, FixedUpdatePlaysAdvanceByPhysicsSteps) {
    engine().SetFixedFrameTime(0.1f);
    Frames(1);
    auto a = Make();
    a.anim->fixedUpdate = true;
    a.anim->Play();  // first step at once, by the frame's time
    Frames(1);       // five physics steps of 0.02 s
    ExpectValues(a.rec->values, {0.1f, 0.12f, 0.14f, 0.16f, 0.18f, 0.2f});
}

TEST_F(MovtTest, ZeroLengthPlaysFinishInstead) {
    auto a = Make();
    a.anim->animationLength = 0;
    a.anim->Play();
    Frames(1);
    EXPECT_FALSE(a.anim->IsPlaying());
    // With no length to take a fraction of, the first step lands straight on 1 and the next frame
    // repeats it as the finish.
    ExpectValues(a.rec->values, {1.0f, 1.0f});
}

}  // namespace
}  // namespace hh::test
