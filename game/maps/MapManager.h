#pragma once
#include <memory>
#include <vector>

#include "game/core/MapData.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

// The registry of every map, in the order of the match rotation and of the map selection.
// Keeps the first live instance; a second one created meanwhile changes nothing.
class MapManager : public Component {
public:
    static inline Handle<MapManager> Instance;
    std::vector<std::shared_ptr<MapData>> maps;

    // Registers as Instance when none is live, numbers the maps "0", "1", ... by position and
    // loads the time-trial records, which are keyed by those numbers.
    void Awake() override;

    // Leaves out of the rotation every map that cannot be played (MapFault), one error line
    // each, and logs an empty rotation. The others keep the IDs their places gave them, so their
    // time-trial records stay theirs. Returns the number of faults: maps left out, plus one for
    // an empty rotation.
    int DropUnplayableMaps();

    // Uniform over maps: the first map of a match. Null (with a log line) when there are none.
    std::shared_ptr<MapData> GetRandomMap() const;
    // The next map, the first after the last; null for a map not in the list.
    std::shared_ptr<MapData> GetNextMap(const MapData* map) const;
    std::shared_ptr<MapData> GetPreviousMap(const MapData* map) const;
    std::shared_ptr<MapData> GetNextMap(const std::shared_ptr<MapData>& map) const { return GetNextMap(map.get()); }
    std::shared_ptr<MapData> GetPreviousMap(const std::shared_ptr<MapData>& map) const {
        return GetPreviousMap(map.get());
    }

    // Content type "MapManager" with field "maps": a list of MapData record names.
    static void RegisterComponent();

private:
    int GetMapIndex(const MapData* map) const;
};

}  // namespace hh
