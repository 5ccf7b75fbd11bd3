#include "game/core/ContentRecords.h"

#include <initializer_list>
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

// A misspelt field would otherwise silently keep its default.
void CheckKnown(const json& fields, ContentContext& ctx, std::initializer_list<std::string_view> known) {
    if (!fields.is_object()) return;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type" || k == "path") continue;
        bool found = false;
        for (std::string_view n : known) found = found || n == k;
        if (!found) ctx.Error(k, "unknown field");
    }
}

void ReadCharacter(CharacterItem& c, const json& f, ContentContext& ctx) {
    CheckKnown(f, ctx, {"playerName", "playerID", "category", "summary", "specialUnlocks", "specialDetial"});
    c.playerName = ctx.String(f, "playerName", c.playerName);
    c.playerID = ctx.Int(f, "playerID", 0);
    if (c.playerID < 0) {
        ctx.Error("playerID", "must not be negative");
        c.playerID = 0;
    }
    c.category = static_cast<CharacterItem::cats>(ctx.EnumValue(
        f, "category", {"Standard", "Special", "Action", "Map_Player", "Athlete", "Animals", "Famous"}, 0));
    c.summary = ctx.String(f, "summary", "");
    c.specialUnlocks = static_cast<CharacterItem::special>(ctx.EnumValue(f, "specialUnlocks", {"None", "Free", "Twitter"}, 0));
    c.specialDetial = ctx.String(f, "specialDetial", "");
}

void ReadMap(MapData& m, const json& f, ContentContext& ctx) {
    CheckKnown(f, ctx, {"mapName", "mapVersion", "mapObj", "getawayName", "getawayNameSound", "levelEndSoundObj",
                        "mapPreview"});
    m.mapName = ctx.String(f, "mapName", m.name);
    m.mapVersion = ctx.Int(f, "mapVersion", 0);
    m.mapObj = ctx.TemplateRef(f, "mapObj");
    if (!m.mapObj) ctx.Error("mapObj", "is missing; a map needs its template");
    m.getawayName = ctx.String(f, "getawayName", "");
    m.getawayNameSound = ctx.Asset<AudioClip>(f, "getawayNameSound");
    m.levelEndSoundObj = ctx.TemplateRef(f, "levelEndSoundObj");
    m.mapPreview = ctx.Asset<Sprite>(f, "mapPreview");
}

void ReadPowerUp(PowerUpItem& p, const json& f, ContentContext& ctx) {
    CheckKnown(f, ctx, {"weapon", "powerUpObj", "offset", "lookAtTarget", "destroyable", "targetPlayersForward",
                        "amountOfUses", "iconPerUse", "useIcon", "logIcon", "automatic", "coolDown", "deactivateOut"});
    p.weapon = ctx.Bool(f, "weapon", false);
    p.powerUpObj = ctx.TemplateRef(f, "powerUpObj");
    p.offset = ctx.Vec3(f, "offset", {});
    p.lookAtTarget = ctx.Bool(f, "lookAtTarget", false);
    p.destroyable = ctx.Bool(f, "destroyable", false);
    p.targetPlayersForward = ctx.Bool(f, "targetPlayersForward", false);
    p.amountOfUses = ctx.Int(f, "amountOfUses", 1);
    if (p.amountOfUses < 1) {
        ctx.Error("amountOfUses", "must be at least 1");
        p.amountOfUses = 1;
    }
    p.iconPerUse = ctx.Int(f, "iconPerUse", 1);
    // The HUD addresses icon amountOfUses / iconPerUse - 1; a non-divisor would miss one.
    if (p.iconPerUse < 1 || p.amountOfUses % p.iconPerUse != 0) {
        ctx.Error("iconPerUse", "must be at least 1 and divide amountOfUses (" + std::to_string(p.amountOfUses) + ")");
        p.iconPerUse = 1;
    }
    p.useIcon = ctx.Asset<Sprite>(f, "useIcon");
    p.logIcon = ctx.Asset<Sprite>(f, "logIcon");
    p.automatic = ctx.Bool(f, "automatic", false);
    p.coolDown = ctx.Float(f, "coolDown", 0.1f);
    if (p.coolDown < 0) {
        ctx.Error("coolDown", "must not be negative");
        p.coolDown = 0.1f;
    }
    p.deactivateOut = ctx.Bool(f, "deactivateOut", false);
}

}  // namespace

void RegisterContentRecords() {
    ContentLoader::RegisterRecordType<CharacterItem>("CharacterItem", ReadCharacter);
    ContentLoader::RegisterRecordType<MapData>("MapData", ReadMap);
    ContentLoader::RegisterRecordType<PowerUpItem>("PowerUpItem", ReadPowerUp);
    ContentLoader::RegisterRecordType(
        "Sprite", [](const std::string& path, const json& f, ContentContext& ctx) {
            CheckKnown(f, ctx, {"sprite"});
            if (!ctx.Has(f, "sprite")) {
                ctx.Error("sprite", "is missing; name the sprite to register under this path");
                return;
            }
            if (auto s = ctx.Asset<Sprite>(f, "sprite")) Resources::Register<Sprite>(path, s);
        });
}

}  // namespace hh
