/*
 * Runs the carousel from the row's position: each frame the nearest item becomes the current one,
 * then the row eases onto it and that item grows. Keys, clicks and arrow buttons go through
 * MoveToItem, which places the row first so that the next rounding agrees with the choice. SetItem
 * reports a new choice and plays its sound, while ResetUI reports by itself. Width and spacing
 * come from RefreshItems, so it must run again after the items change.
 */
#include "game/controls/ItemSelectUI.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace hh {

namespace {
// The part that grows is the item's first child, so the item keeps its own scale. A bad index or a
// childless item gives null, which lets callers pass an index the row no longer has.
Transform* ScaledPart(RectTransform* row, int i) {
    if (!row || i < 0 || i >= row->GetTransform().ChildCount()) return nullptr;
    Transform* item = row->GetTransform().GetChild(i);
    return item->ChildCount() > 0 ? item->GetChild(0) : nullptr;
}
}  // namespace

RectTransform* ItemSelectUI::Row() const { return itemHolder.Get(); }

int ItemSelectUI::ItemCount() const {
    RectTransform* row = Row();
    return row ? row->GetTransform().ChildCount() : 0;
}

// Negative, NaN and infinite sums all become 0, so one test is enough before dividing by the
// stride.
float ItemSelectUI::Stride() const {
    const float s = itemWidth + padding;
    return s > 0 && std::isfinite(s) ? s : 0;
}

void ItemSelectUI::Start() {
    RefreshItems();
    // The source is made only if a sound is set by now; without one SetItem stays silent.
    if (changedSelectionAudio && !aud) {
        aud = GetComponent<AudioSource>();
        if (!aud) aud = GetGameObject()->AddComponent<AudioSource>();
        if (AudioSource* a = aud.Get()) a->playOnAwake = false;
    }
    // An empty row has no current item to report.
    if (ItemCount() > 0 && changedCallback) changedCallback(curItem);
}

void ItemSelectUI::RefreshItems() {
    Transform& t = GetTransform();
    if (!itemHolder && t.ChildCount() > 1) itemHolder = t.GetChild(1)->GetGameObject()->GetComponent<RectTransform>();
    RectTransform* row = Row();
    if (!row) {
        Log::Error("Item carousel " + GetGameObject()->name + " has no row of items");
        return;
    }
    // The first item's width stands for all of them. An empty row keeps the width measured before.
    if (row->GetTransform().ChildCount() > 0)
        if (auto* first = row->GetTransform().GetChild(0)->GetGameObject()->GetComponent<RectTransform>())
            itemWidth = first->Width();
    if (auto* layout = row->GetComponent<HorizontalLayoutGroup>()) padding = layout->spacing;
    const int n = ItemCount();
    if (n > 0) {
        // No gap follows the last item: three items of 100 with spacing 20 make 120 * 3 - 20 =
        // 340.
        row->SetSizeWithCurrentAnchors(RectAxis::Horizontal, (padding + itemWidth) * static_cast<float>(n) - padding);
        if (auto* own = GetComponent<RectTransform>()) own->SetSizeWithCurrentAnchors(RectAxis::Horizontal, itemWidth);
    }
    widthReported = false;
}

void ItemSelectUI::OnEnable() {
    // Shown again, it must see the stick at rest before it acts: otherwise the release of the
    // Return that opened it, or a direction still held, would count as a choice made here.
    hasSelection = false;
    keyHeld = false;
    keyWaitTime = 0;
    Select();
}

void ItemSelectUI::Update() {
    // Tested before CheckKeyboardInput can set hasSelection, so the frame that arms the carousel
    // cannot also submit.
    if (hasSelection && Input::GetButtonUp("Submit")) onSubmit.Invoke();
    if (curItem != 0)
        if (GameObject* d = directionsObj.Get(); d && d->GetTransform().ChildCount() > 0) {
            GameObject* hint = d->GetTransform().GetChild(0)->GetGameObject();
            if (hint->ActiveSelf()) hint->SetActive(false);
        }
    CheckUpdateItem();
    UpdateItemSize();
    // A frame of 0.016 s covers 8% of the remaining way. Past 0.2 s the factor would exceed 1 and
    // overshoot, hence the clamp.
    const float ease = Mathf::Clamp01(easeRate * Time::DeltaTime());
    if (!dragging)
        if (RectTransform* row = Row()) {
            Vector2 p = row->anchoredPosition;
            p.x += (-static_cast<float>(curItem) * Stride() - p.x) * ease;
            row->anchoredPosition = p;
        }
    EventSystem* es = EventSystem::Current();
    const bool focused = es && es->CurrentSelectedGameObject() == GetGameObject();
    if (focused)
        CheckKeyboardInput();
    else
        hasSelection = false;
    if (GameObject* f = focusFrame.Get(); f && f->ActiveSelf() != focused) f->SetActive(focused);
}

