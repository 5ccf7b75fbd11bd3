/*
 * Drives coroutines, delayed calls and physics steps through whole frames of 1/60 s and checks
 * when each one resumes. Seq supplies small coroutines that append labels to a log, so the order
 * of the labels is the order of execution. The fixture creates a fresh Seq per test, and the tests
 * then change the time scale, deactivate or destroy its object. Timings are counted in frames,
 * often with a few spare ones to absorb rounding.
 */
#include <string>
#include <vector>

#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

struct Seq : Component {
    std::vector<std::string> log;
    Task WaitScaled(float s) {
        co_await WaitForSeconds(s);
        log.push_back("scaled");
    }
    Task WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
    }
    Task Child() {
        log.push_back("child-start");
        co_await NextFrame();
        log.push_back("child-end");
    }
    Task Parent() {
        log.push_back("parent-start");
        // Awaiting a Task runs the child in place and resumes here once it ends, without waiting
        // for a further frame.
        co_await Child();
        log.push_back("parent-end");
    }
    Task Starter() {
        // Starting a sequence from inside another one.
        StartCoroutine(WaitScaled(0.1f));
        co_await WaitForFixedUpdate();
        log.push_back("fixed");
    }
    Task Thrower() {
        // Waiting first moves the throw out of StartCoroutine and into a later frame.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Task Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

class Scheduler : public EngineTest {
protected:
    // Owned by its GameObject, so it dangles once that object is destroyed; tests must not read it
    // after the destruction has taken effect.
    Seq* seq = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        seq = GameObject::Create("seq")->AddComponent<Seq>();
    }
};

TEST_F(Scheduler, ScaledWaitHoldsAtTimeScaleZeroWhileRealTimeWaitRuns) {
    Time::SetTimeScale(0);
    seq->StartCoroutine(seq->WaitScaled(0.5f));
    seq->StartCoroutine(seq->WaitReal(0.5f));
    // Sixty frames are one real second, enough for the real wait of 0.5 s, while scaled time
    // stands still. The scaled wait then needs 30 frames at normal speed, plus one spare.
    Frames(60);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    Frames(31);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real", "scaled"}));
}

// After a spell at time scale 0, a scaled wait, a delayed call and a delayed destroy started
// then take their own length of scaled time (at half speed: 0.25 s takes 30 frames of 1/60 s),
// while a real-time wait started during the pause counts real seconds through the change.
TEST_F(Scheduler, AfterAPauseNewTimersTakeTheirOwnLength) {
    Frames(10);
    Time::SetTimeScale(0);
    Frames(5);
    seq->StartCoroutine(seq->WaitReal(0.5f));  // due 30 frames from here
    Frames(20);
    ASSERT_TRUE(seq->log.empty());

    Time::SetTimeScale(0.5f);
    int invoked = 0;
    seq->Invoke("Respawn", 0.25f, [&] { ++invoked; });
    seq->StartCoroutine(seq->WaitScaled(0.25f));
    GameObject* blood = GameObject::Create("Blood");
    Handle<GameObject> bloodHandle(blood);
    engine().Destroy(blood, 0.25f);

    // The real wait has used 20 frames of pause and now 9 more, 29 of its 30; the next frame
    // releases it.
    Frames(9);
    EXPECT_TRUE(seq->log.empty());
    Frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real"})) << "real seconds, whatever the scale did";
    // Now 29 frames at half speed, about 0.242 s of scaled time, so the three 0.25 s timers must
    // all still be pending. The 30th frame reaches 0.25 s and fires them together.
    Frames(19);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(invoked, 0);
    EXPECT_TRUE(bloodHandle);
    Frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real", "scaled"}));
    EXPECT_EQ(invoked, 1);
    EXPECT_FALSE(bloodHandle);
}

TEST_F(Scheduler, RunsSynchronouslyToFirstWaitAndNestsSequences) {
    seq->StartCoroutine(seq->Parent());
    // Both labels are present before a frame has run, because starting a sequence executes it up
    // to its first wait.
    EXPECT_EQ(seq->log, (std::vector<std::string>{"parent-start", "child-start"}));
    Frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
    EXPECT_EQ(engine().RunningRoutineCount(seq), 0u);
}

