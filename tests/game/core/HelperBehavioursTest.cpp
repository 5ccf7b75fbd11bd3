/*
 * Runs the deactivation and delayed-event behaviours over simulated frames and checks at what
 * moment each one acts. Each test makes its own object, starts a timer on it and steps the engine
 * on through Seconds, which counts 60 frames to the second. Interrupting the object in between, by
 * hiding or destroying it, shows what happens to a pending timer.
 */
#include "game/core/HelperBehaviours.h"

#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

class HelperTest : public EngineTest {
protected:
    // Adding 0.5 before the cast rounds to the nearest frame: 0.6 s gives 36 frames even if the
    // product lands just below 36.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(HelperTest, ReactivatingADeactivateObjRestartsItsCountdown) {
    GameObject* flash = GameObject::Create("MuzzleFlash");
    flash->AddComponent<DeactivateObj>()->deactivateTime = 1;
    Seconds(0.6f);
    flash->SetActive(false);
    flash->SetActive(true);
    Seconds(0.6f);  // 1.2 s after the first showing
    EXPECT_TRUE(flash->ActiveSelf());
    Seconds(0.5f);
    EXPECT_FALSE(flash->ActiveSelf());
    // Hidden early and left hidden: the pending countdown finds nothing to do.
    flash->SetActive(true);
    Seconds(0.2f);
    flash->SetActive(false);
    Seconds(1.0f);
    EXPECT_FALSE(flash->ActiveSelf());
}

TEST_F(HelperTest, EventDelayRunsOneTimerPerTrigger) {
    GameObject* o = GameObject::Create("Trap");
    auto* d = o->AddComponent<EventDelay>();
    d->delay = 0.5f;
    std::vector<float> fired;
    d->triggerEvent.AddListener([&] { fired.push_back(Time::GetTime()); });
    d->Trigger();
    Seconds(0.25f);
    d->Trigger();
    Seconds(0.2f);
    EXPECT_TRUE(fired.empty());
    // This reaches 1.05 s, past both timers: triggers at 0 and 0.25 s fire at 0.5 and 0.75 s.
    Seconds(0.6f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[0], 0.5f, 0.02f);
    EXPECT_NEAR(fired[1], 0.75f, 0.02f);
}

TEST_F(HelperTest, EventDelayDiesWithItsObject) {
    GameObject* o = GameObject::Create("Trap");
    auto* d = o->AddComponent<EventDelay>();
    d->delay = 0.5f;
    int fired = 0;
    d->triggerEvent.AddListener([&] { ++fired; });
    d->Trigger();
    Destroy(o);
    Seconds(1);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace hh::test
