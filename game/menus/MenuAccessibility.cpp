#include "game/menus/MenuAccessibility.h"

#include <memory>
#include <string>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/core/Settings.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/SettingsRows.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

using namespace settings_rows;

void MenuAccessibility::Start() {
    if (Toggle* t = colourBlindToggle.Get()) t->SetIsOnWithoutNotify(Settings::colourBlindColours().value);
    if (Toggle* t = screenShakeToggle.Get()) t->SetIsOnWithoutNotify(Settings::screenShake().value);
    RefreshCaptions();
    // Attached only now, so showing the stored values changes none of them.
    Handle<MenuAccessibility> self(this);
    const auto onToggle = [self](Toggle* t, void (MenuAccessibility::*f)(bool)) {
        if (t)
            t->onValueChanged.AddListener([self, f](bool on) {
                if (MenuAccessibility* m = self.Get()) (m->*f)(on);
            });
    };
    const auto onClick = [self](Button* b, void (MenuAccessibility::*f)()) {
        if (b)
            b->onClick.AddListener([self, f] {
                if (MenuAccessibility* m = self.Get()) (m->*f)();
            });
    };
    onToggle(colourBlindToggle.Get(), &MenuAccessibility::OnColourBlindToggle);
    onToggle(screenShakeToggle.Get(), &MenuAccessibility::OnScreenShakeToggle);
    onClick(flashesButton.Get(), &MenuAccessibility::OnFlashesClick);
    onClick(textSizeButton.Get(), &MenuAccessibility::OnTextSizeClick);
    onClick(leanButton.Get(), &MenuAccessibility::OnLeanClick);
    onClick(gameSpeedButton.Get(), &MenuAccessibility::OnGameSpeedClick);
}

void MenuAccessibility::OnColourBlindToggle(bool on) { Settings::colourBlindColours().SetValue(on); }

void MenuAccessibility::OnScreenShakeToggle(bool on) { Settings::screenShake().SetValue(on); }

void MenuAccessibility::OnFlashesClick() {
    Settings::reducedFlashes().SetValue(!Settings::reducedFlashes().value);
    RefreshCaptions();
}

void MenuAccessibility::OnTextSizeClick() {
    Settings::textSize().IncrementIndex();
    // Every text on screen, this panel's own included, takes the new size at once.
    ApplyChosenTextSize();
    RefreshCaptions();
}

void MenuAccessibility::OnLeanClick() {
    Settings::tapToLean().SetValue(!Settings::tapToLean().value);
    RefreshCaptions();
}

void MenuAccessibility::OnGameSpeedClick() {
    Settings::gameSpeed().IncrementIndex();
    RefreshCaptions();
}

LocalText MenuAccessibility::FlashesCaption() {
    if (Settings::reducedFlashes().value)
        // TRANSLATORS: the damage flash made weaker and slower.
        return TrC("damage flash", "Reduced");
    // TRANSLATORS: the damage flash at its full strength.
    return TrC("damage flash", "Full");
}

LocalText MenuAccessibility::TextSizeCaption() {
    // TRANSLATORS: a percentage (100, 125, 150), written as the language writes one.
    return Tr("{0} %", Settings::textSize().value);
}

LocalText MenuAccessibility::LeanCaption() {
    if (Settings::tapToLean().value)
        // TRANSLATORS: a tap of a lean button starts the lean, the next tap launches.
        return Tr("Tap to lean");
    // TRANSLATORS: a character leans while its button is held and launches when it is let go.
    return Tr("Hold to lean");
}

LocalText MenuAccessibility::GameSpeedCaption() { return Tr("{0} %", Settings::gameSpeed().value); }

void MenuAccessibility::RefreshCaptions() {
    if (Text* t = NavButtonCaption(flashesButton.Get())) t->SetText(FlashesCaption());
    if (Text* t = NavButtonCaption(textSizeButton.Get())) t->SetText(TextSizeCaption());
    if (Text* t = NavButtonCaption(leanButton.Get())) t->SetText(LeanCaption());
    if (Text* t = NavButtonCaption(gameSpeedButton.Get())) t->SetText(GameSpeedCaption());
}

