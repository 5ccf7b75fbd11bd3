#pragma once
#include <cstdint>

namespace hh {

// The match's state as one number, in a fixed order: the pose and velocity of every body in the
// physics world, the round wins and finish order the match carries, this round's finishers, kills,
// deaths and items, every player's race progress, and the numbers drawn from the shared generator.
// Two runs of a match agree on it exactly when they agree on everything that decides an outcome.
std::uint64_t HashMatchState();

}  // namespace hh
