#pragma once
#include <memory>
#include <string>

#include "game/replay/ReplayWatch.h"

namespace hh {

// Watching a replay: the match plays as it was, with its HUD and sound, and the viewer's
// controls over it: pause, 0.25x to 4x, a frame at a time, 5 s back and on, the start of any
// round, a scrub bar with the rounds marked; the camera as the match had it, on any player, or
// on the whole field. Keys, controllers, the mouse and touch all work it, through a bottom bar
// that hides after a few seconds without input and comes back on any input.
//
// The viewer paces the recorded game frames itself (FrameLoop's tick runner): a tick is 1/60 s
// of real time and runs as many recorded frames as the speed asks, none while paused, so no
// game frame is ever longer or shorter than it was. A seek re-simulates quietly (no drawing,
// no sound) from the start of the round that holds the target. The replay sits above every
// scene: the match's scene is loaded again under it whenever a seek goes back to a round's
// start, and its controls are rebuilt over it.
//
// Logs a line for each thing the player does with it ("Viewer: paused at 0:12 (frame 720)").
namespace replay_viewer {

// The hooks the match's panels and the menu reach the viewer through (ReplayWatch()).
void InstallWatchHooks();

// Opens the replay at `path` at the start of the next tick (never inside a game frame). False,
// with the reader's refusal in error, for a file that cannot be played.
bool Watch(const std::string& path, WatchFrom from, std::string& error);

// True while a viewer is open.
bool Watching();
// Closes it where it stands (the run is over), before the engine stops.
void Close();

// A viewer opened from the command line quits the game when left, or when it has played out
// untouched (nobody used a control): a watched end holds until the player leaves.
void SetQuitWhenDone(bool quit);

}  // namespace replay_viewer
}  // namespace hh