// ---- the panel ----

namespace {

constexpr float kFirstRow = 192;
constexpr float kRowStep = 56;

}  // namespace

MenuAccessibility* OpenAccessibilityPanel(Transform* canvas, std::function<void()> onClosed) {
    if (!canvas) {
        Log::Error("The accessibility panel needs a canvas to show on");
        return nullptr;
    }
    const ModalPanel modal = BuildModalPanel(canvas, "AccessibilityPanel", {600, 640}, Tr("Accessibility"), 560, 272);
    GameObject* root = modal.root;
    GameObject* box = modal.box;
    Transform* b = &box->GetTransform();

    auto* panel = root->AddComponent<MenuAccessibility>();
    float y = kFirstRow;
    // The longest label of the settings wraps onto a second line, short of the pointer that
    // sits left of the switch.
    panel->colourBlindToggle = ToggleRow(b, "ColourBlind", Tr("Colour-blind friendly player colours"), y);
    if (Transform* label = b->Find("ColourBlindLabel")) {
        if (auto* rt = label->GetGameObject()->GetComponent<RectTransform>()) {
            rt->anchoredPosition.x -= 32;
            rt->sizeDelta = {186, kRowStep};
        }
        if (auto* t = label->GetGameObject()->GetComponent<Text>()) {
            t->horizontalOverflow = HorizontalWrapMode::Wrap;
            t->verticalOverflow = VerticalWrapMode::Truncate;
            t->lineSpacing = 0.9f;
        }
    }
    y -= kRowStep;
    panel->screenShakeToggle = ToggleRow(b, "ScreenShake", Tr("Screen shake"), y);
    y -= kRowStep;
    // TRANSLATORS: followed by Full or Reduced: how strongly the screen reddens when the character is hurt.
    panel->flashesButton = ButtonRow(b, "Flashes", Tr("Damage flash"), y, "button_blue");
    y -= kRowStep;
    panel->textSizeButton = ButtonRow(b, "TextSize", Tr("Text size"), y, "button_green");
    y -= kRowStep;
    // TRANSLATORS: followed by "Hold to lean" or "Tap to lean".
    panel->leanButton = ButtonRow(b, "Lean", Tr("Lean"), y, "button_purple");
    y -= kRowStep;
    panel->gameSpeedButton = ButtonRow(b, "GameSpeed", Tr("Game speed"), y, "button_yellow");
    // Said on the row: two humans always play at full speed, and a slower trial keeps no record.
    Text* note = ShadowedText(Element("GameSpeedNote", b, Centered({520, 52}, {0, y - 52})),
                              Tr("Only with one player. Below 100 %, time trials keep no records."), 19,
                              TextAnchor::UpperCenter, Color(1, 1, 1, 0.8f));
    note->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(note, 19);

    Button* back = AddNavButton(b, {"Back", Tr("Back"), {0, -252}, "button_grey", {240, 56}, 24});
    BackShortcut(back);
    Handle<GameObject> rootH(root);
    back->onClick.AddListener([rootH, onClosed = std::move(onClosed)] {
        if (!rootH.Get()) return;
        Destroy(rootH.Get());
        if (onClosed) onClosed();
    });

    // Like the settings under it: larger text widens the rows.
    MakeRoomForText(box);
    root->SetActive(true);
    // The navigation pointer stays drawn over the panel.
    if (NavigationManager* nav = NavigationManager::Instance.Get())
        if (RectTransform* icon = nav->iconRect.Get()) icon->GetTransform().SetAsLastSibling();
    Toggle* first = panel->colourBlindToggle.Get();
    if (auto* pickFirst = root->AddComponent<SelectFirstActive>())
        pickFirst->candidates = {Handle<Selectable>(first), Handle<Selectable>(back)};
    first->Select();
    return panel;
}

}  // namespace hh
