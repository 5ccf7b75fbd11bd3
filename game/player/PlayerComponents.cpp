#include "game/player/PlayerComponents.h"

#include <string>
#include <vector>

#include "game/player/CameraMovement.h"
#include "game/player/ComputerInput.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/PlayerZipline.h"
#include "game/player/PowerUpMenu.h"
#include "game/core/PowerUpItem.h"
#include "platform/render/Sprite.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

namespace {

using json = nlohmann::json;

float Arg(const json& a, float def) { return a.is_number() ? a.get<float>() : def; }

void RegisterCharacter() {
    ComponentRegistry::Register<Player>("Player", [](Player& p, const json& f, ContentContext& ctx) {
        p.playerID = ctx.Int(f, "playerID", p.playerID);
        p.startHealth = ctx.Int(f, "startHealth", p.startHealth);
        p.respawnTime = ctx.Float(f, "respawnTime", p.respawnTime);
        Handle<Player> self(&p);
        ctx.ComponentRef<AudioSource>(f, "deathSound", [self](AudioSource* s) {
            if (Player* q = self.Get()) q->deathSound = s;
        });
    });
    ComponentRegistry::Method<Player>("Player", "EnteredDeathArea", [](Player& p, const json&) { p.EnteredDeathArea(); });
    ComponentRegistry::Method<Player>("Player", "DeactivatePlayer", [](Player& p, const json&) { p.DeactivatePlayer(); });
    ComponentRegistry::Method<Player>("Player", "AddHealth", [](Player& p, const json& a) {
        p.AddHealth(a.is_number_integer() ? a.get<int>() : 0);
    });
    ComponentRegistry::Method<Player>("Player", "SetInvincible", [](Player& p, const json& a) {
        p.SetInvincible(a.is_boolean() && a.get<bool>());
    });

    auto readHealth = [](Health& h, const json& f, ContentContext& ctx) {
        h.startHealth = ctx.Int(f, "startHealth", h.startHealth);
        h.curHealth = h.startHealth;
        h.destroyOnDead = ctx.Bool(f, "destroyOnDead", h.destroyOnDead);
    };
    ComponentRegistry::Register<Health>("Health", readHealth);
    ComponentRegistry::Register<HealthEvent>("HealthEvent", [readHealth](HealthEvent& h, const json& f,
                                                                         ContentContext& ctx) {
        readHealth(h, f, ctx);
        ctx.Events(f, "onDeath", h.onDeath);
    });
    for (const char* type : {"Health", "HealthEvent"}) {
        ComponentRegistry::Method<Health>(type, "TakeDamage", [](Health& h, const json& a) {
            h.TakeDamage(a.is_number_integer() ? a.get<int>() : 0);
        });
        ComponentRegistry::Method<Health>(type, "Die", [](Health& h, const json&) { h.Die(); });
    }

    ComponentRegistry::Register<PickUpObject>("PickUpObject", [](PickUpObject& p, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "pickUpObj")) p.pickUpObj = ctx.TemplateRef(f, "pickUpObj");
        p.addedMass = ctx.Float(f, "addedMass", p.addedMass);
    });

    ComponentRegistry::Register<PlayerMovement>("PlayerMovement", [](PlayerMovement& m, const json& f,
                                                                     ContentContext& ctx) {
        m.maxJumpPower = ctx.Float(f, "maxJumpPower", m.maxJumpPower);
        m.maxJumpTurn = ctx.Float(f, "maxJumpTurn", m.maxJumpTurn);
        m.turnSpeed = ctx.Float(f, "turnSpeed", m.turnSpeed);
        m.turnUprightSpeed = ctx.Float(f, "turnUprightSpeed", m.turnUprightSpeed);
        m.turnSensitivity = ctx.Float(f, "turnSensitivity", m.turnSensitivity);
        m.dampRotationZone = ctx.Float(f, "dampRotationZone", m.dampRotationZone);
        m.jumpMaxVelocity = ctx.Float(f, "jumpMaxVelocity", m.jumpMaxVelocity);
        m.movementEnabled = ctx.Bool(f, "movementEnabled", m.movementEnabled);
        Handle<PlayerMovement> self(&m);
        ctx.ComponentRef<AudioSource>(f, "jumpSound", [self](AudioSource* s) {
            if (PlayerMovement* q = self.Get()) q->jumpSound = s;
        });
    });
    ComponentRegistry::Method<PlayerMovement>("PlayerMovement", "EnableMovement", [](PlayerMovement& m, const json& a) {
        m.EnableMovement(!a.is_boolean() || a.get<bool>());
    });
    ComponentRegistry::Method<PlayerMovement>("PlayerMovement", "Jump", [](PlayerMovement& m, const json&) { m.Jump(); });

    ComponentRegistry::Register<PlayerPowerUp>("PlayerPowerUp", [](PlayerPowerUp& p, const json& f,
                                                                   ContentContext& ctx) {
        Handle<PlayerPowerUp> self(&p);
        ctx.ObjectRef(f, "powerUpHolder", [self](GameObject* o) {
            if (PlayerPowerUp* q = self.Get()) q->powerUpHolder = o;
        });
        ctx.ObjectRef(f, "armPivot", [self](GameObject* o) {
            if (PlayerPowerUp* q = self.Get()) q->armPivot = o;
        });
    });
    ComponentRegistry::Method<PlayerPowerUp>("PlayerPowerUp", "UsePowerUp", [](PlayerPowerUp& p, const json&) { p.UsePowerUp(); });
    ComponentRegistry::Method<PlayerPowerUp>("PlayerPowerUp", "ClearCurPowerUp", [](PlayerPowerUp& p, const json&) {
        p.ClearCurPowerUp();
    });

    ComponentRegistry::Register<ComputerInput>("ComputerInput");
}

