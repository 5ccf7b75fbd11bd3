/*
 * Registers the match's content types by calling each part's own registration function in turn,
 * behind a static flag that lets the sequence run only once per process.
 */
#include "game/match/MatchComponents.h"

#include "game/match/Gamemanager.h"
#include "game/match/MatchPanels.h"
#include "game/match/base/ContentRecords.h"
#include "game/match/base/GamePoolManager.h"
#include "game/match/base/ScriptObj.h"
#include "game/match/base/StaticObj.h"
#include "game/match/map/Map.h"
#include "game/match/map/MapManager.h"
#include "game/match/map/StartPlayers.h"
#include "game/match/map/TransportObj.h"
#include "game/match/race/WaypointManager.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterMatchComponents() {
    static bool done = false;
    if (done) return;
    // Raised before the registrations, so a call made from inside one of them would return at once
    // instead of starting the sequence over.
    done = true;
    RegisterContentRecords();
    RegisterPoolComponents();
    StaticObj::RegisterComponents();
    ComponentRegistry::Register<ScriptObj>("ScriptObj");
    RegisterRaceComponents();
    RegisterMapComponents();
    MapManager::RegisterComponent();
    RegisterStartPlayersComponents();
    RegisterTransportComponents();
    RegisterMatchPanels();
    Gamemanager::RegisterComponent();
}

}  // namespace hh
