/*
 * Runs the controls panel, where a row is chosen and the next key pressed is bound to it.
 * OpenControlsPanel builds the rows and wires each button to Listen, which turns the panel's group
 * off. Update then polls for input and ends in Bind or Cancel, each followed by Finish, which
 * records the key still held. Once that key is up, LateUpdate turns the group on again and selects
 * the row. The state is held in two fields: listening, where Count means no row waits, and
 * waitingRelease.
 */
#include "game/menus/MenuControls.h"

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/core/GameTexts.h"
#include "game/core/KeyNames.h"
#include "game/core/Settings.h"
#include "game/menus/MenuBuild.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

KeyBindings& Bindings() { return Settings::keyBindings(); }

}  // namespace

// The key buttons are built with empty captions, so the first fill happens here.
void MenuControls::Start() {
    RefreshCaptions();
    SetStatus(Tr(kHint));
}

LocalText MenuControls::KeyCaption(KeyBindings::Action a) const {
    return a == listening ? Tr(kListenCaption) : KeyText(Bindings().Get(a));
}

std::string MenuControls::StatusText() const {
    const Text* t = status.Get();
    return t ? t->text : std::string();
}

// Goes over all rows, not just the changed one, because a swap alters two of them at once.
void MenuControls::RefreshCaptions() {
    for (int i = 0; i < KeyBindings::Count; ++i) {
        const auto a = static_cast<KeyBindings::Action>(i);
        if (Text* t = NavButtonCaption(keyButtons[static_cast<std::size_t>(i)].Get())) {
            t->SetText(KeyCaption(a));
            t->color = a == listening ? UiStyle::kGold : Color::White();
        }
    }
}

void MenuControls::SetStatus(const LocalText& s) {
    if (Text* t = status.Get()) t->SetText(s);
}

void MenuControls::Listen(KeyBindings::Action a) {
    // Count is the idle value of listening, so it must not get in as an action. A second call
    // during a wait is ignored and the first row stays chosen.
    if (a < 0 || a >= KeyBindings::Count || IsListening()) return;
    listening = a;
    lastRow = a;
    // Drops a release still pending from an earlier wait, or Update would ignore new keys until
    // that one is up.
    waitingRelease = false;
    if (CanvasGroup* g = group.Get()) g->interactable = false;
    RefreshCaptions();
    SetStatus(Tr("{0}: press a key (Escape keeps {1})", KeyBindings::ActionText(a), KeyText(Bindings().Get(a))));
}

// Leaves the bindings as they are. It does not turn the group on again: Update calls Finish right
// after it, and LateUpdate does the rest.
void MenuControls::Cancel() {
    if (!IsListening()) return;
    // Copied first, since listening is cleared before the captions are redrawn and the status line
    // still needs the action.
    const KeyBindings::Action a = listening;
    listening = KeyBindings::Count;
    RefreshCaptions();
    SetStatus(Tr("{0} stays on {1}", KeyBindings::ActionText(a), KeyText(Bindings().Get(a))));
}

void MenuControls::Bind(KeyCode key) {
    if (!IsListening()) return;
    const KeyBindings::Action a = listening;
    const KeyBindings::Change c = Bindings().Rebind(a, key);
    // A refused key keeps the row waiting, so the player just presses another.
    if (c.bound) {
        listening = KeyBindings::Count;
        Log::Info(KeyBindings::Describe(a) + " bound to " + KeyboardKeyName(key));
        RefreshCaptions();
    }
    // The message is shown and the release awaited whether the key was taken or refused. After a
    // refusal listening is still set, so the group stays off.
    SetStatus(c.message);
    Finish(key);
}

// Only notes what to wait for. Update clears the flag if a row is still listening, otherwise
// LateUpdate does.
void MenuControls::Finish(KeyCode heldKey) {
    releaseWait = heldKey;
    waitingRelease = true;
}

