#pragma once
// Texts the interface shows in many places, so each reads the same everywhere.
#include <string>

#include "platform/core/Translation.h"

namespace hh {

// What the interface calls a player slot (0-based): "Player 3". Log lines keep the English.
inline LocalText PlayerName(int playerID) { return Tr("Player {0}", playerID + 1); }

// Two whole texts on two lines. Nothing to translate in the joint itself, so it is not a key.
inline LocalText TwoLines(LocalText first, LocalText second) {
    return LocalText::Lookup({}, "{0}\n{1}", {std::move(first), std::move(second)});
}

}  // namespace hh

namespace hh {

// Names and lines the content files give: the catalogue has them under these contexts (the
// catalogue tool reads them out of the content, so they are looked up here, not marked).
inline LocalText CharacterName(const std::string& english) { return LocalText::Lookup("character", english, {}); }
inline LocalText CharacterSummary(const std::string& english) { return LocalText::Lookup({}, english, {}); }
inline LocalText MapName(const std::string& english) { return LocalText::Lookup("map", english, {}); }
inline LocalText GetawayName(const std::string& english) { return LocalText::Lookup("getaway", english, {}); }

// A roster category by its index (CharacterItem::cats): "Standard", "Animals"...
LocalText CategoryText(int category);

}  // namespace hh
