#pragma once

namespace hh {

// Every content type of the maps: the map itself, the map registry, start sequences and
// getaways.
void RegisterMapsComponents();

}  // namespace hh
