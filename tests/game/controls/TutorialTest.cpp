#include <cmath>

#include "game/controls/Tutorial.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

// Stands in for the ready-up panel behind the tutorial: counts how often it is switched on.
class ReadyUpStandIn : public Component {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

class TutorialTest : public ControlsTest {
protected:
    Tutorial* tutorial = nullptr;
    ReadyUpStandIn* readyUp = nullptr;

    void SetUp() override {
        ControlsTest::SetUp();
        Settings::mobileOverride = false;
    }
    void Show() {
        GameObject* panel = GameObject::Create("ReadyUp", Root());
        panel->AddComponent<RectTransform>();
        readyUp = panel->AddComponent<ReadyUpStandIn>();
        tutorial = BuildTutorial(&panel->GetTransform(), readyUp);
        readyUp->enables = 0;
        tutorial->GetGameObject()->SetActive(true);
    }
    // Rounds to the nearest whole frame, so a product that lands just under a whole number does
    // not lose one: 1.2 s gives 72 frames.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
    // The path starts at the tutorial's own object. A missing object gives null, which some tests
    // expect, as a caption that must not be there.
    GameObject* Find(const char* path) {
        Transform* t = tutorial->GetTransform().Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
};

TEST_F(TutorialTest, KeysDoNothingForOneAndAHalfSecondsThenOneDismisses) {
    Show();
    EXPECT_FALSE(readyUp->IsEnabled()) << "the ready-up waits behind the panel";
    Seconds(1.0f);
    Tap(KeyCode::Return);
    Seconds(1.0f);
    // The key pressed at about 1 s came too early. It is not saved up either: by now the 1.5 s
    // have passed and the panel is still waiting for a new key.
    EXPECT_FALSE(tutorial->IsDismissed());
    EXPECT_FALSE(Tutorial::Seen());
    Tap(KeyCode::W);
    EXPECT_TRUE(tutorial->IsDismissed());
    Seconds(0.6f);
    // The slide is still running 0.6 s after the dismissal and is over by 0.9 s, so the ready-up
    // comes on between the two.
    EXPECT_EQ(readyUp->enables, 0) << "the ready-up comes once the panel has slid away";
    Seconds(0.3f);
    EXPECT_EQ(readyUp->enables, 1);
    EXPECT_TRUE(readyUp->IsEnabled());
    EXPECT_FALSE(tutorial->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Tutorial::Seen()) << "a player sees it before the first match only";
}

TEST_F(TutorialTest, EscapeAndOtherMouseButtonsNeverDismiss) {
    Show();
    Seconds(2.0f);
    Tap(KeyCode::Escape);
    // Mouse button 1 goes down in the same frame as Space. Space alone would dismiss the panel at
    // this point, as the end of the test shows, so the mouse button has to hold the key back.
    FrameWith([] {
        Input::SetMouseButton(1, true);
        Input::SetKey(KeyCode::Space, true);
    });
    FrameWith([] {
        Input::SetMouseButton(1, false);
        Input::SetKey(KeyCode::Space, false);
    });
    Seconds(1.0f);
    EXPECT_FALSE(tutorial->IsDismissed());
    EXPECT_EQ(readyUp->enables, 0);
    Tap(KeyCode::Space);
    EXPECT_TRUE(tutorial->IsDismissed());
}

// A player who came through the menus by mouse (or finger) clicks the panel away: not in its
// first 1.5 s, anywhere on it after that.
TEST_F(TutorialTest, AClickOrATapOnThePanelDismissesItFromOneAndAHalfSecondsOn) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile);
        Settings::mobileOverride = mobile;
        Show();
        Seconds(1.0f);
        // The same point is clicked before and after the 1.5 s, so time is the one thing that
        // differs between the two clicks.
        Click({200, 650});
        EXPECT_FALSE(tutorial->IsDismissed());
        Seconds(1.0f);
        Click({200, 650});
        EXPECT_TRUE(tutorial->IsDismissed());
        // Destroying the parent takes the tutorial with it, and the frame after lets that happen
        // before the next pass builds a new one.
        Destroy(tutorial->GetGameObject()->GetTransform().GetParent()->GetGameObject());
        Frames(1);
    }
}

TEST_F(TutorialTest, DismissingTwiceSwitchesTheReadyUpOnOnce) {
    Show();
    Seconds(2.0f);
    tutorial->ShowNextMenu();
    // Only a quarter of a second in, the panel is still sliding. The second call and the key both
    // arrive during the slide, and neither may start it again or switch the ready-up on twice.
    Seconds(0.25f);
    tutorial->ShowNextMenu();
    Tap(KeyCode::E);
    Seconds(1.5f);
    EXPECT_EQ(readyUp->enables, 1);
}

