/*
 * Holds the process-wide link between the game's panels and the replay viewer: the installed
 * hooks, and one pending screen request, where a newer one replaces the older.
 */
#include "game/replay/ReplayWatch.h"

namespace hh {

namespace {
ReplayWatchHooks gHooks;
std::optional<std::string> gScreenRequest;
}  // namespace

void SetReplayWatchHooks(ReplayWatchHooks hooks) { gHooks = std::move(hooks); }
const ReplayWatchHooks& ReplayWatch() { return gHooks; }

void RequestReplaysScreen(std::string focusName) { gScreenRequest = std::move(focusName); }

std::optional<std::string> TakeReplaysScreenRequest() {
    std::optional<std::string> out = std::move(gScreenRequest);
    // Moving from an optional does not empty it, so without this the request would be taken again.
    gScreenRequest.reset();
    return out;
}

}  // namespace hh
