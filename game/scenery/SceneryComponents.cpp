#include "game/scenery/SceneryComponents.h"

namespace hh {

void RegisterSceneryComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Content types of this folder register here as they are added.
}

}  // namespace hh