void MenuControls::ResetToDefaults() {
    if (IsListening()) return;
    Bindings().ResetToDefaults();
    RefreshCaptions();
    SetStatus(Tr("Keys back to W E R and I O P"));
}

// Update passes Escape to Finish even when a click ended the wait, so the left mouse button and
// the Cancel button are tested beside releaseWait.
bool MenuControls::Released() const {
    // Up, and not just let go this frame: this frame's release still reaches the menu.
    return !(Input::GetKey(releaseWait) || Input::GetKeyUp(releaseWait) || Input::GetButton("Cancel") ||
             Input::GetButtonUp("Cancel") || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0));
}

void MenuControls::Update() {
    // A refused key keeps the row waiting: the next key counts once that one is up.
    if (IsListening() && waitingRelease && Released()) waitingRelease = false;
    if (!IsListening() || waitingRelease) return;
    // Escape and B are how every menu backs out; a click elsewhere means the same.
    const bool click = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1);
    // Tested before the key scan, so a press that backs out returns here and never reaches Bind.
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::PadB) || click) {
        Cancel();
        Finish(KeyCode::Escape);
        return;
    }
    // Takes one key a frame: of two pressed in the same frame, the one with the lower code wins.
    for (int k = static_cast<int>(KeyCode::A); k < static_cast<int>(KeyCode::KeyboardCount); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
            Bind(static_cast<KeyCode>(k));
            return;
        }
}

// Gives the panel back one frame after the release at the earliest. If W is pressed in frame 10
// and let go in frame 14, Released is still false in 14 and the row is selected in 15.
void MenuControls::LateUpdate() {
    if (!waitingRelease || !Released()) return;
    waitingRelease = false;
    if (IsListening()) return;
    if (CanvasGroup* g = group.Get()) g->interactable = true;
    // Count is one past the end of keyButtons, so it must not be used as an index.
    if (lastRow != KeyBindings::Count)
        if (Button* b = keyButtons[static_cast<std::size_t>(lastRow)].Get()) b->Select();
}

// ---- the panel ----

namespace {

constexpr float kLabelX = -250;
// Columns 210 wide centred on 20 and 245 span -85 to 125 and 140 to 350, which leaves 15 between
// them.
constexpr float kPlayerX[2] = {20, 245};
constexpr Vector2 kKeySize{210, 52};

void Label(Transform* parent, const std::string& name, const LocalText& text, Vector2 pos, Vector2 size,
           TextAnchor align, Color color = Color::White()) {
    ShrinkToFit(ShadowedText(Element(name, parent, Centered(size, pos)), text, 24, align, color), 24);
}

Button* KeyButton(Transform* parent, const std::string& name, Vector2 pos) {
    // The caption is the bound key, filled in by the panel.
    return AddNavButton(parent, {name, "", pos, "button_blue", kKeySize, 24});
}

}  // namespace

