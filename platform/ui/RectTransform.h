#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// Where an interface element sits inside its parent's rectangle. The element's Transform stays
// the truth for rotation, scale and draw order (sibling order); its local position is driven
// from the anchors here, and a local position written by other code is folded back into
// anchoredPosition, so both ways of moving an element work.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // The element's rectangle in its own local space (the pivot at the origin), canvas units.
    Rect GetRect() const;
    Vector2 GetSize() const;
    float Width() const { return GetSize().x; }
    float Height() const { return GetSize().y; }
    // Sets the size along one axis whatever the anchors are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

    // Corners in screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners();
    // Axis-aligned bounds of the element in screen pixels, and in its canvas's units
    // (origin at the canvas's bottom-left corner).
    Rect GetScreenRect();
    Rect GetCanvasRect();
    // A screen pixel in the element's local space; false when its transform is degenerate.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local);
    bool ContainsScreenPoint(Vector2 screen);

    RectTransform* GetParentRect() const;
    // The outermost canvas this element lives under (null outside any canvas).
    Canvas* GetRootCanvas() const;

    // Writes the anchored placement into the Transform; ApplyChain does it for every ancestor
    // first so world queries see the current layout.
    void Apply();
    void ApplyChain();

    // The Transform local position anchoredPosition maps to, from the parent's current rect.
    Vector2 AnchoredToLocal(Vector2 anchored) const;

    // Canvas bookkeeping: a root canvas drives its own rectangle from the screen, so its size
    // is right even before the first layout pass of a frame.
    void SetDrivingCanvas(Canvas* canvas);

private:
    Vector2 lastWritten_{};
    bool hasWritten_ = false;
    Handle<Canvas> drivingCanvas_;
};

// The element's rectangle, added when a UI component arrives on an object without one.
RectTransform* RequireRectTransform(GameObject& object);

}  // namespace hh
