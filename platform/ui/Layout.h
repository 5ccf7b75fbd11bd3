#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace hh {

class RectTransform;

// Sizes an element asks of the layout group it is in; negative values mean "no opinion".
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void Awake() override;
};

// Makes room for larger text (Text::TextScale) by widening an element: at text scale k its
// width is the one it was built with times 1 + (k - 1) * share, and, with moveWithWidth, its x
// position too, so the children of a widened panel spread out with it. The canvas layout pass
// applies it before the element is placed, so a new text size takes effect in the same frame.
// For elements laid out by hand: what a layout group or code sizes keeps to that.
class TextRoom : public Component {
public:
    float share = 1;
    bool moveWithWidth = true;
    // The factor at the text size in force.
    float Factor() const;
    void Apply();
    // After code resized the element on purpose: its current size is the one at 100 %.
    void Rebase() { based_ = false; }

private:
    bool based_ = false;
    float width_ = 0, x_ = 0;
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// One element's sizes along one axis as layout sees them.
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};
// From its LayoutElement, else its own layout group, else its graphic (text, sprite size).
LayoutSizes GetLayoutSizes(RectTransform& element, int axis);

// Places its children inside its rectangle; the canvas layout pass calls SetLayout top-down
// before the children are placed.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void SetLayout() = 0;
    // What the group itself needs along an axis (for groups inside groups).
    virtual LayoutSizes GetOwnSizes(int axis) = 0;
    void Awake() override;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // Places a child's edge at pos from the left (axis 0) or top (axis 1), with a size or not.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
};

// A row (or column) of children with padding, spacing and alignment; it can size the children
// (control) and share spare room among them (force expand, flexible sizes).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    void SetLayout() override;
    LayoutSizes GetOwnSizes(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;
    void LayoutAxis(int axis, const std::vector<RectTransform*>& children);
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace hh
