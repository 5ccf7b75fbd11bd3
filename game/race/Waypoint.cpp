/*
 * Tests points against a waypoint's zone, and keeps a waypoint at a fixed offset from the object
 * it rides on.
 */
#include "game/race/Waypoint.h"

#include "platform/core/GameObject.h"

namespace hh {

bool Waypoint::InZone(Vector2 p) const {
    const Vector3 pos = GetTransform().GetPosition();
    const float ax = pos.x + bias.x;
    const float ay = pos.y + bias.y;
    // With the line at x = 5 and x[0] set, 6 is out, while 5 passes because the comparisons are
    // strict.
    if (p.x > ax && x[0]) return false;
    if (p.x < ax && x[1]) return false;
    if (p.y < ay && y[0]) return false;
    if (p.y > ay && y[1]) return false;
    return true;
}

void Waypoint::Start() {
    if (GameObject* parent = movingParentObj.Get()) {
        // The offset is taken once, so later moves of the waypoint itself are overwritten by
        // Update.
        parentDiff = GetTransform().GetPosition() - parent->GetTransform().GetPosition();
        following = true;
    }
}

void Waypoint::Update() {
    if (!following) return;
    // A platform that is gone leaves its waypoint where it was last.
    if (GameObject* parent = movingParentObj.Get())
        GetTransform().SetPosition(parent->GetTransform().GetPosition() + parentDiff);
}

}  // namespace hh
