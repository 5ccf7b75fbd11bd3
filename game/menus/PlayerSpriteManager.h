#pragma once
#include <memory>
#include <vector>

#include "game/core/CharacterItem.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

struct Sprite;

// The roster: every playable character, ordered by category, with its body, arm and head
// sprites. Everything else addresses a character by its position here (the roster index).
// Built by the first roster component made while no live roster exists; later ones do nothing.
class PlayerSpriteManager : public Component {
public:
    static inline Handle<PlayerSpriteManager> Instance;

    // Indexed by CharacterItem::playerID.
    std::vector<std::shared_ptr<Sprite>> playerSprites;
    std::vector<std::shared_ptr<Sprite>> armSprites;
    std::vector<std::shared_ptr<Sprite>> headSprites;
    // Private copies of the loaded records, stable-sorted by category.
    std::vector<std::shared_ptr<CharacterItem>> characters;
    // Characters per category, indexed by the value of CharacterItem::cats.
    std::vector<int> categoryCounts;
    // Leading categories the random unlock never draws from.
    int categoryUnlockStart = 1;

    // Head i is the sprite at position i of the "Heads" folder when the content has one;
    // otherwise it is cut from the body sheet at x = headSheetX + headSheetPitch * i, headSheetY
    // above its bottom edge.
    static constexpr int headSheetX = 2;
    static constexpr int headSheetPitch = 34;
    static constexpr int headSheetY = 48;
    static constexpr int headWidth = 32;
    static constexpr int headHeight = 26;
    static constexpr float headPixelsPerUnit = 32.0f;
    // The character that always counts as Special.
    static constexpr int specialPlayerID = 10;

    void Awake() override;

    // The record at a roster index; an index outside the roster logs and answers the first
    // record (null only for an empty roster).
    std::shared_ptr<CharacterItem> getCharacter(int characterID) const;
    // The first roster index whose record has this playerID; 0 and "No character found" if none.
    int PlayerIDToCharacterID(int characterID) const;
    // Uniform over the roster, or over the categories from categoryUnlockStart on. Null when there
    // is nothing to draw from.
    std::shared_ptr<CharacterItem> getRandomCharacter(bool includeNonUnlockables) const;

    // Content type "PlayerSpriteManager" with field "categoryUnlockStart".
    static void RegisterComponent();

private:
    void Build();
};

}  // namespace hh