TEST_F(TutorialTest, TheReadyLineSpeaksToTheDeviceInHand) {
    struct Case {
        const char* what;
        bool mobile, controller;
        const char* line;
    };
    const Case cases[] = {{"keyboard and mouse", false, false, "Press any key or click to continue"},
                          {"a controller", false, true, "Press any button to continue"},
                          {"a touch screen", true, false, "Tap to continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::mobileOverride = c.mobile;
        if (c.controller) {
            // The controller is connected and one of its buttons used before the panel opens, so
            // the line finds it as the device in hand.
            Input::PadConnected(ScriptedInput::ScriptPadDevice(0), "03000000de280000ff11000001000000", "pad");
            Input::SetPadButton(ScriptedInput::ScriptPadDevice(0), KeyCode::PadA, true);
            Input::SetPadButton(ScriptedInput::ScriptPadDevice(0), KeyCode::PadA, false);
        }
        Show();
        Frames(1);
        EXPECT_EQ(Find("Title/ReadyText")->GetComponent<Text>()->text, c.line);
        Destroy(tutorial->GetGameObject()->GetTransform().GetParent()->GetGameObject());
        Frames(1);
        // Forgets the controller, so the touch screen case that follows does not start with one
        // connected.
        Input::Reset();
    }
}

// A human with a controller sees its buttons, the shoulders to lean and A for the item; the
// other human at the keyboard keeps seeing keys.
TEST_F(TutorialTest, AHumanWithAControllerSeesItsButtons) {
    Settings::realPlayers().value = 2;
    const int pad = ScriptedInput::ScriptPadDevice(0);
    Input::PadConnected(pad, "03000000de280000ff11000001000000", "pad");
    // Slot 0 is kept for the keyboard, which pushes the controller to slot 1. Slots count from 0
    // and the captions from 1, so its buttons are expected under Keys2.
    Input::KeepPadSlotForKeys(0, true);
    Input::SetPadButton(pad, KeyCode::PadA, true);
    Input::SetPadButton(pad, KeyCode::PadA, false);
    ASSERT_EQ(Input::PadSlotOf(pad), 1) << "the controller plays for player 2";
    Show();
    auto glyph = [this](const char* path) {
        GameObject* o = Find(path);
        Image* img = o ? o->GetComponent<Image>() : nullptr;
        return img && img->sprite ? img->sprite->name : std::string("<none>");
    };
    EXPECT_EQ(glyph("Turn/PlayerButton/Left/Keys2/Pad"), "pad_lb");
    EXPECT_EQ(glyph("Jump/PlayerButton/Right/Keys2/Pad"), "pad_rb");
    EXPECT_EQ(glyph("PowerUp/PlayerButton/Power/Keys2/Pad"), "pad_a");
    EXPECT_EQ(Find("Turn/PlayerButton/Left/Keys1")->GetComponent<Text>()->text, "W");
    EXPECT_EQ(Find("Turn/PlayerButton/Left/Keys1/Pad"), nullptr);
    Input::Reset();
}

// On a keyboard each demonstration button names the keys chosen in the settings, a line per
// human; touch screens have no keys to name.
TEST_F(TutorialTest, TheButtonsNameEachHumansKeysOnKeyboardsOnly) {
    // Only this key is changed; the other captions checked below show keys the test leaves alone.
    // The caption is a readable name with a space, "Left Shift".
    Settings::keyBindings().Rebind(KeyBindings::P1LeanLeft, KeyCode::LeftShift);
    Settings::realPlayers().value = 2;
    auto caption = [this](const char* path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<Text>()->text : std::string("<none>");
    };
    Show();
    EXPECT_EQ(caption("Turn/PlayerButton/Left/Keys1"), "Left Shift");
    EXPECT_EQ(caption("Turn/PlayerButton/Left/Keys2"), "I");
    EXPECT_EQ(caption("Jump/PlayerButton/Right/Keys1"), "E");
    EXPECT_EQ(caption("PowerUp/PlayerButton/Power/Keys2"), "P");
    Destroy(tutorial->GetGameObject()->GetTransform().GetParent()->GetGameObject());
    Frames(1);
    Settings::mobileOverride = true;
    Show();
    EXPECT_EQ(Find("Turn/PlayerButton/Left/Keys1"), nullptr);
}

TEST_F(TutorialTest, TheColumnsDemonstrateLeaningAndShooting) {
    Show();
    // The turn loop starts at 0.5 s with the left button held: the character leans left.
    Seconds(1.2f);
    GameObject* turner = Find("Turn/PlayerHolder")->GetTransform().GetChild(0)->GetGameObject();
    // 1.2 s in, the loop that began at 0.5 s has run for 0.7 s. At 45 degrees a second that makes
    // 31.5 degrees, give or take 2.
    EXPECT_NEAR(turner->GetTransform().GetLocalAngle(), 45.0f * 0.7f, 2.0f);
    EXPECT_TRUE(Find("Turn/PlayerButton/Left/Down")->ActiveSelf());
    EXPECT_FALSE(Find("Turn/PlayerButton/Right/Down")->ActiveSelf());
    // The power loop starts at 1.5 s; 0.75 s later the shot shows for an eighth of a second.
    GameObject* character = Find("PowerUp/PlayerHolder")->GetTransform().GetChild(0)->GetGameObject();
    GameObject* shot = character->GetTransform().GetChild(0)->GetGameObject();
    // The shot is due at 1.5 + 0.75 = 2.25 s and gone again at 2.375 s. The three looks at it fall
    // at 2.2 s, 2.3 s and 2.4 s: before, during and after.
    Seconds(1.0f);
    EXPECT_FALSE(shot->ActiveSelf());
    Seconds(0.1f);
    EXPECT_TRUE(shot->ActiveSelf());
    EXPECT_TRUE(Find("PowerUp/PlayerButton/Power/Down")->ActiveSelf());
    Seconds(0.1f);
    EXPECT_FALSE(shot->ActiveSelf());
}

TEST_F(TutorialTest, HowToPlayFromTheMenuClosesItselfAndSaysSo) {
    int closed = 0;
    Tutorial* t = ShowHowToPlay(Root(), [&closed] { ++closed; });
    ASSERT_NE(t, nullptr);
    // A handle turns false once its object is destroyed, which the plain pointer could not show.
    Handle<GameObject> panel(t->GetGameObject());
    Seconds(2.0f);
    Tap(KeyCode::Return);
    Seconds(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(panel) << "the panel is removed";
}

}  // namespace
}  // namespace hh::test
