#include "game/menus/MenuSettings.h"

#include <algorithm>
#include <cmath>

#include "game/controls/ButtonLayoutEditor.h"
#include "game/controls/MenuButtons.h"
#include "game/controls/Tutorial.h"
#include "game/core/Languages.h"
#include "game/core/Settings.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuAccessibility.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/MenuControls.h"
#include "game/menus/MenuLanguage.h"
#include "game/menus/MusicAndSound.h"
#include "game/menus/SettingsRows.h"
#include "game/presentation/UiBuild.h"
#include "platform/app/Application.h"
#include "platform/app/FramePacer.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

void MenuSettings::Start() {
    ShowValues();
    // Attached only now, so showing the stored values runs none of them.
    Handle<MenuSettings> self(this);
    auto bind = [self](auto f) {
        return [self, f](auto v) {
            if (MenuSettings* m = self.Get()) (m->*f)(v);
        };
    };
    if (Slider* s = turnSlider.Get()) s->onValueChanged.AddListener(bind(&MenuSettings::OnChangeTurnSensitivity));
    if (Toggle* t = musicToggle.Get()) t->onValueChanged.AddListener(bind(&MenuSettings::OnMusicToggle));
    if (Toggle* t = soundEffectsToggle.Get()) t->onValueChanged.AddListener(bind(&MenuSettings::OnSoundEffectToggle));
    if (Button* b = playToButton.Get())
        b->onClick.AddListener([self] {
            if (MenuSettings* m = self.Get()) m->OnPlayToClick();
        });
    if (Button* b = difficultyButton.Get())
        b->onClick.AddListener([self] {
            if (MenuSettings* m = self.Get()) m->OnDifficultyClick();
        });
    if (Button* b = frameLimitButton.Get())
        b->onClick.AddListener([self] {
            if (MenuSettings* m = self.Get()) m->OnFrameLimitClick();
        });
    if (Slider* s = musicVolumeSlider.Get()) s->onValueChanged.AddListener(bind(&MenuSettings::OnMusicVolumeChange));
    if (Slider* s = soundEffectsVolumeSlider.Get())
        s->onValueChanged.AddListener(bind(&MenuSettings::OnSoundEffectsVolumeChange));
    if (Toggle* t = fullscreenToggle.Get()) t->onValueChanged.AddListener(bind(&MenuSettings::OnFullscreenToggle));

    if (!Settings::IsMobile())
        if (GameObject* adv = advancedMenu.Get()) {
            if (Transform* turn = adv->GetTransform().Find("TurnSensitivity"))
                turn->SetLocalPosition({0, 25, 0});
            if (Transform* layout = adv->GetTransform().Find("ButtonLayout")) layout->GetGameObject()->SetActive(false);
        }
}

