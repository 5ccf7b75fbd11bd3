/*
 * Checks the table of named buttons through which TouchManager answers whether a button is held,
 * was pressed this frame or was released this frame. Touch buttons write to it, either by SetDown
 * and SetUp directly or by fingers sent through the input system, and Look reads all three answers
 * at once. The answers depend on the frame, so the tests advance frames deliberately between
 * writing and reading. Further tests cover desktop mode, unknown names and a second manager.
 */
#include <vector>

#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

using Touch = ControlsTest;

// What a reader running in this frame sees of one button.
struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};
Seen Look(TouchManager* t, const char* n) { return {t->IsButtonDown(n), t->GetButtonDown(n), t->GetButtonUp(n)}; }

TEST_F(Touch, ADownAndAnUpInOneFrameShowBothEdgesForThatFrameOnly) {
    TouchButton* b = Button("JL1", {0, 0});
    Frames(1);
    EXPECT_EQ(Look(touch, "JL1"), (Seen{false, false, false})) << "a new button records itself as up";
    b->SetDown();
    b->SetUp();
    // The final state is up, yet both edges are kept, so a tap shorter than a frame is not lost to
    // readers.
    EXPECT_EQ(Look(touch, "JL1"), (Seen{false, true, true}));
    Frames(1);
    EXPECT_EQ(Look(touch, "JL1"), (Seen{false, false, false}));
}

TEST_F(Touch, AHeldButtonIsDownEveryFrameButPressedInTheFirstOnly) {
    TouchButton* b = Button("P1", {0, 0});
    Frames(1);
    b->SetDown();
    // Still within the same frame, so a repeated press may not disturb the first one.
    b->SetDown();  // a second finger changes nothing
    EXPECT_EQ(Look(touch, "P1"), (Seen{true, true, false}));
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_EQ(Look(touch, "P1"), (Seen{true, false, false}));
    }
    // Hidden while held: released.
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(Look(touch, "P1"), (Seen{false, false, true}));
}

// Reads the buttons after the frame's updates, as a player's movement would.
struct Reader : Component {
    std::vector<Seen> left, right;
    // Running after the updates means a touch is seen in the same frame it was made.
    void LateUpdate() override {
        TouchManager* t = TouchManager::Instance.Get();
        left.push_back(Look(t, "JL1"));
        right.push_back(Look(t, "JR1"));
    }
};

TEST_F(Touch, FingersOnTheScreenPressTheButtonsUnderThem) {
    Button("JL1", {-300, -200});
    Button("JR1", {300, -200});
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    Frames(1);
    // Canvas units are screen pixels here; the canvas centre is (640, 360).
    FrameWith([] { Input::TouchDown(3, {340, 160}); });
    FrameWith([] { Input::TouchDown(4, {940, 160}); });
    FrameWith([] { Input::TouchUp(3, {340, 160}); });
    Frames(1);
    // One entry for each of the five frames. Finger 3 goes down in the second and up in the
    // fourth; finger 4 goes down in the third and is not lifted, so the right button stays held to
    // the end.
    const std::vector<Seen> left{{false, false, false}, {true, true, false}, {true, false, false},
                                 {false, false, true}, {false, false, false}};
    const std::vector<Seen> right{{false, false, false}, {false, false, false}, {true, true, false},
                                  {true, false, false}, {true, false, false}};
    EXPECT_EQ(reader->left, left);
    EXPECT_EQ(reader->right, right);
}

TEST_F(Touch, OnDesktopEveryButtonReadsUpAndNothingIsLogged) {
    TouchButton* b = Button("JL1", {0, 0});
    Frames(1);
    Settings::mobileOverride = false;
    b->SetDown();
    Log::BeginCapture();
    EXPECT_EQ(Look(touch, "JL1"), (Seen{false, false, false}));
    // The name is not registered, which on mobile would log a warning.
    EXPECT_FALSE(touch->IsButtonDown("JL2"));
    EXPECT_TRUE(Log::EndCapture().empty());
}

TEST_F(Touch, UnknownNamesWarnOnMobileAndEmptyNamesAreSilent) {
    Log::BeginCapture();
    EXPECT_FALSE(touch->IsButtonDown(""));
    EXPECT_FALSE(TouchManager::IsDown(""));
    EXPECT_TRUE(Log::Captured().empty());
    EXPECT_FALSE(touch->IsButtonDown("JL2"));
    // Asking again for the same name logs again, whichever kind of query it is.
    EXPECT_FALSE(touch->GetButtonUp("JL2"));
    const auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u) << "every query warns";
    EXPECT_EQ(lines[0].text, "Getting state of unknown button: JL2");
}

TEST_F(Touch, TheFirstLiveManagerKeepsTheTable) {
    // Created while the first manager is alive, so it leaves Instance as it is.
    TouchManager* second = GameObject::Create("Late")->AddComponent<TouchManager>();
    TouchButton* b = Button("JR2", {0, 0});
    Frames(1);
    EXPECT_EQ(TouchManager::Instance.Get(), touch);
    b->SetDown();
    Frames(1);
    EXPECT_TRUE(touch->IsButtonDown("JR2"));
    EXPECT_TRUE(second->buttonValues.empty()) << "a second manager neither registers nor records";
    // The table outlives its first manager's rivals, and a new one takes over once it is gone.
    Destroy(touch->GetGameObject());
    // The old manager has to be gone before the next one wakes, or the new one would stay out as
    // the second did. The second still exists at this point, yet the newly created one becomes
    // Instance.
    Frames(1);
    TouchManager* third = GameObject::Create("Next")->AddComponent<TouchManager>();
    EXPECT_EQ(TouchManager::Instance.Get(), third);
}

}  // namespace
}  // namespace hh::test
