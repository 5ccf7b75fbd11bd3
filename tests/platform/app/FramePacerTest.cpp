#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/FramePacer.h"

namespace hh::test {
namespace {

struct SleepCase {
    const char* what;
    double now, frameStart, period;
    double sleep, nextStart;
};

// Makes a failing case print its sentence instead of the raw bytes of the struct.
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.what; }

class FrameSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(FrameSleep, SleepsOutTheRestOfTheFrameAndMovesTheSchedule) {
    const SleepCase& c = GetParam();
    const PaceStep s = NextFrameSleep(c.now, c.frameStart, c.period);
    EXPECT_NEAR(s.sleep, c.sleep, 1e-12);
    EXPECT_NEAR(s.frameStart, c.nextStart, 1e-12);
}

constexpr double kP = 1.0 / 60;

// Times are in seconds. In the first case the deadline is 10.0 + 1/60 = 10.01667; at 10.004 that
// leaves 0.01267 to sleep, and the deadline becomes the next start. In the late case 10.05 is
// already past it, so the next start is now itself and the following frames do not rush to catch
// up.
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
    // A rate of 0 means no limit. Only the display setting is raised under vsync, 60 to 66, so
    // that the two waits do not compete; an explicit 240 stays 240 even on a 60 Hz display with
    // vsync on.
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

// A display drawing at `hz` with a little jitter on every draw, for `seconds`: the game frames
// each draw runs, in order.
std::vector<int> FramesPerDraw(GameClock& clock, double hz, double seconds, double jitter) {
    std::vector<int> out;
    const int draws = static_cast<int>(seconds * hz + 0.5);
    for (int i = 0; i < draws; ++i) {
        // An even spread of late and early draws that averages out at the rate.
        const double wobble = jitter * ((i % 7) - 3) / 3.0;
        out.push_back(clock.Advance(1.0 / hz + wobble));
    }
    return out;
}

struct DisplayCase {
    double hz;
    // Every draw after the first few runs between these many game frames.
    int least, most;
};

// Ten seconds of game time pass in ten seconds whatever the display does, and each draw runs
// what it owes: two at 30 Hz, one at 60 (jitter or not), none or one at 144.
TEST(GameClock, RunsSixtyGameFramesASecondAtAnyDisplayRate) {
    const DisplayCase cases[] = {{30, 2, 2}, {60, 1, 1}, {144, 0, 1}, {20, 3, 3}, {240, 0, 1}};
    for (const DisplayCase& c : cases) {
        for (double jitter : {0.0, 0.0008}) {
            SCOPED_TRACE(std::to_string(c.hz) + " Hz, jitter " + std::to_string(jitter));
            GameClock clock;
            const std::vector<int> per = FramesPerDraw(clock, c.hz, 10, jitter);
            int total = 0;
            for (std::size_t i = 0; i < per.size(); ++i) {
                total += per[i];
                if (i >= 3) {
                    EXPECT_GE(per[i], c.least) << "draw " << i;
                    EXPECT_LE(per[i], c.most) << "draw " << i;
                }
            }
            EXPECT_NEAR(total, 600, 1);
            EXPECT_EQ(clock.Dropped(), 0);
            EXPECT_GE(clock.Alpha(), 0.0f);
            EXPECT_LE(clock.Alpha(), 1.0f);
        }
    }
}

TEST(GameClock, TheDrawsShareOfTheWayGrowsBetweenTwoGameFrames) {
    GameClock clock;
    ASSERT_EQ(clock.Advance(1.0 / 60), 1);
    EXPECT_NEAR(clock.Alpha(), 0.0f, 1e-6f);
    // Three draws at 240 Hz fall a quarter, a half and three quarters of the way.
    for (float want : {0.25f, 0.5f, 0.75f}) {
        EXPECT_EQ(clock.Advance(1.0 / 240), 0);
        EXPECT_NEAR(clock.Alpha(), want, 1e-4f);
    }
    EXPECT_EQ(clock.Advance(1.0 / 240), 1);
}

// A slow draw catches up at most four game frames and drops the rest; a stall runs one frame and
// drops the lot; neither makes a later draw run more than it owes.
TEST(GameClock, CatchingUpIsCappedAndAStallDropsTheBacklog) {
    GameClock slow;
    EXPECT_EQ(slow.Advance(0.1), GameClock::kMaxFramesPerDraw);  // six owed
    EXPECT_EQ(slow.Dropped(), 2);
    EXPECT_LT(slow.Alpha(), 1.0f);
    EXPECT_EQ(slow.Advance(1.0 / 60), 1);

    GameClock stalled;
    EXPECT_EQ(stalled.Advance(1.0 / 60), 1);
    EXPECT_EQ(stalled.Advance(2.0), 1);
    EXPECT_EQ(stalled.Dropped(), 119);
    EXPECT_EQ(stalled.Advance(1.0 / 60), 1);
    EXPECT_EQ(stalled.Advance(1.0 / 60), 1);

    GameClock odd;
    EXPECT_EQ(odd.Advance(-1), 0) << "a clock that went back owes nothing";
    EXPECT_EQ(odd.Advance(std::nan("")), 0);
}

// Frames the clock gave that had to wait (an online match's inputs had not come) are owed again
// at the next draw, but never more than a draw's worth.
TEST(GameClock, FramesThatWaitedAreOwedAgainUpToADrawsWorth) {
    GameClock clock;
    EXPECT_EQ(clock.Advance(2.0 / 60), 2);
    clock.Unrun(2);
    EXPECT_EQ(clock.Advance(0), 2);
    clock.Unrun(100);
    EXPECT_EQ(clock.Advance(0), GameClock::kMaxFramesPerDraw);
    EXPECT_EQ(clock.Advance(0), 0);
    clock.Unrun(-3);
    EXPECT_EQ(clock.Advance(0), 0);
}

// A slower game speed: ten real seconds run 450 game frames at 75 % and 540 at 90 %, at any
// display rate, each draw a whole number of them; a stall is still judged on the wall clock.
TEST(GameClock, AtSlowerGameSpeedsRunsThatShareOfSixtyFramesASecond) {
    struct SpeedCase {
        double speed, hz;
        int total, least, most;
    };
    const SpeedCase cases[] = {{0.75, 60, 450, 0, 1}, {0.75, 30, 450, 1, 2}, {0.75, 144, 450, 0, 1},
                               {0.9, 60, 540, 0, 1},  {0.9, 120, 540, 0, 1}, {1.0, 60, 600, 1, 1}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " at " + std::to_string(c.hz) + " Hz");
        GameClock clock;
        clock.SetSpeed(c.speed);
        const std::vector<int> per = FramesPerDraw(clock, c.hz, 10, 0.0005);
        int total = 0;
        for (std::size_t i = 0; i < per.size(); ++i) {
            total += per[i];
            if (i >= 3) {
                EXPECT_GE(per[i], c.least) << "draw " << i;
                EXPECT_LE(per[i], c.most) << "draw " << i;
            }
        }
        EXPECT_NEAR(total, c.total, 1);
        EXPECT_EQ(clock.Dropped(), 0);
    }
    GameClock stalled;
    stalled.SetSpeed(0.75);
    EXPECT_EQ(stalled.Advance(0.3), 1) << "0.3 s is a stall however slow the game";
    // Speeds the setting cannot hold read as full speed.
    for (double bad : {0.0, -0.5, 1.5, std::nan("")}) {
        GameClock c;
        c.SetSpeed(bad);
        EXPECT_EQ(c.Speed(), 1.0) << bad;
    }
}

}  // namespace
}  // namespace hh::test
