/*
 * Computes the sizes and positions of elements arranged in rows and columns. GetLayoutSizes
 * gathers what one element wants on an axis and recurses through nested groups by way of
 * GetOwnSizes. SetLayout collects the participating children once, then runs LayoutAxis for the
 * horizontal and the vertical axis, which shares out the room and writes each result into the
 * child's anchors, size and position. Axis 0 is horizontal and axis 1 vertical throughout, with
 * vertical positions measured downwards from the top.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace hh {

void LayoutElement::Awake() { RequireRectTransform(*GetGameObject()); }

// With share 0.5 a text scale of 1.4 gives 1.2. The floor of 0.1 keeps the width from collapsing
// or turning negative.
float TextRoom::Factor() const { return std::max(0.1f, 1 + (Text::TextScale() - 1) * share); }

void TextRoom::Apply() {
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const float k = Factor();
    if (!based_) {
        // Taken on the first pass, once whoever built the element has set its size.
        width_ = rt->sizeDelta.x;
        x_ = rt->anchoredPosition.x;
        based_ = true;
    }
    // Scales the stored width rather than the current one, so repeated passes do not compound.
    rt->sizeDelta.x = width_ * k;
    if (moveWithWidth) rt->anchoredPosition.x = x_ * k;
}
void LayoutGroup::Awake() { RequireRectTransform(*GetGameObject()); }

// Each value is settled separately: a layout element that states only a minimum leaves the
// preferred size from the group or graphic in force.
LayoutSizes GetLayoutSizes(RectTransform& element, int axis) {
    LayoutSizes s;
    GameObject* o = element.GetGameObject();
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->IsActiveAndEnabled()) {
        s = g->GetOwnSizes(axis);
    } else {
        for (auto& c : o->Components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->IsActiveAndEnabled()) {
                Vector2 p = gr->GetPreferredSize();
                float v = axis == 0 ? p.x : p.y;
                if (v >= 0) s.preferred = v;
                // The first active graphic decides, even when it has no opinion; later ones are
                // not asked.
                break;
            }
    }
    // A layout element overrides whatever it states.
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->IsActiveAndEnabled()) {
        float mn = axis == 0 ? le->minWidth : le->minHeight;
        float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
        float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // LayoutAxis interpolates from min to preferred and relies on preferred not being the smaller.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// Returns the children in sibling order, which becomes their order in the row or column. Inactive
// children take no room and leave no gap.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    const Transform& t = GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject* c = t.GetChild(i)->GetGameObject();
        if (!c->ActiveInHierarchy()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->IsEnabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Pins both anchors to the parent's left or top edge, so that sizeDelta is the size itself on that
// axis. On axis 1, pos 10, size 40 and pivot 0.5 give an anchored y of -10 - 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    if (axis == 0) {
        child.anchorMin.x = child.anchorMax.x = 0;
        child.sizeDelta.x = size;
        child.anchoredPosition.x = pos + size * child.pivot.x;
    } else {
        child.anchorMin.y = child.anchorMax.y = 1;
        child.sizeDelta.y = size;
        child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    // Read before the anchors are pinned, because the size of a stretched child depends on them.
    float size = axis == 0 ? child.GetSize().x : child.GetSize().y;
    SetChildAlongAxis(child, axis, pos, size);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // The alignment value is read as a cell in a grid of three columns: 5 is column 2, row 1,
    // giving 1 across and 0.5 down.
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Width 200 with padding 10 on both sides and content of 100 leaves a surplus of 80; centred, the
// content starts at 10 + 40 = 50.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    auto* rt = GetComponent<RectTransform>();
    float available = rt ? (axis == 0 ? rt->GetSize().x : rt->GetSize().y) : 0;
    float required = requiredWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = GetLayoutSizes(child, axis);
    } else {
        float cur = axis == 0 ? child.GetSize().x : child.GetSize().y;
        // A child whose size is not controlled is rigid: its current size is both minimum and
        // preferred. Force expand can still widen its slot, and LayoutAxis then aligns the child
        // inside it.
        s = {cur, cur, 0};
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::GetOwnSizes(int axis) {
    auto children = LayoutChildren();
    // True when the axis is the one the children are lined up on: axis 1 for a column, axis 0 for
    // a row. Sizes add up along it, while across it the largest child counts.
    bool along = (axis == 1) == vertical_;
    LayoutSizes total;
    for (RectTransform* c : children) {
        LayoutSizes s = ChildSizes(*c, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    if (along && children.size() > 1) {
        float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    total.min += pad;
    total.preferred += pad;
    return total;
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis, const std::vector<RectTransform*>& children) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float size = axis == 0 ? rt->GetSize().x : rt->GetSize().y;
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool along = (axis == 1) == vertical_;

    if (!along) {
        float inner = size - pad;
        for (RectTransform* c : children) {
            LayoutSizes s = ChildSizes(*c, axis);
            // Across the line each child is placed by itself. With 180 inside the padding and a
            // preferred size of 100, it takes 100, or the full 180 if it is flexible.
            float required = Mathf::Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*c, axis, start, required);
            } else {
                float cur = axis == 0 ? c->GetSize().x : c->GetSize().y;
                SetChildAlongAxis(*c, axis, start + (required - cur) * alignment);
            }
        }
        return;
    }

    LayoutSizes total = GetOwnSizes(axis);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexMul = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // Spare room either shifts the whole line by the alignment or goes to flexible children,
        // never both. The padding is taken off because StartOffset adds it again.
        if (total.flexible == 0)
            pos = StartOffset(axis, total.preferred - pad);
        else
            flexMul = surplus / total.flexible;
    }
    float minToPref = 0;
    // With too little room, every child gives up the same fraction of its span between minimum and
    // preferred: a size of 150 between totals of 100 and 200 gives 0.5. The test avoids dividing
    // by zero when the totals are equal.
    if (total.min != total.preferred) minToPref = Mathf::Clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* c : children) {
        LayoutSizes s = ChildSizes(*c, axis);
        // Two flexible children of preferred 100 with spacing 10 in a width of 300 leave 90 spare,
        // so each gets 100 + 45 and the line ends at 145 + 10 + 145 = 300.
        float childSize = s.min + (s.preferred - s.min) * minToPref + s.flexible * flexMul;
        if (control) {
            SetChildAlongAxis(*c, axis, pos, childSize);
        } else {
            float cur = axis == 0 ? c->GetSize().x : c->GetSize().y;
            SetChildAlongAxis(*c, axis, pos + (childSize - cur) * alignment);
        }
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    // Widths go first, so the sizes asked for in the vertical pass are read after the children's
    // new widths are written.
    LayoutAxis(0, children);
    LayoutAxis(1, children);
}

}  // namespace hh
