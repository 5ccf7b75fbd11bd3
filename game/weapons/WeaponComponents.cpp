#include "game/weapons/WeaponComponents.h"

namespace hh {

void RegisterWeaponsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Content types of this folder register here as they are added.
}

}  // namespace hh
