/*
 * Shows, hides and arranges the on-screen buttons of up to two human players. UpdateButtons takes
 * the layout for one or two players from Settings and applies it to each group in use through
 * SetPlayerButtonLayout. Groups and buttons are found by child index, while the Labels and Ready
 * objects are switched by name, so both the child order and these names from BuildButtonPanel must
 * be kept. A missing child is skipped.
 */
#include "game/controls/ButtonManager.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace hh {

namespace {
void SetActive(Transform* t, bool a) {
    if (t) t->GetGameObject()->SetActive(a);
}
RectTransform* RectOf(Transform* t) { return t ? t->GetGameObject()->GetComponent<RectTransform>() : nullptr; }
Transform* Child(Transform* t, int i) { return t && i >= 0 && i < t->ChildCount() ? t->GetChild(i) : nullptr; }
void LabelAnchor(RectTransform* r, bool left) {
    if (!r) return;
    r->anchorMin = r->anchorMax = {left ? 0.0f : 1.0f, 0};
    r->pivot = {0.5f, 0};
}
void SetX(Transform* t, float x) {
    if (RectTransform* r = RectOf(t)) r->anchoredPosition = {x, 0};
}
}  // namespace

Transform* ButtonManager::Group(int index) const { return Child(&GetTransform(), index); }

void ButtonManager::ShowButtons(bool showLabels) {
    // Laid out before the panel becomes active, so it appears with its buttons already in place.
    UpdateButtons(Settings::realPlayers().value == 1);
    // Passing false does not hide labels that are already showing; it leaves them as they are.
    if (showLabels) ToggleLabels(true);
    GetGameObject()->SetActive(true);
}

void ButtonManager::UpdateButtons(bool onePlayer) {
    SetActive(Group(1), !onePlayer);
    // Group 0 stretches over the full width for one player and stops at the middle for two, where
    // group 1 takes the other half.
    if (RectTransform* g0 = RectOf(Group(0))) g0->anchorMax = {onePlayer ? 1.0f : 0.5f, 1.0f};
    const Settings::PlayerButtonLayout layout = Settings::GetButtonLayout(onePlayer);
    if (Transform* g0 = Group(0)) SetPlayerButtonLayout(g0, layout);
    if (!onePlayer)
        if (Transform* g1 = Group(1)) SetPlayerButtonLayout(g1, layout);
}

void ButtonManager::SetAnchor(RectTransform* rect, bool left) {
    if (!rect) return;
    const Vector2 corner = left ? Vector2{0, 0} : Vector2{1, 0};
    rect->anchorMin = corner;
    rect->anchorMax = corner;
    rect->pivot = corner;
}

// With screen padding 20 and button padding 30, the left jump sits at x 20, the right jump at 20 +
// 30 + 110 = 160 and power at -20 from the right edge. Inverted, the jump buttons count from the
// right edge at -160 and -20 and power sits at 20 from the left, so left jump stays left of right
// jump.
void ButtonManager::SetPlayerButtonLayout(Transform* buttonHolder, const Settings::PlayerButtonLayout& layout) {
    const int sp = layout.screenPadding;
    const int bp = layout.buttonPadding;
    const bool inv = layout.inverted;
    const float s = inv ? -1.0f : 1.0f;
    Transform* left = Child(buttonHolder, 1);
    Transform* right = Child(buttonHolder, 2);
    Transform* power = Child(buttonHolder, 3);

    // Anchor and pivot share one bottom corner, so the x offsets below measure from the screen
    // side to the button's near edge.
    SetAnchor(RectOf(left), !inv);
    SetAnchor(RectOf(right), !inv);
    SetAnchor(RectOf(power), inv);

    SetX(left, inv ? -(static_cast<float>(sp + bp) + jumpButtonWidth) : static_cast<float>(sp));
    SetX(right, inv ? static_cast<float>(-sp) : static_cast<float>(sp + bp) + jumpButtonWidth);
    SetX(power, -s * static_cast<float>(sp));

    // Labels sit in the gap between the jump buttons and on the power button's centre; the
    // half gap is whole canvas units.
    Transform* labels = Child(buttonHolder, 0);
    Transform* jumpLabel = Child(labels, 0);
    Transform* powerLabel = Child(labels, 1);
    // The labels' offsets count from their buttons' edge, so they follow the buttons across
    // when the layout is inverted; they centre on their offset.
    LabelAnchor(RectOf(jumpLabel), !inv);
    LabelAnchor(RectOf(powerLabel), inv);
    // In the same example the gap runs from 130 to 160 and the label lands on its middle, 20 + 15
    // + 110 = 145. The power label lands at -20 - 68.5 = -88.5.
    SetX(jumpLabel, s * (static_cast<float>(sp + bp / 2) + jumpButtonWidth));
    SetX(powerLabel, s * (static_cast<float>(-sp) - powerButtonWidth / 2));
}

void ButtonManager::HideButtons() { GetGameObject()->SetActive(false); }

void ButtonManager::ShowReady(int playerID) { ToggleReady(playerID, true); }

// Touch players still need the buttons during play, so there only the labels and ready marks go.
// Elsewhere the whole panel is hidden and the marks keep their state.
void ButtonManager::AllReady() {
    if (!Settings::IsMobile()) {
        HideButtons();
        return;
    }
    ToggleLabels(false);
    ToggleReady(0, false);
    ToggleReady(1, false);
}

void ButtonManager::ToggleLabels(bool a) {
    for (int g = 0; g < 2; ++g)
        if (Transform* group = Group(g)) SetActive(group->Find("Labels"), a);
}

void ButtonManager::ToggleReady(int playerID, bool a) {
    if (Transform* group = Group(playerID)) SetActive(group->Find("Ready"), a);
}

void ButtonPlatformLabel::Start() {
    // The keyboard caption is the one BuildButtonPanel leaves active, so only a mobile device
    // needs the swap.
    if (!Settings::IsMobile()) return;
    Transform& t = GetTransform();
    SetActive(Child(&t, 1), false);
    SetActive(Child(&t, 2), true);
}

}  // namespace hh
