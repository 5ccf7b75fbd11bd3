/*
 * Builds and runs the screen for adjusting the touch buttons, with a live preview behind its
 * controls. OpenButtonLayoutEditor assembles the objects and hands the controls to a
 * ButtonLayoutEditor, whose Start connects them. TabToggle turns a row of toggles into tabs and
 * passes the chosen index to SetPlayerAmount, which decides whether the one-player or the
 * two-player layout is edited. Each control change is written to Settings first and then shown
 * through Refresh, which gives ButtonManager only the onePlayer flag and no values, so that order
 * matters.
 */
#include "game/controls/ButtonLayoutEditor.h"

#include <algorithm>
#include <string>

#include "game/controls/ButtonManager.h"
#include "game/controls/ButtonPanel.h"
#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace hh {

// ---- tabs ----

Toggle* TabToggle::Tab(int i) const {
    // Tabs are the direct children by position. An index out of range, or a child without a
    // Toggle, gives null, which the callers skip.
    Transform* c = i >= 0 && i < GetTransform().ChildCount() ? GetTransform().GetChild(i) : nullptr;
    return c ? c->GetGameObject()->GetComponent<Toggle>() : nullptr;
}

void TabToggle::Start() {
    // The starting tab is switched on before the listeners exist, so opening the screen raises no
    // onTabChange.
    SetToggle(curToggle, true);
    Handle<TabToggle> self(this);
    for (int x = 0; x < GetTransform().ChildCount(); ++x)
        if (Toggle* t = Tab(x))
            t->onValueChanged.AddListener([self, x](bool on) {
                // Only switching on counts: OnToggle itself switches the old tab off, and that
                // notice must not be taken for a choice.
                if (TabToggle* tt = self.Get())
                    if (on) tt->OnToggle(x);
            });
}

void TabToggle::SetToggle(int i, bool a) {
    Log::Info("Setting toggle: " + std::to_string(i));
    Toggle* t = Tab(i);
    if (!t) return;
    // The selected tab is not interactable, so pressing it again cannot switch it off and leave no
    // tab chosen.
    t->interactable = !a;
    t->SetIsOn(a);
}

void TabToggle::OnToggle(int i) {
    if (i == curToggle) return;
    SetToggle(curToggle, false);
    // The new toggle is already on, as that is what led here, so it only needs locking. curToggle
    // changes before the event goes out, so listeners see the new tab.
    if (Toggle* t = Tab(i)) t->interactable = false;
    curToggle = i;
    onTabChange.Invoke(i);
}

// ---- editor ----

float ButtonLayoutEditor::ScreenPaddingMax(float width, int buttonPadding) {
    // The width left after two button paddings and buttonsWidth is shared by the two edges. With a
    // width of 1000, a buttonsWidth of 600 and a padding of 50 that is (1000 - 700) * 0.5 = 150.
    // Buttons too wide for the screen give 0 rather than a negative limit.
    return std::max((width - (2.0f * static_cast<float>(buttonPadding) + buttonsWidth)) * 0.5f, 0.0f);
}

void ButtonLayoutEditor::Start() {
    if (Canvas* c = GetComponentInParent<Canvas>())
        if (auto* r = c->GetComponent<RectTransform>()) screenWidth = r->Width();
    // The listeners hold a Handle and not a bare pointer, so a control that reports after the
    // editor is gone does nothing.
    Handle<ButtonLayoutEditor> self(this);
    if (TabToggle* t = playerTab.Get())
        t->onTabChange.AddListener([self](int players) {
            if (ButtonLayoutEditor* e = self.Get()) e->SetPlayerAmount(players);
        });
    if (Slider* s = screenPaddingSlider.Get())
        s->onValueChanged.AddListener([self](float v) {
            if (ButtonLayoutEditor* e = self.Get()) e->HandleScreenPaddingChange(v);
        });
    if (Slider* s = buttonPaddingSlider.Get())
        s->onValueChanged.AddListener([self](float v) {
            if (ButtonLayoutEditor* e = self.Get()) e->HandleButtonPaddingChange(v);
        });
    if (Toggle* t = invertToggle.Get())
        t->onValueChanged.AddListener([self](bool v) {
            if (ButtonLayoutEditor* e = self.Get()) e->HandleInvertButton(v);
        });
    UpdateUI();
    Refresh();
}

