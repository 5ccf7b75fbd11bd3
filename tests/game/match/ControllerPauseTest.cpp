// Controllers in the real game scene: claimed by their first press, readying and steering the
// human they claimed, and an unplugged human's controller stopping the race until it is back.
#include <string>

#include "game/match/ControllerPause.h"
#include "game/match/MatchPanels.h"
#include "game/player/PlayerMovement.h"
#include "platform/ui/Text.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

constexpr int kPadA = 40, kPadB = 41;
constexpr const char* kGuid = "030000005e0400008e02000010010000";

class ControllerMatch : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        // The engine's frames start with an input snapshot; the tests feed Input between them.
        Engine::Get().SetInputHook([] {});
        Input::PadConnected(kPadA, kGuid, "Pad A");
        Input::PadConnected(kPadB, kGuid, "Pad B");
    }
    // One frame with the button down, one with it up again.
    static void Tap(int device, KeyCode button) {
        Input::BeginFrame();
        Input::SetPadButton(device, button, true);
        Frames(1);
        Input::BeginFrame();
        Input::SetPadButton(device, button, false);
        Frames(1);
    }
    static void Frame() {
        Input::BeginFrame();
        Frames(1);
    }
    static GameObject* PauseMenu() {
        Transform* t = Gm()->gameCanvas->GetTransform().Find("PauseMenu");
        return t ? t->GetGameObject() : nullptr;
    }
    static GameObject* Notice() {
        Transform* t = Gm()->gameCanvas->GetTransform().Find("PauseMenu/ControllerNotice");
        return t ? t->GetGameObject() : nullptr;
    }
    static std::string NoticeText() {
        Transform* t = Gm()->gameCanvas->GetTransform().Find("PauseMenu/ControllerNotice/Message");
        return t ? t->GetGameObject()->GetComponent<Text>()->text : "<none>";
    }
    static PlayerMovement* Movement(int id) { return Gm()->GetPlayer(id)->GetComponent<PlayerMovement>(); }
    // Two humans, B pressed first (player 1), then A (player 2), in the race. Asserts: call it
    // inside ASSERT_NO_FATAL_FAILURE.
    static void RaceWithBothPads() {
        Settings::realPlayers().value = 2;
        StartMatch();
        Frames(30);
        ASSERT_NE(Gm(), nullptr);
        Tap(kPadB, KeyCode::PadA);
        Tap(kPadA, KeyCode::PadA);
        for (int i = 0; i < 900 && !Gm()->IsRacing(); ++i) Frame();
        ASSERT_TRUE(Gm()->IsRacing());
    }
};

TEST_F(ControllerMatch, TwoControllersClaimTwoHumansInTheOrderPressedAndSteerTheirOwn) {
    Settings::realPlayers().value = 2;
    StartMatch();
    Frames(30);
    ReadyUp* ready = Gm()->readyUpMenu->GetComponent<ReadyUp>();
    // The press that claims a controller readies its human too.
    Tap(kPadB, KeyCode::PadRightShoulder);
    EXPECT_EQ(Input::PadSlotOf(kPadB), 0);
    EXPECT_TRUE(ready->ready[0]);
    EXPECT_FALSE(ready->ready[1]);
    // Start pauses; it does not say "ready".
    Input::BeginFrame();
    Input::SetPadButton(kPadA, KeyCode::PadStart, true);
    Frames(1);
    EXPECT_EQ(Input::PadSlotOf(kPadA), 1);
    EXPECT_FALSE(ready->ready[1]);
    Input::BeginFrame();
    Input::SetPadButton(kPadA, KeyCode::PadStart, false);
    Input::SetKey(KeyCode::Escape, true);  // out of the pause again
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Tap(kPadA, KeyCode::PadY);
    EXPECT_TRUE(ready->ready[1]);
    for (int i = 0; i < 900 && !Gm()->IsRacing(); ++i) Frame();
    ASSERT_TRUE(Gm()->IsRacing());
    Frames(30);

    // Each controller leans its own character, and only that one.
    struct Case {
        int device;
        KeyCode button;
        int leans;
        bool right;
    };
    for (const Case& c : {Case{kPadB, KeyCode::PadLeftShoulder, 0, false}, Case{kPadA, KeyCode::PadRightShoulder, 1, true},
                          Case{kPadA, KeyCode::PadDpadLeft, 1, false}}) {
        SCOPED_TRACE("player " + std::to_string(c.leans + 1));
        for (int i = 0; i < 120 && !Movement(c.leans)->turning; ++i) {
            Input::BeginFrame();
            Input::SetPadButton(c.device, c.button, true);
            Frames(1);
        }
        EXPECT_TRUE(Movement(c.leans)->turning);
        EXPECT_EQ(Movement(c.leans)->turnRight, c.right);
        EXPECT_FALSE(Movement(1 - c.leans)->turning);
        Input::BeginFrame();
        Input::SetPadButton(c.device, c.button, false);
        Frames(1);
        EXPECT_FALSE(Movement(c.leans)->turning) << "the release launches";
        Seconds(2);
    }
}