// The inner sequence is added while the scheduler is still starting the outer one, so adding must
// not disturb the entry in progress. A physics step comes due well before 0.1 s, hence "fixed"
// first.
TEST_F(Scheduler, StartingFromInsideAnotherSequenceIsSafe) {
    seq->StartCoroutine(seq->Starter());
    Frames(10);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"fixed", "scaled"}));
}

TEST_F(Scheduler, DeactivationAndDestructionEndSequences) {
    seq->StartCoroutine(seq->Forever());
    Frames(2);
    size_t ticks = seq->log.size();
    seq->GetGameObject()->SetActive(false);
    Frames(3);
    EXPECT_EQ(seq->log.size(), ticks);
    EXPECT_EQ(engine().RunningRoutineCount(seq), 0u);
    // Reactivation does not revive the ended sequence, so a new one is started to have something
    // running when the object is destroyed.
    seq->GetGameObject()->SetActive(true);
    seq->StartCoroutine(seq->Forever());
    Destroy(seq->GetGameObject());
    Frames(3);  // must not touch the freed component
}

TEST_F(Scheduler, StopOneLeavesOthers) {
    RoutineId a = seq->StartCoroutine(seq->WaitScaled(0.1f));
    seq->StartCoroutine(seq->WaitReal(0.1f));
    seq->StopCoroutine(a);
    // Ten frames exceed the six that either wait needs, so a missing "scaled" means stopped, not
    // late.
    Frames(10);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"real"}));
}

TEST_F(Scheduler, ExceptionsReachTheFrameLoop) {
    seq->StartCoroutine(seq->Thrower());
    EXPECT_THROW(Frames(1), std::runtime_error);
}

TEST_F(Scheduler, CancellingOneDelayedCallLeavesTheOthers) {
    std::vector<std::string> fired;
    seq->Invoke("Respawn", 0.5f, [&] { fired.push_back("Respawn"); });
    seq->Invoke("ShowEnd", 0.5f, [&] { fired.push_back("ShowEnd"); });
    seq->Invoke("EndLevel", 1.0f, [&] { fired.push_back("EndLevel"); });
    EXPECT_TRUE(seq->IsInvoking("Respawn"));
    seq->CancelInvoke("Respawn");
    EXPECT_FALSE(seq->IsInvoking("Respawn"));
    // Long enough for the 0.5 s calls but not for EndLevel at 1.0 s, which is still pending when
    // the CancelInvoke without a name clears it. The following 60 frames go past its due time.
    Frames(31);
    EXPECT_EQ(fired, (std::vector<std::string>{"ShowEnd"}));
    seq->CancelInvoke();
    Frames(60);
    EXPECT_EQ(fired, (std::vector<std::string>{"ShowEnd"}));
}

TEST_F(Scheduler, DelayedCallsStopWithTheirObjectAndHoldAtTimeScaleZero) {
    int fired = 0;
    seq->Invoke("x", 0.1f, [&] { ++fired; });
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(fired, 1);
    seq->InvokeRepeating("y", 0.0f, 0.1f, [&] { ++fired; });
    Destroy(seq->GetGameObject());
    Frames(30);
    // The count was 1, and one more is tolerated because a zero delay may let the first repeat run
    // before the destruction takes effect. Had the repeat outlived its object, half a second would
    // have added several.
    EXPECT_LE(fired, 2);
}

TEST_F(Scheduler, PhysicsStepsFollowTheAccumulatorAndTimeScale) {
    struct Counter : Component {
        int steps = 0;
        float dtSeen = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside a physics step DeltaTime reports the fixed step, not the frame's duration.
            dtSeen = Time::DeltaTime();
        }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Frames(60);
    // One second of frames holds 1 / 0.02 = 50 steps. Frames and steps do not line up, so leftover
    // time must carry over between frames.
    EXPECT_EQ(c->steps, 50);
    EXPECT_FLOAT_EQ(c->dtSeen, 0.02f);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(c->steps, 50);
}

}  // namespace
}  // namespace hh::test