void ButtonLayoutEditor::UpdateUI() {
    const Settings::PlayerButtonLayout layout = Settings::GetButtonLayout(onePlayer);
    // The sliders take the stored values, clamped to what this screen allows, and those are
    // stored again, so a layout chosen on a wider screen is the one this screen plays with
    // (the other layout's values never leak in: only the current tab is written).
    loading = true;
    // The maximums are set before the values, so each value is clamped to the new range. Lowering
    // a maximum can make a slider report a change; while loading is set the handlers ignore it, or
    // the previous tab's value would be stored under the tab just chosen.
    if (Slider* s = buttonPaddingSlider.Get()) s->SetMaxValue(ButtonPaddingMax(AvailableWidth()));
    UpdateScreenPaddingMax(layout.buttonPadding);
    if (Slider* s = screenPaddingSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(layout.screenPadding));
    if (Slider* s = buttonPaddingSlider.Get()) s->SetValueWithoutNotify(static_cast<float>(layout.buttonPadding));
    if (Toggle* t = invertToggle.Get()) t->SetIsOnWithoutNotify(layout.inverted);
    loading = false;
    if (Slider* s = screenPaddingSlider.Get()) Settings::SetButtonLayoutScreenPadding(Mathf::RoundToInt(s->Value()), onePlayer);
    if (Slider* s = buttonPaddingSlider.Get()) Settings::SetButtonLayoutButtonPadding(Mathf::RoundToInt(s->Value()), onePlayer);
    if (Toggle* t = invertToggle.Get()) Settings::SetButtonLayoutInverted(t->IsOn(), onePlayer);
}

void ButtonLayoutEditor::UpdateScreenPaddingMax(int buttonPadding) {
    if (Slider* s = screenPaddingSlider.Get()) s->SetMaxValue(ScreenPaddingMax(AvailableWidth(), buttonPadding));
}

void ButtonLayoutEditor::Refresh() {
    if (ButtonManager* b = buttonManager.Get()) b->UpdateButtons(onePlayer);
}

void ButtonLayoutEditor::HandleScreenPaddingChange(float val) {
    if (loading) return;
    Settings::SetButtonLayoutScreenPadding(Mathf::RoundToInt(val), onePlayer);
    Refresh();
}

void ButtonLayoutEditor::HandleButtonPaddingChange(float val) {
    if (loading) return;
    const int bp = Mathf::RoundToInt(val);
    // Stored before the edge limit moves: if the screen slider is clamped, its own handler
    // refreshes the preview, which must already find the new button spacing.
    Settings::SetButtonLayoutButtonPadding(bp, onePlayer);
    // A wider button spacing leaves less room at the edges; the screen slider clamps (and saves) its value.
    UpdateScreenPaddingMax(bp);
    // Still needed when the screen slider fits under its new maximum, since its handler then does
    // not run.
    Refresh();
}

void ButtonLayoutEditor::HandleInvertButton(bool toggled) {
    if (loading) return;
    Settings::SetButtonLayoutInverted(toggled, onePlayer);
    Refresh();
}

// Takes a tab index, not a number of players: 0 is the one-player layout and any other value the
// two-player one, so passing 1 selects two players.
void ButtonLayoutEditor::SetPlayerAmount(int players) {
    onePlayer = players == 0;
    UpdateUI();
    Refresh();
}

// ---- the screen ----

namespace {

void Label(Transform* parent, const std::string& name, const LocalText& s, Vector2 pos) {
    ShrinkToFit(ShadowedText(Element(name, parent, Centered({250, 48}, pos)), s, 24, TextAnchor::MiddleLeft), 24);
}

}  // namespace

