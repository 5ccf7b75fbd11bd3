/*
 * Registers the race path components with the content registry, so data can place waypoints and
 * call Init on their manager. The flag pairs on Waypoint share one strict reader, BoolPair.
 */
#include "game/race/Waypoint.h"
#include "game/race/WaypointManager.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

namespace {

using json = nlohmann::json;

// A fixed pair of flags, [left, right] or [below, above].
std::array<bool, 2> BoolPair(const json& f, std::string_view key, ContentContext& ctx, std::array<bool, 2> def) {
    const json& v = f.at(std::string(key));
    // Both entries are checked before either is read, so a half-valid pair such as [true, 1] is
    // reported and the default is kept whole. The length test comes first, which keeps v[0] and
    // v[1] in range.
    if (!v.is_array() || v.size() != 2 || !v[0].is_boolean() || !v[1].is_boolean()) {
        ctx.Error(key, "expected two flags, [true, false]");
        return def;
    }
    return {v[0].get<bool>(), v[1].get<bool>()};
}

}  // namespace

void RegisterRaceComponents() {
    ComponentRegistry::Register<Waypoint>("Waypoint", {
        Field("spawnable", &Waypoint::spawnable),
        Field("x", &Waypoint::x, BoolPair),
        Field("y", &Waypoint::y, BoolPair),
        Field("bias", &Waypoint::bias),
        Field("movingNearbyDist", &Waypoint::movingNearbyDist),
        Field("waitDir", &Waypoint::waitDir, BoolPair),
        Field("movingParentObj", &Waypoint::movingParentObj),
    });
    ComponentRegistry::Register<WaypointManager>("WaypointManager");
    ComponentRegistry::Method<WaypointManager>("WaypointManager", "Init", [](WaypointManager& m, const json&) { m.Init(); });
}


}  // namespace hh
