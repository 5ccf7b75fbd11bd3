#include <gtest/gtest.h>

#include <string>

#include "game/core/PlayerInput.h"
#include "platform/core/Log.h"

namespace hh::test {
namespace {

// The byte goes into replay files and network packets as is: its layout is part of the format.
TEST(PlayerInputRecord, IsOneByteWithAFixedBitLayoutAndRefusesReservedBits) {
    static_assert(sizeof(PlayerInput) == 1);
    EXPECT_EQ(PlayerInput::kLeanLeft, 0x01);
    EXPECT_EQ(PlayerInput::kLeanRight, 0x02);
    EXPECT_EQ(PlayerInput::kUseItem, 0x04);
    for (int b = 0; b < 256; ++b) {
        const auto in = PlayerInput::FromByte(static_cast<std::uint8_t>(b));
        ASSERT_EQ(in.has_value(), b < 8) << b;
        if (!in) continue;
        EXPECT_EQ(in->ToByte(), b);
        EXPECT_EQ(in->LeanLeft(), (b & 1) != 0);
        EXPECT_EQ(in->Lean(0), in->LeanLeft());
        EXPECT_EQ(in->Lean(1), (b & 2) != 0);
        EXPECT_EQ(in->UseItem(), (b & 4) != 0);
    }
}

TEST(PlayerInputRecord, PressesAndReleasesAreThisFrameAgainstTheLast) {
    const struct {
        std::uint8_t before, now;
        bool pressed, released;
    } cases[] = {{0, 1, true, false}, {1, 1, false, false}, {1, 0, false, true}, {0, 0, false, false}, {3, 2, false, true}};
    for (auto c : cases) {
        const PlayerInput before{c.before}, now{c.now};
        EXPECT_EQ(now.Pressed(PlayerInput::kLeanLeft, before), c.pressed) << int(c.before) << "->" << int(c.now);
        EXPECT_EQ(now.Released(PlayerInput::kLeanLeft, before), c.released) << int(c.before) << "->" << int(c.now);
    }
}

class InputTable : public ::testing::Test {
protected:
    void TearDown() override {
        PlayerInputs::Reset(0, 0);
        PlayerInputs::SetFrameHook({});
    }
};

// Each slot's writer: the humans first, the computers after them, nobody past the player count.
TEST_F(InputTable, AMatchGivesTheFirstSlotsToTheHumansAndTheRestToTheComputer) {
    PlayerInputs::Reset(4, 2);
    EXPECT_EQ(PlayerInputs::Source(0), InputSource::Local);
    EXPECT_EQ(PlayerInputs::Source(1), InputSource::Local);
    EXPECT_EQ(PlayerInputs::Source(2), InputSource::Computer);
    EXPECT_EQ(PlayerInputs::Source(3), InputSource::Computer);
    PlayerInputs::Reset(1, 0);  // a computer's time trial
    EXPECT_EQ(PlayerInputs::Source(0), InputSource::Computer);
    EXPECT_EQ(PlayerInputs::Source(1), InputSource::None);
}

// A computer player's choice is its hands for the next game frame, as a human's fingers are;
// each writer writes only its own slots.
TEST_F(InputTable, ComputerChoicesArriveWithTheNextFrameAndWritersKeepToTheirSlots) {
    PlayerInputs::Reset(4, 1);
    PlayerInputs::BeginFrame();
    PlayerInputs::Choose(2, PlayerInput{PlayerInput::kLeanRight});
    EXPECT_EQ(PlayerInputs::Current(2), PlayerInput{}) << "not yet: this frame is already under way";
    EXPECT_EQ(PlayerInputs::Chosen(2), PlayerInput{PlayerInput::kLeanRight});
    PlayerInputs::BeginFrame();
    EXPECT_EQ(PlayerInputs::Current(2), PlayerInput{PlayerInput::kLeanRight});
    EXPECT_EQ(PlayerInputs::Previous(2), PlayerInput{});
    PlayerInputs::BeginFrame();
    EXPECT_EQ(PlayerInputs::Previous(2), PlayerInput{PlayerInput::kLeanRight}) << "a choice holds until changed";

    PlayerInputs::Set(2, PlayerInput{PlayerInput::kUseItem});  // not the sampler's slot
    PlayerInputs::Choose(0, PlayerInput{PlayerInput::kUseItem});  // not a computer's slot
    PlayerInputs::Set(0, PlayerInput{PlayerInput::kLeanLeft});
    EXPECT_EQ(PlayerInputs::Current(2), PlayerInput{PlayerInput::kLeanRight});
    EXPECT_EQ(PlayerInputs::Current(0), PlayerInput{PlayerInput::kLeanLeft});
    PlayerInputs::BeginFrame();
    EXPECT_EQ(PlayerInputs::Current(0), PlayerInput{PlayerInput::kLeanLeft}) << "the sampler writes every frame";

    // A replay takes the computer's slot over: the computer's last choice no longer comes in.
    PlayerInputs::SetSource(2, InputSource::Supplied);
    PlayerInputs::Set(2, PlayerInput{PlayerInput::kUseItem});
    PlayerInputs::BeginFrame();
    EXPECT_EQ(PlayerInputs::Current(2), PlayerInput{PlayerInput::kUseItem});
}

TEST_F(InputTable, SlotsOutOfRangeReadEmptyAndAreNeverWritten) {
    PlayerInputs::Reset(4, 1);
    for (int slot : {-1, 4, 99}) {
        PlayerInputs::Set(slot, PlayerInput{PlayerInput::kLeanLeft});
        PlayerInputs::Choose(slot, PlayerInput{PlayerInput::kLeanLeft});
        EXPECT_EQ(PlayerInputs::Current(slot), PlayerInput{});
        EXPECT_EQ(PlayerInputs::Previous(slot), PlayerInput{});
        EXPECT_EQ(PlayerInputs::Source(slot), InputSource::None);
    }
    Log::BeginCapture();
    PlayerInputs::SetSource(7, InputSource::Supplied);
    EXPECT_TRUE(Log::Contains("No player slot 7"));
    Log::EndCapture();
}

}  // namespace
}  // namespace hh::test
