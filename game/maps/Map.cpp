/*
 * Prepares a map and later releases its round. Init has to come first: it holds back the start
 * sequence, readies the waypoints and sets the gravity. SetStartCamPos then fits a camera to the
 * map, and StartGame sets the moving map going and hands the players to the start sequence. Init
 * logs a missing reference, and the methods here then skip the step that needs it.
 */
#include "game/maps/Map.h"

#include "game/maps/StartPlayers.h"
#include "game/core/StaticObj.h"
#include "game/maps/TransportObj.h"
#include "game/race/WaypointManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerZipline.h"
#include "game/scenery/Paralax.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace hh {

void Map::Init() {
    if (StartPlayers* s = startPlayers.Get()) s->SetEnabled(false);
    else Log::Error("Map '" + GetName() + "' has no start sequence");
    if (WaypointManager* wm = waypointManager.Get()) wm->Init();
    else Log::Error("Map '" + GetName() + "' has no waypoint manager");
    if (!endTransport) Log::Error("Map '" + GetName() + "' has no getaway");
    // Cleared first, so a second Init does not list the same zipline twice.
    ziplines.clear();
    for (Zipline* z : GetGameObject()->GetComponentsInChildren<Zipline>(true)) ziplines.emplace_back(z);
    // Without the process-wide holder nothing captured the default; the world's own is it.
    const Vector2 base = StaticObj::created ? StaticObj::defaultGravity : Physics2D::DefaultGravity();
    // Scaled from the base, not from the gravity in force: two rounds at 0.5 both get half of it,
    // not a quarter.
    Physics2D::SetGravity(base * gravityMultiplier);
}

Transform* Map::GetFirstWaypoint() const {
    WaypointManager* wm = waypointManager.Get();
    if (!wm) return nullptr;
    Transform& t = wm->GetTransform();
    return t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
}

void Map::SetStartCamPos(CameraMovement* cam) {
    if (!cam) return;
    cam->lowestViewY = camFloor;
    if (skyColor.a > 0)
        if (Camera* view = cam->GetComponent<Camera>()) view->backgroundColor = skyColor;
    Transform* target = nullptr;
    if (GameObject* o = overrideStartCamPos.Get()) target = &o->GetTransform();
    else target = GetFirstWaypoint();
    // The floor and the sky are already applied here, so a map without a start point still gets
    // them; only the camera's position is left alone.
    if (!target) return;
    cam->ForceSet(target, {camStartOffset.x, camStartOffset.y, 0});
}

void Map::StartGame(const std::vector<Player*>& players) {
    if (GameObject* travel = movingMap.Get())
        if (auto* m = travel->GetComponent<MovingMap>()) m->StartGame();
    StartPlayers* s = startPlayers.Get();
    if (!s) return;
    // Undoes the disabling done in Init before the players are handed over.
    s->SetEnabled(true);
    s->UpdatePlayers(players);
}

void Map::RegisterComponent() {
    using nlohmann::json;
    ComponentRegistry::Register<Map>("Map", {
        Field("startPlayers", &Map::startPlayers),
        Field("waypointManager", &Map::waypointManager),
        Field("endTransport", &Map::endTransport),
        Field("movingMap", &Map::movingMap),
        Field("overrideStartCamPos", &Map::overrideStartCamPos),
        Field("camStartOffset", &Map::camStartOffset),
        Field("gravityMultiplier", &Map::gravityMultiplier),
        Field("camFloor", &Map::camFloor),
        Field("skyColor", &Map::skyColor),
    });
}

}  // namespace hh
