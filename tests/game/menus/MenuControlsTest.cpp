/*
 * Drives the key binding panel with simulated keys, controller buttons and clicks, and checks the
 * captions, the live bindings and the stored preferences together. Choosing a row makes the panel
 * listen, and the next input then binds, swaps, is refused or cancels. The tests run frames
 * between steps, since the input that ends the listening must not also act on the menu.
 */
#include "game/menus/MenuControls.h"

#include <filesystem>

#include "game/controls/Navigation.h"
#include "game/core/Settings.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/TestDataDir.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

using A = KeyBindings::Action;

// The panel over a canvas, with the menu's own navigation: Return chooses on release.
class ControlsPanel : public UiTest {
protected:
    std::string dir;
    MenuControls* panel = nullptr;
    // Counts calls of the panel's close callback, so a test can tell cancelling a row from leaving
    // the panel.
    int closed = 0;

    // The fresh directory and the reload come before the panel is built, so its captions start
    // from the default keys.
    void SetUp() override {
        dir = UseFreshDataDir("menucontrols");
        Settings::Reload();
        UiTest::SetUp();
        GameObject* nav = GameObject::Create("Navigation");
        nav->AddComponent<NavigationManager>()->OnSceneLoaded();
        panel = OpenControlsPanel(Root(), [this] { ++closed; });
        Frames(2);
    }
    // The directory goes first, so the reloads find nothing stored, and Settings is reloaded after
    // Prefs because it reads from there. Otherwise this test's keys would reach the next one.
    void TearDown() override {
        UiTest::TearDown();
        std::filesystem::remove_all(dir);
        Prefs::Reload();
        Settings::Reload();
    }
    // The buttons are stored in the order of the Action values, so the enum value is the index.
    Button* Row(A a) const { return panel->keyButtons[static_cast<size_t>(a)].Get(); }
    static std::string Caption(Button* b) {
        return b->GetTransform().Find("Label")->GetGameObject()->GetComponent<Text>()->text;
    }
    GameObject* Selected() const { return events->CurrentSelectedGameObject(); }
    // Return on the selected row: down, then up, as a player presses it.
    void Choose() { Tap(KeyCode::Return); }
};

TEST_F(ControlsPanel, ARowWaitsForTheNextKeyAndStoresItByName) {
    ASSERT_EQ(Selected(), Row(A::P1LeanLeft)->GetGameObject()) << "the panel opens on player 1's first key";
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), "W");
    EXPECT_EQ(Caption(Row(A::Pause)), "Escape");
    Choose();
    ASSERT_TRUE(panel->IsListening());
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), MenuControls::kListenCaption);
    Tap(KeyCode::Q);
    EXPECT_FALSE(panel->IsListening());
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), "Q");
    // The store holds the key's name and not its number.
    EXPECT_EQ(Prefs::GetString("settings-key-p1-leanLeft"), "Q");
    EXPECT_EQ(Settings::keyBindings().Get(A::P1LeanLeft), KeyCode::Q);
    Frames(2);
    EXPECT_EQ(Selected(), Row(A::P1LeanLeft)->GetGameObject());
    EXPECT_EQ(closed, 0);
}

// The keys menus read are bindable: while a key is awaited they bind instead of acting, and the
// release of the key just bound does not choose the row again.
TEST_F(ControlsPanel, MenuKeysBindInsteadOfActing) {
    struct Case {
        A row;
        KeyCode key;
        const char* caption;
    } cases[] = {{A::P1LeanLeft, KeyCode::Return, "Enter"},
                 {A::P1LeanLeft, KeyCode::DownArrow, "Down"},
                 {A::P1LeanLeft, KeyCode::Space, "Space"},
                 {A::P1LeanLeft, KeyCode::Backspace, "Backspace"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Row(c.row)->Select();
        Frames(1);
        Choose();
        ASSERT_TRUE(panel->IsListening());
        // The key is held for three frames and then released for three, instead of being tapped.
        // Return chooses a row on release, so the release of a newly bound Return is the moment
        // when the row could start listening again.
        Key(c.key, true);
        Frames(3);
        Key(c.key, false);
        Frames(3);
        EXPECT_FALSE(panel->IsListening()) << "the release chose the row again";
        EXPECT_EQ(Caption(Row(c.row)), c.caption);
        EXPECT_EQ(Selected(), Row(c.row)->GetGameObject()) << "no navigation while binding";
        EXPECT_EQ(closed, 0) << "Backspace went back";
    }
}

TEST_F(ControlsPanel, EscapeKeepsTheOldKeyAndASecondEscapeCloses) {
    Choose();
    ASSERT_TRUE(panel->IsListening());
    Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(panel->IsListening());
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), "W");
    // Cancelling writes nothing at all, not even the old key.
    EXPECT_FALSE(Prefs::HasKey("settings-key-p1-leanLeft"));
    EXPECT_EQ(closed, 0) << "the Escape that cancels does not also close";
    Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(closed, 1);
}

