/*
 * Finds the first reason why a map cannot be played. MapFault goes from the cheap checks to the
 * costly one: the template reference, then the loader's fault lines, then a trial build whose root
 * is inspected and destroyed. An empty string means that no check failed.
 */
#include "game/maps/MapCheck.h"

#include "game/core/MapData.h"
#include "game/maps/Map.h"
#include "game/maps/StartPlayers.h"
#include "game/maps/TransportObj.h"
#include "game/race/Waypoint.h"
#include "game/race/WaypointManager.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

namespace hh {

namespace {

// The loader skips a component type it does not know, so the root would miss whatever that
// component was meant to be; its line is already in the log.
std::string UnknownTypeOnRoot(const std::string& templatePath) {
    // The closing quote and the colon belong to the search text, so a fault on 'A/B' is not taken
    // for one on 'A'.
    const std::string root = "object '" + templatePath + "': ";
    for (const std::string& line : ContentLoader::FaultsOf(templatePath))
        if (line.find(root) != std::string::npos && line.find("unknown component type") != std::string::npos)
            return "an unknown component type on its root";
    return {};
}

std::string FaultOfRoot(GameObject* root) {
    Map* m = root->GetComponent<Map>();
    if (!m) return "no Map component on its root";
    if (!m->startPlayers.Get()) return "no start sequence (Map.startPlayers)";
    WaypointManager* wm = m->waypointManager.Get();
    if (!wm) return "no waypoint manager (Map.waypointManager)";
    if (wm->GetGameObject()->GetComponentsInChildren<Waypoint>(true).size() < 2) return "fewer than two waypoints";
    if (!m->endTransport.Get()) return "no getaway (Map.endTransport)";
    return {};
}

}  // namespace

std::string MapFault(const MapData& map) {
    if (!map.mapObj || !*map.mapObj) return "no map template (mapObj)";
    // Asked before the build, so the report names the unknown type and not a mere result of it,
    // such as a missing Map.
    if (std::string why = UnknownTypeOnRoot(map.mapObj->name); !why.empty()) return why;
    GameObject* root = map.mapObj->build(nullptr);
    if (!root) return "its template cannot be built";
    std::string why = FaultOfRoot(root);
    // The reason is a string of its own and stays valid after the root is gone.
    Engine::Get().DestroyImmediate(root);
    return why;
}

}  // namespace hh
