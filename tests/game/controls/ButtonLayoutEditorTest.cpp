/*
 * Opens the button layout editor on screens of chosen widths and checks how its sliders, tabs and
 * invert toggle work with the layouts kept in Settings. There are two stored layouts, picked by a
 * bool: true for one player (tab 0) and false for two players (tab 1). A test that needs a stored
 * layout writes it before the tab that shows it is opened, because opening a tab loads the layout
 * and clamps it to the width each player gets.
 */
#include "game/controls/ButtonLayoutEditor.h"

#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

class Editor : public ControlsTest {
protected:
    ButtonLayoutEditor* editor = nullptr;
    bool closed = false;

    // The editor as the settings open it, on a screen of the given width.
    void Open(float width) {
        // The width is set before the editor exists, with a frame between, so that opening already
        // clamps to it.
        Canvas::SetScreenSizeOverride({width, 720});
        Frames(1);
        editor = OpenButtonLayoutEditor(Root(), [this] { closed = true; });
        Frames(2);
    }
    Slider* Screen() const { return editor->screenPaddingSlider.Get(); }
    Slider* Buttons() const { return editor->buttonPaddingSlider.Get(); }
    Toggle* Tab(int i) const {
        return editor->playerTab.Get()->GetTransform().GetChild(i)->GetGameObject()->GetComponent<Toggle>();
    }
};

struct LimitCase {
    const char* name;
    float width;
    int tab;
    int buttonPadding;
    float buttonMax, screenMax;
};

class EditorLimits : public Editor, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EditorLimits, SliderMaximaFollowTheWidthEachHumanGets) {
    const LimitCase c = GetParam();
    Open(c.width);
    ASSERT_FLOAT_EQ(editor->screenWidth, c.width);
    editor->SetPlayerAmount(c.tab);
    editor->UpdateScreenPaddingMax(c.buttonPadding);
    EXPECT_FLOAT_EQ(Buttons()->MaxValue(), c.buttonMax);
    EXPECT_FLOAT_EQ(Screen()->MaxValue(), c.screenMax);
}

