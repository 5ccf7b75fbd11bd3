/*
 * Makes the character, camera and item components usable from content: a type is registered under
 * a text name with the fields that data may set, and some also get named methods that take a JSON
 * argument. The method wrappers check the argument's type first and put a fixed default in place
 * of a missing or wrongly typed one, so the component itself receives a plain C++ value. The group
 * functions hold no state of their own; RegisterPlayerComponents runs them behind a one-time flag.
 */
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

// Integers count as numbers too, so 2 gives 2.0f. Null, text, a boolean or an object gives def
// instead of making get throw.
float Arg(const json& a, float def) { return a.is_number() ? a.get<float>() : def; }

void RegisterCharacter() {
    // playerID is also the slot whose input record PlayerControls hands to this character, so it
    // has to match the match's slot numbers.
    ComponentRegistry::Register<Player>("Player", {
        Field("playerID", &Player::playerID),
        Field("startHealth", &Player::startHealth),
        Field("respawnTime", &Player::respawnTime),
        Field("deathSound", &Player::deathSound),
    });
    ComponentRegistry::Method<Player>("Player", "EnteredDeathArea", [](Player& p, const json&) { p.EnteredDeathArea(); });
    ComponentRegistry::Method<Player>("Player", "DeactivatePlayer", [](Player& p, const json&) { p.DeactivatePlayer(); });
    // Only a JSON integer gets through. A value written as 5.0 is stored as a floating-point
    // number, so it counts as 0 here, just like a missing argument.
    ComponentRegistry::Method<Player>("Player", "AddHealth", [](Player& p, const json& a) {
        p.AddHealth(a.is_number_integer() ? a.get<int>() : 0);
    });
    // Nothing but a real true turns invincibility on; a missing argument or the number 1 turns it
    // off.
    ComponentRegistry::Method<Player>("Player", "SetInvincible", [](Player& p, const json& a) {
        p.SetInvincible(a.is_boolean() && a.get<bool>());
    });

    // One table serves both health types, so a field added here reaches Health and HealthEvent
    // alike; Extend then adds what only HealthEvent has.
    const FieldTable<Health> health = {
        Field("startHealth", &Health::startHealth),
        Field("destroyOnDead", &Health::destroyOnDead),
    };
    // A fresh object starts at full health, whatever the start.
    auto fullHealth = [](Health& h, const json&, ContentContext&) { h.curHealth = h.startHealth; };
    ComponentRegistry::Register<Health>("Health", health, fullHealth);
    ComponentRegistry::Register<HealthEvent>("HealthEvent", Extend<HealthEvent>(health, {
        Field("onDeath", &HealthEvent::onDeath),
    }), fullHealth);
    // Methods are looked up by type name, so both names need their own entries. The handlers take
    // a Health&, which is why one pair of lambdas serves both.
    for (const char* type : {"Health", "HealthEvent"}) {
        ComponentRegistry::Method<Health>(type, "TakeDamage", [](Health& h, const json& a) {
            h.TakeDamage(a.is_number_integer() ? a.get<int>() : 0);
        });
        ComponentRegistry::Method<Health>(type, "Die", [](Health& h, const json&) { h.Die(); });
    }

    ComponentRegistry::Register<PickUpObject>("PickUpObject", {
        Field("pickUpObj", &PickUpObject::pickUpObj),
        Field("addedMass", &PickUpObject::addedMass),
    });

    // turnSensitivity is only the base value: PlayerMovement::Start adds the player's own setting
    // on top for human slots.
    ComponentRegistry::Register<PlayerMovement>("PlayerMovement", {
        Field("maxJumpPower", &PlayerMovement::maxJumpPower),
        Field("maxJumpTurn", &PlayerMovement::maxJumpTurn),
        Field("turnSpeed", &PlayerMovement::turnSpeed),
        Field("turnUprightSpeed", &PlayerMovement::turnUprightSpeed),
        Field("turnSensitivity", &PlayerMovement::turnSensitivity),
        Field("dampRotationZone", &PlayerMovement::dampRotationZone),
        Field("jumpMaxVelocity", &PlayerMovement::jumpMaxVelocity),
        Field("movementEnabled", &PlayerMovement::movementEnabled),
        Field("jumpSound", &PlayerMovement::jumpSound),
    });
    // The default is the reverse of SetInvincible's: a call without an argument enables movement,
    // and only an explicit false disables it.
    ComponentRegistry::Method<PlayerMovement>("PlayerMovement", "EnableMovement", [](PlayerMovement& m, const json& a) {
        m.EnableMovement(!a.is_boolean() || a.get<bool>());
    });
    ComponentRegistry::Method<PlayerMovement>("PlayerMovement", "Jump", [](PlayerMovement& m, const json&) { m.Jump(); });

    // Both are plain references from data. Without powerUpHolder an item is taken but no held
    // object is created; without armPivot the arm does not aim.
    ComponentRegistry::Register<PlayerPowerUp>("PlayerPowerUp", {
        Field("powerUpHolder", &PlayerPowerUp::powerUpHolder),
        Field("armPivot", &PlayerPowerUp::armPivot),
    });
    ComponentRegistry::Method<PlayerPowerUp>("PlayerPowerUp", "UsePowerUp", [](PlayerPowerUp& p, const json&) { p.UsePowerUp(); });
    ComponentRegistry::Method<PlayerPowerUp>("PlayerPowerUp", "ClearCurPowerUp", [](PlayerPowerUp& p, const json&) {
        p.ClearCurPowerUp();
    });

    // There are no fields to set, but the presence of this component matters:
    // PlayerPowerUp::IsHuman treats a character without it as human.
    ComponentRegistry::Register<ComputerInput>("ComputerInput");
}

