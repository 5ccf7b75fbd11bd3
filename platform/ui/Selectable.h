#pragma once
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/EventSystem.h"

namespace hh {

class Graphic;
class RectTransform;
struct Sprite;

// Tints for the states of an interactive element, multiplied into its target graphic.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // real seconds, so menus fade while the game is paused
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

class Selectable;
// Which element the arrows move to: found by direction (Horizontal/Vertical limit the axes)
// or named explicitly.
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Handle<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint, SpriteSwap };

// Base of the interactive elements: interactable state (with canvas groups), colour or sprite
// transitions, selection by pointer and navigation between elements.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Navigation navigation;
    // Defaults to the graphic on the same object.
    Handle<Graphic> targetGraphic;

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    void Select();
    SelectionState CurrentSelectionState() const;

    Selectable* FindSelectableOnLeft();
    Selectable* FindSelectableOnRight();
    Selectable* FindSelectableOnUp();
    Selectable* FindSelectableOnDown();
    // The best element in a screen direction: ahead of this one's edge, near and in line.
    Selectable* FindSelectable(Vector2 direction);
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnSelect(const BaseEventData& e) override;
    void OnDeselect(const BaseEventData& e) override;
    void OnMove(const AxisEventData& e) override;

    void Awake() override;
    // Steps the colour fade; the event system calls it every frame for every selectable, so
    // subclasses keep their own Update free.
    void UpdateTransition(float realDt);

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;
    // Shows a state now or over the fade time.
    void ApplyState(SelectionState state, bool instant);
    // Keeps the pressed look for a moment after a keyboard submit.
    void FlashPressed();
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;

private:
    Graphic* Target() const;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
    Color fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
    float fadeTime_ = 0, fadeLength_ = 0;
    float pressFlash_ = 0;
    std::shared_ptr<Sprite> baseSprite_;
    bool baseSpriteTaken_ = false;
};

// Runs its onClick calls when clicked or submitted while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event onClick;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit(const BaseEventData& e) override;
    // The click without a pointer (shortcuts, navigation code).
    void Press();
};

// An on/off switch; graphic (the check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    EventList<bool> onValueChanged;
    Handle<Graphic> graphic;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit(const BaseEventData& e) override;
    void OnEnable() override;

private:
    void UpdateGraphic();
    bool isOn_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between min and max set by dragging the handle or the track, or by the arrows
// along its axis; fill and handle rectangles follow the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    EventList<float> onValueChanged;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // Changing the range or stepping re-clamps the value, and reports it if that moved it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool w);
    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnMove(const AxisEventData& e) override;
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    Vector2 dragOffset_{};
};

}  // namespace hh
