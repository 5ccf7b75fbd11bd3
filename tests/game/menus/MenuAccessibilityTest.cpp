// The accessibility panel, opened from its row in Settings: it shows the stored options, every
// change is stored at once and acts at once (a new text size on every text on screen), Back
// hands the focus back to the row; and at every text size, in every language, the menu's panels
// keep each text inside its box.
#include "game/menus/MenuAccessibility.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "game/controls/MenuButtons.h"
#include "game/controls/Tutorial.h"
#include "game/core/Languages.h"
#include "game/core/Settings.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/MenuControls.h"
#include "game/menus/MenuLanguage.h"
#include "game/menus/MenuSettings.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextFit.h"
#include "tests/TestDataDir.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class AccessibilityPanel : public UiTest {
protected:
    std::string dir;
    MenuSettings* settings = nullptr;
    GameObject* panel = nullptr;

    void SetUp() override {
        dir = UseFreshDataDir("menuaccess");
        Settings::Reload();
        setenv("HOPHEIST_LOCALES", "en_US", 1);
        Log::BeginCapture();
        StartLanguage(HH_CONTENT_DIR);
        Log::EndCapture();
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        Text::SetTextScale(1);
        Log::BeginCapture();
        SetLanguage("en");
        Log::EndCapture();
        unsetenv("HOPHEIST_LOCALES");
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
    static void Stored(const char* key, int value) {
        Prefs::SetInt(key, value);
        Settings::Reload();
    }
    void OpenSettings() {
        panel = GameObject::Create("SettingsPanel", Root());
        panel->AddComponent<RectTransform>()->sizeDelta = {560, 680};
        panel->AddComponent<CanvasGroup>();
        panel->SetActive(false);
        BuildSettingsPanel(panel, Handle<MainMenu>());
        panel->SetActive(true);
        Frames(2);
        settings = panel->GetTransform().Find("MenuSettings")->GetGameObject()->GetComponent<MenuSettings>();
    }
    Button* Row() { return panel->GetTransform().Find("Accessibility")->GetGameObject()->GetComponent<Button>(); }
    MenuAccessibility* Open() {
        OpenSettings();
        Row()->Press();
        Frames(2);
        Transform* t = Root()->Find("AccessibilityPanel");
        return t ? t->GetGameObject()->GetComponent<MenuAccessibility>() : nullptr;
    }
    // As drawn: a text looks itself up again in the language in use when it is laid out.
    static std::string Shown(Text* t) {
        t->RefreshLanguage();
        return t->text;
    }
    static std::string Caption(Button* b) { return Shown(NavButtonCaption(b)); }
    GameObject* Selected() { return events->CurrentSelectedGameObject(); }
};

TEST_F(AccessibilityPanel, OpensFromSettingsShowingTheStoredOptionsAndWritesNothing) {
    Stored("settings-colourBlindColours", 1);
    Stored("settings-textSize", 125);
    Stored("settings-tapToLean", 1);
    Stored("settings-gameSpeed", 90);
    MenuAccessibility* a = Open();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->colourBlindToggle.Get()->IsOn());
    EXPECT_TRUE(a->screenShakeToggle.Get()->IsOn());
    EXPECT_EQ(Caption(a->flashesButton.Get()), "Full");
    EXPECT_EQ(Caption(a->textSizeButton.Get()), "125 %");
    EXPECT_EQ(Caption(a->leanButton.Get()), "Tap to lean");
    EXPECT_EQ(Caption(a->gameSpeedButton.Get()), "90 %");
    EXPECT_EQ(Selected(), a->colourBlindToggle.Get()->GetGameObject()) << "the panel opens on its first row";
    EXPECT_FALSE(panel->GetComponent<CanvasGroup>()->interactable) << "the settings take no keys under it";
    EXPECT_FALSE(Prefs::HasKey("settings-screenShake"));
    EXPECT_FALSE(Prefs::HasKey("settings-reducedFlashes"));
    EXPECT_EQ(Caption(Row()), "Colours, text, speed");
}

