#pragma once

namespace hh {

// Registers the record types content files may hold: "CharacterItem", "MapData", "PowerUpItem",
// and "Sprite" (an existing sprite registered again under the record's path, which is how the
// "Players" and "Arms" folders of the roster are filled from atlas frames). Call once at
// start-up, before loading content.
void RegisterContentRecords();

}  // namespace hh
