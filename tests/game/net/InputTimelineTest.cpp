/*
 * Checks the bookkeeping that decides when a lockstep frame can be played, and the small
 * calculations around it. Inputs are put in slot by slot and frame by frame, and a frame is
 * complete once no human slot is missing. Other tests cover a slot passing to the computer, the
 * input delay chosen for a link, and the text naming the players being waited for.
 */
#include <gtest/gtest.h>

#include "game/net/InputTimeline.h"
#include "game/net/NetSession.h"

namespace hh::test {
namespace {

constexpr PlayerInput In(std::uint8_t bits) { return PlayerInput{bits}; }

std::array<SlotAssignment, kNetSlots> TwoHumansOneComputer() {
    return {SlotAssignment{SlotKind::Human, 0, 0, 1}, SlotAssignment{SlotKind::Human, 1, 0, 2},
            SlotAssignment{SlotKind::Computer, 0, 0, 3}, SlotAssignment{}};
}

// With a delay of 3, frames 0 to 2 are complete from the start and frame 3 is the first to need
// input. CompleteUpTo is an exclusive bound: it reads 3 until both humans have given frame 3, then
// 4.
TEST(InputTimelineTest, DelayFramesAreEmptyAndFramesCompleteInTurn) {
    InputTimeline t;
    t.Reset(TwoHumansOneComputer(), 3);
    using Put = InputTimeline::Put;
    for (std::uint32_t f = 0; f < 3; ++f) EXPECT_TRUE(t.Complete(f)) << f;
    EXPECT_FALSE(t.Complete(3));
    EXPECT_EQ(t.Missing(3), (std::vector<int>{0, 1}));
    EXPECT_EQ(t.Set(0, 3, In(7)), Put::Added);
    EXPECT_EQ(t.Set(0, 3, In(7)), Put::Known);
    EXPECT_EQ(t.Set(0, 3, In(6)), Put::Conflict);
    EXPECT_EQ(t.Set(0, 1, In(1)), Put::Conflict);  // the delay frames are empty everywhere
    // Slot 0 is known up to frame 3, so 4 must come next; an input for 5 is refused rather than
    // stored with a hole before it.
    EXPECT_EQ(t.Set(0, 5, In(1)), Put::Gap);
    EXPECT_EQ(t.Set(2, 3, In(1)), Put::Closed);
    EXPECT_EQ(t.Set(3, 3, In(1)), Put::Closed);
    EXPECT_EQ(t.Missing(3), (std::vector<int>{1}));
    EXPECT_EQ(t.CompleteUpTo(), 3u);
    EXPECT_EQ(t.Set(1, 3, In(5)), Put::Added);
    EXPECT_EQ(t.CompleteUpTo(), 4u);
    NetFrame f = t.Frame(3);
    EXPECT_EQ(f.inputs, (std::array<PlayerInput, kNetSlots>{In(7), In(5), In(0), In(0)}));
    EXPECT_EQ(f.steer, (std::array<SlotKind, kNetSlots>{SlotKind::Human, SlotKind::Human, SlotKind::Computer, SlotKind::Empty}));
}

// Slot 1 has inputs for frames 2 to 5 and passes over at 6, so from there only slot 0 counts, and
// its inputs reach frame 9.
TEST(InputTimelineTest, AHandedOverSlotIsTheComputersFromItsFrame) {
    InputTimeline t;
    t.Reset(TwoHumansOneComputer(), 2);
    for (std::uint32_t f = 2; f < 10; ++f) t.Set(0, f, In(1));
    for (std::uint32_t f = 2; f < 6; ++f) t.Set(1, f, In(2));
    t.HandOver(1, 6);
    EXPECT_EQ(t.CompleteUpTo(), 10u);
    EXPECT_TRUE(t.Complete(9));
    EXPECT_EQ(t.Frame(5).steer[1], SlotKind::Human);
    EXPECT_EQ(t.Frame(6).steer[1], SlotKind::Computer);
    EXPECT_EQ(t.Frame(6).inputs[1], In(0));
    EXPECT_EQ(t.Set(1, 6, In(2)), InputTimeline::Put::Closed);
    // Inputs known past the hand-over frame are dropped, so no machine plays them.
    t.HandOver(0, 4);
    EXPECT_EQ(t.Known(0), 4u);
    EXPECT_EQ(t.Frame(8).steer[0], SlotKind::Computer);
}

// A match nobody steers by hand keeps a round trip's worth of frames in flight, so a slow path
// slows it no more than it must; the start message still carries the delay.
TEST(InputDelayTest, AMatchWithoutHandsKeepsARoundTripOfFramesInFlight) {
    EXPECT_EQ(UnpacedInputDelay(0), kNetUnpacedInputDelay);
    EXPECT_EQ(UnpacedInputDelay(-40), kNetUnpacedInputDelay);
    EXPECT_EQ(UnpacedInputDelay(200), kNetUnpacedInputDelay + 120);
    EXPECT_EQ(UnpacedInputDelay(1e9), 240);
    StartMsg s;
    s.settings.players = 2;
    s.slots[0] = {SlotKind::Human, 1, 0, 3};
    s.slots[1] = {SlotKind::Computer, 0, 0, 5};
    // The delay is capped at 240, which fits a byte, so the cast loses nothing, and decoding must
    // accept this largest value.
    s.inputDelay = static_cast<std::uint8_t>(UnpacedInputDelay(1e9));
    std::string error;
    EXPECT_TRUE(DecodeMessage(EncodeMessage(0, s), error)) << error;
}

TEST(InputDelayTest, GrowsWithTheLinkAndStaysInRange) {
    EXPECT_EQ(InputDelayForOneWayMs(0), 2);
    EXPECT_EQ(InputDelayForOneWayMs(75), 6);  // 150 ms round trip to the host
    EXPECT_EQ(InputDelayForOneWayMs(-5), 2);
    EXPECT_EQ(InputDelayForOneWayMs(1e9), 30);
    int last = 0;
    // The steps run past 500 ms, where 30 frames at 60 a second reach the cap; beyond that the
    // delay is held to the cap and not to the travel time.
    for (double ms = 0; ms < 600; ms += 5) {
        EXPECT_GE(InputDelayForOneWayMs(ms), last);
        last = InputDelayForOneWayMs(ms);
        // Never less than the time the input travels.
        EXPECT_GE(last * kNetFrameMs, std::min(ms, 30 * kNetFrameMs));
    }
}

// Slots count from 0 and player names from 1, so slot 2 reads as Player 3.
TEST(WaitingTextTest, NamesThePlayers) {
    EXPECT_TRUE(WaitingText({}).Empty());
    EXPECT_EQ(WaitingText({2}).English(), "Waiting for Player 3\u2026");
    EXPECT_EQ(WaitingText({1, 3}).English(), "Waiting for Players 2, 4\u2026");
    EXPECT_EQ(WaitingText({0, 1, 2}).English(), "Waiting for Players 1, 2, 3\u2026");
}

}  // namespace
}  // namespace hh::test