// The rows fit (width - 330) / 2 for the button maximum and (width - 357 - 2 * padding) / 2, no
// lower than 0, for the screen maximum, with the width halved for two players. On 1280 with
// padding 20 that gives 475 and 441.5; for two players with padding 200 it gives 155 and, since
// 640 - 757 is negative, 0.
INSTANTIATE_TEST_SUITE_P(
    Widths, EditorLimits,
    ::testing::Values(LimitCase{"OnePlayerOn1280", 1280, 0, 20, 475, 441.5f},
                      LimitCase{"TwoPlayersOn1280", 1280, 1, 200, 155, 0},
                      LimitCase{"TwoPlayersButtonsFill", 1280, 1, 0, 155, 141.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening on a narrower screen shows the stored layout clamped to this screen and stores it
// so; a layout that fits is stored as it was; the other tab's layout is left alone until its
// tab is opened.
TEST_F(Editor, OpeningOnANarrowScreenStoresTheLayoutClampedToIt) {
    Settings::SetButtonLayoutScreenPadding(400, true);
    Settings::SetButtonLayoutButtonPadding(100, true);
    Settings::SetButtonLayoutScreenPadding(60, false);
    Settings::SetButtonLayoutButtonPadding(100, false);
    Open(960);
    ASSERT_LT(editor->screenWidth, 1280);
    const float screenMax = ButtonLayoutEditor::ScreenPaddingMax(editor->screenWidth, 100);
    EXPECT_FLOAT_EQ(Screen()->MaxValue(), screenMax);
    EXPECT_NEAR(Screen()->Value(), screenMax, 1) << "the slider steps in whole units";
    EXPECT_EQ(Settings::GetButtonLayout(true).screenPadding, Mathf::RoundToInt(Screen()->Value())) << "stored as shown";
    EXPECT_EQ(Settings::GetButtonLayout(true).buttonPadding, 100) << "a value that fits is stored as it was";
    EXPECT_EQ(Settings::GetButtonLayout(false).buttonPadding, 100) << "the other tab is not written";
    // The two-player tab: each half of this screen leaves less button spacing than was stored.
    Settings::SetButtonLayoutButtonPadding(140, false);
    editor->SetPlayerAmount(1);
    const float buttonMax = ButtonLayoutEditor::ButtonPaddingMax(editor->screenWidth * 0.5f);
    ASSERT_LT(buttonMax, 140);
    EXPECT_NEAR(Settings::GetButtonLayout(false).buttonPadding, buttonMax, 1);
    // By the sums of the limit cases, button padding at its maximum leaves (330 - 357) / 2, below
    // zero, so the stored 60 is cut to 0 whatever the width.
    EXPECT_EQ(Settings::GetButtonLayout(false).screenPadding, 0) << "no room left at the edges";
    EXPECT_EQ(Settings::GetButtonLayout(true).buttonPadding, 100);
}

TEST_F(Editor, SliderValuesAreStoredRoundedHalfToEven) {
    Open(1280);
    struct {
        float val;
        int stored;
    } cases[] = {{20.5f, 20}, {21.5f, 22}, {37.4f, 37}};
    // The handlers are called directly because the sliders step in whole units and would not pass
    // on a half.
    for (auto c : cases) {
        editor->HandleScreenPaddingChange(c.val);
        EXPECT_EQ(Settings::GetButtonLayout(true).screenPadding, c.stored) << c.val;
        editor->HandleButtonPaddingChange(c.val);
        EXPECT_EQ(Settings::GetButtonLayout(true).buttonPadding, c.stored) << c.val;
    }
    // A wider button spacing pulls the screen padding in, and saves that.
    Screen()->SetValue(441);
    Buttons()->SetValue(200);
    EXPECT_FLOAT_EQ(Screen()->MaxValue(), (1280 - 757) * 0.5f);
    // The maximum is 261.5, which half-to-even rounding would store as 262, so 261 shows that the
    // slider had already settled on a whole step within its limit.
    EXPECT_EQ(Settings::GetButtonLayout(true).screenPadding, 261);
    Toggle* invert = editor->invertToggle.Get();
    invert->SetIsOn(true);
    EXPECT_TRUE(Settings::GetButtonLayout(true).inverted);
    EXPECT_FALSE(Settings::GetButtonLayout(false).inverted);
}

TEST_F(Editor, TheTwoPlayerTabLoadsItsLayoutAndTheActiveTabStaysOn) {
    Settings::SetButtonLayoutScreenPadding(75, false);
    Settings::SetButtonLayoutInverted(true, false);
    Open(1280);
    EXPECT_TRUE(Tab(0)->IsOn());
    // The active tab cannot be pressed, so a second tap cannot switch it off and leave no tab
    // chosen.
    EXPECT_FALSE(Tab(0)->interactable);
    Tab(1)->SetIsOn(true);
    Frames(1);
    EXPECT_FALSE(editor->onePlayer);
    EXPECT_FALSE(Tab(0)->IsOn());
    EXPECT_TRUE(Tab(0)->interactable);
    EXPECT_FALSE(Tab(1)->interactable);
    EXPECT_FLOAT_EQ(Screen()->Value(), 75);
    EXPECT_TRUE(editor->invertToggle.Get()->IsOn());
    // The preview shows both humans' buttons.
    Transform* preview = editor->buttonManager.Get()->GetTransform().GetChild(1);
    EXPECT_TRUE(preview->GetGameObject()->ActiveSelf());
    // Nothing was written by showing it.
    EXPECT_EQ(Settings::GetButtonLayout(false).screenPadding, 75);
}

TEST_F(Editor, DoneClosesTheEditor) {
    Open(1280);
    // Closing destroys the editor, which leaves the raw pointer dangling; the handle is taken
    // first because it reads null afterwards.
    Handle<GameObject> root(editor->GetGameObject());
    Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(root.Get(), nullptr);
}

}  // namespace
}  // namespace hh::test
