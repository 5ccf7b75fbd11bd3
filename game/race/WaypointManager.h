#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Waypoint;

// Race progress of every player along the map's chain of waypoints (its descendants, start to
// getaway): where a dead player comes back, who is ahead, where computer players head next.
class WaypointManager : public Component {
public:
    // What is tracked per player ID: the character, or the marker left where it died. Write it
    // with a character's object (players[id] = player->GetGameObject()); empty entries are skipped.
    std::vector<Handle<GameObject>> players;
    std::vector<int> curPlayerWaypoints;
    std::vector<int> highestPlayerWaypoints;
    // 0 at the start, 1 at the end, despite the name.
    std::vector<float> distsToEnd;
    std::vector<Handle<Waypoint>> waypoints;
    std::vector<float> waypointDists;
    float totalDist = 0;

    // Called by the map before anything else reads the manager.
    void Init();
    // Also heads the player for the waypoint after the spawn point.
    Vector3 getSpawnPos(int playerID);
    // +1 when the path leads right from the spawn point, else -1.
    int GetSpawnDirection(int playerID) const;
    Vector3 getCurrentWpos(int playerID) const;
    bool inRangeOfNextWaypoint(int playerID) const;
    // -1, 0 or +1: which way a computer player should hop to wait for a moving waypoint.
    int getWaitingDirection(int playerID) const;
    // Teleport swap: exchanges the waypoints headed for; can lower a respawn point, never raise it.
    void SwitchPlayers(int playerOne, int playerTwo);
    // Positive when the target is ahead.
    float getPlayerDifference(int ourPlayer, int targetPlayer) const;
    // Furthest waypoint first; equal ones keep the given order.
    std::vector<int> getOrderPlayers(const std::vector<int>& neededPlayers) const;
    float GetPlayerDistToEnd(int playerID) const;
    float distToEnd(float distToCurW, int curWaypoint, int id) const;

    void Start() override;
    void Update() override;

private:
    bool checkPastWaypoint(int id, int targetWaypoint);
    static bool playerInWaypointZone(Vector2 PlayerPos, const Waypoint& w);
    int SpawnIndex(int playerID) const;
    bool Valid(int playerID) const;
    Waypoint* At(int i) const;
    GameObject* Tracked(int playerID) const;
};

// Content types "Waypoint" and "WaypointManager": the race folder's registration.
void RegisterRaceComponents();

}  // namespace hh
