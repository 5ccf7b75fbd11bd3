#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class CameraMovement;
class Player;
class StartPlayers;
class TransportObj;
class WaypointManager;

// The root of every map template: ties its start sequence, race path and getaway to the match
// manager and scales the physics gravity for the round.
class Map : public Component {
public:
    Handle<StartPlayers> startPlayers;
    Handle<WaypointManager> waypointManager;
    Handle<TransportObj> endTransport;
    // The object with the map's MovingMap, if it travels; it starts travelling with the round.
    Handle<GameObject> movingMap;
    // Where the cameras start; none means the first waypoint.
    Handle<GameObject> overrideStartCamPos;
    Vector2 camStartOffset{-2, 0};
    // The bottom of the map's ground: the cameras never show below it.
    float camFloor = -1e9f;
    // The cameras' sky behind everything; alpha 0 keeps the scene's own.
    Color skyColor{0, 0, 0, 0};
    float gravityMultiplier = 1;
    // Every zipline below the map, gathered by Init.
    std::vector<Handle<Component>> ziplines;

    // Right after the map is made: holds back the start sequence, readies the waypoints, sets
    // the gravity from the default captured at start-up.
    void Init();
    void SetStartCamPos(CameraMovement* cam);
    // The characters in start order.
    void StartGame(const std::vector<Player*>& players);
    const std::vector<Handle<Component>>& GetZiplines() const { return ziplines; }
    // The first child of the waypoint manager: where characters are made and cameras start.
    Transform* GetFirstWaypoint() const;

    // Content type "Map".
    static void RegisterComponent();
};

}  // namespace hh
