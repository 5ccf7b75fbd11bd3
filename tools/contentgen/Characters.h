#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/contentgen/Atlas.h"

namespace hh::gen {

// The seven roster categories in sort order; the index is the category's number.
extern const std::vector<std::string> CharacterCategories;

// One character as authored in content/art/characters.json. Every look field has a default,
// so an entry needs little more than a name, a number and a category.
struct CharacterLook {
    std::string name = "Player";
    int playerID = 0;
    int category = 0;
    std::string summary;
    std::string specialUnlocks = "None";

    std::string body = "round";       // round, tall, wide, egg, robot, ghost
    std::string head = "human";       // human, cat, dog, bear, fox, frog, penguin, robot, ghost
    std::string hair = "none";        // none, short, spiky, long, bun, afro, pompadour, mohawk, wild, slick, curly
    std::string hat = "none";         // beanie, cap, police, helmet, hood, tricorn, cowboy, astronaut, aviator,
                                      // captain, conductor, hardhat, headband, crown, tophat, bow, party
    std::string eyes = "normal";      // normal, happy, sleepy, angry, wide
    std::string mouth = "smile";      // smile, grin, open, smirk, teeth, fangs, flat
    std::string mask = "none";        // none, domino, balaclava
    std::string pattern = "solid";    // solid, stripes, vstripes, dots, vest, suit, jersey, overalls, belly,
                                      // uniform, spacesuit, sparkle, sash
    std::string arm = "hand";         // hand, glove, hook, paw, flipper, claw, wisp, mitten
    std::vector<std::string> accessories;
    std::string number;               // shirt number on jerseys

    Color skin = Hex("#f3c9a0");
    Color shirt = Hex("#3b3f58");
    Color patternColor = Hex("#f4f1ea");
    Color sleeve{-1, 0, 0, 1};        // r < 0: same as the shirt
    Color pants = Hex("#34466e");
    Color shoes = Hex("#2a2430");
    Color hairColor = Hex("#4a3023");
    Color hatColor = Hex("#d8443c");
    Color accent = Hex("#f2c14e");
    Color maskColor = Hex("#1f1b2a");
    Color eyeColor = Hex("#2b2234");
    Color glove{-1, 0, 0, 1};         // r < 0: the skin
};

// Reads the character list. Broken entries are logged and skipped; a broken file gives an
// empty list (and a log line).
std::vector<CharacterLook> LoadCharacters(const std::string& path);
std::vector<CharacterLook> ParseCharacters(const nlohmann::json& doc, const std::string& source);

// Draws body (with head), arm, head and menu icon of each character into the atlas.
void DrawCharacters(const std::vector<CharacterLook>& chars, Atlas& atlas);

// The character records the game loads: name, number, category, summary, unlock and the frame
// names and arm joint of each character.
nlohmann::ordered_json CharacterRecords(const std::vector<CharacterLook>& chars);
// The same characters as content-loader records: CharacterItem under "Characters/NNN" and their
// body, arm, head and icon sprites under "Players/NNN", "Arms/NNN", "Heads/NNN", "Icons/NNN".
nlohmann::ordered_json RosterRecords(const std::vector<CharacterLook>& chars);

// A single character's body with its head; the preview adds the arm hanging at the shoulder.
Canvas DrawBody(const CharacterLook& c);
Canvas DrawPreview(const CharacterLook& c);
// The character's 96-pixel roster card, which the game's desktop icon is made from.
Canvas DrawCard(const CharacterLook& c);

}  // namespace hh::gen
