/*
 * Follows each player along an ordered chain of waypoints and derives respawn points, headings and
 * rankings from that. Init sizes the per-player lists and measures the legs between waypoints, and
 * has to run first because the other methods index what it fills. Update then moves each player's
 * target waypoint forward or back by the zones the tracked object stands in, and stores a progress
 * fraction. getSpawnPos and SwitchPlayers rewrite the same targets, so a respawn or a swap shapes
 * the next Update.
 */
#include "game/race/WaypointManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/race/Waypoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hh {

namespace {
float DistXY(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

void WaypointManager::Init() {
    // A negative setting counts as no players at all, and Valid then refuses every ID.
    const int n = std::max(0, Settings::amountOfPlayers().value);
    players.assign(static_cast<std::size_t>(n), Handle<GameObject>());
    curPlayerWaypoints.assign(static_cast<std::size_t>(n), 0);
    highestPlayerWaypoints.assign(static_cast<std::size_t>(n), 0);
    distsToEnd.assign(static_cast<std::size_t>(n), 0.0f);

    waypoints.clear();
    for (Waypoint* w : GetGameObject()->GetComponentsInChildren<Waypoint>(true)) waypoints.emplace_back(w);
    // Too few waypoints is only reported. With a single one there are no legs, totalDist stays 0
    // and distToEnd gives 0 for a player who has not finished.
    if (waypoints.size() < 2)
        Log::Error("Waypoint manager '" + GetName() + "' needs at least two waypoints, has " +
                   std::to_string(waypoints.size()));

    waypointDists.clear();
    totalDist = 0;
    // Leg i runs from waypoint i to i + 1: waypoints at x = 0, 10 and 40 on one height give legs
    // of 10 and 30 and a total of 40. Writing i + 1 < size() avoids the unsigned wrap that size()
    // - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
        const float d = DistXY(At(static_cast<int>(i))->GetTransform().GetPosition(),
                               At(static_cast<int>(i) + 1)->GetTransform().GetPosition());
        waypointDists.push_back(d);
        totalDist += d;
    }
}

void WaypointManager::Start() {
}

bool WaypointManager::Valid(int playerID) const {
    if (playerID >= 0 && static_cast<std::size_t>(playerID) < curPlayerWaypoints.size()) return true;
    Log::Error("Waypoint manager: no player " + std::to_string(playerID));
    return false;
}

Waypoint* WaypointManager::At(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= waypoints.size()) return nullptr;
    return waypoints[static_cast<std::size_t>(i)].Get();
}

GameObject* WaypointManager::Tracked(int playerID) const {
    if (playerID < 0 || static_cast<std::size_t>(playerID) >= players.size()) return nullptr;
    return players[static_cast<std::size_t>(playerID)].Get();
}

// With target 2 in a longer chain, a player in zones 1 and 2 moves on to 3, one in zone 1 alone
// stays at 2, and one in neither drops back to 1. The target can stand one past the last waypoint
// after getSpawnPos, hence the clamp before it is used as an index.
void WaypointManager::Update() {
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) return;
    for (std::size_t k = 0; k < players.size() && k < curPlayerWaypoints.size(); ++k) {
        const int id = static_cast<int>(k);
        GameObject* tracked = Tracked(id);
        if (!tracked) continue;
        // Every step of this frame works from the waypoint headed for at its start.
        const int c = std::clamp(curPlayerWaypoints[k], 0, count - 1);
        checkPastWaypoint(id, c);
        const Vector3 pos = tracked->GetTransform().GetPosition();
        if (c > 0)
            if (const Waypoint* prev = At(c - 1); prev && !playerInWaypointZone(pos, *prev)) curPlayerWaypoints[k] -= 1;
        // Progress is measured to c even if the target has just changed, so the new target counts
        // from the next frame.
        const Waypoint* w = At(c);
        const float d = w ? DistXY(pos, w->GetTransform().GetPosition()) : 0.0f;
        distsToEnd[k] = distToEnd(d, c, id);
    }
}

