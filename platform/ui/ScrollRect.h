#pragma once
#include "platform/core/Event.h"
#include "platform/ui/EventSystem.h"

namespace hh {

class RectTransform;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

// A viewport over larger content that the pointer drags around: optional elastic edges that
// spring back, inertia after release, and wheel scrolling.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    // Defaults to the scroll area's own rectangle.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    EventList<Vector2> onValueChanged;
    Vector2 velocity{};

    bool IsDragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }
    // 0..1 per axis: how far the content is scrolled (0 left/bottom).
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 n);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content and view bounds in the view's local space.
    bool Bounds(Rect& view, Rect& contentBounds);
    Vector2 CalculateOffset(Vector2 delta);
    void SetContentPosition(Vector2 p);
    bool dragging_ = false;
    Vector2 pointerStart_{};
    Vector2 contentStart_{};
    Vector2 prevPosition_{};
    bool hasPrev_ = false;
};

}  // namespace hh
