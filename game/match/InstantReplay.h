#pragma once

namespace hh {

// A won round's last seconds, once more in slow motion before its result: a puppet show of the
// world as it was drawn, kept for each game frame in a ring of poses. No game frame runs while it
// plays (the frame loop runs its ticks instead), and nothing of the match is simulated again, so
// the match, its replay file and every state hash come out the same with it on or off. Any key,
// button, click or tap skips it.
//
// Windowed games show it when the "Instant replay" setting is on; headless runs skip it unless
// HH_INSTANT_REPLAY=1 asks for it (a test that the match runs the same either way). Replays being
// watched never show it: the viewer has its own controls for looking again.
namespace instant_replay {

// Starts keeping the drawn poses of every game frame (once per run; later calls do nothing).
void Install();

// At a won round's end, with `winner` the player who got away first: plays the last seconds
// again, following the winner, from the next tick on. False when it is off, has nothing to show,
// or another runner has the frame loop (a replay viewer).
bool Play(int winner);

// True while it plays.
bool Playing();

}  // namespace instant_replay
}  // namespace hh
