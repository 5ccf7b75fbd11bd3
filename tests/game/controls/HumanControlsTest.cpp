// The one place a human's devices become their record: keys, the claimed controller, on-screen
// buttons, for players 1 and 2.
#include "game/controls/HumanControls.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

constexpr const char* kGuid = "03000000de280000ff11000001000000";

class Humans : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        ControlsTest::TearDown();
    }
    // A new game frame's input, then both players' records sampled against their last ones.
    void Sample() {
        last[0] = HumanControls::Sample(0, last[0]);
        last[1] = HumanControls::Sample(1, last[1]);
    }
    void Next() { Input::BeginFrame(); }
    PlayerInput last[2];
};

TEST_F(Humans, EachActionsKeysButtonsAndTouchButtonSetItsBitForItsPlayerOnly) {
    // Controllers 10 and 11, claimed by players 1 and 2 by their first presses.
    Input::PadConnected(10, kGuid, "Pad 1");
    Input::PadConnected(11, "03000000de280000ff11000002000000", "Pad 2");
    Input::SetPadButton(10, KeyCode::PadBack, true);
    Input::SetPadButton(11, KeyCode::PadBack, true);
    ASSERT_EQ(Input::PadSlotOf(10), 0);
    ASSERT_EQ(Input::PadSlotOf(11), 1);
    struct Case {
        const char* what;
        int player;
        std::function<void(bool)> hold;
        std::uint8_t bit;
    };
    auto key = [](KeyCode k) { return [k](bool on) { Input::SetKey(k, on); }; };
    auto pad = [](int device, KeyCode b) { return [device, b](bool on) { Input::SetPadButton(device, b, on); }; };
    auto finger = [this](const char* name) { return [this, name](bool on) { touch->SetButtonState(name, on); }; };
    const Case cases[] = {
        {"W", 0, key(KeyCode::W), PlayerInput::kLeanLeft},
        {"E", 0, key(KeyCode::E), PlayerInput::kLeanRight},
        {"R", 0, key(KeyCode::R), PlayerInput::kUseItem},
        {"I", 1, key(KeyCode::I), PlayerInput::kLeanLeft},
        {"O", 1, key(KeyCode::O), PlayerInput::kLeanRight},
        {"P", 1, key(KeyCode::P), PlayerInput::kUseItem},
        {"left shoulder", 0, pad(10, KeyCode::PadLeftShoulder), PlayerInput::kLeanLeft},
        {"X", 1, pad(11, KeyCode::PadX), PlayerInput::kLeanLeft},
        {"d-pad left", 0, pad(10, KeyCode::PadDpadLeft), PlayerInput::kLeanLeft},
        {"right shoulder", 1, pad(11, KeyCode::PadRightShoulder), PlayerInput::kLeanRight},
        {"B", 0, pad(10, KeyCode::PadB), PlayerInput::kLeanRight},
        {"d-pad right", 1, pad(11, KeyCode::PadDpadRight), PlayerInput::kLeanRight},
        {"A", 0, pad(10, KeyCode::PadA), PlayerInput::kUseItem},
        {"Y", 1, pad(11, KeyCode::PadY), PlayerInput::kUseItem},
        {"right trigger", 0, pad(10, KeyCode::PadRightTrigger), PlayerInput::kUseItem},
        {"left trigger", 1, pad(11, KeyCode::PadLeftTrigger), PlayerInput::kUseItem},
        {"JL1", 0, finger("JL1"), PlayerInput::kLeanLeft},
        {"JR2", 1, finger("JR2"), PlayerInput::kLeanRight},
        {"P1", 0, finger("P1"), PlayerInput::kUseItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Next();
        c.hold(true);
        Sample();
        EXPECT_EQ(last[c.player].ToByte(), c.bit);
        EXPECT_EQ(last[1 - c.player].ToByte(), 0) << "the other player's record";
        Next();
        c.hold(false);
        Sample();
        EXPECT_EQ(last[c.player].ToByte(), 0);
    }
    // Nobody past player 2 has controls.
    EXPECT_EQ(HumanControls::Sample(2, {}).ToByte(), 0);
}

TEST_F(Humans, TheKeysAreTheOnesChosenInTheSettings) {
    Prefs::SetString("settings-key-p1-leanLeft", "Q");
    Settings::Reload();
    Input::SetKey(KeyCode::W, true);
    Sample();
    EXPECT_FALSE(last[0].LeanLeft()) << "W no longer leans";
    Input::SetKey(KeyCode::Q, true);
    Sample();
    EXPECT_TRUE(last[0].LeanLeft());
}

// Scripts and tests may press and let go within one frame: the record holds it for that frame,
// so the press and the release each reach the character.
TEST_F(Humans, ATapWithinOneFrameIsHeldForThatFrame) {
    Next();
    Input::SetKey(KeyCode::R, true);
    Input::SetKey(KeyCode::R, false);
    Sample();
    EXPECT_TRUE(last[0].UseItem());
    Next();
    Sample();
    EXPECT_FALSE(last[0].UseItem());
}

// Pulling a controller out is not letting go: the lean holds until one of that side's buttons is
// pressed or let go again, on the controller back or on another one.
TEST_F(Humans, WhatAControllerHeldWhenPulledOutStaysHeldUntilTheActionIsPlayedAgain) {
    Input::PadConnected(10, kGuid, "Pad 1");
    Next();
    Input::SetPadButton(10, KeyCode::PadLeftShoulder, true);
    Sample();
    ASSERT_TRUE(last[0].LeanLeft());
    Next();
    Input::PadDisconnected(10);
    Sample();
    EXPECT_TRUE(last[0].LeanLeft());
    for (int i = 0; i < 3; ++i) {
        Next();
        Sample();
    }
    EXPECT_TRUE(last[0].LeanLeft());
    Next();
    Input::PadConnected(12, kGuid, "Pad 1");  // the same controller back, nothing pressed
    Sample();
    EXPECT_TRUE(last[0].LeanLeft());
    // X is a lean-left button too: pressing it keeps the lean, letting go of it ends it.
    Next();
    Input::SetPadButton(12, KeyCode::PadX, true);
    Sample();
    EXPECT_TRUE(last[0].LeanLeft());
    Next();
    Input::SetPadButton(12, KeyCode::PadX, false);
    Sample();
    EXPECT_FALSE(last[0].LeanLeft());
    Next();
    Sample();
    EXPECT_FALSE(last[0].LeanLeft()) << "and it stays let go";
}

}  // namespace
}  // namespace hh::test
