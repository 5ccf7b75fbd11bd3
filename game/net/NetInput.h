#pragma once
#include <cstdint>

#include "game/core/PlayerInput.h"

namespace hh {

// One player's input record for one game frame travels as the record itself (PlayerInput): what
// the character reads, so every machine feeds its world the same records.

// Player slots of an online match, humans and computer players together.
constexpr int kNetSlots = 4;
// Humans who can play on one machine.
constexpr int kNetMaxHumansPerMachine = 2;
// The host, the machines that play and the spectators, together.
constexpr int kNetMaxMachines = 9;
// Frames one input message carries at most.
constexpr int kNetMaxFramesPerMessage = 64;

}  // namespace hh