void RegisterCameras() {
    ComponentRegistry::Register<CameraMovement>("CameraMovement", [](CameraMovement& c, const json& f,
                                                                     ContentContext& ctx) {
        c.lerpSpeed = ctx.Float(f, "lerpSpeed", c.lerpSpeed);
        c.offset = ctx.Vec3(f, "offset", c.offset);
        Handle<CameraMovement> self(&c);
        ctx.ObjectRef(f, "targetPlayer", [self](GameObject* o) {
            if (CameraMovement* q = self.Get()) q->targetPlayer = o;
        });
    });
    ComponentRegistry::Method<CameraMovement>("CameraMovement", "CreateNullTarget",
                                              [](CameraMovement& c, const json&) { c.CreateNullTarget(); });

    ComponentRegistry::Register<CameraShake>("CameraShake");
    ComponentRegistry::Method<CameraShake>("CameraShake", "StartShake", [](CameraShake& s, const json& a) {
        s.StartShake(Arg(a, 0));
    });
    ComponentRegistry::Method<CameraShake>("CameraShake", "StopShake", [](CameraShake& s, const json&) { s.StopShake(); });
    // {"strength": s, "duration": d}
    ComponentRegistry::Method<CameraShake>("CameraShake", "ShakeCamera", [](CameraShake& s, const json& a) {
        const bool obj = a.is_object();
        s.ShakeCamera(obj ? Arg(a.value("strength", json()), 0) : 0, obj ? Arg(a.value("duration", json()), 0) : 0);
    });

    ComponentRegistry::Register<HelperCameraShake>("HelperCameraShake", [](HelperCameraShake& h, const json& f,
                                                                           ContentContext& ctx) {
        h.strength = ctx.Float(f, "strength", h.strength);
        h.duration = ctx.Float(f, "duration", h.duration);
        h.playOnAwake = ctx.Bool(f, "playOnAwake", h.playOnAwake);
    });
    ComponentRegistry::Method<HelperCameraShake>("HelperCameraShake", "Play", [](HelperCameraShake& h, const json&) { h.Play(); });
    ComponentRegistry::Method<HelperCameraShake>("HelperCameraShake", "StopShake",
                                                 [](HelperCameraShake& h, const json&) { h.StopShake(); });

    ComponentRegistry::Register<MapPreviewCamera>("MapPreviewCamera", [](MapPreviewCamera& m, const json& f,
                                                                         ContentContext& ctx) {
        m.horizontalMoveSpeed = ctx.Float(f, "horizontalMoveSpeed", m.horizontalMoveSpeed);
        m.verticalMoveSpeed = ctx.Float(f, "verticalMoveSpeed", m.verticalMoveSpeed);
    });
}

void RegisterItems() {
    ComponentRegistry::Register<PlayerTarget>("PlayerTarget", [](PlayerTarget& t, const json& f, ContentContext& ctx) {
        t.range = ctx.Float(f, "range", t.range);
        t.priority = ctx.Float(f, "priority", t.priority);
        if (!(t.priority > 0)) {
            ctx.Error("priority", "must be above 0; using 1");
            t.priority = 1;
        }
    });
    ComponentRegistry::Register<PowerUpManager>("PowerUpManager", [](PowerUpManager& m, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "squareSprite")) m.squareSprite = ctx.Asset<Sprite>(f, "squareSprite");
    });
    ComponentRegistry::Register<PowerUpBox>("PowerUpBox", [](PowerUpBox& b, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "overrideItem")) b.overrideItem = ctx.Asset<PowerUpItem>(f, "overrideItem");
        b.rotateSpeed = ctx.Float(f, "rotateSpeed", b.rotateSpeed);
        b.respawnTime = ctx.Float(f, "respawnTime", b.respawnTime);
    });
    ComponentRegistry::Register<NoItemZone>("NoItemZone", [](NoItemZone& z, const json& f, ContentContext& ctx) {
        z.ignoreNonWeapons = ctx.Bool(f, "ignoreNonWeapons", z.ignoreNonWeapons);
        ctx.Events(f, "itemRemoved", z.itemRemoved);
    });
    ComponentRegistry::Register<PowerUpMenu>("PowerUpMenu");
}

}  // namespace

void RegisterPlayerComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCharacter();
    RegisterCameras();
    RegisterZiplineComponents();
    RegisterItems();
}

}  // namespace hh
