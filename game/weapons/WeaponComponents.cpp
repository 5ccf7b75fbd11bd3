/*
 * Ties the item components to the content system by naming, for each type, the fields that data
 * may set and the members they fill. RegisterWeaponsComponents is the one way in and runs three
 * group functions, for guns, explosives and care items. Where a raw value could be out of range, a
 * field carries its own parser, which reports through ContentContext and falls back instead of
 * throwing. Some types also get operations, such as "Use", that can be called by name.
 */
#include "game/weapons/WeaponComponents.h"

#include <optional>
#include <string>

#include "game/weapons/Explosives.h"
#include "game/weapons/Guns.h"
#include "game/weapons/Sheild.h"
#include "game/weapons/WeaponStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"

namespace hh {

namespace {

using json = nlohmann::json;

// Distances and times below zero make no sense for any of these fields.
float NonNegative(const json& f, std::string_view key, ContentContext& ctx, float def) {
    // def serves twice: as the fallback handed to ctx.Float and as the replacement for a negative
    // number. With def 10, a value of -2 is reported and gives 10, while 0 passes.
    const float v = ctx.Float(f, key, def);
    if (v < 0) {
        ctx.Error(key, "must not be negative; using " + std::to_string(def));
        return def;
    }
    return v;
}

void RegisterGuns() {
    ComponentRegistry::Register<Gun>("Gun", {
        Field("shotLength", &Gun::shotLength, NonNegative),
        Field("power", &Gun::power),
        Field("healthDamage", &Gun::healthDamage),
        Field("fallOffDamage", &Gun::fallOffDamage),
        Field("fallOffBias", &Gun::fallOffBias, NonNegative),
        Field("collateralDamage", &Gun::collateralDamage),
        Field("hitParticlesMaxAmount", &Gun::hitParticlesMaxAmount,
              [](const json& f, std::string_view k, ContentContext& ctx, std::int16_t current) -> std::optional<std::int16_t> {
                  // Read as an int and checked before narrowing: 70000 cast straight to int16_t
                  // would wrap to 4464 and look like a plausible amount.
                  const int amount = ctx.Int(f, k, current);
                  if (amount >= 0 && amount <= 1000) return static_cast<std::int16_t>(amount);
                  ctx.Error(k, "must lie in 0..1000; using 5");
                  return std::nullopt;
              }),
        Field("bulletSpr", &Gun::bulletSpr),
        Field("cameraShake", &Gun::cameraShake, NonNegative),
    });
    ComponentRegistry::Register<TeleportGun>("TeleportGun", {
        Field("shotLength", &TeleportGun::shotLength, NonNegative),
        Field("rigidbodyPower", &TeleportGun::rigidbodyPower),
        Field("sounds", [](TeleportGun& t, const json& f, std::string_view k, ContentContext& ctx) {
            // The references are delivered through a callback, so the gun is held by handle and
            // looked up again there; if it is gone by then, nothing is written. ctx is captured by
            // reference and must still exist when the callback runs.
            Handle<TeleportGun> self(&t);
            ctx.ObjectRefs(f, k, [self, &ctx](std::vector<GameObject*> objs) {
                TeleportGun* gun = self.Get();
                if (!gun) return;
                // A wrong count is reported but not fatal. With one entry the second slot keeps
                // what it had; with three the last is ignored.
                if (objs.size() != 2) ctx.Error("sounds", "expected two sounds: the swap, then the miss");
                // Position carries the meaning (swap, then miss), so a null object clears its own
                // slot instead of moving the next sound up.
                for (std::size_t i = 0; i < objs.size() && i < 2; ++i)
                    gun->sounds[i] = objs[i] ? objs[i]->GetComponent<AudioSource>() : nullptr;
            });
        }),
    });
    // Both names are bound through PowerUp, so one lambda serves both, and the call's argument is
    // ignored.
    for (const char* type : {"Gun", "TeleportGun"})
        ComponentRegistry::Method<PowerUp>(type, "Use", [](PowerUp& p, const json&) { p.Use(); });
}

void RegisterExplosives() {
    // Shared by both launcher types: a field added here reaches RemoteCharge too, which extends
    // the table with nothing of its own.
    const FieldTable<PhysicsWeapon> launcher = {
        Field("projectile", &PhysicsWeapon::projectile),
        Field("power", &PhysicsWeapon::power),
        Field("inheritVelocity", &PhysicsWeapon::inheritVelocity),
    };
    ComponentRegistry::Register<PhysicsWeapon>("PhysicsWeapon", launcher);
    ComponentRegistry::Register<RemoteCharge>("RemoteCharge", Extend<RemoteCharge>(launcher, {}));
    for (const char* type : {"PhysicsWeapon", "RemoteCharge"})
        ComponentRegistry::Method<PhysicsWeapon>(type, "Use", [](PhysicsWeapon& w, const json&) { w.Use(); });
    // Only range, bias and explosionTimer go through NonNegative; this table puts no sign check on
    // damage or knockback.
    ComponentRegistry::Register<Explode>("Explode", {
        Field("range", &Explode::range, NonNegative),
        Field("bias", &Explode::bias, NonNegative),
        Field("maxHealthDamage", &Explode::maxHealthDamage),
        Field("maxKnockback", &Explode::maxKnockback),
        Field("explosionTimer", &Explode::explosionTimer, NonNegative),
        Field("destroyObj", &Explode::destroyObj),
        Field("trail", &Explode::trail),
    });
    ComponentRegistry::Method<Explode>("Explode", "ManualExplosion", [](Explode& e, const json&) { e.ManualExplosion(); });
    ComponentRegistry::Register<ThrowingKnife>("ThrowingKnife", {
        Field("healthDamage", &ThrowingKnife::healthDamage),
        Field("spin", &ThrowingKnife::spin),
    });
}

// One sprite per rank; an empty entry ("" or null) is a rank without a pattern.
std::vector<std::shared_ptr<Sprite>> CamoSprites(const json& f, std::string_view key, ContentContext& ctx,
                                                 const std::vector<std::shared_ptr<Sprite>>&) {
    // at() throws when the key is absent, so this parser relies on being called only for a key
    // that is present.
    const json& list = f.at(std::string(key));
    std::vector<std::shared_ptr<Sprite>> out;
    if (!list.is_array()) ctx.Error(key, "expected a list of sprites");
    for (const json& e : list.is_array() ? list : json::array()) {
        // ctx.Asset looks a value up by key inside an object, so each list entry is wrapped in a
        // small object of its own.
        json one = json::object();
        one["camo"] = e;
        // An entry that is not a non-empty string still takes a place, because the index is the
        // rank: ["", "a"] puts "a" at rank 1, not 0.
        out.push_back(e.is_string() && !e.get<std::string>().empty() ? ctx.Asset<Sprite>(one, "camo") : nullptr);
    }
    return out;
}

void RegisterCare() {
    ComponentRegistry::Register<Sheild>("Sheild", {
        Field("useTime", &Sheild::useTime, NonNegative),
        Field("sheildSprite", &Sheild::sheildSprite),
    });
    ComponentRegistry::Register<Medkit>("Medkit", {
        Field("healthIncrease", &Medkit::healthIncrease),
        Field("healthParticles", &Medkit::healthParticles),
    });
    // No fields are offered: hasCamo is turned on at run time by SetCamo, not by content.
    ComponentRegistry::Register<Camo>("Camo");
    ComponentRegistry::Register<WeaponStats>("WeaponStats", {
        Field("Camos", &WeaponStats::Camos, CamoSprites),
        Field("killsPerCamo", &WeaponStats::killsPerCamo,
              [](const json& f, std::string_view k, ContentContext& ctx, int current) {
                  // This number divides the kill count to give a rank, so it must not be 0.
                  int n = ctx.Int(f, k, current);
                  if (n >= 1) return n;
                  ctx.Error(k, "must be at least 1; using 5");
                  return 5;
              }),
        Field("upgradeCamoObj", &WeaponStats::upgradeCamoObj),
    });
}

}  // namespace

void RegisterWeaponsComponents() {
    // A second call does nothing, so several callers may ask for the registration. The flag is a
    // plain bool, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGuns();
    RegisterExplosives();
    RegisterCare();
}

}  // namespace hh
