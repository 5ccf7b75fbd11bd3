/*
 * Turns polylines and motion trails into textured or flat ribbons. In both renderers Prepare
 * builds 2D world points, a parallel list of 0..1 values and the bounds, and Draw hands the two
 * lists to the shared Ribbon, so Prepare must succeed first. The line measures its 0..1 values by
 * length, the trail by age. The trail also depends on Simulate, which drops its points, ages them
 * and removes them.
 */
#include "platform/render/LineRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

// A sharp corner would push a mitre far out; past this factor the corner is simply cut.
constexpr float kMaxMiter = 2.0f;

Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }

// A mitred ribbon through points: two vertices per point, two triangles per segment. Widths
// never drop below one pixel so thin lines do not flicker away.
template <class WidthAt, class ColorAt>
void Ribbon(DrawContext& ctx, const std::vector<Vector2>& pts, bool loop, const Sprite* sprite, BlendMode blend,
            const std::vector<float>& along, WidthAt widthAt, ColorAt colorAt) {
    const int n = static_cast<int>(pts.size());
    if (n < 2) return;
    // A loop visits its first point twice, so the texture can end at u1 there while the start
    // keeps u0. Four looped points give 4 segments, 10 vertices and 24 indices; left open they
    // give 3, 8 and 18.
    const int segments = loop ? n : n - 1;
    const int verts = (segments + 1) * 2;
    const Texture* tex = sprite && !sprite->placeholder ? sprite->texture.get() : nullptr;
    const float u0 = tex ? sprite->U0() : 0, u1 = tex ? sprite->U1() : 1, v0 = tex ? sprite->V0() : 0,
                v1 = tex ? sprite->V1() : 1;
    SpriteBatch::Reservation r = ctx.batch.Reserve(tex, blend, verts, segments * 6);
    const float minWidth = ctx.pixelsPerUnit > 0 ? 1.0f / ctx.pixelsPerUnit : 0.0f;
    for (int k = 0; k <= segments; ++k) {
        const int i = k % n;
        const bool first = !loop && k == 0, last = !loop && k == segments;
        const Vector2 p = pts[static_cast<std::size_t>(i)];
        const Vector2 prev = pts[static_cast<std::size_t>((i + n - 1) % n)];
        const Vector2 next = pts[static_cast<std::size_t>((i + 1) % n)];
        Vector2 dIn = (p - prev).Normalized(), dOut = (next - p).Normalized();
        // At an open end the wrapped neighbour is the far end of the line, so the one real
        // direction serves for both sides.
        if (first) dIn = dOut;
        if (last) dOut = dIn;
        Vector2 tangent = (dIn + dOut).Normalized();
        // Where the line doubles straight back, the two directions cancel out and leave no
        // tangent; the outgoing direction stands in.
        if (tangent.SqrMagnitude() < 1e-6f) tangent = dOut.SqrMagnitude() > 0 ? dOut : Vector2{1, 0};
        Vector2 normal = Perp(tangent);
        // cosHalf is the cosine of half the turn. A right-angle corner has 0.707, so its half
        // width grows by 1.41 to keep both segments at full width; a 120-degree turn reaches the
        // limit of 2.
        const float cosHalf = std::fabs(Vector2::Dot(normal, Perp(dOut.SqrMagnitude() > 0 ? dOut : tangent)));
        const float miter = std::min(1.0f / std::max(cosHalf, 1.0f / kMaxMiter), kMaxMiter);
        const float w = std::max(widthAt(i), minWidth) * 0.5f * miter;
        const Color c = colorAt(i);
        const float u = u0 + (u1 - u0) * (k == segments && loop ? 1.0f : along[static_cast<std::size_t>(i)]);
        r.vertices[k * 2] = {ctx.worldToScreen.Apply(p + normal * w), c, {u, v0}};
        r.vertices[k * 2 + 1] = {ctx.worldToScreen.Apply(p - normal * w), c, {u, v1}};
    }
    for (int s = 0; s < segments; ++s) {
        const int a = r.base + s * 2;
        int* q = r.indices + s * 6;
        q[0] = a, q[1] = a + 1, q[2] = a + 3, q[3] = a, q[4] = a + 3, q[5] = a + 2;
    }
}