// Player 1 on the keyboard, player 2 on a controller: the controller's first press is player
// 2's, not player 1's. Once the race is on, a controller picked up may take player 1 again.
TEST_F(ControllerMatch, AHumanReadyOnTheKeyboardKeepsTheirPlayerFromTheFirstController) {
    Settings::realPlayers().value = 2;
    StartMatch();
    Frames(30);
    Input::BeginFrame();
    Input::SetKey(KeyCode::E, true);
    Frames(1);
    Input::BeginFrame();
    Input::SetKey(KeyCode::E, false);
    Frames(1);
    Tap(kPadA, KeyCode::PadB);
    EXPECT_EQ(Input::PadSlotOf(kPadA), 1);
    ReadyUp* ready = Gm()->readyUpMenu->GetComponent<ReadyUp>();
    EXPECT_TRUE(ready->ready[1]);
    for (int i = 0; i < 900 && !Gm()->IsRacing(); ++i) Frame();
    ASSERT_TRUE(Gm()->IsRacing());
    Tap(kPadB, KeyCode::PadB);
    EXPECT_EQ(Input::PadSlotOf(kPadB), 0);
}

// Claims outlive a match: after a two-player match, the lone human of the next one may hold
// the controller that was player 2's, and it readies and steers player 1.
TEST_F(ControllerMatch, ALoneHumanPlaysWithTheControllerThatWasPlayerTwos) {
    ASSERT_NO_FATAL_FAILURE(RaceWithBothPads());
    ASSERT_EQ(Input::PadSlotOf(kPadA), 1);
    Settings::realPlayers().value = 1;
    Gamemanager::firstPlay = true;  // a new match, as from the menu
    StartMatch();
    Frames(30);
    ReadyUp* ready = Gm()->readyUpMenu->GetComponent<ReadyUp>();
    Tap(kPadA, KeyCode::PadA);
    EXPECT_TRUE(ready->ready[0]);
    for (int i = 0; i < 900 && !Gm()->IsRacing(); ++i) Frame();
    ASSERT_TRUE(Gm()->IsRacing());
    Frames(30);
    for (int i = 0; i < 120 && !Movement(0)->turning; ++i) {
        Input::BeginFrame();
        Input::SetPadButton(kPadA, KeyCode::PadRightShoulder, true);
        Frames(1);
    }
    EXPECT_TRUE(Movement(0)->turning);
    EXPECT_TRUE(Movement(0)->turnRight);
    Input::BeginFrame();
    Input::SetPadButton(kPadA, KeyCode::PadRightShoulder, false);
    Frames(1);
    EXPECT_FALSE(Movement(0)->turning) << "the release launches";
}

