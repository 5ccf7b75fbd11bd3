#pragma once
#include <functional>
#include <optional>
#include <string>

#include "game/replay/ReplayFormat.h"

namespace hh {

// The way from the game's panels into the replay viewer, which sits above them (the match's and
// the menu's panels cannot know it): the viewer installs these when the game starts.
enum class WatchFrom {
    CommandLine,    // hopheist replay FILE: leaving goes to the menu
    MatchOver,      // the end-of-match or trial-over panel's "Watch replay"
    ReplaysScreen,  // the menu's Replays screen
};

struct ReplayWatchHooks {
    // Starts watching the file at `path`; false with the reason in *error when it cannot be
    // played (the panel stays as it was).
    std::function<bool(const std::string& path, WatchFrom from, std::string* error)> watch;
    // The file of the match that just ended, written whole: closes its recording first if it was
    // still going. Empty when this match was not recorded (or its file could not be written).
    std::function<std::string()> matchJustPlayed;
    // What this build plays (its game version and content), for listing the Replays folder.
    std::function<ReplayExpect()> thisBuild;
    // Every match is being recorded into the Replays folder (a windowed game).
    std::function<bool()> recordingMatches;
};

void SetReplayWatchHooks(ReplayWatchHooks hooks);
const ReplayWatchHooks& ReplayWatch();

// The menu opens on the Replays screen with this replay (a file name) chosen, once: where a
// viewer opened from a panel returns to.
void RequestReplaysScreen(std::string focusName);
std::optional<std::string> TakeReplaysScreenRequest();

}  // namespace hh