// Drops points that sit on their predecessor; they have no direction to draw along.
void Dedupe(std::vector<Vector2>& pts, std::vector<float>* parallel) {
    // Compacts in place, with w counting the points kept. The comparison is with the last kept
    // point, so a run of tiny steps still counts once it adds up to 1e-6 units. parallel must be
    // as long as pts and loses the same entries.
    std::size_t w = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (w > 0 && (pts[i] - pts[w - 1]).SqrMagnitude() < 1e-12f) continue;
        pts[w] = pts[i];
        if (parallel) (*parallel)[w] = (*parallel)[i];
        ++w;
    }
    pts.resize(w);
    if (parallel) parallel->resize(w);
}

}  // namespace

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= GetPositionCount()) {
        Log::Error("Line point " + std::to_string(index) + " out of range (" + std::to_string(GetPositionCount()) +
                   " points)");
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) return {};
    return positions[static_cast<std::size_t>(index)];
}

bool LineRenderer::Prepare() {
    world_.clear();
    if (positions.size() < 2) return false;
    const Affine2 m = useWorldSpace ? Affine2{} : GetTransform().WorldMatrix();
    for (const Vector3& p : positions) world_.push_back(m.Apply(Vector2(p)));
    Dedupe(world_, nullptr);
    // Checked again, since points lying on top of each other may have merged into one.
    if (world_.size() < 2) return false;
    along_.assign(world_.size(), 0.0f);
    float total = 0;
    for (std::size_t i = 1; i < world_.size(); ++i) {
        total += Vector2::Distance(world_[i - 1], world_[i]);
        along_[i] = total;
    }
    // Distances become fractions of the length: segments of 3 and 1 units give 0, 0.75 and 1.
    for (float& a : along_) a = total > 0 ? a / total : 0.0f;
    BoundsBuilder b;
    for (Vector2 p : world_) b.Add(p);
    // Ribbon can push a corner out by half the width times kMaxMiter, so the bounds grow by that
    // much.
    bounds_ = b.Get(std::max(startWidth, endWidth) * kMaxMiter * 0.5f);
    return true;
}

void LineRenderer::Draw(DrawContext& ctx) const {
    Ribbon(
        ctx, world_, loop, sprite.get(), blendMode, along_,
        [&](int i) { return Mathf::Lerp(startWidth, endWidth, along_[static_cast<std::size_t>(i)]); },
        [&](int i) { return Color::Lerp(startColor, endColor, along_[static_cast<std::size_t>(i)]); });
}

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

void TrailRenderer::OnEngineEnable() {
    RenderComponent::OnEngineEnable();
    Clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) return {};
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::Simulate(float dt) {
    clock_ += dt;
    const Vector2 pos = GetTransform().GetPosition();
    if (emitting) {
        // Distance is measured from the last dropped point, not from the last step, so slow
        // movement still adds up. Between drops head_ keeps the ribbon attached to the object.
        if (points_.empty() || (pos - points_.back().position).SqrMagnitude() >= minVertexDistance * minVertexDistance)
            points_.push_back({pos, clock_});
        head_ = pos;
        hasHead_ = true;
    } else {
        hasHead_ = false;
    }
    const double life = std::max(time, 0.0f);
    // Points are stored oldest first, so the expired ones come first and the scan stops at the
    // first live one. With time at 1, a point left at 0.5 goes once clock_ passes 1.5.
    std::size_t dead = 0;
    while (dead < points_.size() && clock_ - points_[dead].time > life) ++dead;
    if (dead) points_.erase(points_.begin(), points_.begin() + static_cast<long>(dead));
}

bool TrailRenderer::Prepare() {
    strip_.clear();
    age_.clear();
    // The lower limit keeps the age division below valid when time is 0.
    const float life = std::max(time, 1e-4f);
    // Newest first, so 0 along the strip is the object end, as the gradient reads.
    if (hasHead_ && (points_.empty() || (head_ - points_.back().position).SqrMagnitude() > 1e-12f)) {
        strip_.push_back(head_);
        age_.push_back(0.0f);
    }
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        strip_.push_back(it->position);
        age_.push_back(Mathf::Clamp01(static_cast<float>(clock_ - it->time) / life));
    }
    // Of points that coincide the newest survives, and its age stays paired with it.
    Dedupe(strip_, &age_);
    if (strip_.size() < 2) return false;
    BoundsBuilder b;
    for (Vector2 p : strip_) b.Add(p);
    bounds_ = b.Get(std::max(startWidth, endWidth) * kMaxMiter * 0.5f);
    return true;
}

void TrailRenderer::Draw(DrawContext& ctx) const {
    Ribbon(
        ctx, strip_, false, sprite.get(), blendMode, age_,
        [&](int i) { return Mathf::Lerp(startWidth, endWidth, age_[static_cast<std::size_t>(i)]); },
        [&](int i) { return colorGradient.Evaluate(age_[static_cast<std::size_t>(i)]); });
}

}  // namespace hh
