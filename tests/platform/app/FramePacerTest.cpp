#include <gtest/gtest.h>

#include "platform/app/FramePacer.h"

namespace hh::test {
namespace {

struct SleepCase {
    const char* what;
    double now, frameStart, period;
    double sleep, nextStart;
};

void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.what; }

class FrameSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(FrameSleep, SleepsOutTheRestOfTheFrameAndMovesTheSchedule) {
    const SleepCase& c = GetParam();
    const PaceStep s = NextFrameSleep(c.now, c.frameStart, c.period);
    EXPECT_NEAR(s.sleep, c.sleep, 1e-12);
    EXPECT_NEAR(s.frameStart, c.nextStart, 1e-12);
}

constexpr double kP = 1.0 / 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSleep,
    ::testing::Values(
        SleepCase{"a quick frame sleeps the rest of its period", 10.004, 10.0, kP, kP - 0.004, 10.0 + kP},
        SleepCase{"a frame that took no time sleeps a whole period", 10.0, 10.0, kP, kP, 10.0 + kP},
        // The deadline is the previous start plus a period, not now plus the remainder, so the
        // time spent outside the pacer (sleep overshoot included) does not add up.
        SleepCase{"overshoot of the last sleep is taken off", 10.0 + kP + 0.001, 10.0 + kP, kP, kP - 0.001,
                  10.0 + 2 * kP},
        SleepCase{"a frame exactly on time does not sleep", 10.0 + kP, 10.0, kP, 0, 10.0 + kP},
        SleepCase{"a late frame does not sleep and restarts the schedule", 10.05, 10.0, kP, 0, 10.05},
        SleepCase{"a clock that jumped back does not sleep for long", 5.0, 10.0, kP, 0, 5.0},
        SleepCase{"no limit never sleeps", 10.001, 10.0, 0, 0, 10.001},
        SleepCase{"a nonsense period never sleeps", 10.001, 10.0, -1, 0, 10.001},
        SleepCase{"30 frames a second", 10.010, 10.0, 1.0 / 30, 1.0 / 30 - 0.010, 10.0 + 1.0 / 30}));

struct RateCase {
    int setting, displayHz;
    bool vsync;
    double rate;
};

TEST(FrameLimitRate, FollowsTheDisplayUnlessSetAndSitsAboveVsync) {
    const RateCase cases[] = {
        {kFrameLimitDisplay, 60, false, 60},    {kFrameLimitDisplay, 144, false, 144},
        {kFrameLimitDisplay, 0, false, 60},     // refresh rate unknown
        {kFrameLimitDisplay, 60, true, 66},     // vsync waits; the limit only backs it up
        {0, 60, false, 0},   {0, 60, true, 0},  // off
        {30, 144, false, 30}, {240, 60, true, 240},
        {5, 60, false, 60},  // out of range behaves as the display setting
    };
    for (const RateCase& c : cases)
        EXPECT_NEAR(FrameLimitRate(c.setting, c.displayHz, c.vsync), c.rate, 1e-9)
            << "setting " << c.setting << ", display " << c.displayHz << " Hz, vsync " << c.vsync;
}

}  // namespace
}  // namespace hh::test
