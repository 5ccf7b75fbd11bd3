/*
 * Moves a content rectangle behind a view by dragging, wheel and inertia, and keeps it within the
 * edges as the movement type demands. Input handlers and LateUpdate each propose a position, ask
 * CalculateOffset how far it would leave an edge uncovered, and hand the result to
 * SetContentPosition, which writes it and notifies listeners. LateUpdate also measures speed
 * during a drag, which then carries the content on after release.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace hh {
namespace {
// Resistance grows with the overshoot, so content can be pulled past an edge only so far.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result keeps the sign of the overshoot and approaches viewSize without reaching it. With
    // a view of 400, a pull of 100 past the edge shows as about 48.
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * Mathf::Sign(over);
}

// A critically damped spring towards target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}
}  // namespace

void ScrollRect::Awake() { RequireRectTransform(*GetGameObject()); }

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Gives both rectangles in the view's local space, or false when there is no content to measure.
// The content's corners are fetched first because that call also applies pending placement to its
// ancestors, which matters for the view's matrix when the content sits under the view.
bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    view = v->GetRect();
    auto corners = c->GetWorldCorners();
    Affine2 inv = v->GetTransform().WorldMatrix().Inverse();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 p : corners) {
        Vector2 l = inv.Apply(p);
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    contentBounds = {x0, y0, x1 - x0, y1 - y0};
    // Content smaller than the view is treated as view-sized around its pivot.
    Vector2 pv = c->pivot;
    if (contentBounds.width < view.width) {
        float excess = view.width - contentBounds.width;
        contentBounds.x -= excess * pv.x;
        contentBounds.width = view.width;
    }
    // The pivot decides which side gets the padding: content 300 high in a view of 400 with
    // pivot.y 1 is extended 100 downwards, so a short list stays at the top.
    if (contentBounds.height < view.height) {
        float excess = view.height - contentBounds.height;
        contentBounds.y -= excess * pv.y;
        contentBounds.height = view.height;
    }
    return true;
}

// Takes a proposed move from the current position and returns the correction to add to it. If the
// move would leave the content's top at 380 in a view whose top is 400, offset.y is 20. Bounds
// makes the content at least as large as the view, so testing one edge and then the other is
// enough; the small tolerance stops rounding errors from counting as overshoot.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
    Vector2 offset{};
    if (movementType == ScrollMovementType::Unrestricted) return offset;
    Rect view, cb;
    if (!Bounds(view, cb)) return offset;
    float minX = cb.x + delta.x, maxX = cb.x + cb.width + delta.x;
    float minY = cb.y + delta.y, maxY = cb.y + cb.height + delta.y;
    if (horizontal) {
        if (minX > view.x + 0.001f) offset.x = view.x - minX;
        else if (maxX < view.x + view.width - 0.001f) offset.x = view.x + view.width - maxX;
    }
    if (vertical) {
        if (maxY < view.y + view.height - 0.001f) offset.y = view.y + view.height - maxY;
        else if (minY > view.y + 0.001f) offset.y = view.y - minY;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // Listeners hear only about real changes; LateUpdate may call this with an unchanged position.
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    c->Apply();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    // Pressing on gliding content stops it, even if no drag follows.
    if (e.button == InputButton::Left) velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (e.button != InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    if (!v->ScreenPointToLocal(e.position, pointerStart_)) return;
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    Vector2 local;
    if (!v->ScreenPointToLocal(e.position, local)) return;
    // Measured from where the drag began, not from the last event, so the resistance applied below
    // does not build up from one event to the next.
    Vector2 pos = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(pos - c->anchoredPosition);
    pos += offset;
    // The content has just been put back on the edge; part of the overshoot is now returned.
    // Pulled 100 too far, the offset is -100, and subtracting its negative rubber value leaves the
    // content slightly past the edge.
    if (movementType == ScrollMovementType::Elastic) {
        Rect view = v->GetRect();
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The velocity is kept, as LateUpdate uses it for the glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta;
    // Wheels scroll down the list for positive y, content moves up.
    d.y = -d.y;
    // With one scrolling axis, the stronger wheel direction drives it, so a sideways wheel still
    // moves a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    Vector2 pos = c->anchoredPosition + d * (scrollSensitivity * 20.0f);
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType == ScrollMovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
    SetContentPosition(pos);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // Forgets the previous position, so the first frame after enabling does not read a move made
    // meanwhile as speed.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::UnscaledDeltaTime();
    Vector2 pos = c->anchoredPosition;
    if (!dragging_ && dt > 0) {
        // A zero move asks how far the content is out of bounds right now.
        Vector2 offset = CalculateOffset({});
        if (offset.SqrMagnitude() > 0 || velocity.SqrMagnitude() > 0) {
            float* p[2] = {&pos.x, &pos.y};
            float* v[2] = {&velocity.x, &velocity.y};
            float off[2] = {offset.x, offset.y};
            for (int a = 0; a < 2; ++a) {
                if (movementType == ScrollMovementType::Elastic && off[a] != 0) {
                    float speed = *v[a];
                    float smooth = elasticity;
                    *p[a] = SmoothDamp(*p[a], *p[a] + off[a], speed, smooth, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    *v[a] = speed;
                } else if (inertia) {
                    *v[a] *= std::pow(decelerationRate, dt);
                    // The rate is the share of speed left after one second, whatever the frame
                    // rate: at 0.1, a speed of 1000 falls to 100. Below 1 it is cut to zero, since
                    // the decay alone would never quite end.
                    if (std::fabs(*v[a]) < 1) *v[a] = 0;
                    *p[a] += *v[a] * dt;
                } else {
                    *v[a] = 0;
                }
            }
            if (movementType == ScrollMovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
            SetContentPosition(pos);
        }
    }
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 newVelocity = (c->anchoredPosition - prevPosition_) / dt;
        // Blending evens out jerky pointer input: a frame of 0.02 seconds moves the velocity a
        // fifth of the way to the new reading.
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
}

// Runs from 0 with the left or bottom edges aligned to 1 with the right or top ones. With a view
// of 400 from y 0 and content 1000 high from -600, n.y is 600 / 600 = 1. An axis without room to
// scroll reports 0.
Vector2 ScrollRect::NormalizedPosition() {
    Rect view, cb;
    if (!Bounds(view, cb)) return {};
    Vector2 n{};
    if (cb.width > view.width) n.x = (view.x - cb.x) / (cb.width - view.width);
    if (cb.height > view.height) n.y = (view.y - cb.y) / (cb.height - view.height);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* c = content.Get();
    Rect view, cb;
    if (!c || !Bounds(view, cb)) return;
    Vector2 pos = c->anchoredPosition;
    // Shifts by the gap between the current and the wanted edge distance. In that same example,
    // n.y 0.25 adds 600 - 150 = 450, leaving the content's bottom 150 below the view's. An axis
    // where the content fits is left alone.
    if (cb.width > view.width) pos.x += (view.x - cb.x) - n.x * (cb.width - view.width);
    if (cb.height > view.height) pos.y += (view.y - cb.y) - n.y * (cb.height - view.height);
    SetContentPosition(pos);
}

}  // namespace hh