TEST_F(AccessibilityPanel, EachChangeIsStoredAndActsAtOnce) {
    MenuAccessibility* a = Open();
    ASSERT_TRUE(a);
    a->colourBlindToggle.Get()->SetIsOn(true);
    EXPECT_EQ(Prefs::GetInt("settings-colourBlindColours", -1), 1);
    EXPECT_EQ(Settings::playerColors[0], Settings::colourBlindPlayerColors[0]);
    a->screenShakeToggle.Get()->SetIsOn(false);
    EXPECT_EQ(Prefs::GetInt("settings-screenShake", -1), 0);

    a->flashesButton.Get()->Press();
    EXPECT_EQ(Caption(a->flashesButton.Get()), "Reduced");
    EXPECT_EQ(Prefs::GetInt("settings-reducedFlashes", -1), 1);
    a->flashesButton.Get()->Press();
    EXPECT_EQ(Caption(a->flashesButton.Get()), "Full");

    // The text size reaches the texts on screen at once, the settings' own behind the panel too.
    Text* musicLabel = panel->GetTransform().Find("MusicLabel")->GetGameObject()->GetComponent<Text>();
    const int before = musicLabel->GetLayout().fontSizeUsed;
    a->textSizeButton.Get()->Press();
    EXPECT_EQ(Caption(a->textSizeButton.Get()), "125 %");
    EXPECT_FLOAT_EQ(Text::TextScale(), 1.25f);
    EXPECT_GT(musicLabel->GetLayout().fontSizeUsed, before);
    a->textSizeButton.Get()->Press();
    a->textSizeButton.Get()->Press();
    EXPECT_EQ(Caption(a->textSizeButton.Get()), "100 %");
    EXPECT_FLOAT_EQ(Text::TextScale(), 1.0f);
    EXPECT_EQ(Prefs::GetInt("settings-textSize", -1), 100);

    a->leanButton.Get()->Press();
    EXPECT_EQ(Caption(a->leanButton.Get()), "Tap to lean");
    EXPECT_EQ(Prefs::GetInt("settings-tapToLean", -1), 1);

    for (const char* expected : {"90 %", "75 %", "100 %", "90 %"}) {
        a->gameSpeedButton.Get()->Press();
        EXPECT_EQ(Caption(a->gameSpeedButton.Get()), expected);
    }
    EXPECT_EQ(Prefs::GetInt("settings-gameSpeed", -1), 90);

    // Back closes it and the settings' row has the focus again.
    Root()->Find("AccessibilityPanel/Box/Back")->GetGameObject()->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_FALSE(Root()->Find("AccessibilityPanel"));
    EXPECT_TRUE(panel->GetComponent<CanvasGroup>()->interactable);
    EXPECT_EQ(Selected(), Row()->GetGameObject());
}

TEST_F(AccessibilityPanel, TheCaptionsFollowALanguageSwitch) {
    MenuAccessibility* a = Open();
    ASSERT_TRUE(a);
    Log::BeginCapture();
    ASSERT_TRUE(SetLanguage("de"));
    Log::EndCapture();
    Frames(1);
    EXPECT_EQ(Caption(a->leanButton.Get()), "Halten zum Neigen");
    EXPECT_EQ(Shown(Root()->Find("AccessibilityPanel/Box/Title")->GetGameObject()->GetComponent<Text>()),
              "Barrierefreiheit");
    EXPECT_EQ(Caption(Row()), "Farben, Text, Tempo");
}

struct FitCase {
    std::string language;
    int textSize;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.language << " " << c.textSize; }

class PanelsFit : public AccessibilityPanel, public ::testing::WithParamInterface<FitCase> {};

// The menu's panels a unit test can build, all at once on one canvas: the title's buttons, the
// settings, the accessibility panel over them, the language list, the controls and the
// how-to-play panel. Each text must lie inside its box, laid out as it is drawn.
TEST_P(PanelsFit, EveryTextKeepsInsideItsBox) {
    Log::BeginCapture();
    ASSERT_TRUE(SetLanguage(GetParam().language));
    Log::EndCapture();
    Stored("settings-textSize", GetParam().textSize);
    ApplyTextSize();
    // The longest captions of their rows.
    Settings::frameLimit().SetValue(0);
    Settings::tapToLean().SetValue(true);
    Settings::reducedFlashes().SetValue(true);
    GameObject* title = GameObject::Create("Title", Root());
    title->AddComponent<RectTransform>()->sizeDelta = {440, 600};
    title->SetActive(false);
    MenuButton(&title->GetTransform(), "Play", Tr("Play"), -5);
    MenuButton(&title->GetTransform(), "Settings", Tr("Settings"), -85);
    MenuButton(&title->GetTransform(), "Follow", Tr("Follow us"), -165);
    MenuButton(&title->GetTransform(), "Quit", Tr("Quit"), -245);
    title->SetActive(true);
    ASSERT_TRUE(Open());
    OpenLanguagePanel(Root());
    OpenControlsPanel(Root());
    ShowHowToPlay(Root(), {});
    Frames(2);
    const auto overflows = FindTextOverflows(*canvas->GetGameObject());
    for (const TextOverflow& o : overflows) ADD_FAILURE() << o.Describe();
}

std::vector<FitCase> FitCases() {
    std::vector<FitCase> out;
    for (const std::string& code : LanguageCodes())
        for (int size : {100, 125, 150}) out.push_back({code, size});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndSize, PanelsFit, ::testing::ValuesIn(FitCases()),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return info.param.language + "_" + std::to_string(info.param.textSize);
                         });

}  // namespace
}  // namespace hh::test
