/*
 * Draws a rectangle as one untextured quad: Prepare rejects invisible ones and stores the world
 * matrix and bounds, and Draw relies on that matrix.
 */
#include "platform/render/FillRenderer.h"

#include "platform/core/GameObject.h"

namespace hh {

bool FillRenderer::Prepare() {
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(size.x > 0) || !(size.y > 0) || color.a <= 0) return false;
    world_ = GetTransform().WorldMatrix();
    const Vector2 h = size * 0.5f;
    BoundsBuilder b;
    for (Vector2 c : {Vector2{-h.x, -h.y}, Vector2{h.x, -h.y}, Vector2{h.x, h.y}, Vector2{-h.x, h.y}}) b.Add(world_.Apply(c));
    bounds_ = b.Get();
    return true;
}

void FillRenderer::Draw(DrawContext& ctx) const {
    const Affine2 m = ctx.worldToScreen * world_;
    const Vector2 h = size * 0.5f;
    // Corners run clockwise from the top-left in local space, where y points up.
    const Vector2 p[4] = {m.Apply({-h.x, h.y}), m.Apply({h.x, h.y}), m.Apply({h.x, -h.y}), m.Apply({-h.x, -h.y})};
    ctx.batch.Quad(nullptr, BlendMode::Alpha, p, 0, 0, 1, 1, color);
}

Component* FillRenderer::CopyTo(GameObject& target) const { return target.AddComponent<FillRenderer>(*this); }

}  // namespace hh