// Indexes the per-player lists without checking them; the loop in Update keeps id within both
// players and curPlayerWaypoints.
bool WaypointManager::checkPastWaypoint(int id, int targetWaypoint) {
    const int count = static_cast<int>(waypoints.size());
    GameObject* tracked = Tracked(id);
    const Waypoint* w = At(targetWaypoint);
    // The last waypoint is never passed.
    if (!tracked || !w || targetWaypoint >= count - 1) return false;
    if (!playerInWaypointZone(tracked->GetTransform().GetPosition(), *w)) return false;
    const auto k = static_cast<std::size_t>(id);
    curPlayerWaypoints[k] += 1;
    highestPlayerWaypoints[k] = std::max(highestPlayerWaypoints[k], curPlayerWaypoints[k]);
    return true;
}

bool WaypointManager::playerInWaypointZone(Vector2 PlayerPos, const Waypoint& w) { return w.InZone(PlayerPos); }

// The legs behind the target, less the distance still to go to it, over the whole length. With
// legs 10 and 30, target 1 and 4 units to go: passed is 10, remaining 30, and (40 - 34) / 40 =
// 0.15. The clamp catches a player further from waypoint 0 than the start, who would come out
// negative.
float WaypointManager::distToEnd(float distToCurW, int curWaypoint, int id) const {
    if (RoundHost* host = RoundHost::Current(); host && host->IsPlayerFinished(id)) return 1.0f;
    if (!(totalDist > 0)) return 0.0f;
    float passed = 0;
    for (int i = 0; i < curWaypoint && static_cast<std::size_t>(i) < waypointDists.size(); ++i)
        passed += waypointDists[static_cast<std::size_t>(i)];
    const float remaining = totalDist - passed;
    return Mathf::Clamp01((totalDist - (remaining + distToCurW)) / totalDist);
}

// Starts from the waypoint before the highest target and walks back to a spawnable one: a highest
// target of 4 tries 3, 2, 1, then settles for 0. The ID is not checked here, so callers go through
// Valid first.
int WaypointManager::SpawnIndex(int playerID) const {
    int i = highestPlayerWaypoints[static_cast<std::size_t>(playerID)] - 1;
    if (i < 1) return 0;
    i = std::min(i, static_cast<int>(waypoints.size()) - 1);
    // Only below the furthest waypoint reached; the first waypoint is the fallback whatever its flag.
    while (i > 0) {
        const Waypoint* w = At(i);
        if (w && w->spawnable) break;
        --i;
    }
    return i;
}

// Sets the target to i + 1 even when i is the last waypoint, which is why readers of
// curPlayerWaypoints clamp it.
Vector3 WaypointManager::getSpawnPos(int playerID) {
    if (!Valid(playerID) || waypoints.empty()) return GetTransform().GetPosition();
    const int i = SpawnIndex(playerID);
    curPlayerWaypoints[static_cast<std::size_t>(playerID)] = i + 1;
    const Waypoint* w = At(i);
    const Vector3 base = w ? w->GetTransform().GetPosition() : GetTransform().GetPosition();
    const Waypoint* next = At(i + 1);
    if (!next) return base;
    const Vector3 d = next->GetTransform().GetPosition() - base;
    const float len = d.Magnitude();
    if (len <= 0.00001f) return base;
    // Places the player a tenth of a unit from the waypoint towards the next one, however long the
    // leg is. The length check above keeps two waypoints on one spot from dividing by zero.
    return base + d / len / 10.0f;
}

int WaypointManager::GetSpawnDirection(int playerID) const {
    if (!Valid(playerID)) return 1;
    const int count = static_cast<int>(waypoints.size());
    int i = SpawnIndex(playerID);
    // The last waypoint has no leg after it, so the direction of the leg leading into it is used.
    if (i + 1 >= count) {
        if (i <= 0) return 1;
        i -= 1;
    }
    const Waypoint* a = At(i);
    const Waypoint* b = At(i + 1);
    if (!a || !b) return 1;
    return b->GetTransform().GetPosition().x > a->GetTransform().GetPosition().x ? 1 : -1;
}

