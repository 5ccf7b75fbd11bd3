#pragma once

namespace hh {

// Every content type of the items a character carries and uses (guns, launchers, explosives, knives, shields, medkits) and the map hazards that hurt players.
void RegisterWeaponsComponents();

}  // namespace hh
