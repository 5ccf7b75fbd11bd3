#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

class PlayerMovement;
class PlayerPowerUp;
class WaypointManager;

// A computer player: the same two controls as a human, aimed at the next waypoint, plus an
// item loop that fires whatever it holds. The difficulty changes only the reaction after
// landing and the aim of steep jumps.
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

private:
    Task JumpLoop();
    Task ItemLoop();
};

}  // namespace hh