// Returns null without a canvas, and onClosed is then never called. The returned component goes
// away with the panel's root when Done is pressed, so keep it in a Handle.
MenuControls* OpenControlsPanel(Transform* canvas, std::function<void()> onClosed) {
    if (!canvas) {
        Log::Error("The controls panel needs a canvas to show on");
        return nullptr;
    }
    const ModalPanel modal = BuildModalPanel(canvas, "ControlsPanel", {760, 580}, Tr("Controls"), 700, 245);
    GameObject* root = modal.root;
    GameObject* box = modal.box;
    CanvasGroup* group = modal.group;
    Transform* b = &box->GetTransform();
    Label(b, "Player1Header", PlayerName(0), {kPlayerX[0], 188}, {210, 40}, TextAnchor::MiddleCenter, UiStyle::kGold);
    Label(b, "Player2Header", PlayerName(1), {kPlayerX[1], 188}, {210, 40}, TextAnchor::MiddleCenter, UiStyle::kGold);

    auto* panel = root->AddComponent<MenuControls>();
    panel->group = group;
    const LocalText rows[KeyBindings::kPlayerActions] = {Tr("Lean left"), Tr("Lean right"), Tr("Use item")};
    const char* rowNames[KeyBindings::kPlayerActions] = {"LeanLeft", "LeanRight", "UseItem"};
    // The listeners hold a handle instead of the raw pointer, so they can tell when the panel is
    // gone.
    Handle<MenuControls> self(panel);
    auto listenOn = [self](Button* button, KeyBindings::Action a) {
        button->onClick.AddListener([self, a] {
            if (MenuControls* m = self.Get()) m->Listen(a);
        });
    };
    for (int r = 0; r < KeyBindings::kPlayerActions; ++r) {
        // The rows sit at 130, 68 and 6.
        const float y = 130 - 62.0f * static_cast<float>(r);
        Label(b, std::string(rowNames[r]) + "Label", rows[r], {kLabelX, y}, {220, 48}, TextAnchor::MiddleLeft);
        for (int p = 0; p < 2; ++p) {
            const KeyBindings::Action a = KeyBindings::ForPlayer(p, r);
            Button* key = KeyButton(b, "P" + std::to_string(p + 1) + rowNames[r], {kPlayerX[p], y});
            // The slot is the action's own value, not the order of building, because
            // RefreshCaptions and LateUpdate look buttons up by action.
            panel->keyButtons[static_cast<std::size_t>(a)] = key;
            listenOn(key, a);
        }
    }
    // 130 - 186 - 12 = -68: the fourth row, set 12 further down than the row step. Pause has a
    // single key, so it gets one button.
    const float pauseY = 130 - 62.0f * 3 - 12;
    Label(b, "PauseLabel", Tr("Pause"), {kLabelX, pauseY}, {220, 48}, TextAnchor::MiddleLeft);
    Button* pause = KeyButton(b, "Pause", {kPlayerX[0], pauseY});
    panel->keyButtons[KeyBindings::Pause] = pause;
    listenOn(pause, KeyBindings::Pause);

    panel->status = ShadowedText(Element("Status", b, Centered({700, 40}, {0, -132})), Tr(MenuControls::kHint), 22,
                                 TextAnchor::MiddleCenter);
    ShrinkToFit(panel->status.Get(), 22);

    Button* resetB = AddNavButton(b, {"Reset", Tr("Reset to defaults"), {-120, -212}, "button_yellow", {300, 64}, 24});
    resetB->onClick.AddListener([self] {
        if (MenuControls* m = self.Get()) m->ResetToDefaults();
    });
    Button* doneB = AddNavButton(b, {"Done", Tr("Done"), {170, -212}, "button_green", {220, 64}, 24});
    // The cancel key presses Done as well, hence the check for a waiting row in its listener.
    doneB->GetGameObject()->AddComponent<ButtonShortcut>()->cancelKey = true;
    Handle<GameObject> rootH(root);
    doneB->onClick.AddListener([rootH, self, onClosed = std::move(onClosed)] {
        // Escape while a key is awaited only keeps the old key.
        if (MenuControls* m = self.Get(); m && m->IsListening()) return;
        if (!rootH.Get()) return;
        Destroy(rootH.Get());
        if (onClosed) onClosed();
    });
    // Every key name and waiting caption keeps its size; the panel still fits the screen at 150 %.
    MakeRoomForText(box, 1);
    // Shown only after the group, the buttons and the status text are set, since Start writes
    // through them.
    root->SetActive(true);
    // The navigation pointer stays drawn over the panel.
    if (NavigationManager* nav = NavigationManager::Instance.Get())
        if (RectTransform* icon = nav->iconRect.Get()) icon->GetTransform().SetAsLastSibling();
    Button* first = panel->keyButtons[KeyBindings::P1LeanLeft].Get();
    if (auto* pickFirst = root->AddComponent<SelectFirstActive>())
        pickFirst->candidates = {Handle<Selectable>(first), Handle<Selectable>(doneB)};
    first->Select();
    return panel;
}

}  // namespace hh
