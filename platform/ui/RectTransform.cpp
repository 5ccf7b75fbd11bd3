/*
 * Works out an element's size and place from its anchors and its parent's rectangle, writes that
 * place into the Transform, and answers screen-space questions from the result. Sizes are computed
 * on demand by walking up the parents, so nothing here needs invalidating when a parent changes.
 * Positions do need writing: the corner and screen-point queries run ApplyChain first, which
 * brings the ancestors up to date before this element, and only then read the world matrix.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace hh {

RectTransform* RequireRectTransform(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::GetParentRect() const {
    Transform* p = GetTransform().GetParent();
    return p ? p->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->GetParent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::SetDrivingCanvas(Canvas* canvas) { drivingCanvas_ = Handle<Canvas>(canvas); }

// The anchors claim a share of the parent and sizeDelta is added on top. In a parent 800 wide,
// anchors 0.25 to 0.75 with sizeDelta.x 20 give 400 + 20 = 420; when both anchors coincide the
// size is sizeDelta itself.
Vector2 RectTransform::GetSize() const {
    if (Canvas* c = drivingCanvas_.Get(); c && c->IsRootCanvas()) return c->CanvasSize();
    Vector2 parentSize{};
    if (RectTransform* p = GetParentRect()) parentSize = p->GetSize();
    return Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::GetRect() const {
    Vector2 s = GetSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Solves GetSize for sizeDelta: under a parent 800 wide with anchors 0 to 1, asking for 600 stores
// -200. The result holds for the parent's present size only, as stretched anchors keep following
// the parent.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Vector2 parentSize{};
    if (RectTransform* p = GetParentRect()) parentSize = p->GetSize();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

Vector2 RectTransform::AnchoredToLocal(Vector2 anchored) const {
    RectTransform* p = GetParentRect();
    if (!p) return anchored;
    Rect pr = p->GetRect();
    Vector2 anchorRef{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                      anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return Vector2{pr.x + pr.width * anchorRef.x, pr.y + pr.height * anchorRef.y} + anchored;
}

void RectTransform::Apply() {
    if (Canvas* c = drivingCanvas_.Get(); c && c->IsRootCanvas()) return;  // a root canvas places itself
    Transform& t = GetTransform();
    Vector3 cur = t.GetLocalPosition();
    // Someone moved the Transform since our last write: keep that move.
    if (hasWritten_ && (cur.x != lastWritten_.x || cur.y != lastWritten_.y))
        anchoredPosition += Vector2{cur.x - lastWritten_.x, cur.y - lastWritten_.y};
    Vector2 want = AnchoredToLocal(anchoredPosition);
    if (want.x != cur.x || want.y != cur.y) t.SetLocalPosition({want.x, want.y, cur.z});
    // Recorded even when nothing was written: after an outside move has been folded in, want
    // equals cur, and a stale value here would make the next call add the same move again.
    lastWritten_ = want;
    hasWritten_ = true;
}

void RectTransform::ApplyChain() {
    // Outermost first; the chain ends at the canvas, which places itself on the screen.
    if (RectTransform* p = GetParentRect()) p->ApplyChain();
    else if (Canvas* c = drivingCanvas_.Get()) c->UpdateScreenPlacement();
    Apply();
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() {
    ApplyChain();
    Rect r = GetRect();
    Affine2 m = GetTransform().WorldMatrix();
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height}),
            m.Apply({r.x + r.width, r.y})};
}

Rect RectTransform::GetScreenRect() {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::GetCanvasRect() {
    Rect s = GetScreenRect();
    Canvas* c = GetRootCanvas();
    float k = c ? c->ScaleFactor() : 1.0f;
    // Keeps the divisions below from hitting a zero or negative scale.
    if (k <= 0) k = 1;
    return {s.x / k, s.y / k, s.width / k, s.height / k};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) {
    ApplyChain();
    Affine2 m = GetTransform().WorldMatrix();
    // A transform flattened by a zero scale has no inverse; local is then left untouched.
    if (std::fabs(m.Determinant()) < 1e-12f) return false;
    local = m.Inverse().Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) {
    Vector2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    Rect r = GetRect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace hh