TEST_F(ControllerMatch, AnUnpluggedHumansControllerPausesUntilItIsBack) {
    ASSERT_NO_FATAL_FAILURE(RaceWithBothPads());
    Frames(30);
    // Player 2 leans left as the controller goes.
    for (int i = 0; i < 120 && !Movement(1)->turning; ++i) {
        Input::BeginFrame();
        Input::SetPadButton(kPadA, KeyCode::PadLeftShoulder, true);
        Frames(1);
    }
    ASSERT_TRUE(Movement(1)->turning);
    Input::BeginFrame();
    Input::PadDisconnected(kPadA);
    Frames(1);
    EXPECT_TRUE(Movement(1)->turning) << "pulling a controller out is no launch";
    EXPECT_TRUE(PauseMenu()->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Notice()->ActiveSelf());
    EXPECT_EQ(NoticeText(), "Player 2's controller was disconnected");
    Input::BeginFrame();
    Input::PadDisconnected(kPadB);
    Frames(1);
    EXPECT_EQ(NoticeText(), "The controllers of Player 1 and Player 2 were disconnected");
    // One back is not enough.
    Input::PadConnected(kPadB + 10, kGuid, "Pad B");
    Frame();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(NoticeText(), "Player 2's controller was disconnected");
    // Player 2 picks up a different controller: its press takes the waiting slot and resumes,
    // and letting go of a left-lean button there launches the lean.
    Input::PadConnected(kPadA + 10, "030000004c050000cc09000011810000", "Pad C");
    Tap(kPadA + 10, KeyCode::PadX);
    EXPECT_EQ(Input::PadSlotOf(kPadA + 10), 1);
    EXPECT_FALSE(PauseMenu()->ActiveSelf());
    EXPECT_FALSE(Notice()->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Movement(1)->turning);
}

TEST_F(ControllerMatch, APauseThePlayersMadeStaysTheirs) {
    ASSERT_NO_FATAL_FAILURE(RaceWithBothPads());
    Input::BeginFrame();
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    ASSERT_TRUE(PauseMenu()->ActiveSelf());
    Input::PadDisconnected(kPadB);
    Frame();
    EXPECT_TRUE(Notice()->ActiveSelf());
    EXPECT_EQ(NoticeText(), "Player 1's controller was disconnected");
    Input::PadConnected(kPadB + 10, kGuid, "Pad B");
    Frame();
    EXPECT_FALSE(Notice()->ActiveSelf());
    EXPECT_TRUE(PauseMenu()->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

// Only a controller of a human in this match matters: none with computers only, and not
// player 2's with one human.
TEST_F(ControllerMatch, ControllersOfNobodyInTheMatchDoNotPause) {
    for (int humans : {0, 1}) {
        SCOPED_TRACE(std::to_string(humans) + " humans");
        Input::Reset();
        Input::PadConnected(kPadA, kGuid, "Pad A");
        Input::PadConnected(kPadB, kGuid, "Pad B");
        Input::BeginFrame();
        Input::SetPadButton(kPadA, KeyCode::PadA, true);
        Input::SetPadButton(kPadB, KeyCode::PadA, true);
        Settings::realPlayers().value = humans;
        StartMatch();
        Frames(5);
        if (humans == 1) Tap(kPadA, KeyCode::PadB);
        for (int i = 0; i < 900 && !Gm()->IsRacing(); ++i) Frame();
        ASSERT_TRUE(Gm()->IsRacing());
        Input::PadDisconnected(kPadB);
        Frame();
        EXPECT_FALSE(PauseMenu()->ActiveSelf());
        EXPECT_EQ(Time::TimeScale(), 1.0f);
        if (humans == 1) {
            Input::PadDisconnected(kPadA);
            Frame();
            EXPECT_TRUE(PauseMenu()->ActiveSelf()) << "player 1's controller does matter";
        }
        Gm()->Menu();
        Frames(2);
    }
}

}  // namespace
}  // namespace hh::test