// Returns null, without calling onClosed, when there is no canvas. The returned editor sits on the
// root that Done destroys, so keep it in a Handle if it is held for longer.
ButtonLayoutEditor* OpenButtonLayoutEditor(Transform* canvas, std::function<void()> onClosed) {
    if (!canvas) {
        Log::Error("The button layout editor needs a canvas to show on");
        return nullptr;
    }
    GameObject* root = Element("ButtonLayoutEditor", canvas, Fill());
    // Kept inactive until the editor's handles are filled in, because ButtonLayoutEditor::Start
    // connects only the controls it finds set.
    root->SetActive(false);
    // Hides the menu behind (the preview's buttons and labels would sit on the settings' own
    // otherwise) and keeps pointers off it.
    AddImage(root, nullptr, Color(0.04f, 0.05f, 0.09f, 0.94f));
    GameObject* preview = Element("Preview", &root->GetTransform(), Fill());
    auto* buttons = preview->AddComponent<ButtonManager>();
    BuildButtonPanel(*buttons);

    GameObject* box = Element("Controls", &root->GetTransform(), Centered({640, 420}, {0, 70}));
    Image* back = AddImage(box, "panel_dark", Color(1, 1, 1, 0.94f));
    back->type = ImageType::Sliced;
    back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 28;
    Transform* b = &box->GetTransform();
    ShadowedText(Element("Title", b, Centered({600, 50}, {0, 175})), Tr("Touch buttons"), 34, TextAnchor::MiddleCenter,
                 UiStyle::kGold);

    GameObject* tabs = Element("Tabs", b, Centered({520, 56}, {0, 112}));
    // Creation order matters: these toggles become tabs 0 and 1, the indices SetPlayerAmount
    // expects. Another child placed ahead of them would shift both.
    Toggle* one = AddNavToggle(&tabs->GetTransform(), "OnePlayer", {-130, 0}, {250, 52}, Tr("1 Player"), Tr("1 Player"));
    Toggle* two = AddNavToggle(&tabs->GetTransform(), "TwoPlayers", {130, 0}, {250, 52}, Tr("2 Players"), Tr("2 Players"));
    for (Toggle* t : {one, two})
        if (auto* push = t->GetGameObject()->GetComponent<TogglePushButton>()) {
            push->offColor = {0.62f, 0.62f, 0.66f, 1};
            push->SetColor(t->IsOn());
        }
    auto* tab = tabs->AddComponent<TabToggle>();

    Label(b, "Edge spacing", Tr("Edge spacing"), {-150, 45});
    // The range of 0 to 1 is only a start; UpdateUI sets the real maximum before it fills in the
    // stored value. The button spacing slider works the same way.
    Slider* screen = AddNavSlider(b, "ScreenPadding", {135, 45}, {250, 18}, 0, 1, true);
    Label(b, "Button spacing", Tr("Button spacing"), {-150, -15});
    Slider* button = AddNavSlider(b, "ButtonPadding", {135, -15}, {250, 18}, 0, 1, true);
    Label(b, "Swap sides", Tr("Swap sides"), {-150, -75});
    Toggle* invert = AddNavToggle(b, "Invert", {135, -75}, {250, 52});

    NavButtonDef done;
    done.name = "Done";
    done.label = Tr("Done");
    done.pos = {0, -160};
    done.size = {260, 64};
    done.sprite = "button_green";
    Button* doneB = AddNavButton(b, done);
    doneB->GetGameObject()->AddComponent<ButtonShortcut>()->cancelKey = true;

    MakeRoomForText(box, 0.5f);
    auto* editor = root->AddComponent<ButtonLayoutEditor>();
    editor->playerTab = tab;
    editor->screenPaddingSlider = screen;
    editor->buttonPaddingSlider = button;
    editor->invertToggle = invert;
    editor->buttonManager = buttons;

    Handle<GameObject> rootH(root);
    // Nothing is saved here, as every change was stored when it was made. onClosed may be empty,
    // and calling an empty std::function throws, hence the check.
    doneB->onClick.AddListener([rootH, onClosed = std::move(onClosed)] {
        if (!rootH.Get()) return;
        Destroy(rootH.Get());
        if (onClosed) onClosed();
    });
    root->SetActive(true);
    if (auto* pickFirst = root->AddComponent<SelectFirstActive>())
        pickFirst->candidates = {Handle<Selectable>(screen), Handle<Selectable>(doneB)};
    screen->Select();
    return editor;
}

void RegisterButtonLayoutEditorComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<TabToggle>("TabToggle", {Field("curToggle", &TabToggle::curToggle)});
    ComponentRegistry::Register<ButtonLayoutEditor>("ButtonLayoutEditor");
    ComponentRegistry::Method<ButtonLayoutEditor>("ButtonLayoutEditor", "SetPlayerAmount",
                                                  [](ButtonLayoutEditor& e, const json& a) {
                                                      // An argument that is not an integer counts as 0,
                                                      // the one-player tab.
                                                      e.SetPlayerAmount(a.is_number_integer() ? a.get<int>() : 0);
                                                  });
}

}  // namespace hh
