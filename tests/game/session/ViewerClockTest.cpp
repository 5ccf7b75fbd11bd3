/*
 * Drives the replay viewer's clock by hand, with no display or simulation behind it, and checks
 * the frames it hands out. Tick only reports how many frames are due; the position moves when the
 * caller passes the new frame to SetFrame, which is why RunTicks feeds it back and other tests set
 * it directly. Seek, step and round calls likewise return a target and leave the position where it
 * was.
 */
#include "game/session/ViewerClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace hh {
namespace {

// Frames run over `ticks` ticks of the display's clock.
int RunTicks(ViewerClock& c, int ticks) {
    int run = 0;
    for (int i = 0; i < ticks; ++i) {
        const int due = c.Tick();
        run += due;
        // Tick limits what is due to the frames left before the end, so it needs the position kept
        // up to date here.
        c.SetFrame(c.Frame() + static_cast<std::uint32_t>(due));
    }
    return run;
}

TEST(ViewerClockTest, EverySpeedRunsItsShareOfFramesPerTick) {
    struct Case {
        int slower, faster;
        double speed;
        int framesIn240Ticks;
    };
    // Stepping down from normal speed twice reaches a quarter; up twice, four times.
    const Case cases[] = {{2, 0, 0.25, 60}, {1, 0, 0.5, 120}, {0, 0, 1, 240}, {0, 1, 2, 480}, {0, 2, 4, 960}};
    for (const Case& k : cases) {
        // A fresh clock for each case starts at normal speed, and 100000 frames leave room for the
        // longest run of 960 without reaching the end.
        ViewerClock c(100000, {0});
        for (int i = 0; i < k.slower; ++i) EXPECT_TRUE(c.Slower());
        for (int i = 0; i < k.faster; ++i) EXPECT_TRUE(c.Faster());
        EXPECT_DOUBLE_EQ(c.Speed(), k.speed);
        EXPECT_EQ(RunTicks(c, 240), k.framesIn240Ticks) << "at " << k.speed << "x";
    }
    ViewerClock c(100, {0});
    // Two steps already reach a quarter, so the other two are refused as well; from there four
    // steps up reach four times, and the loop of eight overshoots in the same way.
    for (int i = 0; i < 4; ++i) c.Slower();
    EXPECT_FALSE(c.Slower()) << "a quarter is the slowest";
    for (int i = 0; i < 8; ++i) c.Faster();
    EXPECT_FALSE(c.Faster()) << "four times is the fastest";
}

TEST(ViewerClockTest, SlowMotionDrawsBetweenFramesAndPauseHoldsTheFrame) {
    ViewerClock c(1000, {0});
    c.Slower();
    c.Slower();
    // A quarter: one frame every fourth tick, and the draws move a quarter of the way each tick.
    std::vector<int> dues;
    std::vector<float> alphas;
    for (int i = 0; i < 8; ++i) {
        dues.push_back(c.Tick());
        alphas.push_back(c.Alpha(0));
    }
    // The share carried over grows 0.25, 0.5, 0.75 and then makes a whole frame, leaving 0; the
    // alphas below are that remainder.
    EXPECT_EQ(dues, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(alphas[0], 0.25f);
    EXPECT_FLOAT_EQ(alphas[2], 0.75f);
    EXPECT_FLOAT_EQ(alphas[3], 0.0f);
    c.SetPaused(true);
    EXPECT_EQ(RunTicks(c, 100), 0);
    EXPECT_FLOAT_EQ(c.Alpha(0.5f), 1.0f) << "a paused draw shows the frame it stands on";
}

TEST(ViewerClockTest, ThePlayStopsAtTheEnd) {
    ViewerClock c(10, {0});
    c.Faster();
    c.Faster();
    EXPECT_EQ(RunTicks(c, 2), 8);
    EXPECT_EQ(c.Tick(), 2) << "four frames are due, two remain";
    // Tick was called directly, so the two frames it gave must be reported by hand before the
    // clock counts as ended.
    c.SetFrame(10);
    EXPECT_TRUE(c.AtEnd());
    EXPECT_EQ(c.Tick(), 0);
}

TEST(ViewerClockTest, SeekAndStepTargetsStayInsideTheReplay) {
    ViewerClock c(7200, {0, 3000, 6000});
    c.SetFrame(100);
    // Seeks are in seconds at 60 frames each: 100 + 300 is 400, while 100 - 300 must stop at 0 and
    // not wrap round as an unsigned frame.
    EXPECT_EQ(c.SeekBy(5), 400u);
    EXPECT_EQ(c.SeekBy(-5), 0u) << "before the start is the start";
    EXPECT_EQ(c.StepForward(), 101u);
    EXPECT_EQ(c.StepBack(), 99u);
    c.SetFrame(7100);
    EXPECT_EQ(c.SeekBy(5), 7200u) << "past the end is the end";
    c.SetFrame(0);
    EXPECT_EQ(c.StepBack(), 0u);
    c.SetFrame(7200);
    EXPECT_EQ(c.StepForward(), 7200u);
}

TEST(ViewerClockTest, RoundJumps) {
    // The starts come unsorted, with 6000 twice and 12000 past the end of 9000; 0, 3000 and 6000
    // remain.
    ViewerClock c(9000, {3000, 0, 6000, 6000, 12000});
    EXPECT_EQ(c.Rounds(), 3u) << "sorted, once each, none past the end";
    struct Case {
        std::uint32_t at;
        std::size_t round;
        std::uint32_t previous, next;
    };
    const Case cases[] = {
        {0, 0, 0, 3000},        {2999, 0, 0, 3000},
        {3000, 1, 0, 6000},     // right at a round's start, "previous" is the round before
        {3060, 1, 0, 6000},     // within the grace second, still the round before
        {3061, 1, 3000, 6000},  // later: back to this round's start
        {8000, 2, 6000, 9000},  // the last round's "next" is the end
    };
    for (const Case& k : cases) {
        c.SetFrame(k.at);
        EXPECT_EQ(c.RoundAt(k.at), k.round) << k.at;
        EXPECT_EQ(c.PreviousRoundStart(), k.previous) << k.at;
        EXPECT_EQ(c.NextRoundStart(), k.next) << k.at;
    }
    EXPECT_EQ(c.RoundStart(1), 3000u);
    EXPECT_EQ(c.RoundStart(7), 6000u) << "a round that is not there is the last";
    // With no starts given, the whole replay counts as one round from frame 0.
    ViewerClock lost(500, {});
    EXPECT_EQ(lost.Rounds(), 1u);
    EXPECT_EQ(lost.RoundStart(0), 0u);
}

TEST(ViewerClockTest, ScrubBarMapsBothWays) {
    ViewerClock c(7200, {0});
    EXPECT_DOUBLE_EQ(c.BarFraction(0), 0.0);
    EXPECT_DOUBLE_EQ(c.BarFraction(3600), 0.5);
    EXPECT_DOUBLE_EQ(c.BarFraction(9000), 1.0);
    EXPECT_EQ(c.FrameAtBar(0.5), 3600u);
    EXPECT_EQ(c.FrameAtBar(-0.2), 0u);
    EXPECT_EQ(c.FrameAtBar(1.7), 7200u);
    // A fraction multiplied back can fall just short of the whole frame, so the way back must not
    // lose one.
    for (std::uint32_t f : {0u, 1u, 59u, 3599u, 7199u, 7200u}) EXPECT_EQ(c.FrameAtBar(c.BarFraction(f)), f);
    // A replay of no length has nothing to divide by; both directions give 0.
    ViewerClock empty(0, {0});
    EXPECT_DOUBLE_EQ(empty.BarFraction(0), 0.0);
    EXPECT_EQ(empty.FrameAtBar(0.5), 0u);
}

TEST(ViewerClockTest, EffectsAreMutedOnlyAtTheExtremes) {
    ViewerClock c(100, {0});
    EXPECT_TRUE(c.EffectsAudible());
    c.Slower();
    EXPECT_TRUE(c.EffectsAudible()) << "half speed";
    c.Slower();
    EXPECT_FALSE(c.EffectsAudible()) << "a quarter";
    // Three steps up from a quarter pass half and normal speed and end at twice.
    for (int i = 0; i < 3; ++i) c.Faster();
    EXPECT_TRUE(c.EffectsAudible()) << "twice";
    c.Faster();
    EXPECT_FALSE(c.EffectsAudible()) << "four times";
}

TEST(ViewerClockTest, FormatsMinutesAndSeconds) {
    EXPECT_EQ(ViewerClock::FormatTime(0), "0:00");
    // 83 seconds and 59 frames: the unfinished second is dropped, not rounded up to 1:24.
    EXPECT_EQ(ViewerClock::FormatTime(83 * 60 + 59), "1:23");
    EXPECT_EQ(ViewerClock::FormatTime(600 * 60), "10:00");
}

}  // namespace
}  // namespace hh
