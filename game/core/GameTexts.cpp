#include "game/core/GameTexts.h"

#include "game/core/CharacterItem.h"

namespace hh {

LocalText CategoryText(int category) {
    // TRANSLATORS: the groups of the character roster, on the character screen's bar and the
    // unlock scene; short, the bar is narrow.
    static constexpr const char* kNames[CharacterItem::catsCount] = {
        TrNoopC("category", "Standard"), TrNoopC("category", "Special"), TrNoopC("category", "Action"),
        TrNoopC("category", "Map Player"), TrNoopC("category", "Athlete"), TrNoopC("category", "Animals"),
        TrNoopC("category", "Famous")};
    if (category < 0 || category >= CharacterItem::catsCount) return {};
    return TrC("category", kNames[category]);
}

}  // namespace hh
