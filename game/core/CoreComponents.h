#pragma once

namespace hh {

// Every content type of the game's bottom layer: the records content files hold (characters,
// maps, items), the pool and helper behaviours, and the script and persistent holders.
void RegisterCoreComponents();

}  // namespace hh
