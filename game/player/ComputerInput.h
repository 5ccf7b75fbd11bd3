#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

class PlayerMovement;
class PlayerPowerUp;
class WaypointManager;

// A computer player: the same two controls as a human, aimed at the next waypoint, plus an
// item loop that fires whatever it holds. The difficulty changes only the reaction after
// landing and the aim of steep jumps. It steers as a human does, through its slot's record:
// what it decides in a game frame is what its hands hold in the next one.
class ComputerInput : public Component {
public:
    // Horizontal reach of a steep jump at normal gravity.
    static constexpr float jumpDist = 5;

    Handle<WaypointManager> wm;
    Handle<PlayerMovement> pm;
    Handle<PlayerPowerUp> pu;
    int ID = 0;
    int diff = 1;
    int invDiff = 1;
    float highJumpDist = jumpDist;

    float jumpAngle = 0;
    bool turnRight = false;
    float turnTimeout = 0;

    // The lean to launch at next, in degrees (above 0 leans left).
    float GetJumpAngle();
    static float HighJumpDist(float gravityMultiplier);
    // The wait between landing checks for a difficulty's invDiff: [min, max] seconds.
    static void LandingWait(int invDiff, float& min, float& max);

    void Start() override;
    // Hands off: a computer player that stops (its character died, the round is over) lets go.
    void OnDisable() override;

private:
    Task JumpLoop();
    Task ItemLoop();
    void Hold(std::uint8_t bit, bool held);
};

}  // namespace hh
