#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class PlayerPathHistory;

// What is known of a map's course, in the map's own frame (its root at the origin).
struct GhostCourse {
    struct Box {
        Vector2 min, max;
    };
    // Solid ground and walls, as bounding boxes.
    std::vector<Box> solids;
    // The getaway's finish areas.
    std::vector<Box> finish;
    // The race path, in order.
    std::vector<Vector2> waypoints;
};

struct GhostImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 at the top
    // World point to pixel, as the picture was laid out.
    Vector2 origin;  // world point at pixel (0, height)
    float pixelsPerUnit = 1;
    Vector2 ToPixel(Vector2 world) const {
        return {(world.x - origin.x) * pixelsPerUnit, static_cast<float>(height) - (world.y - origin.y) * pixelsPerUnit};
    }
};

// Colours the picture uses, so a reader (or a test) can tell the parts apart.
namespace GhostColors {
inline constexpr Color kSky{0.86f, 0.92f, 0.98f, 1};
inline constexpr Color kSolid{0.45f, 0.38f, 0.32f, 1};
inline constexpr Color kFinish{0.98f, 0.80f, 0.20f, 1};
inline constexpr Color kWaypoints{0.55f, 0.62f, 0.70f, 1};
inline constexpr Color kRespawnJump{0.85f, 0.10f, 0.10f, 1};
inline constexpr Color kStart{0.10f, 0.70f, 0.20f, 1};
}  // namespace GhostColors

// The stored path drawn over the course: the path coloured from blue (start) to magenta (end),
// a facing arrow every second, respawn jumps as red dotted lines with a ring where the runner
// came back, a green dot at the start. Without a course the path alone is drawn. Stored
// positions carry the map's offset, which is taken off again here. The picture is at most
// maxWidth pixels wide and keeps the world's proportions.
GhostImage DrawGhostPicture(const PlayerPathHistory& h, const GhostCourse* course, Vector2 mapOffset,
                            int maxWidth = 1600);

}  // namespace hh
