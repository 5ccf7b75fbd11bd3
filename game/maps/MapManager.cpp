/*
 * Keeps the match rotation and answers which map comes next. Awake numbers the maps by position
 * before DropUnplayableMaps may shorten the list, so an ID can differ from a map's later index.
 * The neighbour lookups go through GetMapIndex and wrap around at both ends.
 */
#include "game/maps/MapManager.h"

#include "game/maps/MapCheck.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace hh {

void MapManager::Awake() {
    // A second manager leaves before the numbering, so it neither renumbers maps nor loads the
    // records again.
    if (MapManager* live = Instance.Get(); live && live != this) return;
    Instance = this;
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i]) maps[i]->SetMapID(std::to_string(i));
    TimeTrialStore::LoadRecords();
}

int MapManager::DropUnplayableMaps() {
    int faults = 0;
    std::vector<std::shared_ptr<MapData>> playable;
    for (const std::shared_ptr<MapData>& map : maps) {
        const std::string why = map ? MapFault(*map) : "no map record";
        if (why.empty()) {
            playable.push_back(map);
            continue;
        }
        ++faults;
        const std::string name = map ? "'" + map->mapName + "' (" + map->name + ")" : "a missing record";
        Log::Error("Map " + name + " is left out of the rotation: " + why);
    }
    // Replaced only after the loop, which still walks the old list.
    maps = std::move(playable);
    if (maps.empty()) {
        ++faults;
        Log::Error("The match rotation is empty: no map can be played");
    }
    return faults;
}

std::shared_ptr<MapData> MapManager::GetRandomMap() const {
    if (maps.empty()) {
        Log::Error("No maps to choose from");
        return nullptr;
    }
    return maps[static_cast<size_t>(Random::Range(0, static_cast<int>(maps.size())))];
}

int MapManager::GetMapIndex(const MapData* map) const {
    if (!map) return -1;
    // Compares addresses, so an equal copy of a record is not found.
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i].get() == map) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<MapData> MapManager::GetNextMap(const MapData* map) const {
    int i = GetMapIndex(map);
    if (i < 0) return nullptr;
    // Of three maps, index 2 gives 3 % 3 = 0, the first. The list cannot be empty here, since the
    // map was found in it.
    return maps[static_cast<size_t>(i + 1) % maps.size()];
}

std::shared_ptr<MapData> MapManager::GetPreviousMap(const MapData* map) const {
    int i = GetMapIndex(map);
    if (i < 0) return nullptr;
    int n = static_cast<int>(maps.size());
    // n is added because -1 % 3 is -1 in C++; with it, index 0 of three maps gives 2, the last.
    return maps[static_cast<size_t>((i - 1 + n) % n)];
}

void MapManager::RegisterComponent() {
    ComponentRegistry::Register<MapManager>("MapManager", {Field("maps", &MapManager::maps)});
}

}  // namespace hh
