#include "game/timetrial/TimeTrialComponents.h"

#include "game/timetrial/PlayerGhost.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterTimeTrialComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // A content-made "PlayerGhost" template carries the ghost; its art is the content's own.
    ComponentRegistry::Register<PlayerGhost>("PlayerGhost");
    // Attached by the match manager in a time trial; listed so scenes described as data can name it.
    ComponentRegistry::Register<TimeTrialManager>("TimeTrialManager");
}

}  // namespace hh
