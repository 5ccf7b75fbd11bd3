/*
 * Gathers the registrations of the maps' content types behind one call, so its caller needs none
 * of their classes.
 */
#include "game/maps/MapsComponents.h"

#include "game/maps/Map.h"
#include "game/maps/MapManager.h"
#include "game/maps/StartPlayers.h"
#include "game/maps/TransportObj.h"

namespace hh {

void RegisterMapsComponents() {
    Map::RegisterComponent();
    MapManager::RegisterComponent();
    RegisterStartPlayersComponents();
    RegisterTransportComponents();
}

}  // namespace hh
