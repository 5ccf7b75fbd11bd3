// The queue between the window's event pump (once a draw) and the game frames (as many as the
// clock calls for, none included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace hh::test {
namespace {

using K = InputEvent::Kind;

class Queue : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // One game frame, as the game's input hook runs it.
    std::size_t GameFrame() {
        Input::BeginFrame();
        return queue.Deliver([this](const InputEvent& e) { focus.push_back(e.down); });
    }
    void Key(KeyCode k, bool down) { queue.Push({.kind = K::Key, .down = down, .key = k}); }
    InputQueue queue;
    std::vector<bool> focus;
};

// Pressed and let go between two game frames: a press in the first frame after, and a release
// in the next, each seen once.
TEST_F(Queue, AKeyTappedBetweenTwoGameFramesIsAPressThenARelease) {
    Key(KeyCode::W, true);
    Key(KeyCode::W, false);
    EXPECT_EQ(GameFrame(), 1u);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_EQ(GameFrame(), 1u);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(GameFrame(), 0u);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W)) << "counted once";
}

// Draws without a game frame due leave the events where they are; what comes in with the next
// draw queues up behind them, and the next game frame takes them in the order they happened.
TEST_F(Queue, DrawsWithoutAGameFrameKeepTheirEventsInOrder) {
    Key(KeyCode::E, true);
    queue.Push({.kind = K::MouseMove, .position = {10, 20}});
    EXPECT_EQ(queue.Size(), 2u);
    Key(KeyCode::R, true);
    queue.Push({.kind = K::MouseMove, .position = {30, 40}});
    EXPECT_EQ(GameFrame(), 4u);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40)) << "the last move wins";
}

// The event that would switch something back waits, and so does everything behind it, even what
// could have gone: the order of events is never changed.
TEST_F(Queue, WhatWouldSwitchTwiceWaitsWithEverythingBehindIt) {
    Key(KeyCode::W, true);
    Key(KeyCode::E, true);
    Key(KeyCode::W, false);
    Key(KeyCode::R, true);
    Key(KeyCode::W, true);
    EXPECT_EQ(GameFrame(), 2u);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::E));
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    EXPECT_EQ(GameFrame(), 2u);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    EXPECT_EQ(GameFrame(), 1u);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
}

// Every kind that switches follows the rule: named buttons, mouse buttons, fingers, controller
// buttons (per controller), controllers plugged in and out, and the window's focus.
TEST_F(Queue, EveryKindThatSwitchesIsTakenOnceAFrame) {
    struct Case {
        const char* what;
        InputEvent on, off;
    };
    const Case cases[] = {
        {"named button", {.kind = K::Button, .down = true, .text = "Submit"}, {.kind = K::Button, .down = false, .text = "Submit"}},
        {"mouse button", {.kind = K::MouseButton, .down = true, .id = 0}, {.kind = K::MouseButton, .down = false, .id = 0}},
        {"finger", {.kind = K::TouchBegin, .id = 3}, {.kind = K::TouchEnd, .id = 3}},
        {"controller button", {.kind = K::PadButton, .down = true, .key = KeyCode::PadA, .id = 7},
         {.kind = K::PadButton, .down = false, .key = KeyCode::PadA, .id = 7}},
        {"controller", {.kind = K::PadAdded, .id = 9, .text = "pad", .guid = "g"}, {.kind = K::PadRemoved, .id = 9}},
        {"focus", {.kind = K::Focus, .down = false}, {.kind = K::Focus, .down = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::Reset();
        queue.Clear();
        queue.Push(c.on);
        queue.Push(c.off);
        EXPECT_EQ(GameFrame(), 1u);
        EXPECT_EQ(GameFrame(), 1u);
    }
    EXPECT_EQ(focus, (std::vector<bool>{false, true})) << "focus changes reach the window's listener";

    // Two controllers each press and let go of the same button: neither waits for the other.
    queue.Push({.kind = K::PadButton, .down = true, .key = KeyCode::PadA, .id = 1});
    queue.Push({.kind = K::PadButton, .down = true, .key = KeyCode::PadA, .id = 2});
    EXPECT_EQ(GameFrame(), 2u);
    EXPECT_EQ(Input::ConnectedPads(), 2);
}

TEST_F(Queue, ThingsThatOnlyMoveNeverWait) {
    queue.Push({.kind = K::TouchBegin, .id = 1, .position = {1, 1}});
    for (int i = 0; i < 5; ++i) queue.Push({.kind = K::TouchMove, .id = 1, .position = {2.0f + i, 1}});
    queue.Push({.kind = K::PadAxis, .id = 4, .axis = 0, .value = 0.9f});
    queue.Push({.kind = K::Scroll, .position = {0, 1}});
    EXPECT_EQ(GameFrame(), 8u);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a finger that moved on the way in still began";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 1));
}

// A script goes through the same queue: its frames are game frames, and a tap written on one
// frame is a press on it and a release on the next.
TEST_F(Queue, AScriptsEventsComeAfterTheWindowsAndFollowTheSameRule) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 down W\n2 up W\n2 down E\n", "s", error)) << error;
    for (std::uint64_t f = 0; f < 2; ++f) {
        script.Enqueue(f, {100, 100}, queue);
        GameFrame();
    }
    Key(KeyCode::W, true);  // the window's own press, pumped in before frame 2
    script.Enqueue(2, {100, 100}, queue);
    GameFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::E)) << "held back behind the script's release of W";
    script.Enqueue(3, {100, 100}, queue);
    GameFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
}

}  // namespace
}  // namespace hh::test
