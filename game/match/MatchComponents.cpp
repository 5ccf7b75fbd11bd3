#include "game/match/MatchComponents.h"

#include "game/match/Gamemanager.h"
#include "game/match/MatchPanels.h"
#include "game/core/ContentRecords.h"
#include "game/core/GamePoolManager.h"
#include "game/core/ScriptObj.h"
#include "game/core/StaticObj.h"
#include "game/maps/Map.h"
#include "game/maps/MapManager.h"
#include "game/maps/StartPlayers.h"
#include "game/maps/TransportObj.h"
#include "game/race/WaypointManager.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterMatchComponents() {
    static bool done = false;
    if (done) return;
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
