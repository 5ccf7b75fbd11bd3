/*
 * Answers the questions a shot has to ask: who holds the item, which way it points as drawn, which
 * colliders are the holder's own and what a ray meets. A caller passes HolderRoot's result and
 * that object's collider to IsPartOf to filter the hits of RayHitsWithStart.
 */
#include "game/weapons/WeaponBody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

Transform* HolderRoot(Transform& item) {
    Transform* t = &item;
    for (int i = 0; i < 4 && t; ++i) t = t->GetParent();
    return t;
}

Vector2 DrawnDown(const Transform& t) {
    const Vector2 d = t.WorldMatrix().ApplyVector({0, -1});
    // A matrix that flattens the axis to nothing yields plain down, so callers get a usable
    // direction.
    return d.SqrMagnitude() > 0 ? d.Normalized() : Vector2{0, -1};
}

float DrawnAngle(const Transform& t) {
    const Vector2 down = DrawnDown(t);
    // Down (0, -1) gives 0 degrees, and down (1, 0) gives 90.
    return std::atan2(down.x, -down.y) * Mathf::Rad2Deg;
}

bool IsPartOf(const Collider2D* collider, const Transform* root, const Collider2D* rootCollider) {
    if (!collider) return false;
    if (rootCollider && collider == rootCollider) return true;
    if (root && collider->GetGameObject()->GetTransform().IsChildOf(root)) return true;
    const Rigidbody2D* body = rootCollider ? rootCollider->GetAttachedRigidbody() : nullptr;
    // The null test matters: without it, an owner lacking a body would claim every other collider
    // that lacks one.
    return body && collider->GetAttachedRigidbody() == body;
}

void RayHitsWithStart(Vector2 origin, Vector2 direction, float distance, std::vector<RaycastHit2D>& hits) {
    hits.clear();
    if (direction.SqrMagnitude() > 0)
        Physics2D::RaycastAll(origin, direction, distance, Physics2D::DefaultRaycastLayers, hits);
    // A point overlap, not a circle, so only colliders that really contain the start count.
    thread_local std::vector<Collider2D*> inside;
    Physics2D::OverlapCircleAll(origin, 0.0001f, Physics2D::DefaultRaycastLayers, inside);
    std::size_t at = 0;
    for (Collider2D* c : inside) {
        if (c->IsTrigger() || !c->OverlapPoint(origin)) continue;
        const bool listed = std::any_of(hits.begin(), hits.end(), [c](const RaycastHit2D& h) { return h.collider == c; });
        // Listing a collider twice would let a collateral shot damage it twice.
        if (listed) continue;
        RaycastHit2D h;
        h.point = origin;
        h.normal = direction.SqrMagnitude() > 0 ? (direction * -1.0f).Normalized() : Vector2{};
        h.distance = 0;
        h.fraction = 0;
        h.collider = c;
        h.rigidbody = c->GetAttachedRigidbody();
        h.gameObject = c->GetGameObject();
        // Inserting at a moving index keeps these hits in the order found and ahead of the ray's
        // own, so the list stays nearest first.
        hits.insert(hits.begin() + static_cast<std::ptrdiff_t>(at++), h);
    }
}

}  // namespace hh
