#pragma once
#include <string>

namespace hh {

class MapData;

// Why a map cannot be played, or "" when it can: no map template, a template root without a
// `Map` component or with an unknown component type, or a `Map` that lacks its start sequence,
// race path (two waypoints at least) or getaway. Builds the template once, inactive, and
// destroys it again; needs a running engine.
std::string MapFault(const MapData& map);

}  // namespace hh
