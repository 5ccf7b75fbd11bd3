#pragma once
#include <string>

#include "game/core/KillEvent.h"

namespace hh {

class CameraMovement;
class GameObject;
class Player;
class WaypointManager;

// What the parts of a round (characters, the race path, start sequences) ask of the match
// manager running it. The manager implements this, so those parts sit below it in the build and
// never include it. Player, WaypointManager and CameraMovement are only named here, never used.
class RoundHost {
public:
    // The host of the round being played: the component on the script holder that implements
    // this; none outside a game scene. The one found is remembered only while it is still that
    // component (see RoundHost.cpp), so it is never stale.
    static RoundHost* Current();

    virtual bool IsPlayerFinished(int id) const = 0;
    // A player's character entered a "Finish" area.
    virtual void Finish(Player& player, GameObject& finishArea) = 0;
    // The player's respawn time has run out.
    virtual void Respawn(Player& player) = 0;
    // The current map's race path and gravity scale; none and 1 before a map is made.
    virtual WaypointManager* GetWaypointManager() const = 0;
    virtual float GetGravityMultiplier() const = 0;
    // The start sequence asks for the announcement, then hands the characters over.
    virtual void StartCountdown(float delay) = 0;
    virtual void PlayersReady() = 0;
    // One kill-log line: a kill, a death nobody is credited with, or the teleport gun's swap.
    virtual void LogKill(const KillEvent& event) = 0;
    // The character of player ID i, none when there is no such player (yet).
    virtual Player* GetPlayer(int /*i*/) const { return nullptr; }
    // The camera follower of camera number i (human player i), none when there is no such camera.
    virtual CameraMovement* GetCameraFollower(int /*i*/) const { return nullptr; }
    // A human player 0 killed someone with the named weapon: its camouflage count goes up.
    virtual void AddWeaponKill(const std::string& /*weaponName*/) {}
    // Puts the camouflage on a freshly picked-up weapon: the pattern the humans earned with it,
    // or a random one for a computer player.
    virtual void DressWeapon(GameObject& /*heldObject*/, const std::string& /*itemName*/, bool /*human*/) {}

protected:
    ~RoundHost() = default;
};

}  // namespace hh
