#pragma once
#include <memory>
#include <string>

namespace hh {

struct Sprite;

// One playable character. Loaded from content records ("Characters/<name>"); the roster copies
// each one and fills in the sprites.
class CharacterItem {
public:
    // Roster categories, in sort order.
    enum class cats { Standard = 0, Special = 1, Action = 2, Map_Player = 3, Athlete = 4, Animals = 5, Famous = 6 };
    static constexpr int catsCount = 7;
    enum class special { None = 0, Free = 1, Twitter = 2 };

    // The asset's own name (the last part of its resource path).
    std::string name;
    std::string playerName = "Player";
    // Stable number: sprite-sheet index and the unlock key "Characters_" + playerID.
    int playerID = 0;
    cats category = cats::Standard;
    std::string summary;
    std::shared_ptr<Sprite> playerBody;
    std::shared_ptr<Sprite> playerArm;
    std::shared_ptr<Sprite> playerHead;
    special specialUnlocks = special::None;
    std::string specialDetial;
};

}  // namespace hh
