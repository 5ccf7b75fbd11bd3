/*
 * Feeds scripted key and pointer events to the menu navigation a frame at a time, then compares
 * three things: which button is selected, which looks pressed and how often each was clicked. The
 * fixture's click listeners count into its own fields, so a test can tell a shown press from a
 * completed click. Submit and Cancel compete for the same buttons, and several tests pin down
 * which one wins when their keys overlap. The last two tests bypass the navigation manager and
 * work the push buttons directly.
 */
#include <gtest/gtest.h>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

// Two menu buttons one above the other, a back button with the Cancel shortcut, and the
// navigation manager set up for this scene; A starts selected.
class NavigationTest : public ControlsTest {
protected:
    NavigationManager* nav = nullptr;
    hh::Button* a = nullptr;
    hh::Button* b = nullptr;
    hh::Button* back = nullptr;
    int clicksA = 0, clicksB = 0, clicksBack = 0;

    void SetUp() override {
        ControlsTest::SetUp();
        Settings::mobileOverride = false;
        canvas->GetGameObject()->SetTag("GameCanvas");
        nav = GameObject::Create("Navigation")->AddComponent<NavigationManager>();
        nav->icons = {Sprite::Missing("pointer_0"), Sprite::Missing("pointer_1")};
        a = AddNavButton(Root(), {"A", "A", {0, 100}});
        b = AddNavButton(Root(), {"B", "B", {0, 0}});
        back = AddNavButton(Root(), {"Back", "Back", {0, -200}});
        back->GetGameObject()->AddComponent<ButtonShortcut>()->cancelKey = true;
        a->onClick.AddListener([this] { ++clicksA; });
        b->onClick.AddListener([this] { ++clicksB; });
        back->onClick.AddListener([this] { ++clicksBack; });
        // Called by hand after the canvas has its tag and the icons are set, because this call
        // sets up the pointer from them: with the tag missing, iconRect stays null.
        nav->OnSceneLoaded();
        events->SetSelectedGameObject(a->GetGameObject());
        Frames(1);
    }

    // Reads the look of the button alone, separately from the click counts. The PushButton is used
    // unchecked, so a button without one must not be passed in.
    static bool Pressed(hh::Button* x) { return x->GetComponent<PushButton>()->IsDown(); }
    GameObject* Selected() const { return events->CurrentSelectedGameObject(); }
};

// The click belongs to the release: after eleven or more frames of holding, clicksA is still 0,
// and letting go makes it 1. The controller's press and release then bring it to 2.
TEST_F(NavigationTest, SubmitClicksOnReleaseAndShowsThePressWhileHeld) {
    Key(KeyCode::Return, true);
    EXPECT_EQ(clicksA, 0) << "the platform's own submit on press is off";
    EXPECT_TRUE(Pressed(a));
    Frames(10);
    EXPECT_EQ(clicksA, 0);
    Key(KeyCode::Return, false);
    EXPECT_EQ(clicksA, 1);
    EXPECT_FALSE(Pressed(a));
    // A controller's A button is a submit too.
    Key(KeyCode::PadA, true);
    Key(KeyCode::PadA, false);
    EXPECT_EQ(clicksA, 2);
}

// Return stays down while Escape goes down and up again, so the abort has to outlast the Cancel
// key itself. Only letting go of Return ends it, and that release must not count as a click.
TEST_F(NavigationTest, CancelDuringAHeldSubmitAbortsItUntilSubmitIsReleased) {
    Key(KeyCode::Return, true);
    ASSERT_TRUE(Pressed(a));
    Key(KeyCode::Escape, true);
    EXPECT_FALSE(Pressed(a)) << "the press is released the moment Cancel goes down";
    Key(KeyCode::Escape, false);
    Frames(3);
    EXPECT_FALSE(Pressed(a)) << "an aborted submit does not show the press again";
    Key(KeyCode::Return, false);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksBack, 0) << "Cancel with Submit held is not the way back";
    // The next submit works again.
    Key(KeyCode::Return, true);
    Key(KeyCode::Return, false);
    // The count is 1, not 2: the aborted press left nothing behind, and the fresh press and
    // release made the one click.
    EXPECT_EQ(clicksA, 1);
}

