#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/PadClaims.h"

namespace hh::test {
namespace {

// A story of plugs and presses, each step with the slot it answers and the table after it.
struct Step {
    enum Op { Connect, Disconnect, Press, Keep, Unkeep } op;
    int device;
    const char* guid;  // Connect only
    int returns;
    // Per slot: '-' free, 'c' a connected controller plays for it, 'w' waiting for its own.
    const char* slotsAfter;
};

std::string Slots(const PadClaims& t) {
    std::string s;
    for (int i = 0; i < t.Slots(); ++i) s += t.SlotConnected(i) ? 'c' : t.Claimed(i) ? 'w' : '-';
    return s;
}

void Play(const std::vector<Step>& steps) {
    PadClaims table;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& st = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        int got = -2;
        switch (st.op) {
            case Step::Connect: got = table.Connect(st.device, st.guid); break;
            case Step::Disconnect: got = table.Disconnect(st.device); break;
            case Step::Press: got = table.Press(st.device); break;
            // Keep and Unkeep name a slot where the others name a device.
            case Step::Keep:
            case Step::Unkeep:
                table.KeepForKeys(st.device, st.op == Step::Keep);
                got = -1;
                break;
        }
        EXPECT_EQ(got, st.returns);
        EXPECT_EQ(Slots(table), st.slotsAfter);
    }
}

constexpr const char* kPadA = "030000005e0400008e02000010010000";
constexpr const char* kPadB = "030000004c050000cc09000011810000";

TEST(PadClaims, ControllersClaimPlayersInTheOrderTheyArePressed) {
    Play({
        {Step::Connect, 10, kPadA, -1, "--"},
        {Step::Connect, 11, kPadB, -1, "--"},
        {Step::Connect, 12, kPadB, -1, "--"},
        // Plugged in is not playing: B pressed first is player 1, whatever the plug order.
        {Step::Press, 11, "", 0, "c-"},
        {Step::Press, 11, "", 0, "c-"},
        {Step::Press, 10, "", 1, "cc"},
        // A third controller plays for nobody, and stays so.
        {Step::Press, 12, "", -1, "cc"},
        {Step::Press, 12, "", -1, "cc"},
        // Not plugged in: no claim.
        {Step::Press, 99, "", -1, "cc"},
    });
}

TEST(PadClaims, AnUnpluggedControllerKeepsItsPlayerUntilItComesBack) {
    Play({
        {Step::Connect, 1, kPadA, -1, "--"},
        {Step::Press, 1, "", 0, "c-"},
        {Step::Connect, 2, kPadB, -1, "c-"},
        {Step::Press, 2, "", 1, "cc"},
        {Step::Disconnect, 1, "", 0, "wc"},
        {Step::Disconnect, 1, "", -1, "wc"},
        // Another kind of controller plugged in does not take the waiting slot by itself...
        {Step::Connect, 3, kPadB, -1, "wc"},
        // ...the same kind does, under SDL's new id, with no press.
        {Step::Connect, 4, kPadA, 0, "cc"},
        {Step::Connect, 4, kPadA, 0, "cc"},
        {Step::Press, 4, "", 0, "cc"},
        {Step::Press, 3, "", -1, "cc"},
    });
}

TEST(PadClaims, APressOnAnotherControllerTakesOverAWaitingPlayer) {
    Play({
        {Step::Connect, 1, kPadA, -1, "--"},
        {Step::Connect, 2, kPadA, -1, "--"},
        {Step::Press, 1, "", 0, "c-"},
        {Step::Press, 2, "", 1, "cc"},
        {Step::Disconnect, 1, "", 0, "wc"},
        // Player 1 picks up a spare: the lowest slot without a connected controller.
        {Step::Connect, 3, kPadB, -1, "wc"},
        {Step::Press, 3, "", 0, "cc"},
        // The old one back finds its slot taken: it waits for a press like any new one.
        {Step::Connect, 5, kPadA, -1, "cc"},
        {Step::Press, 5, "", -1, "cc"},
        // Both gone: each kind coming back takes the slot that waited for its kind.
        {Step::Disconnect, 2, "", 1, "cw"},
        {Step::Disconnect, 3, "", 0, "ww"},
        {Step::Connect, 6, kPadA, 1, "wc"},
        {Step::Connect, 7, kPadB, 0, "cc"},
    });
}

// Player 1 readied on the keyboard: the first controller pressed is player 2's.
TEST(PadClaims, ASlotKeptForTheKeyboardIsPassedBy) {
    Play({
        {Step::Connect, 1, kPadA, -1, "--"},
        {Step::Connect, 2, kPadB, -1, "--"},
        {Step::Connect, 3, kPadB, -1, "--"},
        {Step::Keep, 0, "", -1, "--"},
        {Step::Press, 1, "", 1, "-c"},
        {Step::Press, 2, "", -1, "-c"},
        {Step::Unkeep, 0, "", -1, "-c"},
        {Step::Press, 2, "", 0, "cc"},
        // Kept or not, a slot's own controller coming back takes it.
        {Step::Disconnect, 2, "", 0, "wc"},
        {Step::Keep, 0, "", -1, "wc"},
        {Step::Press, 3, "", -1, "wc"},
        {Step::Connect, 4, kPadB, 0, "cc"},
    });
}

TEST(PadClaims, ControllersSdlCannotIdentifyNeverTakeASlotBack) {
    for (const char* guid : {"", "00000000000000000000000000000000"}) {
        SCOPED_TRACE(std::string("guid '") + guid + "'");
        Play({
            {Step::Connect, 1, guid, -1, "--"},
            {Step::Press, 1, "", 0, "c-"},
            {Step::Disconnect, 1, "", 0, "w-"},
            {Step::Connect, 2, guid, -1, "w-"},
            {Step::Press, 2, "", 0, "c-"},
        });
    }
}

// The same through Input, as the event pump and scripts feed it: the keys each player reads.
class InputPads : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Log::BeginCapture();
    }
    void TearDown() override {
        Log::EndCapture();
        Input::Reset();
    }
    static void Tap(int device, KeyCode button) {
        Input::BeginFrame();
        Input::SetPadButton(device, button, true);
    }
};

