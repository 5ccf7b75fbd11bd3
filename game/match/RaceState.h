#pragma once
#include <string>

namespace hh {

// Where a race stands at this game frame, in one line: the frame, the game time, the trial's
// clock in a time trial, and every character's pose and velocity to five places. Two runs of
// the same seed and inputs print the same line at the same frame whatever displayed them (a
// window at any frame rate, or none), so the line pins down that they played the same.
//   race at game frame 600 time 10.000 s clock 8.850 s P1 (12.34567, 1.23456) 3.2 deg v (4.00000, 0.00000)
// Empty outside a game scene.
std::string RaceStateLine();

}  // namespace hh
