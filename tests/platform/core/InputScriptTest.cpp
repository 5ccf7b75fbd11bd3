/*
 * Feeds text scripts of input events to ScriptedInput and checks both halves of its work. Parse
 * turns lines into pending events, or refuses the text with an error that names the line; Apply
 * then hands the events that are due to the shared Input state, where the tests read them back.
 * The parsing tests look at Pending() and never touch Input. The fixture's tests go through Input,
 * so they reset it before and after, and begin a new input frame before applying a script to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Input.h"

namespace hh::test {
namespace {

using Kind = ScriptedInput::Kind;

// Parses one line per row into a new script, so a row can't see another row's events. Positions
// are compared as the fractions that were written: turning them into pixels waits for Apply, which
// is told the screen size. For example "8 touch 2 begin 0.25 0.5" gives frame 8, finger 2, phase
// Began and position (0.25, 0.5).
TEST(InputScript, ReadsEachKindOfLine) {
    struct Case {
        const char* line;
        Kind kind;
        std::uint64_t frame;
        bool down;
        KeyCode key;
        const char* button;
        int id;
        TouchPhase phase;
        Vector2 position;
    };
    // Fields that a kind of line doesn't set hold filler here, such as TouchPhase::Began on key
    // rows. The last row's frame is 2^64 - 1, the largest that std::uint64_t holds.
    const Case cases[] = {
        {"120 down Return", Kind::Key, 120, true, KeyCode::Return, "", 0, TouchPhase::Began, {}},
        {"0 up Return", Kind::Key, 0, false, KeyCode::Return, "", 0, TouchPhase::Began, {}},
        // SDL's names, spaces and any case included.
        {"3 down Left Shift", Kind::Key, 3, true, KeyCode::LeftShift, "", 0, TouchPhase::Began, {}},
        {"3 down keypad enter", Kind::Key, 3, true, KeyCode::KeypadEnter, "", 0, TouchPhase::Began, {}},
        {"\t4   down   Up  ", Kind::Key, 4, true, KeyCode::UpArrow, "", 0, TouchPhase::Began, {}},
        {"5 down a", Kind::Key, 5, true, KeyCode::A, "", 0, TouchPhase::Began, {}},
        {"5 down Q", Kind::Key, 5, true, KeyCode::Q, "", 0, TouchPhase::Began, {}},
        {"5 down 7", Kind::Key, 5, true, KeyCode::Alpha7, "", 0, TouchPhase::Began, {}},
        {"5 down F11", Kind::Key, 5, true, KeyCode::F11, "", 0, TouchPhase::Began, {}},
        {"5 up Space\r", Kind::Key, 5, false, KeyCode::Space, "", 0, TouchPhase::Began, {}},
        {"6 press Submit", Kind::Button, 6, true, KeyCode::None, "Submit", 0, TouchPhase::Began, {}},
        {"6 release Pause", Kind::Button, 6, false, KeyCode::None, "Pause", 0, TouchPhase::Began, {}},
        // A script's controllers are numbered; which player each one plays for is up to its presses.
        {"7 pad 0 down a", Kind::PadButton, 7, true, KeyCode::PadA, "", 0, TouchPhase::Began, {}},
        {"7 pad 7 up dpup", Kind::PadButton, 7, false, KeyCode::PadDpadUp, "", 7, TouchPhase::Began, {}},
        {"7 pad 1 down lefttrigger", Kind::PadButton, 7, true, KeyCode::PadLeftTrigger, "", 1, TouchPhase::Began, {}},
        {"7 pad 2 add", Kind::PadAdded, 7, false, KeyCode::None, "", 2, TouchPhase::Began, {}},
        {"7 pad 3 remove", Kind::PadRemoved, 7, false, KeyCode::None, "", 3, TouchPhase::Began, {}},
        {"8 touch 2 begin 0.25 0.5", Kind::Touch, 8, false, KeyCode::None, "", 2, TouchPhase::Began, {0.25f, 0.5f}},
        {"8 touch 2 move 1 0", Kind::Touch, 8, false, KeyCode::None, "", 2, TouchPhase::Moved, {1, 0}},
        {"8 touch 2 end 0 1", Kind::Touch, 8, false, KeyCode::None, "", 2, TouchPhase::Ended, {0, 1}},
        {"9 mouse move 0.5 0.5", Kind::MouseMove, 9, false, KeyCode::None, "", 0, TouchPhase::Began, {0.5f, 0.5f}},
        {"9 mouse down right 0.1 0.2", Kind::MouseButton, 9, true, KeyCode::None, "", 1, TouchPhase::Began,
         {0.1f, 0.2f}},
        {"18446744073709551615 up Escape", Kind::Key, 18446744073709551615ull, false, KeyCode::Escape, "", 0,
         TouchPhase::Began, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedInput script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.line, "t", error)) << error;
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(script.Pending().size(), 1u);
        const ScriptedInput::Event& e = script.Pending().front();
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.frame, c.frame);
        // Touch and mouse move lines have no down or up, so the false in their rows is filler and
        // isn't compared.
        if (c.kind != Kind::Touch && c.kind != Kind::MouseMove) {
            EXPECT_EQ(e.down, c.down);
        }
        EXPECT_EQ(e.key, c.key);
        EXPECT_EQ(e.button, c.button);
        // Key, named button and mouse move lines carry no number of their own. For the other kinds
        // the id is the controller, the finger or the mouse button, where "right" reads as 1.
        if (c.kind != Kind::Key && c.kind != Kind::Button && c.kind != Kind::MouseMove) {
            EXPECT_EQ(e.id, c.id);
        }
        if (c.kind == Kind::Touch) {
            EXPECT_EQ(e.phase, c.phase);
        }
        EXPECT_FLOAT_EQ(e.position.x, c.position.x);
        EXPECT_FLOAT_EQ(e.position.y, c.position.y);
    }
}

// Each row is a one-line script that must fail as a whole. The why text is a fragment looked for
// anywhere in the message, so the rest of the wording can change without breaking the row.
TEST(InputScript, RefusesBadLinesNamingTheLine) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Some rows sit right at a limit: 18446744073709551616 is one more than a frame number can
    // hold and must not wrap round to 0, and pad 8 is one past the last controller. "nan" needs
    // its own row because comparisons with it are false, so a plain test for below 0 or above 1
    // would let it through. Event words and named buttons must match in case, unlike key names,
    // and a # after an event counts as part of the key name.
    const Case cases[] = {
        {"down Return", "'down' is not a frame number"},
        {"-1 down Return", "'-1' is not a frame number"},
        {"18446744073709551616 down Return", "is not a frame number"},
        {"1.5 down Return", "is not a frame number"},
        {"12", "no event after the frame number"},
        {"12 down", "expected a key name"},
        {"12 down Retrun", "unknown key name 'Retrun'"},
        {"12 down Return # start", "unknown key name 'Return # start'"},
        // SDL knows it, the game never reads it: a script pressing it would do nothing.
        {"12 down Home", "the game does not read the key 'Home'"},
        {"12 hold Return", "unknown event 'hold'"},
        {"12 Down Return", "unknown event 'Down'"},
        {"12 press Jump", "Submit, Cancel or Pause"},
        {"12 press submit", "Submit, Cancel or Pause"},
        {"12 press", "Submit, Cancel or Pause"},
        {"12 pad 8 down a", "(N 0..7)"},
        {"12 pad -1 down a", "(N 0..7)"},
        {"12 pad 0 press a", "pad N down|up BUTTON, or pad N add|remove"},
        {"12 pad 0", "pad N down|up BUTTON, or pad N add|remove"},
        {"12 pad 0 add now", "pad N down|up BUTTON, or pad N add|remove"},
        {"12 pad 0 down", "pad N down|up BUTTON, or pad N add|remove"},
        {"12 pad 0 down jump", "unknown controller button 'jump'"},
        {"12 pad 0 down leftx", "unknown controller button 'leftx'"},
        {"12 touch 0 tap 0.5 0.5", "touch phase 'tap'"},
        {"12 touch x begin 0.5 0.5", "FINGER 0 or more"},
        {"12 touch 0 begin 0.5", "expected x y"},
        {"12 touch 0 begin 0.5 0.5 0.5", "expected x y"},
        {"12 touch 0 begin 640 360", "is not two fractions in 0..1"},
        {"12 touch 0 begin -0.1 0.5", "is not two fractions in 0..1"},
        {"12 touch 0 begin nan 0.5", "is not two fractions in 0..1"},
        {"12 mouse down 0.5 0.5", "mouse button '0.5'"},
        {"12 mouse click left 0.5 0.5", "mouse move X Y, or mouse down|up"},
        {"12 mouse move 2 0", "is not two fractions in 0..1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedInput script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.line, "moves.txt", error));
        EXPECT_EQ(error.rfind("moves.txt:1: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(script.Pending().empty());
    }
}

TEST(InputScript, CountsCommentAndBlankLinesAndKeepsNothingFromABadScript) {
    ScriptedInput script;
    // Queued before parsing, so the test can tell a failed Parse that leaves earlier events alone
    // from one that empties the list.
    script.PressAt(1, KeyCode::A);
    std::string error;
    EXPECT_FALSE(script.Parse("# a comment\n\n  # indented comment\r\n10 down Return\n11 up Return\n12 up Retrun\n",
                              "s.txt", error));
    EXPECT_EQ(error, "s.txt:6: unknown key name 'Retrun'");
    // The good lines before the bad one are not half-added.
    ASSERT_EQ(script.Pending().size(), 1u);
    EXPECT_EQ(script.Pending().front().key, KeyCode::A);
    // A script without events is valid. It adds nothing, and it doesn't clear what was already
    // pending either.
    EXPECT_TRUE(script.Parse("", "empty.txt", error));
    EXPECT_TRUE(script.Parse("# only a comment", "c.txt", error));
    EXPECT_EQ(script.Pending().size(), 1u);
}

TEST(InputScript, LoadNamesAFileItCannotRead) {
    ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.Load("/nonexistent/dir/moves.txt", error));
    EXPECT_NE(error.find("/nonexistent/dir/moves.txt"), std::string::npos) << error;
}

// Applies scripts to the real Input state. That state is static and outlives a test, so a key left
// down by one test would still be held in the next without the resets.
class ScriptedInputApply : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // One frame as the game's input hook runs it.
    void Frame(std::uint64_t f) {
        // BeginFrame comes first because presses and releases show for one frame: it makes room
        // for the new ones that Apply then brings in.
        Input::BeginFrame();
        // The size is that of the screen in pixels. Its unequal sides make a mix-up of width and
        // height show in the positions.
        script.Apply(f, {200, 100});
    }
    ScriptedInput script;
};

// Follows one key through press, hold and release, with a controller button pressed on the same
// frame as the key.
TEST_F(ScriptedInputApply, EventsLandOnTheirFrameInFrameOrder) {
    std::string error;
    // Written out of order: the release must still come after the press.
    ASSERT_TRUE(script.Parse("5 up Return\n2 down Return\n2 pad 1 down b\n", "s", error)) << error;
    Frame(0);
    Frame(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    Frame(2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    // Named buttons also follow their keys: Return drives Submit, and B on a controller drives
    // Cancel.
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    // Script controller 1 is the first one pressed, so it plays for player 1.
    EXPECT_TRUE(Input::GetKey(PadButton(0, KeyCode::PadB)));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadB));  // any controller's B as well
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    Frame(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    // Frame 4 is left out, which changes nothing here as no event is written for it.
    Frame(5);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_TRUE(script.Pending().empty());
}

// An event is due once the frame reaches or passes its number. The press for frame 3 is still
// waiting when frame 10 comes, and shows there as a new press.
TEST_F(ScriptedInputApply, AFrameSkippedByTheCallerStillGetsItsEvents) {
    script.PressAt(3, KeyCode::W);
    Frame(0);
    Frame(10);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
}

// A named button can be pressed by itself: Pause goes down while Escape, a key, stays up. It is
// new on frame 1, held on frame 2 and let go on frame 3, just as a key would be.
TEST_F(ScriptedInputApply, NamedButtonsPressWithoutTheirKeys) {
    script.PressButtonAt(1, "Pause");
    script.ReleaseButtonAt(3, "Pause");
    Frame(1);
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    EXPECT_TRUE(Input::GetButton("Pause"));
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetButton("Submit"));
    Frame(2);
    EXPECT_FALSE(Input::GetButtonDown("Pause"));
    EXPECT_TRUE(Input::GetButton("Pause"));
    Frame(3);
    EXPECT_TRUE(Input::GetButtonUp("Pause"));
    EXPECT_FALSE(Input::GetButton("Pause"));
    // A name that isn't a known button is refused with false, as the parser refuses "press Jump".
    EXPECT_FALSE(Input::SetButton("Jump", true));
}

// Follows a finger and then the mouse over a 200 by 100 screen. A fraction (x, y) becomes the
// pixel (x * 200, (1 - y) * 100), so (0.25, 0.25) lands on (50, 75).
TEST_F(ScriptedInputApply, PositionsAreScreenFractionsFromTheTopLeft) {
    std::string error;
    ASSERT_TRUE(script.Parse("0 touch 4 begin 0.25 0.25\n"
                             "1 touch 4 move 0.5 0.5\n"
                             "2 touch 4 end 0.5 0.5\n"
                             "3 mouse down left 1 0\n"
                             "4 mouse move 0 1\n"
                             "5 mouse up left 0 1\n",
                             "s", error))
        << error;
    Frame(0);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Input's pixels count from the bottom left: a quarter down is three quarters up.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 50);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 75);
    Frame(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The finger goes from (50, 75) to (100, 50). Moving down the screen gives a negative y,
    // because pixels count upwards.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 50);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, -25);
    // A lifted finger stays in the list for the frame it ends on, so the game can see the Ended
    // phase, and is gone on the next.
    Frame(2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame(3);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // A mouse button line moves the pointer as well: (1, 0) is the top right corner, pixel (200,
    // 100).
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 200);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 100);
    // Moving the mouse leaves the button held, and (0, 1) is the bottom left corner, pixel (0, 0).
    Frame(4);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 0);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 0);
    Frame(5);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

}  // namespace
}  // namespace hh::test
