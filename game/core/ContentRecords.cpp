/*
 * Tells the content loader how to turn JSON records into characters, maps, power-ups and sprites.
 * The first three have a table tying JSON keys to members, and a field with its own range carries
 * a small reader that replaces a bad value. Rules that need the whole record sit in a check
 * function registered beside the table. Errors go to the context, and bad numbers are then
 * repaired so the record stays usable.
 */
#include "game/core/ContentRecords.h"

#include <string_view>

#include "game/core/CharacterItem.h"
#include "game/core/MapData.h"
#include "game/core/PowerUpItem.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/ContentLoader.h"
#include "platform/render/Sprite.h"

namespace hh {
namespace {

using json = nlohmann::json;

// The name lists run in the order of the enums in CharacterItem, so a change there needs the same
// change here: "Athlete" is fifth in its list and cats::Athlete is 4.
FieldTable<CharacterItem> CharacterFields() {
    using C = CharacterItem;
    return {
        Field("playerName", &C::playerName),
        Field("playerID", &C::playerID,
              [](const json& f, std::string_view k, ContentContext& ctx, int current) {
                  int id = ctx.Int(f, k, current);
                  if (id >= 0) return id;
                  // Zero is a valid number; -3 is reported and becomes 0.
                  ctx.Error(k, "must not be negative");
                  return 0;
              }),
        Field("category", &C::category, {"Standard", "Special", "Action", "Map_Player", "Athlete", "Animals", "Famous"}),
        Field("summary", &C::summary),
        Field("specialUnlocks", &C::specialUnlocks, {"None", "Free", "Twitter"}),
        Field("specialDetial", &C::specialDetial),
    };
}

// mapName is listed without a member because CheckMap reads it, with the asset's name as its
// fallback.
FieldTable<MapData> MapFields() {
    return {
        Field("mapName"),
        Field("mapVersion", &MapData::mapVersion),
        Field("mapObj", &MapData::mapObj),
        Field("getawayName", &MapData::getawayName),
        Field("getawayNameSound", &MapData::getawayNameSound),
        Field("levelEndSoundObj", &MapData::levelEndSoundObj),
        Field("mapPreview", &MapData::mapPreview),
    };
}

void CheckMap(MapData& m, const json& f, ContentContext& ctx) {
    // Shown under the asset's own name unless the record gives one.
    m.mapName = ctx.String(f, "mapName", m.name);
    if (!m.mapObj) ctx.Error("mapObj", "is missing; a map needs its template");
}

FieldTable<PowerUpItem> PowerUpFields() {
    using P = PowerUpItem;
    return {
        Field("weapon", &P::weapon),
        Field("powerUpObj", &P::powerUpObj),
        Field("offset", &P::offset),
        Field("lookAtTarget", &P::lookAtTarget),
        Field("destroyable", &P::destroyable),
        Field("targetPlayersForward", &P::targetPlayersForward),
        Field("amountOfUses", &P::amountOfUses),
        Field("iconPerUse", &P::iconPerUse),
        Field("useIcon", &P::useIcon),
        Field("logIcon", &P::logIcon),
        Field("automatic", &P::automatic),
        Field("coolDown", &P::coolDown,
              [](const json& f, std::string_view k, ContentContext& ctx, float current) {
                  float t = ctx.Float(f, k, current);
                  if (t >= 0) return t;
                  // Zero passes; -2 is reported and becomes 0.1, whatever the member held before.
                  ctx.Error(k, "must not be negative");
                  return 0.1f;
              }),
        Field("deactivateOut", &P::deactivateOut),
    };
}

void CheckPowerUp(PowerUpItem& p, const json&, ContentContext& ctx) {
    // Repaired first because the test below divides this number: 0 % 2 is 0 and would pass, while
    // the repaired 1 fails and brings iconPerUse to 1.
    if (p.amountOfUses < 1) {
        ctx.Error("amountOfUses", "must be at least 1");
        p.amountOfUses = 1;
    }
    // The HUD addresses icon amountOfUses / iconPerUse - 1; a non-divisor would miss one.
    if (p.iconPerUse < 1 || p.amountOfUses % p.iconPerUse != 0) {
        // With 6 uses, 3 passes and the last icon is 6 / 3 - 1 = 1, but 4 leaves a remainder and
        // becomes 1, which divides any count. A zero never reaches the % because the first test
        // short-circuits.
        ctx.Error("iconPerUse", "must be at least 1 and divide amountOfUses (" + std::to_string(p.amountOfUses) + ")");
        p.iconPerUse = 1;
    }
}

}  // namespace

void RegisterContentRecords() {
    ContentLoader::RegisterRecordType<CharacterItem>("CharacterItem", CharacterFields());
    ContentLoader::RegisterRecordType<MapData>("MapData", MapFields(), CheckMap);
    ContentLoader::RegisterRecordType<PowerUpItem>("PowerUpItem", PowerUpFields(), CheckPowerUp);
    ContentLoader::RegisterRecordType(
        "Sprite", [](const std::string& path, const json& f, ContentContext& ctx) {
            ReportUnknownFields(f, {"sprite"}, ctx, "");
            if (!ctx.Has(f, "sprite")) {
                ctx.Error("sprite", "is missing; name the sprite to register under this path");
                return;
            }
            // When the lookup yields no sprite, nothing is registered under the path.
            if (auto s = ctx.Asset<Sprite>(f, "sprite")) Resources::Register<Sprite>(path, s);
        });
}

}  // namespace hh
