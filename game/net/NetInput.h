#pragma once
#include <cstdint>

namespace hh {

// One player's input record for one game frame as it travels: one byte, exactly what the
// character reads, so every machine feeds its world the same bytes.
using NetInput = std::uint8_t;

// Player slots of an online match, humans and computer players together.
constexpr int kNetSlots = 4;
// Humans who can play on one machine.
constexpr int kNetMaxHumansPerMachine = 2;
// The host, the machines that play and the spectators, together.
constexpr int kNetMaxMachines = 9;
// Frames one input message carries at most.
constexpr int kNetMaxFramesPerMessage = 64;

}  // namespace hh