TEST_F(ControlsPanel, AClickOrControllerAChoosesARowAndBOrAClickKeepTheOldKey) {
    Choose();
    // The controller's B cancels the listening just as Escape does.
    Tap(KeyCode::PadB);
    Frames(2);
    EXPECT_FALSE(panel->IsListening());
    auto* rt = Row(A::P2LeanRight)->GetComponent<RectTransform>();
    rt->ApplyChain();
    Click(rt->GetScreenRect().Center());
    ASSERT_TRUE(panel->IsListening());
    EXPECT_EQ(panel->ListeningTo(), A::P2LeanRight);
    Tap(KeyCode::K);
    EXPECT_EQ(Settings::keyBindings().Get(A::P2LeanRight), KeyCode::K);
    Frames(2);
    Row(A::P1LeanLeft)->Select();
    Frames(1);
    Tap(KeyCode::PadA);
    ASSERT_TRUE(panel->IsListening()) << "the controller's A chooses like Return";
    // A click near the screen's corner, away from the rows, also cancels and leaves W bound.
    Click({5, 5});
    Frames(2);
    EXPECT_FALSE(panel->IsListening());
    EXPECT_EQ(Settings::keyBindings().Get(A::P1LeanLeft), KeyCode::W);
    EXPECT_EQ(closed, 0);
}

TEST_F(ControlsPanel, ATakenKeySwapsAndAReservedOneKeepsWaiting) {
    Choose();
    Tap(KeyCode::F11);
    EXPECT_TRUE(panel->IsListening()) << "a refused key leaves the row waiting for another";
    EXPECT_NE(panel->StatusText().find("F11 switches fullscreen"), std::string::npos) << panel->StatusText();
    // E belongs to player 1's lean right, so the two rows trade keys: lean left takes E and lean
    // right receives the W it gave up.
    Tap(KeyCode::E);
    EXPECT_FALSE(panel->IsListening());
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), "E");
    EXPECT_EQ(Caption(Row(A::P1LeanRight)), "W");
    EXPECT_EQ(panel->StatusText(), "Player 1 lean right moved to W");

    Frames(1);
    Row(A::Pause)->Press();
    // O belongs to player 2's lean right, and a swap would hand that lean Escape. The whole change
    // is refused and the row goes on listening, which is why the Tab below binds without the row
    // being chosen again.
    Tap(KeyCode::O);
    EXPECT_EQ(Settings::keyBindings().Get(A::Pause), KeyCode::Escape) << "Escape cannot move to a lean";
    EXPECT_EQ(Settings::keyBindings().Get(A::P2LeanRight), KeyCode::O);
    EXPECT_NE(panel->StatusText().find("cannot take Escape"), std::string::npos) << panel->StatusText();
    Tap(KeyCode::Tab);
    EXPECT_EQ(Caption(Row(A::Pause)), "Tab");

    Frames(2);
    panel->GetTransform().Find("Box/Reset")->GetGameObject()->GetComponent<Button>()->Press();
    EXPECT_TRUE(Settings::keyBindings().AreDefaults());
    EXPECT_EQ(Caption(Row(A::P1LeanLeft)), "W");
    EXPECT_EQ(Caption(Row(A::Pause)), "Escape");
    // Reset writes the default key's name into the store, so the entry is present and not merely
    // removed.
    EXPECT_EQ(Prefs::GetString("settings-key-pause"), "Escape");
}

}  // namespace
}  // namespace hh::test
