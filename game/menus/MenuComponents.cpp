#include "game/menus/MenuComponents.h"

#include "game/menus/PlayerSpriteManager.h"

namespace hh {

void RegisterMenusComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    PlayerSpriteManager::RegisterComponent();
}

}  // namespace hh