// A submit belongs to the button it started on. Once the selection moves from A to B, A must not
// be clicked, as it is no longer selected, nor B, as it was never pressed.
TEST_F(NavigationTest, SelectionMovedDuringAHeldSubmitClicksNeither) {
    Key(KeyCode::Space, true);
    Key(KeyCode::DownArrow, true);
    EXPECT_EQ(Selected(), b->GetGameObject());
    EXPECT_FALSE(Pressed(a));
    EXPECT_FALSE(Pressed(b));
    Key(KeyCode::DownArrow, false);
    Key(KeyCode::Space, false);
    EXPECT_EQ(clicksA + clicksB, 0);
    Key(KeyCode::Space, true);
    Key(KeyCode::Space, false);
    // Space had to come up once before it counted for B; this second press is a whole submit of
    // its own.
    EXPECT_EQ(clicksB, 1);
}

// The first half is a plain Cancel, taking clicksBack to 1. In the second half Return goes down
// while Escape is held, so the later release of Escape must leave the count at 1.
TEST_F(NavigationTest, CancelShortcutPressesOnDownClicksOnUpAndYieldsToSubmit) {
    Key(KeyCode::Escape, true);
    EXPECT_TRUE(Pressed(back));
    EXPECT_EQ(clicksBack, 0);
    Key(KeyCode::Escape, false);
    EXPECT_FALSE(Pressed(back));
    EXPECT_EQ(clicksBack, 1);

    Key(KeyCode::Escape, true);
    ASSERT_TRUE(Pressed(back));
    Key(KeyCode::Return, true);
    EXPECT_FALSE(Pressed(back)) << "a submit takes over from the shortcut";
    Key(KeyCode::Escape, false);
    EXPECT_EQ(clicksBack, 1);
}

TEST_F(NavigationTest, PointerSitsLeftOfTheSelectionPointingAtItAndCyclesWhileIdle) {
    RectTransform* icon = nav->iconRect.Get();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(nav->IconShown());
    const Vector2 at = a->GetComponent<NavigationPos>()->GetPosition(&canvas->GetTransform());
    // The icon's x is compared with what the button's NavigationPos gives in canvas space. Its y
    // must be A's own, 100, and the wider tolerance of 0.5 leaves room for small offsets.
    EXPECT_NEAR(icon->anchoredPosition.x, at.x, 0.01f);
    EXPECT_NEAR(icon->anchoredPosition.y, 100, 0.5f);
    // The button is centred on x = 0, so its left edge is at -260 / 2 = -130.
    EXPECT_LT(icon->anchoredPosition.x, -130) << "left of a 260-wide button";
    EXPECT_EQ(icon->GetTransform().GetLocalScale().x, -1) << "pointing right, at the button";
    auto* img = icon->GetComponent<Image>();
    EXPECT_EQ(img->sprite, nav->icons[0]);
    // At 60 frames a second, 32 frames pass the half-second mark, and 31 more make 63, just past
    // one second. With two icons the second step wraps round from icon 1 to icon 0.
    Frames(32);
    EXPECT_EQ(img->sprite, nav->icons[1]) << "one frame per half second";
    Frames(31);
    EXPECT_EQ(img->sprite, nav->icons[0]);
    Key(KeyCode::DownArrow, true);
    Key(KeyCode::DownArrow, false);
    EXPECT_NEAR(icon->anchoredPosition.y, 0, 0.5f) << "the pointer follows the selection";
}

