/*
 * Drives the settings panel on a test canvas and checks that three things agree: what its rows
 * show, what the preferences hold and what the audio and the frame pacer apply. The fixture gives
 * each test a fresh data directory, a test may then store values as if from an earlier run, and
 * Open builds the panel from the settings loaded by that point. Tests act through buttons,
 * toggles, sliders, handlers or keys and read the result back from captions, Prefs and
 * AudioListener. Settings, preferences and the master volume are global, so they are put back
 * after each test.
 */
#include "game/menus/MenuSettings.h"

#include <filesystem>
#include <functional>
#include <string>

#include "game/core/Settings.h"
#include "game/menus/MainMenu.h"
#include "platform/app/FramePacer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/TestDataDir.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class SettingsPanel : public UiTest {
protected:
    std::string dir;
    // Null until Open has run, and stale once the panel is destroyed; a second Open finds the new
    // one.
    MenuSettings* settings = nullptr;
    GameObject* panel = nullptr;
    // What the menu selects when the panel opens.
    Selectable* focus = nullptr;

    void SetUp() override {
        // The directory changes first, so that the reload drops values an earlier test left in
        // memory.
        dir = UseFreshDataDir("menusettings");
        Settings::Reload();
        UiTest::SetUp();
        // The master volume outlives a test, and the opening test expects 1 without setting it.
        AudioListener::SetVolume(1);
    }
    void TearDown() override {
        UiTest::TearDown();
        // The touch test leaves this set to true on its last pass, and later tests expect a
        // desktop panel.
        Settings::mobileOverride = false;
        AudioListener::SetVolume(1);
        // The directory goes before the preferences reload, so nothing stored comes back, and
        // Settings comes last because it takes its values from Prefs.
        std::filesystem::remove_all(dir);
        Prefs::Reload();
        Settings::Reload();
    }
    // Values a previous run stored, read by a fresh process.
    static void Stored(const char* key, int value) {
        // Settings keeps its own copy in memory, so a value written to Prefs alone would go
        // unnoticed until the reload. Tests call this before Open.
        Prefs::SetInt(key, value);
        Settings::Reload();
    }
    void Open() {
        panel = GameObject::Create("SettingsPanel", Root());
        panel->AddComponent<RectTransform>()->sizeDelta = {560, 680};
        panel->AddComponent<CanvasGroup>();
        // The MainMenu handle is empty, so the panel has to work without a menu behind it.
        focus = BuildSettingsPanel(panel, Handle<MainMenu>());
        Frames(2);
        settings = panel->GetTransform().Find("MenuSettings")->GetGameObject()->GetComponent<MenuSettings>();
    }
    static std::string Caption(Button* b) {
        // Relies on a child named Label that carries a Text; a button built without one would
        // crash here instead of failing an expectation.
        return b->GetTransform().Find("Label")->GetGameObject()->GetComponent<Text>()->text;
    }
};

// Four values are stored and the rest left at their defaults. Giving a toggle or slider its value
// while the panel is built could fire its change handler, which would write a key or mute the
// game. The sound effects and music volume keys were not stored here, so finding either afterwards
// would mean that happened.
TEST_F(SettingsPanel, OpeningShowsTheStoredValuesAndChangesNothing) {
    Stored("settings-music", 0);
    Stored("settings-turnSensitivity", 3);
    Stored("settings-playUpTo", 4);
    Stored("settings-difficulty", 2);
    Open();
    EXPECT_FALSE(settings->musicToggle.Get()->IsOn());
    EXPECT_TRUE(settings->soundEffectsToggle.Get()->IsOn());
    EXPECT_FLOAT_EQ(settings->turnSlider.Get()->Value(), 3);
    EXPECT_EQ(Caption(settings->playToButton.Get()), "4 Getaways");
    EXPECT_EQ(Caption(settings->difficultyButton.Get()), "Difficulty: Hard");
    // Nothing written, nothing muted.
    EXPECT_FALSE(Prefs::HasKey("settings-soundEffects"));
    EXPECT_FALSE(Prefs::HasKey("settings-musicVolume"));
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 1);
    EXPECT_FALSE(settings->fullscreenToggle.Get()->IsOn());
}

