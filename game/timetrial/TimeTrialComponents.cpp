#include "game/timetrial/TimeTrialComponents.h"

namespace hh {

void RegisterTimeTrialComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Content types of this folder register here as they are added.
}

}  // namespace hh
