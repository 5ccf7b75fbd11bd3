#include "game/weapons/WeaponComponents.h"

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
float NonNegative(ContentContext& ctx, const json& f, std::string_view key, float def) {
    const float v = ctx.Float(f, key, def);
    if (v < 0) {
        ctx.Error(key, "must not be negative; using " + std::to_string(def));
        return def;
    }
    return v;
}

void RegisterGuns() {
    ComponentRegistry::Register<Gun>("Gun", [](Gun& g, const json& f, ContentContext& ctx) {
        g.shotLength = NonNegative(ctx, f, "shotLength", g.shotLength);
        g.power = ctx.Float(f, "power", g.power);
        g.healthDamage = ctx.Int(f, "healthDamage", g.healthDamage);
        g.fallOffDamage = ctx.Bool(f, "fallOffDamage", g.fallOffDamage);
        g.fallOffBias = NonNegative(ctx, f, "fallOffBias", g.fallOffBias);
        g.collateralDamage = ctx.Bool(f, "collateralDamage", g.collateralDamage);
        const int amount = ctx.Int(f, "hitParticlesMaxAmount", g.hitParticlesMaxAmount);
        if (amount < 0 || amount > 1000) ctx.Error("hitParticlesMaxAmount", "must lie in 0..1000; using 5");
        else g.hitParticlesMaxAmount = static_cast<std::int16_t>(amount);
        if (ctx.Has(f, "bulletSpr")) g.bulletSpr = ctx.Asset<Sprite>(f, "bulletSpr");
        g.cameraShake = NonNegative(ctx, f, "cameraShake", g.cameraShake);
    });
    ComponentRegistry::Register<TeleportGun>("TeleportGun", [](TeleportGun& t, const json& f, ContentContext& ctx) {
        t.shotLength = NonNegative(ctx, f, "shotLength", t.shotLength);
        t.rigidbodyPower = ctx.Float(f, "rigidbodyPower", t.rigidbodyPower);
        Handle<TeleportGun> self(&t);
        ctx.ObjectRefs(f, "sounds", [self, &ctx](std::vector<GameObject*> objs) {
            TeleportGun* gun = self.Get();
            if (!gun) return;
            if (objs.size() != 2) ctx.Error("sounds", "expected two sounds: the swap, then the miss");
            for (std::size_t i = 0; i < objs.size() && i < 2; ++i)
                gun->sounds[i] = objs[i] ? objs[i]->GetComponent<AudioSource>() : nullptr;
        });
    });
    for (const char* type : {"Gun", "TeleportGun"})
        ComponentRegistry::Method<PowerUp>(type, "Use", [](PowerUp& p, const json&) { p.Use(); });
}

void RegisterExplosives() {
    auto readLauncher = [](PhysicsWeapon& w, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "projectile")) w.projectile = ctx.TemplateRef(f, "projectile");
        w.power = ctx.Float(f, "power", w.power);
        w.inheritVelocity = ctx.Bool(f, "inheritVelocity", w.inheritVelocity);
    };
    ComponentRegistry::Register<PhysicsWeapon>("PhysicsWeapon", readLauncher);
    ComponentRegistry::Register<RemoteCharge>("RemoteCharge", readLauncher);
    for (const char* type : {"PhysicsWeapon", "RemoteCharge"})
        ComponentRegistry::Method<PhysicsWeapon>(type, "Use", [](PhysicsWeapon& w, const json&) { w.Use(); });
    ComponentRegistry::Register<Explode>("Explode", [](Explode& e, const json& f, ContentContext& ctx) {
        e.range = NonNegative(ctx, f, "range", e.range);
        e.bias = NonNegative(ctx, f, "bias", e.bias);
        e.maxHealthDamage = ctx.Float(f, "maxHealthDamage", e.maxHealthDamage);
        e.maxKnockback = ctx.Float(f, "maxKnockback", e.maxKnockback);
        e.explosionTimer = NonNegative(ctx, f, "explosionTimer", e.explosionTimer);
        e.destroyObj = ctx.Bool(f, "destroyObj", e.destroyObj);
        Handle<Explode> self(&e);
        ctx.ObjectRef(f, "trail", [self](GameObject* o) {
            if (Explode* x = self.Get()) x->trail = o;
        });
    });
    ComponentRegistry::Method<Explode>("Explode", "ManualExplosion", [](Explode& e, const json&) { e.ManualExplosion(); });
    ComponentRegistry::Register<ThrowingKnife>("ThrowingKnife", [](ThrowingKnife& k, const json& f, ContentContext& ctx) {
        k.healthDamage = ctx.Int(f, "healthDamage", k.healthDamage);
        k.spin = ctx.Float(f, "spin", k.spin);
    });
}

void RegisterCare() {
    ComponentRegistry::Register<Sheild>("Sheild", [](Sheild& s, const json& f, ContentContext& ctx) {
        s.useTime = NonNegative(ctx, f, "useTime", s.useTime);
        if (ctx.Has(f, "sheildSprite")) s.sheildSprite = ctx.Asset<Sprite>(f, "sheildSprite");
    });
    ComponentRegistry::Register<Medkit>("Medkit", [](Medkit& m, const json& f, ContentContext& ctx) {
        m.healthIncrease = ctx.Int(f, "healthIncrease", m.healthIncrease);
        if (ctx.Has(f, "healthParticles")) m.healthParticles = ctx.TemplateRef(f, "healthParticles");
    });
    ComponentRegistry::Register<Camo>("Camo");
    ComponentRegistry::Register<WeaponStats>("WeaponStats", [](WeaponStats& w, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "Camos")) {
            // An empty entry ("" or null) is a rank without a pattern.
            const json& list = f.at("Camos");
            w.Camos.clear();
            if (!list.is_array()) ctx.Error("Camos", "expected a list of sprites");
            for (const json& e : list.is_array() ? list : json::array()) {
                json one = json::object();
                one["camo"] = e;
                w.Camos.push_back(e.is_string() && !e.get<std::string>().empty() ? ctx.Asset<Sprite>(one, "camo") : nullptr);
            }
        }
        w.killsPerCamo = ctx.Int(f, "killsPerCamo", w.killsPerCamo);
        if (w.killsPerCamo < 1) {
            ctx.Error("killsPerCamo", "must be at least 1; using 5");
            w.killsPerCamo = 5;
        }
        if (ctx.Has(f, "upgradeCamoObj")) w.upgradeCamoObj = ctx.TemplateRef(f, "upgradeCamoObj");
    });
}

}  // namespace

void RegisterWeaponsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGuns();
    RegisterExplosives();
    RegisterCare();
}

}  // namespace hh