TEST_F(SettingsPanel, PlayToAndDifficultyCycleAndSaveAtOnce) {
    Open();
    Button* playTo = settings->playToButton.Get();
    // The fresh value is 3, so the presses give 4, then 5, then wrap to 3.
    const char* expected[] = {"4 Getaways", "5 Getaways", "3 Getaways"};
    for (const char* e : expected) {
        playTo->Press();
        EXPECT_EQ(Caption(playTo), e);
        // Compares the stored number with the live one after each press, so saving late would fail
        // here.
        EXPECT_EQ(Prefs::GetInt("settings-playUpTo"), Settings::playUpTo().value);
    }
    EXPECT_EQ(Settings::playUpTo().value, 3);
    Button* difficulty = settings->difficultyButton.Get();
    // Starts at Normal; Hard is the last choice, so the second press wraps to Easy.
    const char* names[] = {"Difficulty: Hard", "Difficulty: Easy", "Difficulty: Normal"};
    for (const char* n : names) {
        difficulty->Press();
        EXPECT_EQ(Caption(difficulty), n);
    }
}

TEST_F(SettingsPanel, SwitchesAndSlidersStoreAndApply) {
    Open();
    // The slider gives fractions but a whole number is stored. Halves go to the even neighbour:
    // 2.5 becomes 2 and 3.5 becomes 4, where plain rounding up would make the first one 3.
    struct {
        float val;
        int stored;
    } turns[] = {{2.5f, 2}, {3.5f, 4}, {0.4f, 0}};
    for (auto t : turns) {
        settings->OnChangeTurnSensitivity(t.val);
        EXPECT_EQ(Prefs::GetInt("settings-turnSensitivity"), t.stored) << t.val;
    }
    // Sound off is the master switch.
    settings->soundEffectsToggle.Get()->SetIsOn(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("settings-soundEffects", -1), 0);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 0);
    settings->soundEffectsToggle.Get()->SetIsOn(true);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 1);
    // No music in this scene: the switch is still stored.
    settings->musicToggle.Get()->SetIsOn(false);
    EXPECT_EQ(Prefs::GetInt("settings-music", -1), 0);
    settings->musicVolumeSlider.Get()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("settings-musicVolume", -1), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::GetMusicVolume(), 0.25f);
    settings->fullscreenToggle.Get()->SetIsOn(true);
    EXPECT_EQ(Prefs::GetInt("window-fullscreen", -1), 1);
}

// The window's pacer is configured from the same setting the row stores (the game's loop does
// this again whenever the value changes); without a window the display rate is unknown.
TEST_F(SettingsPanel, TheFrameLimitCyclesThroughTheUsualRatesAndThePacerFollows) {
    Open();
    Button* limit = settings->frameLimitButton.Get();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(Caption(limit), "Display");
    EXPECT_FALSE(Prefs::HasKey("settings-frameLimit")) << "opening stores nothing";
    // Stored 0 means no limit, for which the pacer reports rate 0. Stored -1 follows the display,
    // and with the display rate unknown the pacer falls back to 60. The steps begin after the
    // fresh Display choice and end by wrapping back to it.
    struct Step {
        int stored;
        const char* caption;
        double rate;
    } steps[] = {{30, "30 a second", 30},   {60, "60 a second", 60}, {120, "120 a second", 120},
                 {144, "144 a second", 144}, {0, "No limit", 0},     {-1, "Display", 60}};
    for (const Step& st : steps) {
        limit->Press();
        // The default is -99 because -1 is itself a value this row stores.
        EXPECT_EQ(Prefs::GetInt("settings-frameLimit", -99), st.stored);
        EXPECT_EQ(Caption(limit), st.caption);
        // A new pacer for each step, so no rate is carried over from the one before.
        FramePacer pacer;
        pacer.ConfigureForWindow(Settings::frameLimit().value);
        EXPECT_DOUBLE_EQ(pacer.Rate(), st.rate) << st.caption;
    }
    // A rate stored by hand shows as it is and goes on to the next choice above it.
    Destroy(panel);
    // Lets the destroyed panel go before another of the same name is built.
    Frames(1);
    Stored("settings-frameLimit", 75);
    Open();
    limit = settings->frameLimitButton.Get();
    EXPECT_EQ(Caption(limit), "75 a second");
    limit->Press();
    // 75 is not among the choices, so the next one is the first above it, 120. For 500 no rate
    // lies above, and the cycle goes on to 0, no limit.
    EXPECT_EQ(Settings::frameLimit().value, 120);
    EXPECT_EQ(MenuSettings::NextFrameLimit(500), 0);
}