// Sets the controls without notifying, so it can run again after the listeners are attached and
// still write nothing back. A headless run has no window to ask, so the stored fullscreen value is
// shown there.
void MenuSettings::ShowValues() {
    if (Slider* s = turnSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(Settings::turnSensitivity().value));
    if (Toggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(Settings::music().value);
    if (Toggle* t = soundEffectsToggle.Get()) t->SetIsOnWithoutNotify(Settings::soundEffects().value);
    if (Slider* s = musicVolumeSlider.Get()) s->SetValueWithoutNotify(Settings::musicVolume().value);
    if (Slider* s = soundEffectsVolumeSlider.Get()) s->SetValueWithoutNotify(Settings::soundEffectsVolume().value);
    // F11 may have switched the window since the stored value was read: show the window as it is.
    if (Toggle* t = fullscreenToggle.Get())
        t->SetIsOnWithoutNotify(Application::IsHeadless() ? Settings::fullscreen().value : Application::IsFullscreen());
    RefreshCaptions();
}

LocalText MenuSettings::PlayToCaption() const {
    // TRANSLATORS: how many round wins end a match; a getaway is a round won.
    return TrN("{0} Getaway", "{0} Getaways", Settings::playUpTo().value);
}

// The difficulty names as the settings store them, for the extraction.
[[maybe_unused]] constexpr const char* kDifficultyNames[] = {TrNoopC("difficulty", "Easy"), TrNoopC("difficulty", "Normal"),
                                                             TrNoopC("difficulty", "Hard")};

LocalText MenuSettings::DifficultyCaption() const {
    // TRANSLATORS: the value of the "Computer players" row: how well they play (Easy, Normal, Hard).
    return Tr("Difficulty: {0}", TrC("difficulty", Settings::difficulty().GetArrayValue()));
}

LocalText MenuSettings::FrameLimitCaption() const {
    const int v = Settings::frameLimit().value;
    if (v == 0) return Tr("No limit");
    // TRANSLATORS: frames drawn a second, on a button 250 pixels wide.
    if (v > 0) return Tr("{0} a second", v);
    const int hz = FramePacer::DisplayRefreshRate();
    // TRANSLATORS: the frame rate follows the display's refresh rate ({0} a second).
    return hz > 0 ? Tr("Display ({0})", hz) : Tr("Display");
}

LocalText MenuSettings::LanguageCaption() const { return LocalText(CurrentLanguage().name); }

int MenuSettings::NextFrameLimit(int setting) {
    static constexpr int kRates[] = {30, 60, 120, 144};
    if (setting == Settings::frameLimitDisplay) return kRates[0];
    if (setting == 0) return Settings::frameLimitDisplay;
    for (int r : kRates)
        if (r > setting) return r;
    return 0;
}

int MenuSettings::PreviousFrameLimit(int setting) {
    // The choices in the order NextFrameLimit walks them.
    static constexpr int kCycle[] = {Settings::frameLimitDisplay, 30, 60, 120, 144, 0};
    for (int c : kCycle)
        if (NextFrameLimit(c) == setting) return c;
    // A rate of its own (a hand-edited store): the nearest choice below it.
    int below = Settings::frameLimitDisplay;
    for (int c : kCycle)
        if (c > 0 && c < setting) below = c;
    return below;
}

void MenuSettings::RefreshCaptions() {
    if (Text* t = NavButtonCaption(playToButton.Get())) t->SetText(PlayToCaption());
    if (Text* t = NavButtonCaption(difficultyButton.Get())) t->SetText(DifficultyCaption());
    if (Text* t = NavButtonCaption(frameLimitButton.Get())) t->SetText(FrameLimitCaption());
    if (Text* t = NavButtonCaption(languageButton.Get())) t->SetText(LanguageCaption());
}

// The setting is a whole number while the slider reports a float. Rounding instead of cutting off
// keeps a value such as 2.9999 at 3.
void MenuSettings::OnChangeTurnSensitivity(float val) { Settings::turnSensitivity().SetValue(Mathf::RoundToInt(val)); }

void MenuSettings::OnMusicToggle(bool val) {
    Settings::music().SetValue(val);
    MusicContrroller::EnableMusic(val);
}

// ApplySoundSettings takes no argument, so the new value has to be stored before the call. The two
// volume handlers follow the same order.
void MenuSettings::OnSoundEffectToggle(bool val) {
    Settings::soundEffects().SetValue(val);
    ApplySoundSettings();
}

// The button has no value of its own to display, so the caption must be rewritten after each step
// or it would keep showing the previous choice.
void MenuSettings::OnPlayToClick() {
    Settings::playUpTo().IncrementIndex();
    RefreshCaptions();
}

void MenuSettings::OnDifficultyClick() {
    Settings::difficulty().IncrementIndex();
    RefreshCaptions();
}

void MenuSettings::StepPlayTo(int dir) {
    // Back one is forward all the way round but one.
    const int n = static_cast<int>(Settings::playUpTo().mapping.size());
    for (int i = 0, steps = dir >= 0 ? 1 : std::max(n - 1, 0); i < steps; ++i) Settings::playUpTo().IncrementIndex();
    RefreshCaptions();
}

void MenuSettings::StepDifficulty(int dir) {
    const int n = static_cast<int>(Settings::difficulty().arrayValues.size());
    for (int i = 0, steps = dir >= 0 ? 1 : std::max(n - 1, 0); i < steps; ++i) Settings::difficulty().IncrementIndex();
    RefreshCaptions();
}

void MenuSettings::StepFrameLimit(int dir) {
    Settings::frameLimit().SetValue(dir >= 0 ? NextFrameLimit(Settings::frameLimit().value)
                                             : PreviousFrameLimit(Settings::frameLimit().value));
    RefreshCaptions();
}

// The panel's slider already runs from 0 to 1; the clamp keeps that range for other callers too,
// so 1.2 is stored as 1.
void MenuSettings::OnMusicVolumeChange(float val) {
    Settings::musicVolume().SetValue(Mathf::Clamp(val, 0.0f, 1.0f));
    ApplySoundSettings();
}

void MenuSettings::OnSoundEffectsVolumeChange(float val) {
    Settings::soundEffectsVolume().SetValue(Mathf::Clamp(val, 0.0f, 1.0f));
    ApplySoundSettings();
}

// Stores the choice for later and switches the window at once.
void MenuSettings::OnFullscreenToggle(bool val) {
    Settings::fullscreen().SetValue(val);
    Application::SetFullscreen(val);
}

void MenuSettings::OnFrameLimitClick() {
    // The game's main loop sees the new value and paces the window by it from the next frame.
    Settings::frameLimit().SetValue(NextFrameLimit(Settings::frameLimit().value));
    RefreshCaptions();
}

void MenuSettings::OpenWebsite(const std::string& url) { URLManager::OpenLink(url); }

// ---- the panel ----

namespace settings_rows {

constexpr float kRowStep = 41;
constexpr float kFirstRow = 236;
constexpr float kLabelX = -122;
constexpr float kControlX = 130;
constexpr Vector2 kControlSize{250, 42};

// The labels end short of their controls, leaving the pointer's room between the two, so the
// pointer never covers the end of a long label.
constexpr float kLabelWidth = 190;
void RowLabel(Transform* parent, const std::string& name, const LocalText& label, float y) {
    const float x = kLabelX - 125 + kLabelWidth / 2;
    ShrinkToFit(ShadowedText(Element(name + "Label", parent, Centered({kLabelWidth, kRowStep}, {x, y})), label, 24,
                             TextAnchor::MiddleLeft),
                24);
}

Slider* SliderRow(Transform* parent, const std::string& name, const LocalText& label, float y, float lo, float hi,
                  bool whole) {
    RowLabel(parent, name, label, y);
    return AddNavSlider(parent, name, {kControlX, y}, {kControlSize.x - 30, 18}, lo, hi, whole);
}

Toggle* ToggleRow(Transform* parent, const std::string& name, const LocalText& label, float y) {
    RowLabel(parent, name, label, y);
    Toggle* t = AddNavToggle(parent, name, {kControlX, y}, kControlSize, Tr("On"), Tr("Off"));
    if (auto* caption = t->GetComponent<ToggleCaption>())
        if (Text* text = caption->text.Get()) ShrinkToFit(text, 24);
    return t;
}

Button* ButtonRow(Transform* parent, const std::string& name, const LocalText& label, float y, const char* sprite) {
    RowLabel(parent, name, label, y);
    NavButtonDef d;
    d.name = name;
    d.pos = {kControlX, y};
    d.size = kControlSize;
    d.sprite = sprite;
    d.fontSize = 24;
    Button* b = AddNavButton(parent, d);
    if (Text* caption = NavButtonCaption(b)) ShrinkToFit(caption, 24);
    return b;
}

// Opens a panel over the settings, which take no keys meanwhile (so the key that closes it
// presses nothing behind it); the button that opened it has the focus again once it closes.
void OpenOver(GameObject* settingsPanel, Button* opener,
              const std::function<void(Transform* canvas, std::function<void()> closed)>& open,
              std::function<void()> afterClose = {}) {
    Handle<GameObject> panelH(settingsPanel);
    Handle<Button> openerH(opener);
    opener->onClick.AddListener([panelH, openerH, open, afterClose] {
        GameObject* pnl = panelH.Get();
        if (!pnl) return;
        if (auto* g = pnl->GetComponent<CanvasGroup>()) g->interactable = false;
        open(pnl->GetTransform().GetParent(), [panelH, openerH, afterClose] {
            if (GameObject* q = panelH.Get())
                if (auto* g = q->GetComponent<CanvasGroup>()) g->interactable = true;
            if (afterClose) afterClose();
            if (Button* b = openerH.Get()) b->Select();
        });
    });
}

}  // namespace settings_rows

using namespace settings_rows;

Selectable* BuildSettingsPanel(GameObject* panel, Handle<MainMenu> menu) {
    Transform* p = &panel->GetTransform();
    GameObject* ctl = GameObject::Create("MenuSettings", p);
    ctl->SetActive(false);
    auto* settings = ctl->AddComponent<MenuSettings>();

    float y = kFirstRow;
    // First, where a player who cannot read the language in use looks for it.
    Button* language = ButtonRow(p, "Language", Tr("Language"), y, "button_green");
    y -= kRowStep;
    Toggle* music = ToggleRow(p, "Music", Tr("Music"), y);
    y -= kRowStep;
    Slider* musicVol = SliderRow(p, "MusicVolume", Tr("Music volume"), y, 0, 1, false);
    y -= kRowStep;
    // TRANSLATORS: the switch for every sound, music included.
    Toggle* sound = ToggleRow(p, "SoundEffects", Tr("Sound"), y);
    y -= kRowStep;
    Slider* soundVol = SliderRow(p, "SoundEffectsVolume", Tr("Effects volume"), y, 0, 1, false);
    y -= kRowStep;
    // TRANSLATORS: followed by a button such as "3 Getaways": the round wins that end a match.
    Button* playTo = ButtonRow(p, "PlayTo", Tr("Play up to"), y, "button_yellow");
    y -= kRowStep;
    // TRANSLATORS: followed by their difficulty: Easy, Normal or Hard.
    Button* difficulty = ButtonRow(p, "Difficulty", Tr("Computer players"), y, "button_blue");
    y -= kRowStep;
    // The advanced section: the lean rate and, on touch screens, the button layout below it,
    // where desktops show the fullscreen switch instead.
    GameObject* adv = Element("Advanced", p, Centered({560, 2 * kRowStep}, {0, y - 25}));
    Transform* a = &adv->GetTransform();
    GameObject* turnRow = Element("TurnSensitivity", a, Centered({560, kControlSize.y}, {0, 25}));
    // TRANSLATORS: how fast a character leans while its button is held.
    Slider* turn = SliderRow(&turnRow->GetTransform(), "Turn", Tr("Turn speed"), 0,
                             static_cast<float>(Settings::minTurnSensitivity),
                             static_cast<float>(Settings::maxTurnSensitivity), true);
    y -= kRowStep;
    if (Settings::IsMobile()) {
        GameObject* layoutRow = Element("ButtonLayout", a, Centered({560, kControlSize.y}, {0, 25 - kRowStep}));
        Button* edit = ButtonRow(&layoutRow->GetTransform(), "EditLayout", Tr("Touch buttons"), 0, "button_green");
        if (Text* t = NavButtonCaption(edit)) t->SetText(Tr("Edit"));
        OpenOver(panel, edit, [](Transform* canvas, std::function<void()> closed) {
            OpenButtonLayoutEditor(canvas, std::move(closed));
        });
    } else {
        settings->fullscreenToggle = ToggleRow(p, "Fullscreen", Tr("Fullscreen"), y);
        y -= kRowStep;
        // Only a window sleeps between frames.
        settings->frameLimitButton = ButtonRow(p, "FrameLimit", Tr("Frame limit"), y, "button_purple");
    }
    y -= kRowStep;
    // The options some players need to play at all, one panel of their own.
    Button* access = ButtonRow(p, "Accessibility", Tr("Accessibility"), y, "button_yellow");
    // TRANSLATORS: on the button that opens the accessibility options, 250 pixels wide.
    if (Text* t = NavButtonCaption(access)) t->SetText(Tr("Colours, text, speed"));
    // Left and Right change the values of these rows; Submit still cycles them forward.
    MakeValueRow(music);
    MakeValueRow(sound);
    MakeValueRow(playTo, [s = Handle<MenuSettings>(settings)](int dir) {
        if (MenuSettings* m = s.Get()) m->StepPlayTo(dir);
    });
    MakeValueRow(difficulty, [s = Handle<MenuSettings>(settings)](int dir) {
        if (MenuSettings* m = s.Get()) m->StepDifficulty(dir);
    });
    if (Toggle* fs = settings->fullscreenToggle.Get()) MakeValueRow(fs);
    if (Button* limit = settings->frameLimitButton.Get())
        MakeValueRow(limit, [s = Handle<MenuSettings>(settings)](int dir) {
            if (MenuSettings* m = s.Get()) m->StepFrameLimit(dir);
        });
    // The language row opens its list; sideways it leads nowhere.
    language->navigation.mode = NavigationMode::Vertical;
    settings->languageButton = language;
    settings->advancedMenu = adv;
    settings->turnSlider = turn;
    settings->musicToggle = music;
    settings->musicVolumeSlider = musicVol;
    settings->soundEffectsToggle = sound;
    settings->soundEffectsVolumeSlider = soundVol;
    settings->playToButton = playTo;
    settings->difficultyButton = difficulty;

    // Three small buttons in a row under the settings, far enough apart for the pointer to sit
    // between two of them without covering either.
    Button* howTo = AddNavButton(p, {"HowToPlay", Tr("How to play"), {-200, -228}, "button_purple", {140, 56}, 22});
    Button* controls = AddNavButton(p, {"Controls", Tr("Controls"), {0, -228}, "button_green", {140, 56}, 22});
    Button* site = AddNavButton(p, {"Website", Tr("Website"), {200, -228}, "button_blue", {140, 56}, 22});
    for (Button* small : {howTo, controls, site})
        if (Text* caption = NavButtonCaption(small)) ShrinkToFit(caption, 22);
    Button* back = MenuButton(p, "Back", Tr("Back"), -298, "button_grey");
    BackShortcut(back);
    Handle<MenuSettings> s(settings);
    // The language row shows the choice once the list closes.
    OpenOver(
        panel, language, [](Transform* canvas, std::function<void()> closed) { OpenLanguagePanel(canvas, std::move(closed)); },
        [s] {
            if (MenuSettings* m = s.Get()) m->RefreshCaptions();
        });
    OpenOver(panel, howTo, [](Transform* canvas, std::function<void()> closed) { ShowHowToPlay(canvas, std::move(closed)); });
    OpenOver(panel, controls,
             [](Transform* canvas, std::function<void()> closed) { OpenControlsPanel(canvas, std::move(closed)); });
    OpenOver(panel, access,
             [](Transform* canvas, std::function<void()> closed) { OpenAccessibilityPanel(canvas, std::move(closed)); });
    site->onClick.AddListener([s] {
        if (MenuSettings* m = s.Get()) m->OpenWebsite(URLManager::websiteURL);
    });
    back->onClick.AddListener([menu] {
        if (MainMenu* m = menu.Get()) m->SetMenuStage(0);
    });
    ctl->SetActive(true);
    // Larger text widens the rows rather than shrinking their words.
    MakeRoomForText(panel);
    // The panel opens on its first row.
    return language;
}

// The type is registered without a reader for fields. "OpenWebsite" accepts an address as its
// argument and falls back to the website setting when the argument is not a string.
void RegisterMenuSettingsComponents() {
    ComponentRegistry::Register<MenuSettings>("MenuSettings");
    ComponentRegistry::Method<MenuSettings>("MenuSettings", "OpenWebsite", [](MenuSettings& m, const nlohmann::json& a) {
        m.OpenWebsite(a.is_string() ? a.get<std::string>() : URLManager::websiteURL);
    });
}

}  // namespace hh
