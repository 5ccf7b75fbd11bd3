#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

// One point of a map's race path. Its zone is the part of the plane that counts as at or past
// it; flags cut the plane along lines through the point (shifted by bias).
class Waypoint : public Component {
public:
    bool spawnable = false;
    // x[0] drops everything right of the line, x[1] everything left of it.
    std::array<bool, 2> x{false, false};
    // y[0] drops everything below the line, y[1] everything above it.
    std::array<bool, 2> y{false, false};
    Vector3 bias{};
    // A platform or vehicle the point rides along with.
    Handle<GameObject> movingParentObj;
    // Half-size of the box in which a player counts as near a moving waypoint.
    Vector2 movingNearbyDist{};
    // Computer players wait here: [0] when right of the point, [1] when left of it.
    std::array<bool, 2> waitDir{false, false};

    // Points on a line are inside.
    bool InZone(Vector2 p) const;

    void Start() override;
    void Update() override;

private:
    Vector3 parentDiff{};
    bool following = false;
};

}  // namespace hh
