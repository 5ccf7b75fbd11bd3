#include "game/menus/MenuLanguage.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/core/Languages.h"
#include "game/core/Settings.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/MenuSettings.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "tests/TestDataDir.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

// Every Text under an object, by the names of the objects from it down.
void CollectTexts(Transform* t, const std::string& path, std::map<std::string, Text*>& out) {
    const std::string here = path.empty() ? t->GetGameObject()->name : path + "/" + t->GetGameObject()->name;
    if (auto* text = t->GetGameObject()->GetComponent<Text>()) out[here] = text;
    for (int i = 0; i < t->ChildCount(); ++i) CollectTexts(t->GetChild(i), here, out);
}

// The settings panel on a canvas, started in English as a fresh install on an English system.
class LanguageRow : public UiTest {
protected:
    std::string dir;
    MenuSettings* settings = nullptr;
    GameObject* panel = nullptr;
    RecordingDevice device;

    void SetUp() override {
        dir = UseFreshDataDir("menulanguage");
        Settings::Reload();
        setenv("HOPHEIST_LOCALES", "en_US", 1);
        Log::BeginCapture();
        StartLanguage(HH_CONTENT_DIR);
        Log::EndCapture();
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        Log::BeginCapture();
        SetLanguage("en");
        Log::EndCapture();
        unsetenv("HOPHEIST_LOCALES");
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
    // Built hidden and shown afterwards, as the menu does.
    void Open() {
        panel = GameObject::Create("SettingsPanel", Root());
        panel->AddComponent<RectTransform>()->sizeDelta = {560, 680};
        panel->AddComponent<CanvasGroup>();
        panel->SetActive(false);
        BuildSettingsPanel(panel, Handle<MainMenu>());
        panel->SetActive(true);
        Frames(2);
        settings = panel->GetTransform().Find("MenuSettings")->GetGameObject()->GetComponent<MenuSettings>();
    }
    // The language list the Language row opened, or null.
    Transform* List() { return Root()->Find("LanguagePanel"); }
    Button* ListButton(const std::string& code) {
        Transform* t = List() ? List()->Find("Box/Language_" + code) : nullptr;
        return t ? t->GetGameObject()->GetComponent<Button>() : nullptr;
    }
    static std::string Caption(Button* b) { return NavButtonCaption(b)->text; }
    // Draws the canvas as a frame would: texts lay out, and look themselves up, on the way.
    void Draw() { DrawCanvases(device); }
    GameObject* Selected() { return events->CurrentSelectedGameObject(); }
};

TEST_F(LanguageRow, ChoosingALanguageChangesEveryTextOfThePanelAtOnceAndStoresIt) {
    Open();
    Button* row = settings->languageButton.Get();
    ASSERT_TRUE(row);
    EXPECT_EQ(Caption(row), "English");
    std::map<std::string, Text*> texts;
    CollectTexts(&panel->GetTransform(), "", texts);
    std::map<std::string, std::string> english;
    for (auto& [path, t] : texts) english[path] = t->text;

    row->Press();
    Frames(1);
    ASSERT_TRUE(List());
    EXPECT_EQ(Selected(), ListButton("en")->GetGameObject()) << "the list opens on the language in use";
    // Each language in its own name, and in the language in use beside it.
    EXPECT_EQ(Caption(ListButton("ru")), "Русский");
    EXPECT_EQ(Caption(ListButton("pt_BR")), "Português (Brasil)");
    EXPECT_EQ(List()->Find("Box/Gloss_de")->GetGameObject()->GetComponent<Text>()->text, "German");
    EXPECT_FALSE(List()->Find("Box/Gloss_en")) << "the language in use needs no second name";
    EXPECT_FALSE(panel->GetComponent<CanvasGroup>()->interactable) << "the settings take no keys under the list";

    ListButton("pl")->Press();
    Frames(2);
    Draw();
    EXPECT_FALSE(List());
    EXPECT_STREQ(CurrentLanguage().code, "pl");
    EXPECT_EQ(Prefs::GetString("settings-language"), "pl");
    EXPECT_TRUE(panel->GetComponent<CanvasGroup>()->interactable);
    EXPECT_EQ(Selected(), row->GetGameObject()) << "the focus comes back to the Language row";

    EXPECT_EQ(Caption(row), "Polski");
    EXPECT_EQ(texts.at("SettingsPanel/LanguageLabel")->text, "Język");
    EXPECT_EQ(texts.at("SettingsPanel/MusicLabel")->text, "Muzyka");
    EXPECT_EQ(Caption(settings->playToButton.Get()), "3 ucieczki");
    EXPECT_EQ(Caption(settings->difficultyButton.Get()), "Poziom: Normalny");
    EXPECT_EQ(texts.at("SettingsPanel/Music/Label")->text, "Tak");
    EXPECT_EQ(texts.at("SettingsPanel/Fullscreen/Label")->text, "Nie");
    // Every text on the panel changed: Polish shares no word with these English ones.
    for (auto& [path, t] : texts) EXPECT_NE(t->text, english[path]) << path;

    // Values set after the switch come in the new language too.
    settings->playToButton.Get()->Press();
    EXPECT_EQ(Caption(settings->playToButton.Get()), "4 ucieczki");
    settings->playToButton.Get()->Press();
    EXPECT_EQ(Caption(settings->playToButton.Get()), "5 ucieczek");
}

TEST_F(LanguageRow, BackLeavesTheLanguageAsItWas) {
    Open();
    settings->languageButton.Get()->Press();
    Frames(1);
    List()->Find("Box/Back")->GetGameObject()->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_FALSE(List());
    EXPECT_STREQ(CurrentLanguage().code, "en");
    EXPECT_FALSE(Prefs::HasKey("settings-language"));
    EXPECT_EQ(Selected(), settings->languageButton.Get()->GetGameObject());
}

// Whether a text shows whole inside its box, as laid out at the size it is drawn.
::testing::AssertionResult Fits(const std::string& path, Text* t) {
    const TextLayout& l = t->GetLayout();
    const Rect r = t->GetRectTransform()->GetRect();
    if (l.size.x > r.width + 0.5f || l.size.y > r.height + 0.5f)
        return ::testing::AssertionFailure() << path << " \"" << t->text << "\" is " << l.size.x << "x" << l.size.y
                                             << " in a box of " << r.width << "x" << r.height;
    return ::testing::AssertionSuccess();
}

class LanguageFit : public LanguageRow, public ::testing::WithParamInterface<std::string> {};

TEST_P(LanguageFit, TheTitleButtonsTheSettingsAndTheListFitTheirBoxes) {
    Log::BeginCapture();
    ASSERT_TRUE(SetLanguage(GetParam()));
    Log::EndCapture();
    // The title panel's buttons, as the menu builds them.
    GameObject* title = GameObject::Create("Title", Root());
    title->AddComponent<RectTransform>()->sizeDelta = {440, 600};
    title->SetActive(false);
    MenuButton(&title->GetTransform(), "Play", Tr("Play"), -5);
    MenuButton(&title->GetTransform(), "Settings", Tr("Settings"), -85);
    MenuButton(&title->GetTransform(), "Follow", Tr("Follow us"), -165);
    MenuButton(&title->GetTransform(), "Quit", Tr("Quit"), -245);
    title->SetActive(true);
    // Every caption of the settings at its longest: the frame limit's widest choice.
    Settings::frameLimit().SetValue(0);
    Open();
    settings->languageButton.Get()->Press();
    Frames(1);
    Draw();
    std::map<std::string, Text*> texts;
    CollectTexts(Root(), "", texts);
    ASSERT_GT(texts.size(), 40u);
    for (auto& [path, t] : texts) EXPECT_TRUE(Fits(path, t));
    for (int limit : {Settings::frameLimitDisplay, 144}) {
        Settings::frameLimit().SetValue(limit);
        settings->RefreshCaptions();
        Text* caption = NavButtonCaption(settings->frameLimitButton.Get());
        EXPECT_TRUE(Fits("FrameLimit", caption));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageFit, ::testing::ValuesIn(LanguageCodes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hh::test
