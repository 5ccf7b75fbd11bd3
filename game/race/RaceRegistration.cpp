#include "game/race/Waypoint.h"
#include "game/race/WaypointManager.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

namespace {

using json = nlohmann::json;

// A fixed pair of flags, [left, right] or [below, above].
std::array<bool, 2> BoolPair(const json& f, std::string_view key, ContentContext& ctx, std::array<bool, 2> def) {
    if (!ctx.Has(f, key)) return def;
    const json& v = f.at(std::string(key));
    if (!v.is_array() || v.size() != 2 || !v[0].is_boolean() || !v[1].is_boolean()) {
        ctx.Error(key, "expected two flags, [true, false]");
        return def;
    }
    return {v[0].get<bool>(), v[1].get<bool>()};
}

}  // namespace

void RegisterRaceComponents() {
    ComponentRegistry::Register<Waypoint>("Waypoint", [](Waypoint& w, const json& f, ContentContext& ctx) {
        w.spawnable = ctx.Bool(f, "spawnable", w.spawnable);
        w.x = BoolPair(f, "x", ctx, w.x);
        w.y = BoolPair(f, "y", ctx, w.y);
        w.bias = ctx.Vec3(f, "bias", w.bias);
        w.movingNearbyDist = ctx.Vec2(f, "movingNearbyDist", w.movingNearbyDist);
        w.waitDir = BoolPair(f, "waitDir", ctx, w.waitDir);
        Handle<Waypoint> self(&w);
        ctx.ObjectRef(f, "movingParentObj", [self](GameObject* o) {
            if (Waypoint* q = self.Get()) q->movingParentObj = o;
        });
    });
    ComponentRegistry::Register<WaypointManager>("WaypointManager");
    ComponentRegistry::Method<WaypointManager>("WaypointManager", "Init", [](WaypointManager& m, const json&) { m.Init(); });
}


}  // namespace hh