TEST_F(InputPads, EachPlayerReadsTheControllerThatClaimedThem) {
    Input::PadConnected(7, kPadA, "Pad A");
    Input::PadConnected(8, kPadB, "Pad B");
    EXPECT_EQ(Input::ConnectedPads(), 2);
    Tap(8, KeyCode::PadLeftShoulder);
    // The claiming press counts already, for the player and for "any controller".
    EXPECT_TRUE(Input::GetKeyDown(PadButton(0, KeyCode::PadLeftShoulder)));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadLeftShoulder));
    EXPECT_FALSE(Input::GetKey(PadButton(1, KeyCode::PadLeftShoulder)));
    EXPECT_TRUE(Log::Contains("\"Pad B\" plays for player 1"));
    Tap(7, KeyCode::PadA);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(1, KeyCode::PadA)));
    EXPECT_FALSE(Input::GetKey(PadButton(0, KeyCode::PadA)));
    // "Any controller" holds while either does.
    Input::BeginFrame();
    Input::SetPadButton(8, KeyCode::PadA, true);
    Input::SetPadButton(7, KeyCode::PadA, false);
    EXPECT_TRUE(Input::GetKey(KeyCode::PadA));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::PadA));
    EXPECT_TRUE(Input::GetKeyUp(PadButton(1, KeyCode::PadA)));
}

TEST_F(InputPads, UnpluggingDropsWhatItHeldWithoutAReleaseAndReplugResumesThePlayer) {
    Input::PadConnected(7, kPadA, "Pad A");
    Tap(7, KeyCode::PadRightShoulder);
    Input::SetPadButton(7, KeyCode::PadA, true);
    Input::SetPadAxis(7, 0, -1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    Input::BeginFrame();
    Input::PadDisconnected(7);
    // No longer held, but not let go: a release would launch the lean or make the menu choice.
    for (KeyCode k : {PadButton(0, KeyCode::PadRightShoulder), KeyCode::PadRightShoulder, KeyCode::PadA}) {
        EXPECT_FALSE(Input::GetKey(k));
        EXPECT_FALSE(Input::GetKeyUp(k));
    }
    EXPECT_FALSE(Input::GetButtonUp("Submit"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_TRUE(Input::PadSlotClaimed(0));
    EXPECT_FALSE(Input::PadSlotConnected(0));
    EXPECT_EQ(Input::ConnectedPads(), 0);
    Input::PadConnected(9, kPadA, "Pad A");
    EXPECT_TRUE(Input::PadSlotConnected(0));
    EXPECT_EQ(Input::PadSlotOf(9), 0);
    Tap(9, KeyCode::PadX);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(0, KeyCode::PadX)));
}

TEST_F(InputPads, AControllerForNobodyStillWorksTheMenus) {
    for (int d = 1; d <= 3; ++d) Input::PadConnected(d, kPadA, "Pad " + std::to_string(d));
    Tap(1, KeyCode::PadA);
    Tap(2, KeyCode::PadA);
    Tap(3, KeyCode::PadB);
    EXPECT_EQ(Input::PadSlotOf(3), -1);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::GetKey(PadButton(0, KeyCode::PadB)));
    EXPECT_FALSE(Input::GetKey(PadButton(1, KeyCode::PadB)));
    Input::SetPadAxis(3, 1, 1);
    // SDL's sticks point down; "Vertical" points up.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1);
}

TEST_F(InputPads, AScriptPlugsItsControllersInAndOut) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 pad 0 add\n0 pad 1 add\n"
                             "2 pad 1 down a\n3 pad 1 up a\n4 pad 0 down a\n5 pad 0 up a\n"
                             "6 pad 0 remove\n8 pad 0 add\n"
                             "9 pad 3 down b\n",
                             "s", error))
        << error;
    auto frame = [&script](std::uint64_t f) {
        Input::BeginFrame();
        script.Apply(f, {100, 100});
    };
    frame(0);
    EXPECT_EQ(Input::ConnectedPads(), 2);
    frame(2);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(0, KeyCode::PadA)));
    frame(4);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(1, KeyCode::PadA)));
    frame(6);
    EXPECT_FALSE(Input::PadSlotConnected(1));
    // Script controller 0 coming back is the same controller: player 2's again at once.
    frame(8);
    EXPECT_TRUE(Input::PadSlotConnected(1));
    // A press on a controller never plugged in plugs it in; both players are taken.
    frame(9);
    EXPECT_EQ(Input::ConnectedPads(), 3);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadB));
    EXPECT_FALSE(Input::GetKey(PadButton(0, KeyCode::PadB)));
}

}  // namespace
}  // namespace hh::test
