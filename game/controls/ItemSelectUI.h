#pragma once
// The horizontal carousel the selection screens pick a character or a map with: drag the row
// and it snaps to the nearest item, or step with the arrows or the stick (a first step at
// once, then a pause, then fast repeat), and Submit confirms. A click (or a tap) on an item beside
// the current one moves to it.
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace hh {

class AudioClip;
class AudioSource;
class RectTransform;

class ItemSelectUI : public Selectable, public IBeginDragHandler, public IEndDragHandler, public IPointerClickHandler {
public:
    using OnCharacterChanged = std::function<void(int curItem)>;

    // Pause before the repeat starts, then the time between repeated steps.
    static constexpr float firstRepeatDelay = 0.25f;
    static constexpr float repeatDelay = 0.04f;
    // The axis counts as held beyond this.
    static constexpr float axisDeadZone = 0.1f;
    // How fast the current item grows and the row eases, per second.
    static constexpr float easeRate = 5;

    // Child 0 is the swipe hint; it goes for good once an item past the first is reached.
    Handle<GameObject> directionsObj;
    Event onSubmit;
    std::shared_ptr<AudioClip> changedSelectionAudio;
    float selectedSizeMultiplier = 2;
    // Shown behind the current item while the carousel has the focus, so the focus shows on a
    // screen whose only other marks are its buttons.
    Handle<GameObject> focusFrame;

    void SetOnChangeCallback(OnCharacterChanged callback) { changedCallback = std::move(callback); }
    int GetCurItem() const { return curItem; }
    int ItemCount() const;
    bool IsDragging() const { return dragging; }

    // Measures the row again after its items changed (the hosts fill it at their set-up).
    void RefreshItems();
    void MoveToItem(int item);
    void ResetUI();

    void OnBeginDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    // The item whose tile is under a screen point, or -1.
    int ItemAt(Vector2 screenPoint) const;
    // One item further along (+1) or back (-1), for arrow buttons; the focus stays here.
    void Step(int dir);

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // Public for the hosts, which read it directly.
    int curItem = 0;

private:
    void SetItem(int item);
    void UpdateItemSize();
    void ResetItemSize(int id);
    void CheckUpdateItem();
    void CheckKeyboardInput();
    void KeyInput(int dir);
    // Item width plus spacing; 0 when the row has no measurable items.
    float Stride() const;
    RectTransform* Row() const;

    Handle<RectTransform> itemHolder;
    float itemWidth = 0;
    float padding = 0;
    bool dragging = false;
    bool hasSelection = false;
    bool keyHeld = false;
    float keyWaitTime = 0;
    bool widthReported = false;
    OnCharacterChanged changedCallback;
    Handle<AudioSource> aud;
};

}  // namespace hh
