#pragma once
#include <memory>

#include "game/core/PowerUpItem.h"

namespace hh {

// One entry of the kill log as the round reports it. The item is the record a box handed out
// ("PowerUps/<name>"): its name keys the kill credit and its log icon is what the line shows, so
// nothing on the way renames it. A death nobody is credited with (a fall, a spike pit, a turret's
// shot) has no killer and no item. The teleport gun's swap is logged the same way, shooter and
// target, though nobody dies.
struct KillEvent {
    int victim = -1;
    // Below 0: nobody.
    int killer = -1;
    std::shared_ptr<const PowerUpItem> item;

    // A player did it with an item: the line reads "killer [item] victim".
    bool HasKiller() const { return killer >= 0 && item != nullptr; }
};

}  // namespace hh
