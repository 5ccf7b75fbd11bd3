/*
 * Tracks the enabled interactive elements and decides how each one looks and reacts. Pointer and
 * selection events mostly just set flags; UpdateTransition later turns those flags into a state
 * and passes it to ApplyState, which fades a tint or swaps a sprite. Directional moves search the
 * shared registry, which enabling fills and disabling empties, for the best neighbour. Button,
 * Toggle and Slider build click, on/off and range behaviour on this base and check that they are
 * active and interactable before changing anything on input.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hh {
namespace {
// The list holds plain pointers and owns nothing, so an element must leave it in OnEngineDisable
// before it goes away. Being a function-local static, it is built on first use.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> list;
    return list;
}

// Positive degrees turn counter-clockwise with y up: (1, 0) by 90 becomes (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Where a ray from the rectangle's centre in a local direction leaves the rectangle.
Vector2 PointOnRectEdge(const Rect& r, Vector2 dir) {
    Vector2 c = r.Center();
    if (dir.SqrMagnitude() < 1e-12f) return c;
    // Each scale is how far the ray travels before it meets that pair of sides, and the smaller
    // one is hit first. For a 100 by 40 rectangle and direction (0.6, 0.8), sx is 83.3 and sy is
    // 25, so the point lies (15, 20) from the centre. A component near zero yields the largest
    // float, which leaves the choice to the other axis.
    float sx = std::fabs(dir.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(dir.x) : std::numeric_limits<float>::max();
    float sy = std::fabs(dir.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(dir.y) : std::numeric_limits<float>::max();
    float k = std::min(sx, sy);
    return c + dir * k;
}
}  // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() { return Registry(); }

void Selectable::Awake() {
    RequireRectTransform(*GetGameObject());
    if (!targetGraphic) targetGraphic = Handle<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEngineEnable() {
    auto& r = Registry();
    // The search keeps an element from being listed twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    // Forgetting what was shown makes the ApplyState call below count as a change, so the look is
    // written even if the state equals the last one.
    shownOnce_ = false;
    EventSystem* es = EventSystem::Current();
    // Disabling cleared this flag, so it is read back from the event system in case this object is
    // the current selection.
    hasSelection_ = es && es->CurrentSelectedGameObject() == GetGameObject();
    ApplyState(CurrentSelectionState(), true);
}

void Selectable::OnEngineDisable() {
    std::erase(Registry(), this);
    // No exit, up or deselect event is relied on after disabling; stale flags would otherwise show
    // once the element is enabled again.
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    pressFlash_ = 0;
    ApplyState(SelectionState::Normal, true);
}

Graphic* Selectable::Target() const { return targetGraphic.Get(); }

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(*GetGameObject()); }

// The order of the tests is the priority: an element that is selected, hovered and held shows
// Pressed, and a non-interactable one shows Disabled whatever its flags say.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_ || pressFlash_ > 0) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState(SelectionState state, bool instant) {
    // UpdateTransition calls this with the current state each time it runs, so without this test a
    // fade would restart on each call and never finish.
    bool changed = !shownOnce_ || state != shown_;
    shown_ = state;
    shownOnce_ = true;
    Graphic* g = Target();
    if (!g || !changed) return;
    if (transition == SelectableTransition::ColorTint) {
        Color c;
        switch (state) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        c = c * colors.colorMultiplier;
        if (instant || colors.fadeDuration <= 0) {
            g->SetTint(c);
            // A zero length means no fade is running, so this also cancels one that was under way.
            fadeLength_ = 0;
        } else {
            // Starting from the tint now on the graphic lets a fade that is interrupted halfway
            // turn towards the new colour without a jump.
            fadeFrom_ = g->GetTint();
            fadeTo_ = c;
            fadeTime_ = 0;
            fadeLength_ = colors.fadeDuration;
        }
    } else if (transition == SelectableTransition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(g)) {
            // The normal sprite is captured once, before the first swap, because afterwards the
            // image may hold a state sprite. A sprite assigned to the image later is replaced by
            // this one at the next change to a state without its own sprite.
            if (!baseSpriteTaken_) {
                baseSprite_ = img->sprite;
                baseSpriteTaken_ = true;
            }
            std::shared_ptr<Sprite> s;
            switch (state) {
                case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: s = spriteState.pressedSprite; break;
                case SelectionState::Selected: s = spriteState.selectedSprite; break;
                case SelectionState::Disabled: s = spriteState.disabledSprite; break;
                case SelectionState::Normal: break;
            }
            img->sprite = s ? s : baseSprite_;
        }
    }
}

// The floor of 0.05 seconds keeps the press visible even when the fade duration is zero.
void Selectable::FlashPressed() { pressFlash_ = std::max(colors.fadeDuration, 0.05f); }

void Selectable::UpdateTransition(float realDt) {
    // The flash is counted down before the state is worked out, so the call in which it reaches
    // zero already leaves Pressed unless the pointer is down.
    if (pressFlash_ > 0) pressFlash_ = std::max(0.0f, pressFlash_ - realDt);
    ApplyState(CurrentSelectionState(), false);
    if (fadeLength_ > 0) {
        if (Graphic* g = Target()) {
            fadeTime_ += realDt;
            g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, fadeTime_ / fadeLength_));
            if (fadeTime_ >= fadeLength_) fadeLength_ = 0;
        } else {
            fadeLength_ = 0;
        }
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    // A call made while the event system is already changing the selection is dropped, which
    // prevents a nested change from within a select or deselect handler.
    if (!es || es->AlreadySelecting()) return;
    es->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerEnter(const PointerEventData&) { isPointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { isPointerInside_ = false; }

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Navigation mode None keeps a press from taking the selection, but the press itself is still
    // recorded below.
    if (IsInteractable() && navigation.mode != NavigationMode::None && e.eventSystem)
        e.eventSystem->SetSelectedGameObject(GetGameObject(), e);
    isPointerDown_ = true;
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    isPointerDown_ = false;
}

void Selectable::OnSelect(const BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(const BaseEventData&) { hasSelection_ = false; }

// Works from the point where the direction leaves this element's rectangle, not from its centre,
// so wide elements measure distance from their edge. The parent chain is applied first so that the
// angle and rectangle read afterwards are current. Returns null when nothing lies ahead.
Selectable* Selectable::FindSelectable(Vector2 direction) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return nullptr;
    Vector2 dir = direction.Normalized();
    rt->ApplyChain();
    // The edge lookup works in unrotated local space, so the element's own angle is taken out of
    // the direction.
    Vector2 localDir = Rotate(dir, -GetTransform().GetAngle());
    Rect local = rt->GetRect();
    Vector2 edge = GetTransform().TransformPoint(PointOnRectEdge(local, localDir));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) continue;
        auto* srt = s->GetComponent<RectTransform>();
        if (!srt) continue;
        auto c = srt->GetWorldCorners();
        Vector2 centre = (c[0] + c[2]) * 0.5f;
        Vector2 v = centre - edge;
        float dot = Vector2::Dot(dir, v);
        // Elements behind the edge point or exactly sideways from it are not candidates.
        if (dot <= 0) continue;
        // Favour elements straight ahead and close: the projection over the squared distance.
        float score = dot / std::max(v.SqrMagnitude(), 1e-6f);
        // A centre 100 units straight ahead scores 100 / 10000 = 0.01, while one 60 ahead and 80
        // aside, equally far, scores 0.006. On equal scores the element registered first wins.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// An explicit link is returned as it is, even when empty, with no fallback to a search. In the
// searching modes "left" is turned by the element's angle, so it follows the element's own axis.
// Modes None and Vertical give null.
Selectable* Selectable::FindSelectableOnLeft() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnLeft.Get();
    if (navigation.mode == NavigationMode::Horizontal || navigation.mode == NavigationMode::Automatic)
        return FindSelectable(Rotate({-1, 0}, GetTransform().GetAngle()));
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnRight.Get();
    if (navigation.mode == NavigationMode::Horizontal || navigation.mode == NavigationMode::Automatic)
        return FindSelectable(Rotate({1, 0}, GetTransform().GetAngle()));
    return nullptr;
}
// Mirrors the left and right lookups for the other axis, so here it is Horizontal that gives null.
Selectable* Selectable::FindSelectableOnUp() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnUp.Get();
    if (navigation.mode == NavigationMode::Vertical || navigation.mode == NavigationMode::Automatic)
        return FindSelectable(Rotate({0, 1}, GetTransform().GetAngle()));
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() {
    if (navigation.mode == NavigationMode::Explicit) return navigation.selectOnDown.Get();
    if (navigation.mode == NavigationMode::Vertical || navigation.mode == NavigationMode::Automatic)
        return FindSelectable(Rotate({0, -1}, GetTransform().GetAngle()));
    return nullptr;
}

void Selectable::OnMove(const AxisEventData& e) {
    Selectable* target = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left: target = FindSelectableOnLeft(); break;
        case MoveDirection::Right: target = FindSelectableOnRight(); break;
        case MoveDirection::Up: target = FindSelectableOnUp(); break;
        case MoveDirection::Down: target = FindSelectableOnDown(); break;
        case MoveDirection::None: break;
    }
    // Explicit links bypass the filters of FindSelectable, so the target's active state has to be
    // checked here. With no usable target the selection stays where it is.
    if (target && target->IsActiveAndEnabled() && e.eventSystem) e.eventSystem->SetSelectedGameObject(target->GetGameObject(), e);
}

// ---- Button ----

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(const BaseEventData&) {
    // Press makes the same check, but it is needed here too so that a disabled button does not
    // flash.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    Press();
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The value and the graphic are updated before the event fires, so a listener that reads IsOn
    // sees the new state. A call with the current value returns above and notifies nobody.
    isOn_ = on;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) {
        Color t = g->GetTint();
        // Only the alpha changes, so the mark keeps its tint colour while hidden.
        t.a = isOn_ ? 1.0f : 0.0f;
        g->SetTint(t);
    }
}

void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnSubmit(const BaseEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    SetIsOn(!isOn_);
}

// ---- Slider ----

float Slider::ClampValue(float v) const {
    // Sorting the ends lets the clamp work even when the minimum is set above the maximum.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) {
        // With a range of 0.3 to 2.7, the value 2.7 rounds to 3 and is brought back to 2, while
        // 0.3 rounds to 0 and is raised to 1.
        v = Mathf::Round(v);
        // Rounding must not step past a fractional end of the range.
        if (v > hi) v = std::floor(hi);
        if (v < lo) v = std::ceil(lo);
    }
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = ClampValue(v);
    // The comparison uses the clamped value, so pushing past an end that is already reached
    // reports nothing. The visuals are still refreshed, because a changed range moves the handle
    // even when the value stays.
    if (c == value_) {
        UpdateVisuals();
        return;
    }
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(c);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
    // The new limit must be stored before Set, which clamps the old value against it.
    minValue_ = v;
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool w) {
    wholeNumbers_ = w;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    // An empty range has no meaningful fraction; answering 0 avoids dividing by zero.
    if (maxValue_ == minValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(n)); }

void Slider::OnEnable() {
    Set(value_, false);
    UpdateVisuals();
}

// Positions both parts through their anchors, as fractions of their parents. At 0.25 the fill
// spans 0 to 0.25 along the axis, or 0.75 to 1 when reversed. The handle gets equal anchors along
// the axis, at 0.25 or 0.75, and stretches across the other one.
void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = Horizontal() ? 0 : 1;
    auto setAxis = [axis](Vector2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* f = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (Reversed()) setAxis(mn, 1 - n);
        else setAxis(mx, n);
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float p = Reversed() ? 1 - n : n;
        setAxis(mn, p);
        setAxis(mx, p);
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's parent comes first because the handle's anchors are fractions of that
    // rectangle, so pointer and handle then share one scale. The fill's parent and the slider's
    // own rectangle are fallbacks.
    if (RectTransform* h = handleRect.Get()) area = h->GetParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->GetParentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!area->ScreenPointToLocal(e.position, local)) return;
    local -= dragOffset_;
    Rect r = area->GetRect();
    // In an area 200 wide that starts at x = -100, a local x of 50 gives 0.75. An area without
    // extent gives 0.
    float t = Horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    t = Mathf::Clamp01(t);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    // Clears the offset of an earlier grab, which would otherwise shift a press on the track.
    dragOffset_ = {};
    // Grabbing the handle keeps it under the finger instead of jumping to its centre.
    if (RectTransform* h = handleRect.Get(); h && h->ContainsScreenPoint(e.position)) {
        Vector2 local;
        if (h->ScreenPointToLocal(e.position, local)) {
            Rect hr = h->GetRect();
            Vector2 off = local - hr.Center();
            dragOffset_ = Horizontal() ? Vector2{off.x, 0} : Vector2{0, off.y};
        }
        // Pressing the handle leaves the value alone until a drag event arrives.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Repeated for each drag event, since the slider can become non-interactable while it is held.
    if (e.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnMove(const AxisEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
    bool along = Horizontal() ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                              : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
    // Arrows across the axis move the selection instead of the value, and in Explicit mode so do
    // the arrows along it.
    if (!along || navigation.mode == NavigationMode::Explicit) {
        Selectable::OnMove(e);
        return;
    }
    bool increase = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    // In a right-to-left slider the left arrow therefore raises the value.
    if (Reversed()) increase = !increase;
    SetValue(value_ + (increase ? step : -step));
}

}  // namespace hh
