#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class Collider2D;
class Transform;
struct RaycastHit2D;

// Objects in this layer let shots through (glass, decorations).
constexpr int kShotTransparentLayer = 8;

// The object a held item hangs from four levels up: on a character, its root (root,
// "PlayerGraphics", "ArmPivot", the hand, the item). None for a shallower holder.
Transform* HolderRoot(Transform& item);

// The axis an item fires along, as drawn: its down axis through the whole world matrix. Under a
// mirrored parent (a character facing left) that is not the axis its bare angle gives.
Vector2 DrawnDown(const Transform& t);
// The angle the drawn up axis makes (0 = up, anticlockwise), in degrees.
float DrawnAngle(const Transform& t);

// A character has several colliders (body, head, a held item's): a shot or a charge must treat
// every one of them as its owner's. True when the collider sits on root or below it, or shares
// the body of root's own collider.
bool IsPartOf(const Collider2D* collider, const Transform* root, const Collider2D* rootCollider = nullptr);

// Hits along a ray, nearest first, with the solid colliders the ray starts inside added at
// distance 0 (a ray skips those, and a muzzle pressed into a victim must still hit it).
void RayHitsWithStart(Vector2 origin, Vector2 direction, float distance, std::vector<RaycastHit2D>& hits);

}  // namespace hh
