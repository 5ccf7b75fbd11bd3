/*
 * Loads the body, arm and head sprites and the character records, joins them by playerID and keeps
 * the result as one roster sorted by category. Awake decides whether this component becomes the
 * shared Instance, and Build then does the work in a fixed order: sprites, record copies,
 * categories and counts, sort. Two numberings meet here: playerID picks sprites, while a position
 * in characters is the roster index the lookups take and return. Roster indices are settled once
 * the sort at the end of Build has run.
 */
#include "game/menus/PlayerSpriteManager.h"

#include <algorithm>

#include "game/core/Settings.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"

namespace hh {
namespace {

// Head 3 starts at x = 2 + 34 * 3 = 104 and ends at 136, so a narrower sheet fails the check. A
// missing texture or a band outside it logs an error and gives a placeholder.
std::shared_ptr<Sprite> CutHead(const std::shared_ptr<Sprite>& sheet, int i) {
    const Texture* tex = sheet ? sheet->texture.get() : nullptr;
    float x = static_cast<float>(PlayerSpriteManager::headSheetX + PlayerSpriteManager::headSheetPitch * i);
    if (!tex || x + PlayerSpriteManager::headWidth > tex->Width() ||
        PlayerSpriteManager::headSheetY + PlayerSpriteManager::headHeight > tex->Height()) {
        Log::Error("Body sheet has no head " + std::to_string(i) + " at x " + std::to_string(static_cast<int>(x)));
        return Sprite::Missing("CharacterHead_" + std::to_string(i));
    }
    // Sprites measure y from the top of the texture.
    float top = static_cast<float>(tex->Height() - PlayerSpriteManager::headSheetY - PlayerSpriteManager::headHeight);
    // On a sheet 128 pixels high the band's top is 128 - 48 - 26 = 54.
    return Sprite::Create(sheet->texture,
                          Rect{x, top, static_cast<float>(PlayerSpriteManager::headWidth),
                               static_cast<float>(PlayerSpriteManager::headHeight)},
                          {0.5f, 0.5f}, PlayerSpriteManager::headPixelsPerUnit);
}

}  // namespace

void PlayerSpriteManager::Awake() {
    if (PlayerSpriteManager* live = Instance.Get(); live && live != this) return;
    Instance = this;
    Build();
}

void PlayerSpriteManager::Build() {
    playerSprites = Resources::LoadAll<Sprite>("Players");
    armSprites = Resources::LoadAll<Sprite>("Arms");

    headSprites.clear();
    // Drawn heads, when the content has them, beat cutting a band out of a sheet that was laid
    // out some other way. Copies, since the roster renames them.
    auto drawn = Resources::LoadAll<Sprite>("Heads");
    // One head is added per body sprite, so an index valid for playerSprites is valid for
    // headSprites too. Cut heads come from the first body's texture, which exists whenever this
    // loop runs.
    for (size_t i = 0; i < playerSprites.size(); ++i) {
        if (!drawn.empty())
            headSprites.push_back(i < drawn.size() && drawn[i] ? std::make_shared<Sprite>(*drawn[i])
                                                               : Sprite::Missing("Heads/" + std::to_string(i)));
        else
            headSprites.push_back(CutHead(playerSprites[0], static_cast<int>(i)));
    }

    characters.clear();
    // Build writes categories and sprites into the records, so it works on copies. Null records
    // are dropped here, which lets the later loops dereference without checking.
    for (auto& loaded : Resources::LoadAll<CharacterItem>("Characters"))
        if (loaded) characters.push_back(std::make_shared<CharacterItem>(*loaded));

    categoryCounts.assign(CharacterItem::catsCount, 0);

    // Must come before the counting and the sort, so that both see the Special category.
    if (!characters.empty())
        characters[static_cast<size_t>(PlayerIDToCharacterID(specialPlayerID))]->category = CharacterItem::cats::Special;

    for (auto& c : characters) {
        // A negative playerID becomes a huge size_t and fails the range check below, so it ends up
        // with placeholders as well.
        size_t id = static_cast<size_t>(c->playerID);
        if (id < playerSprites.size() && id < armSprites.size()) {
            c->playerBody = playerSprites[id];
            c->playerArm = armSprites[id];
            c->playerHead = headSprites[id];
            if (c->playerHead && !c->playerHead->placeholder) c->playerHead->name = "CharacterHead_" + c->name;
        } else {
            Log::Error("Character '" + c->name + "' has playerID " + std::to_string(c->playerID) + " but there are " +
                       std::to_string(playerSprites.size()) + " body and " + std::to_string(armSprites.size()) +
                       " arm sprites");
            c->playerBody = Sprite::Missing("Players/" + std::to_string(c->playerID));
            c->playerArm = Sprite::Missing("Arms/" + std::to_string(c->playerID));
            c->playerHead = Sprite::Missing("CharacterHead_" + c->name);
        }
        int cat = static_cast<int>(c->category);
        if (cat < 0 || cat >= CharacterItem::catsCount) {
            c->category = CharacterItem::cats::Standard;
            cat = 0;
        }
        ++categoryCounts[static_cast<size_t>(cat)];
    }

    // getRandomCharacter relies on the categories lying in contiguous blocks. Load order is kept
    // inside a category, and an index found before this sort may point at another character after
    // it.
    std::stable_sort(characters.begin(), characters.end(),
                     [](const auto& a, const auto& b) { return a->category < b->category; });

    Settings::CheckPlayerCharacters(static_cast<int>(characters.size()));
}

std::shared_ptr<CharacterItem> PlayerSpriteManager::getCharacter(int characterID) const {
    if (characterID >= 0 && characterID < static_cast<int>(characters.size()))
        return characters[static_cast<size_t>(characterID)];
    Log::Error("No character at roster index " + std::to_string(characterID));
    return characters.empty() ? nullptr : characters[0];
}

int PlayerSpriteManager::PlayerIDToCharacterID(int characterID) const {
    for (size_t i = 0; i < characters.size(); ++i)
        if (characters[i]->playerID == characterID) return static_cast<int>(i);
    Log::Error("No character found");
    return 0;
}

std::shared_ptr<CharacterItem> PlayerSpriteManager::getRandomCharacter(bool includeNonUnlockables) const {
    int n = static_cast<int>(characters.size());
    if (n == 0) return nullptr;
    if (includeNonUnlockables) return characters[static_cast<size_t>(Random::Range(0, n))];
    int skip = 0;
    // With counts {5, 3, 2} and categoryUnlockStart 1, skip is 5 and the draw is 5 + Range(0, 5),
    // giving indices 5 to 9. A start beyond the last category skips the whole roster and ends in
    // the error below.
    for (int k = 0; k < categoryUnlockStart && k < static_cast<int>(categoryCounts.size()); ++k)
        skip += categoryCounts[static_cast<size_t>(k)];
    if (n - skip <= 0) {
        Log::Error("No character outside the first " + std::to_string(categoryUnlockStart) + " categories to draw");
        return nullptr;
    }
    return characters[static_cast<size_t>(skip + Random::Range(0, n - skip))];
}

void PlayerSpriteManager::RegisterComponent() {
    ComponentRegistry::Register<PlayerSpriteManager>("PlayerSpriteManager", {Field("categoryUnlockStart", &PlayerSpriteManager::categoryUnlockStart)});
}

}  // namespace hh