TEST_F(NavigationTest, OnTouchScreensThePointerWaitsFourSecondsAfterEachChange) {
    // Switched on after SetUp has already run the manager, so a change of this setting while a
    // menu is open is covered too.
    Settings::mobileOverride = true;
    Key(KeyCode::DownArrow, true);
    Key(KeyCode::DownArrow, false);
    EXPECT_FALSE(nav->IconShown());
    // 230 frames fall short of the 240 that make four seconds; the 20 below carry the total to
    // 250, past the mark.
    Frames(60 * 4 - 10);
    EXPECT_FALSE(nav->IconShown());
    Frames(20);
    EXPECT_TRUE(nav->IconShown());
    Key(KeyCode::UpArrow, true);
    EXPECT_FALSE(nav->IconShown()) << "hidden again on the next change";
}

TEST_F(NavigationTest, ClickOnEmptySpaceKeepsTheSelection) {
    Click({40, 40});
    Frames(1);
    EXPECT_EQ(Selected(), a->GetGameObject());
}

TEST_F(NavigationTest, ASceneWithoutInterfaceRootOrIconsRunsWithoutAPointer) {
    canvas->GetGameObject()->SetTag("Untagged");
    nav->icons.clear();
    nav->OnSceneLoaded();
    EXPECT_EQ(nav->iconRect.Get(), nullptr);
    // 90 frames are 1.5 s, so the half-second icon change falls due several times while there is
    // neither an icon list nor a pointer to change.
    Frames(90);
    Key(KeyCode::Return, true);
    Key(KeyCode::Return, false);
    EXPECT_EQ(clicksA, 1) << "submitting still works without a pointer";
    // An interface root again, but still no frames to cycle through.
    canvas->GetGameObject()->SetTag("GameCanvas");
    nav->OnSceneLoaded();
    Frames(90);
    EXPECT_TRUE(nav->IconShown());
}

TEST_F(NavigationTest, ShadowButtonSinksOntoItsShadowAndComesBack) {
    RectTransform* rt = MakeRect("Shadowed", Root(), {300, 0}, {200, 60});
    GameObject* o = rt->GetGameObject();
    // Kept inactive while it is put together, so that the image and the shadow's offset are in
    // place when the push button wakes.
    o->SetActive(false);
    o->AddComponent<Image>();
    o->AddComponent<Shadow>()->effectDistance = {3, -3};
    auto* push = o->AddComponent<PushButton>();
    o->SetActive(true);
    push->Down();
    // The button moves by the shadow's own offset, from (300, 0) to (300 + 3, 0 - 3). The shadow
    // is off meanwhile, and Up must undo both.
    EXPECT_EQ(rt->anchoredPosition, (Vector2{303, -3}));
    EXPECT_FALSE(o->GetComponent<Shadow>()->IsEnabled());
    push->Up();
    EXPECT_EQ(rt->anchoredPosition, (Vector2{300, 0}));
    EXPECT_TRUE(o->GetComponent<Shadow>()->IsEnabled());
}

TEST_F(NavigationTest, ToggleButtonStaysDownWhileOnAndComesUpWhenTurnedOff) {
    RectTransform* rt = MakeRect("Toggle", Root(), {300, 0}, {200, 60});
    GameObject* o = rt->GetGameObject();
    o->SetActive(false);
    o->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    // Switched on silently and before the push button exists, so no change event can tell it: the
    // down state has to come from reading the toggle on waking.
    toggle->SetIsOnWithoutNotify(true);
    auto* push = o->AddComponent<TogglePushButton>();
    push->pushDist = {0, -4};
    o->SetActive(true);
    EXPECT_TRUE(push->IsDown());
    EXPECT_EQ(o->GetComponent<Image>()->color, push->onColor);
    push->Up();
    EXPECT_TRUE(push->IsDown()) << "an up-event does not lift a toggle that is on";
    // Unlike Up, this changes the toggle itself, which is what brings the button back to its place
    // and to offColor.
    toggle->SetIsOn(false);
    EXPECT_FALSE(push->IsDown());
    EXPECT_EQ(rt->anchoredPosition, (Vector2{300, 0}));
    EXPECT_EQ(o->GetComponent<Image>()->color, push->offColor);
}

}  // namespace
}  // namespace hh::test