void RegisterCameras() {
    ComponentRegistry::Register<CameraMovement>("CameraMovement", {
        Field("lerpSpeed", &CameraMovement::lerpSpeed),
        Field("offset", &CameraMovement::offset),
        Field("targetPlayer", &CameraMovement::targetPlayer),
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
        // json::value throws on anything but an object, so the type is checked first. A missing
        // key yields null, which Arg turns into 0: {"strength": 2} shakes with strength 2 and
        // duration 0.
        const bool obj = a.is_object();
        s.ShakeCamera(obj ? Arg(a.value("strength", json()), 0) : 0, obj ? Arg(a.value("duration", json()), 0) : 0);
    });

    ComponentRegistry::Register<HelperCameraShake>("HelperCameraShake", {
        Field("strength", &HelperCameraShake::strength),
        Field("duration", &HelperCameraShake::duration),
        Field("playOnAwake", &HelperCameraShake::playOnAwake),
    });
    ComponentRegistry::Method<HelperCameraShake>("HelperCameraShake", "Play", [](HelperCameraShake& h, const json&) { h.Play(); });
    ComponentRegistry::Method<HelperCameraShake>("HelperCameraShake", "StopShake",
                                                 [](HelperCameraShake& h, const json&) { h.StopShake(); });

    ComponentRegistry::Register<MapPreviewCamera>("MapPreviewCamera", {
        Field("horizontalMoveSpeed", &MapPreviewCamera::horizontalMoveSpeed),
        Field("verticalMoveSpeed", &MapPreviewCamera::verticalMoveSpeed),
    });
}

void RegisterItems() {
    // range is read once, in PlayerTarget::Start, as the radius of the trigger circle.
    ComponentRegistry::Register<PlayerTarget>("PlayerTarget", {
        Field("range", &PlayerTarget::range),
        Field("priority", &PlayerTarget::priority,
              [](const json& f, std::string_view k, ContentContext& ctx, float current) {
                  // CalcDistance divides by the priority and puts a target without a positive one
                  // infinitely far away, so it could never be chosen. A value of 0 or -3 is
                  // therefore reported and replaced by 1, which leaves the squared distance
                  // unweighted.
                  float p = ctx.Float(f, k, current);
                  if (p > 0) return p;
                  ctx.Error(k, "must be above 0; using 1");
                  return 1.0f;
              }),
    });
    ComponentRegistry::Register<PowerUpManager>("PowerUpManager", {Field("squareSprite", &PowerUpManager::squareSprite)});
    // With overrideItem set the box hands out that item each time and never draws a random one.
    // respawnTime is the delay before a taken box comes back.
    ComponentRegistry::Register<PowerUpBox>("PowerUpBox", {
        Field("overrideItem", &PowerUpBox::overrideItem),
        Field("rotateSpeed", &PowerUpBox::rotateSpeed),
        Field("respawnTime", &PowerUpBox::respawnTime),
    });
    ComponentRegistry::Register<NoItemZone>("NoItemZone", {
        Field("ignoreNonWeapons", &NoItemZone::ignoreNonWeapons),
        Field("itemRemoved", &NoItemZone::itemRemoved),
    });
    ComponentRegistry::Register<PowerUpMenu>("PowerUpMenu");
}

}  // namespace

void RegisterPlayerComponents() {
    // The flag is set before the groups run, so a second call returns at once and registers
    // nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCharacter();
    RegisterCameras();
    RegisterZiplineComponents();
    RegisterItems();
}

}  // namespace hh