Vector3 WaypointManager::getCurrentWpos(int playerID) const {
    if (!Valid(playerID) || waypoints.empty()) return GetTransform().GetPosition();
    const int c = std::clamp(curPlayerWaypoints[static_cast<std::size_t>(playerID)], 0,
                             static_cast<int>(waypoints.size()) - 1);
    const Waypoint* w = At(c);
    return w ? w->GetTransform().GetPosition() : GetTransform().GetPosition();
}

// Answers true whenever there is nothing to wait for: no wait direction, no moving parent or no
// tracked object. Only a waiting waypoint on a moving parent is tested against its box of
// movingNearbyDist.
bool WaypointManager::inRangeOfNextWaypoint(int playerID) const {
    if (!Valid(playerID) || waypoints.empty()) return true;
    const int c = std::clamp(curPlayerWaypoints[static_cast<std::size_t>(playerID)], 0,
                             static_cast<int>(waypoints.size()) - 1);
    const Waypoint* w = At(c);
    if (!w || (!w->waitDir[0] && !w->waitDir[1]) || !w->movingParentObj) return true;
    const GameObject* tracked = Tracked(playerID);
    if (!tracked) return true;
    const Vector3 p = tracked->GetTransform().GetPosition();
    const Vector3 wp = w->GetTransform().GetPosition();
    return std::fabs(p.x - wp.x) <= w->movingNearbyDist.x && std::fabs(p.y - wp.y) <= w->movingNearbyDist.y;
}

int WaypointManager::getWaitingDirection(int playerID) const {
    if (!Valid(playerID) || waypoints.empty()) return 0;
    const int c = std::clamp(curPlayerWaypoints[static_cast<std::size_t>(playerID)], 0,
                             static_cast<int>(waypoints.size()) - 1);
    const Waypoint* w = At(c);
    const GameObject* tracked = Tracked(playerID);
    if (!w || !tracked) return 0;
    // A positive dx means the player is to the right of the waypoint, so the -1 and +1 below both
    // point back towards it.
    const float dx = tracked->GetTransform().GetPosition().x - w->GetTransform().GetPosition().x;
    if (dx > 0 && w->waitDir[0]) return -1;
    if (dx < 0 && w->waitDir[1]) return 1;
    return 0;
}

void WaypointManager::SwitchPlayers(int playerOne, int playerTwo) {
    if (!Valid(playerOne) || !Valid(playerTwo)) return;
    const auto a = static_cast<std::size_t>(playerOne), b = static_cast<std::size_t>(playerTwo);
    std::swap(curPlayerWaypoints[a], curPlayerWaypoints[b]);
    // Example: a has target 5 and highest 6, b has 2 and 3. After the swap a has 2 and 2, while b
    // has target 5 but keeps its highest of 3.
    highestPlayerWaypoints[a] = std::min(highestPlayerWaypoints[a], curPlayerWaypoints[a]);
    highestPlayerWaypoints[b] = std::min(highestPlayerWaypoints[b], curPlayerWaypoints[b]);
}

float WaypointManager::getPlayerDifference(int ourPlayer, int targetPlayer) const {
    if (!Valid(ourPlayer) || !Valid(targetPlayer)) return 0;
    return distsToEnd[static_cast<std::size_t>(targetPlayer)] - distsToEnd[static_cast<std::size_t>(ourPlayer)];
}

// Ranks by target waypoint alone; distance within a leg plays no part. Invalid IDs are dropped, so
// the result can be shorter than the input.
std::vector<int> WaypointManager::getOrderPlayers(const std::vector<int>& neededPlayers) const {
    std::vector<int> order;
    order.reserve(neededPlayers.size());
    for (int id : neededPlayers)
        if (Valid(id)) order.push_back(id);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return curPlayerWaypoints[static_cast<std::size_t>(a)] > curPlayerWaypoints[static_cast<std::size_t>(b)];
    });
    return order;
}

float WaypointManager::GetPlayerDistToEnd(int playerID) const {
    return Valid(playerID) ? distsToEnd[static_cast<std::size_t>(playerID)] : 0.0f;
}

}  // namespace hh
