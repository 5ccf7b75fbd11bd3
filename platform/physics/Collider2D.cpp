/*
 * Turns collider settings into Box2D geometry and keeps live fixtures in step with them. Setters
 * that take numbers or points log and keep the old value when the input is refused. An accepted
 * shape change goes through ShapeChanged, which queues a rebuild with the world, while material
 * and density are written straight onto the existing fixtures. Each concrete collider describes
 * itself through AppendShapes, which hands convex pieces, circles or lines to a ShapeSink with the
 * offset already added. Queries that read fixtures first let the world finish its pending work,
 * since a queued rebuild would otherwise leave them looking at old shapes.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace hh {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void Complain(const Component& c, const char* type, const std::string& what) {
    Log::Error(std::string(type) + " on '" + c.GetGameObject()->name + "': " + what);
}

// Positive when b points anticlockwise from a, zero when the two are parallel. The turn, area and
// crossing tests below all rest on this sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for anticlockwise outlines and negative for clockwise ones. The corners
// (0,0), (1,0), (1,1), (0,1) give cross products 0, 1, 1, 0, so the area is 1.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * a;
}

// Needs a, b, c in anticlockwise order. Points on the border count as inside, so a corner that
// merely touches a candidate ear blocks it.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// True only when each segment's ends lie strictly on opposite sides of the other. Touching ends
// and collinear overlaps give a zero product and do not count. For (0,0)-(2,2) against (0,2)-(2,0)
// the products are 4, -4, -4, 4, so they cross.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Compares each pair of edges that share no corner, which is why j starts at i + 2. The cost grows
// with the square of the point count, paid when points are set and not on each rebuild.
bool Simple(const std::vector<Vector2>& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    return true;
}

// Ear clipping of a simple anticlockwise polygon; false when it is not simple.
bool Triangulate(std::vector<Vector2> p, std::vector<std::array<Vector2, 3>>& out) {
    // Each round cuts one corner off, so the loop ends after at most n - 3 rounds. The caller must
    // pass at least 3 points, because the code after the loop reads p[0] to p[2].
    while (p.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // The size is added before subtracting 1 because the index is unsigned: i = 0 would
            // otherwise wrap to a huge number instead of reaching the last corner.
            const std::size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
            const Vector2 a = p[ip], b = p[i], c = p[in];
            // Inward and straight corners cannot be ears. A straight one stays in the outline
            // until cutting its neighbours changes the angle there.
            if (Cross(b - a, c - b) <= 0) continue;
            bool ear = true;
            for (std::size_t j = 0; j < p.size() && ear; ++j)
                if (j != ip && j != i && j != in && InTriangle(p[j], a, b, c)) ear = false;
            if (!ear) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            // The erase shifted the later corners and gave both neighbours new angles, so the
            // search starts again from the first corner.
            break;
        }
        // A full pass without an ear would repeat unchanged for ever, so give up. Triangles
        // already added stay in out, and the caller must discard them.
        if (!clipped) return false;
    }
    // The last three corners may lie on one line; they are then dropped without counting as a
    // failure.
    if (Cross(p[1] - p[0], p[2] - p[1]) > 0) out.push_back({p[0], p[1], p[2]});
    return true;
}

}  // namespace

// ---- Collider2D ----

Collider2D::~Collider2D() {
    // The world is told first, then the collider takes itself out of its body's list. The second
    // step does not depend on registered_, so the body is not left with a dangling pointer if the
    // collider was never registered or no longer is.
    if (registered_ && world_) world_->ForgetCollider(this);
    if (owner_) {
        auto& list = owner_->colliders_;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == this) {
                list.erase(list.begin() + static_cast<long>(i));
                break;
            }
        owner_ = nullptr;
    }
}

void Collider2D::OnEngineEnable() {
    Physics2D* physics = Physics2D::Current();
    if (!physics) {
        Log::Error("Collider on '" + GetGameObject()->name + "': Physics2D is not installed");
        return;
    }
    physics->World().EnableCollider(this);
}

void Collider2D::OnEngineDisable() {
    if (registered_ && world_) world_->DisableCollider(this);
}

// A collider that is not registered only keeps its new values; there is nothing to rebuild yet.
void Collider2D::ShapeChanged() {
    if (registered_ && world_) world_->QueueBuild(this);
}

// Setting the same value again returns early and so costs no rebuild.
void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!Finite(offset)) {
        Complain(*this, "Collider", "offset is not a finite number");
        return;
    }
    offset_ = offset;
    ShapeChanged();
}

// Both numbers are checked before either is stored, so one bad value refuses the whole material.
void Collider2D::SetMaterial(PhysicsMaterial2D material) {
    if (!Finite(material.friction) || material.friction < 0 || !Finite(material.bounciness) ||
        material.bounciness < 0) {
        Complain(*this, "Collider", "friction and bounciness must be 0 or more");
        return;
    }
    material_ = material;
    // Friction and bounciness do not affect geometry, so live fixtures are updated in place and
    // keep their contacts. With no fixtures the loop does nothing and the stored material remains.
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.bounciness);
        // Contacts mix the values when they are made; running ones take the new ones too.
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next)
            if (ce->contact->GetFixtureA() == f || ce->contact->GetFixtureB() == f) {
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
    }
}

// Passes the other half of the material through unchanged, so the checks and the contact refresh
// live in SetMaterial alone.
void Collider2D::SetFriction(float friction) { SetMaterial({friction, material_.bounciness}); }
void Collider2D::SetBounciness(float bounciness) { SetMaterial({material_.friction, bounciness}); }

void Collider2D::SetDensity(float density) {
    if (!Finite(density) || density < 0) {
        Complain(*this, "Collider", "density must be 0 or more");
        return;
    }
    density_ = density;
    for (b2Fixture* f : fixtures_) f->SetDensity(density);
    // Box2D does not recompute a body's mass when a fixture's density changes, so the body has to
    // be marked. Static scenery has no owner_ and needs no mass.
    if (owner_ && world_) world_->MarkMass(owner_);
}

// A collider enabled a moment ago may still be waiting for its fixtures, so pending work is
// finished before looking.
bool Collider2D::IsInSimulation() const {
    if (world_) world_->SyncPending();
    return !fixtures_.empty();
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    return other && registered_ && world_ && world_->IsTouching(this, other);
}

// Box2D's edge and chain shapes enclose no area, so their TestPoint is false even for a point
// lying on the line.
bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (world_) world_->SyncPending();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(detail::ToB2(worldPoint))) return true;
    return false;
}

Bounds2D Collider2D::GetBounds() const {
    if (world_) world_->SyncPending();
    if (fixtures_.empty()) {
        const Vector2 p = GetGameObject()->GetTransform().GetPosition();
        return {p, p};
    }
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    // The first box replaces the zeroed one instead of being combined with it. Otherwise a circle
    // of radius 1 at (10,10) would get bounds reaching back to the world origin.
    bool first = true;
    for (b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        // A Box2D chain has one child per segment, each with its own box; circles, polygons and
        // single edges have one child.
        for (int32 i = 0; i < s->GetChildCount(); ++i) {
            b2AABB one;
            s->ComputeAABB(&one, f->GetBody()->GetTransform(), i);
            if (first) box = one;
            else box.Combine(one);
            first = false;
        }
    }
    return {detail::FromB2(box.lowerBound), detail::FromB2(box.upperBound)};
}

// ---- shapes ----

void BoxCollider2D::SetSize(Vector2 size) {
    if (!Finite(size) || size.x <= 0 || size.y <= 0) {
        Complain(*this, "BoxCollider2D", "size must be above zero");
        return;
    }
    size_ = size;
    ShapeChanged();
}

// Corners run anticlockwise from the lower left. Size (2,1) with no offset gives (-1,-0.5),
// (1,-0.5), (1,0.5), (-1,0.5).
void BoxCollider2D::AppendShapes(ShapeSink& sink) const {
    const Vector2 h = size_ * 0.5f, o = GetOffset();
    const Vector2 corners[4] = {o + Vector2(-h.x, -h.y), o + Vector2(h.x, -h.y), o + Vector2(h.x, h.y),
                                o + Vector2(-h.x, h.y)};
    sink.Polygon(corners, 4);
}

void CircleCollider2D::SetRadius(float radius) {
    if (!Finite(radius) || radius <= 0) {
        Complain(*this, "CircleCollider2D", "radius must be above zero");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::AppendShapes(ShapeSink& sink) const { sink.Circle(GetOffset(), radius_); }

void CapsuleCollider2D::SetSize(Vector2 size) {
    if (!Finite(size) || size.x <= 0 || size.y <= 0) {
        Complain(*this, "CapsuleCollider2D", "size must be above zero");
        return;
    }
    size_ = size;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    ShapeChanged();
}

// Builds a rectangle with a circle centred on each short end. The default size (0.5,1), vertical,
// gives r = 0.25 and half = 0.25: the rectangle spans y from -0.25 to 0.25 and the circles carry
// the ends out to -0.5 and 0.5.
void CapsuleCollider2D::AppendShapes(ShapeSink& sink) const {
    const bool vertical = direction_ == CapsuleDirection2D::Vertical;
    const float along = vertical ? size_.y : size_.x;
    const float across = vertical ? size_.x : size_.y;
    const float r = 0.5f * across;
    const float half = 0.5f * along - r;
    const Vector2 o = GetOffset();
    // Also catches a negative half, when the size across the direction is the larger one. A
    // vertical capsule of size (2,1) has r = 1 and half = -0.5 and becomes a circle of radius 1.
    if (half <= 1e-4f) {
        // Not longer than it is wide: a circle.
        sink.Circle(o, 0.5f * std::max(along, across));
        return;
    }
    const Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
    const Vector2 side = vertical ? Vector2(1, 0) : Vector2(0, 1);
    const Vector2 corners[4] = {o - axis * half - side * r, o - axis * half + side * r, o + axis * half + side * r,
                                o + axis * half - side * r};
    sink.Polygon(corners, 4);
    sink.Circle(o + axis * half, r);
    sink.Circle(o - axis * half, r);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    for (const Vector2& p : points)
        if (!Finite(p)) {
            Complain(*this, "PolygonCollider2D", "a point is not a finite number");
            return;
        }
    // Drops points within 0.00001 of the last one kept, then trailing points that close in on the
    // first. Such tiny edges have no usable direction for the turn and crossing tests.
    std::vector<Vector2> clean;
    for (const Vector2& p : points)
        if (clean.empty() || (p - clean.back()).SqrMagnitude() > 1e-10f) clean.push_back(p);
    while (clean.size() > 1 && (clean.front() - clean.back()).SqrMagnitude() <= 1e-10f) clean.pop_back();
    // The signed area can also cancel out: the bow tie (0,0), (1,1), (1,0), (0,1) sums to 0 and is
    // refused here, before Simple sees it.
    if (clean.size() < 3 || std::fabs(SignedArea(clean)) < 1e-8f) {
        Complain(*this, "PolygonCollider2D", "needs at least 3 points enclosing an area");
        return;
    }
    if (!Simple(clean)) {
        Complain(*this, "PolygonCollider2D", "the outline crosses itself; shape unchanged");
        return;
    }
    // Stored only once every check has passed, in the caller's winding; AppendShapes turns its own
    // copy round if needed.
    points_ = std::move(clean);
    ShapeChanged();
}

void PolygonCollider2D::AppendShapes(ShapeSink& sink) const {
    std::vector<Vector2> p;
    p.reserve(points_.size());
    for (const Vector2& q : points_) p.push_back(q + GetOffset());
    // The convexity test and Triangulate both expect left turns at outer corners, so clockwise
    // outlines are reversed first.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    bool convex = true;
    // Convex means no right turn anywhere; straight corners are allowed. Turn signs alone would
    // accept a five-pointed star drawn in one stroke, but SetPoints has already refused outlines
    // that cross themselves.
    for (std::size_t i = 0; i < p.size() && convex; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        convex = Cross(b - a, c - b) >= 0;
    }
    if (convex) {
        // Fans of at most 8 corners sharing the first point.
        constexpr int kMax = 8;
        const int n = static_cast<int>(p.size());
        // Each piece holds p[0] and up to 7 more points, and the next starts on the last point of
        // the one before, so no gap opens. Ten points give p0..p7 and then p0, p7, p8, p9. The
        // condition start + 1 < n guarantees every piece at least 3 points.
        for (int start = 1; start + 1 < n; start += kMax - 2) {
            Vector2 piece[kMax];
            int count = 0;
            piece[count++] = p[0];
            for (int i = start; i < n && count < kMax; ++i) piece[count++] = p[static_cast<std::size_t>(i)];
            sink.Polygon(piece, count);
        }
        return;
    }
    // Triangles are collected before the sink sees them, so a failed split adds nothing instead of
    // half a shape.
    std::vector<std::array<Vector2, 3>> triangles;
    if (!Triangulate(p, triangles)) {
        Complain(*this, "PolygonCollider2D", "could not split the outline into triangles; no shape made");
        return;
    }
    for (const auto& t : triangles) sink.Polygon(t.data(), 3);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    for (const Vector2& p : points)
        if (!Finite(p)) {
            Complain(*this, "EdgeCollider2D", "a point is not a finite number");
            return;
        }
    // Two points are the minimum that AppendShapes can use: a one-sided line reads p[1] and p[n -
    // 2] to extend its ends.
    if (points.size() < 2) {
        Complain(*this, "EdgeCollider2D", "needs at least 2 points");
        return;
    }
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::SetOneSided(bool oneSided) {
    oneSided_ = oneSided;
    ShapeChanged();
}

// The point must be finite even when use is false, because it is stored either way. It matters
// only while the line is one-sided.
void EdgeCollider2D::SetAdjacentStartPoint(Vector2 p, bool use) {
    if (!Finite(p)) {
        Complain(*this, "EdgeCollider2D", "adjacent point is not a finite number");
        return;
    }
    adjacentStart_ = p;
    useAdjacentStart_ = use;
    ShapeChanged();
}

void EdgeCollider2D::SetAdjacentEndPoint(Vector2 p, bool use) {
    if (!Finite(p)) {
        Complain(*this, "EdgeCollider2D", "adjacent point is not a finite number");
        return;
    }
    adjacentEnd_ = p;
    useAdjacentEnd_ = use;
    ShapeChanged();
}

void EdgeCollider2D::AppendShapes(ShapeSink& sink) const {
    std::vector<Vector2> p;
    p.reserve(points_.size());
    for (const Vector2& q : points_) p.push_back(q + GetOffset());
    if (!oneSided_) {
        // n points give n - 1 separate segments; the line is not closed back to its start.
        for (std::size_t i = 0; i + 1 < p.size(); ++i) sink.Segment(p[i], p[i + 1]);
        return;
    }
    const std::size_t n = p.size();
    // Without a neighbour the line runs on straight beyond its end.
    const Vector2 before = useAdjacentStart_ ? adjacentStart_ + GetOffset() : p[0] * 2.0f - p[1];
    // Points in p already carry the offset, so a set neighbour needs it added as well. Without
    // one, the last step is repeated: a line ending (0,0), (1,0) gets (2,0).
    const Vector2 after = useAdjacentEnd_ ? adjacentEnd_ + GetOffset() : p[n - 1] * 2.0f - p[n - 2];
    sink.Chain(p.data(), static_cast<int>(n), before, after);
}

}  // namespace hh
