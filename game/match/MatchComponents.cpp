/*
 * Registers the panel component types, HUD markers included, then the Gamemanager's own.
 */
#include "game/match/MatchComponents.h"

#include "game/match/Gamemanager.h"
#include "game/match/MatchPanels.h"

namespace hh {

void RegisterMatchComponents() {
    RegisterMatchPanels();
    Gamemanager::RegisterComponent();
}

}  // namespace hh
