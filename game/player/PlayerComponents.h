#pragma once

namespace hh {

// Registers the character components (Player, Health, HealthEvent, PickUpObject,
// PlayerMovement, PlayerPowerUp, ComputerInput, the cameras and shakes) and the race-progress
// components (Waypoint, WaypointManager) with the content registry.
void RegisterPlayerComponents();

}  // namespace hh