void ItemSelectUI::CheckUpdateItem() {
    RectTransform* row = Row();
    const int n = ItemCount();
    if (!row || n == 0) return;
    const float stride = Stride();
    if (stride <= 0) {
        // Items without width give no position to snap to; the current item stays.
        if (!widthReported) Log::Error("Item carousel " + GetGameObject()->name + " has items without width");
        widthReported = true;
        return;
    }
    // The row moves left as the index grows: at x = -130 with stride 120, 1.08 rounds to item 1.
    // Clamping handles a row dragged past either end, and a current item beyond the end after the
    // row has shrunk.
    int item = Mathf::RoundToInt(-row->anchoredPosition.x / stride);
    item = std::clamp(item, 0, n - 1);
    if (item != curItem) SetItem(item);
}

void ItemSelectUI::UpdateItemSize() {
    Transform* part = ScaledPart(Row(), curItem);
    if (!part) return;
    float s = part->GetLocalScale().y;
    // Only the current item eases; the one left behind snaps back to 1 in SetItem.
    s += (selectedSizeMultiplier - s) * Mathf::Clamp01(easeRate * Time::DeltaTime());
    part->SetLocalScale({s, s, 0});
}

void ItemSelectUI::ResetItemSize(int id) {
    if (Transform* part = ScaledPart(Row(), id)) part->SetLocalScale({1, 1, 0});
}

void ItemSelectUI::CheckKeyboardInput() {
    const float axis = Input::GetAxisRaw("Horizontal");
    if (!hasSelection) {
        // Focus gained with a direction still held: wait until it is let go.
        if (std::fabs(axis) > axisDeadZone) return;
        hasSelection = true;
    }
    if (axis > axisDeadZone) {
        KeyInput(1);
    } else if (axis < -axisDeadZone) {
        KeyInput(-1);
    } else {
        // Letting go clears the wait too, so the next press steps at once.
        keyHeld = false;
        keyWaitTime = 0;
    }
}

void ItemSelectUI::KeyInput(int dir) {
    if (keyWaitTime > 0) {
        keyWaitTime -= Time::DeltaTime();
        return;
    }
    // The first step happens at once and sets a wait of 0.25 s, later ones 0.04 s. The frame that
    // uses up the wait does not step; the next one does. At the end of the row the step is refused
    // but the wait still runs.
    keyWaitTime = keyHeld ? repeatDelay : firstRepeatDelay;
    keyHeld = true;
    MoveToItem(curItem + dir);
}

void ItemSelectUI::MoveToItem(int item) {
    if (item < 0 || item > ItemCount() - 1 || dragging) return;
    // Without this jump CheckUpdateItem would round the old position and undo the choice in the
    // next frame.
    if (RectTransform* row = Row()) row->anchoredPosition = {-static_cast<float>(item) * Stride(), 0};
    SetItem(item);
}

void ItemSelectUI::SetItem(int item) {
    // Must come before curItem changes, or the old item would stay enlarged.
    ResetItemSize(curItem);
    curItem = item;
    if (changedCallback) changedCallback(item);
    if (changedSelectionAudio)
        if (AudioSource* a = aud.Get()) a->PlayOneShot(changedSelectionAudio);
}

void ItemSelectUI::ResetUI() {
    ResetItemSize(curItem);
    // Set directly rather than through SetItem: the host hears of item 0 even if it was already
    // current, and no sound plays.
    curItem = 0;
    if (RectTransform* row = Row()) row->anchoredPosition = {0, 0};
    if (ItemCount() > 0 && changedCallback) changedCallback(0);
}

// While this is set, the row does not ease and MoveToItem refuses, so keys and arrow buttons have
// no effect.
void ItemSelectUI::OnBeginDrag(const PointerEventData&) { dragging = true; }

void ItemSelectUI::OnEndDrag(const PointerEventData&) { dragging = false; }

int ItemSelectUI::ItemAt(Vector2 screenPoint) const {
    RectTransform* row = Row();
    if (!row) return -1;
    // The current item is drawn grown over its neighbours' edges, so it is asked first.
    Transform& r = row->GetTransform();
    auto hit = [&](int i) {
        if (i < 0 || i >= r.ChildCount()) return false;
        Transform* item = r.GetChild(i);
        // Tests the scaled child where there is one, so the clickable area matches the tile as
        // drawn.
        Transform* part = item->ChildCount() > 0 ? item->GetChild(0) : item;
        auto* rt = part->GetGameObject()->GetComponent<RectTransform>();
        return rt && rt->ContainsScreenPoint(screenPoint);
    };
    if (hit(curItem)) return curItem;
    for (int i = 0; i < r.ChildCount(); ++i)
        if (hit(i)) return i;
    return -1;
}

void ItemSelectUI::OnPointerClick(const PointerEventData& e) {
    // A drag that ends over a tile is a drag, not a choice of that tile.
    if (e.button != InputButton::Left || dragging || e.dragging) return;
    const int i = ItemAt(e.position);
    // Skipping the current item avoids a second callback and sound for the same choice.
    if (i >= 0 && i != curItem) MoveToItem(i);
}

void ItemSelectUI::Step(int dir) {
    MoveToItem(curItem + dir);
    // Takes the focus back from a clicked arrow button, since Update reads the keys only while the
    // carousel is selected. This happens even when the step was refused at an end.
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != GetGameObject()) Select();
}

}  // namespace hh