// The panel opens on its first row. On the rows that hold a value, Left and Right (arrow keys,
// d-pad or stick) step it back and forward, wrapping, and the focus stays on the row; Up and
// Down still move between rows. The sliders keep their arrows.
TEST_F(SettingsPanel, LeftAndRightStepTheValueRowsWithoutMovingTheFocus) {
    Open();
    auto selected = [] { return EventSystem::Current()->CurrentSelectedGameObject(); };
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetGameObject()->name, "Language") << "the panel opens on its first row";
    struct Case {
        const char* row;
        KeyCode key;
        // A function rather than a string, because the value has to be read after the key was
        // pressed.
        std::function<std::string()> value;
        const char* after;
    };
    // The inner lambdas copy the handle, since they are called long after these helpers have
    // returned.
    auto caption = [this](Handle<Button> b) { return [this, b] { return Caption(b.Get()); }; };
    auto onOff = [](Handle<Toggle> t) { return [t] { return std::string(t.Get()->IsOn() ? "on" : "off"); }; };
    // The cases share one panel and their order matters: each row goes on from where its previous
    // case left it. PlayTo runs from 3 to 4, back to 3, then wraps down to 5.
    const Case cases[] = {
        {"PlayTo", KeyCode::RightArrow, caption(settings->playToButton), "4 Getaways"},
        {"PlayTo", KeyCode::LeftArrow, caption(settings->playToButton), "3 Getaways"},
        {"PlayTo", KeyCode::LeftArrow, caption(settings->playToButton), "5 Getaways"},
        {"Difficulty", KeyCode::LeftArrow, caption(settings->difficultyButton), "Difficulty: Easy"},
        {"Difficulty", KeyCode::LeftArrow, caption(settings->difficultyButton), "Difficulty: Hard"},
        {"Difficulty", KeyCode::RightArrow, caption(settings->difficultyButton), "Difficulty: Easy"},
        {"FrameLimit", KeyCode::LeftArrow, caption(settings->frameLimitButton), "No limit"},
        {"FrameLimit", KeyCode::RightArrow, caption(settings->frameLimitButton), "Display"},
        {"FrameLimit", KeyCode::RightArrow, caption(settings->frameLimitButton), "30 a second"},
        {"Music", KeyCode::LeftArrow, onOff(settings->musicToggle), "off"},
        {"Music", KeyCode::RightArrow, onOff(settings->musicToggle), "on"},
        {"Fullscreen", KeyCode::RightArrow, onOff(settings->fullscreenToggle), "on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.key == KeyCode::LeftArrow ? " Left" : " Right"));
        // Selects the row directly, so a case does not depend on moving there with Up and Down.
        EventSystem::Current()->SetSelectedGameObject(panel->GetTransform().Find(c.row)->GetGameObject());
        Tap(c.key);
        EXPECT_EQ(c.value(), c.after);
        EXPECT_EQ(selected()->name, c.row) << "the focus stays on the row";
    }
    EXPECT_EQ(Settings::playUpTo().value, 5);
    EXPECT_EQ(Prefs::GetInt("settings-difficulty", -1), 0);
    EXPECT_EQ(Prefs::GetInt("settings-frameLimit", -99), 30);
    // Up and Down still leave the row; a slider's arrows still move its knob.
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(selected()->name, "Turn");
    const float turn = settings->turnSlider.Get()->Value();
    Tap(KeyCode::RightArrow);
    EXPECT_GT(settings->turnSlider.Get()->Value(), turn);
    EXPECT_EQ(selected()->name, "Turn");
    EXPECT_EQ(MenuSettings::PreviousFrameLimit(75), 60) << "a rate of its own steps back to the choice below it";
}

TEST_F(SettingsPanel, TheLayoutEditorEntryShowsOnTouchScreensOnly) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "desktop");
        // Has to be set before Open, because the panel is built differently for touch.
        Settings::mobileOverride = touch;
        Open();
        Transform* adv = &settings->advancedMenu.Get()->GetTransform();
        Transform* layout = adv->Find("ButtonLayout");
        // On a desktop the entry may be missing or merely inactive; both count as not shown.
        EXPECT_EQ(layout != nullptr && layout->GetGameObject()->ActiveSelf(), touch);
        // The slider keeps the same place whether or not the layout entry is there.
        EXPECT_EQ(adv->Find("TurnSensitivity")->GetLocalPosition(), Vector3(0, 25, 0));
        // The fullscreen switch is the reverse case: a touch panel has none, so its handle is
        // empty.
        EXPECT_EQ(settings->fullscreenToggle.Get() != nullptr, !touch);
        Destroy(panel);
        Frames(1);
    }
}

}  // namespace
}  // namespace hh::test
