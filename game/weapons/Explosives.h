#pragma once
#include <memory>

#include "game/player/PlayerPowerUp.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Collider2D;
class Explode;
class PowerUpItem;
class Rigidbody2D;
struct Template;

// A held launcher: each use throws a copy of its projectile as a free body (rockets, grenades,
// knives, mines).
class PhysicsWeapon : public PowerUp {
public:
    std::shared_ptr<Template> projectile;
    // The launch force, for one physics step.
    float power = 0;
    // The projectile also gets the thrower's own velocity.
    bool inheritVelocity = false;
    Handle<GameObject> shootPos;

    void Use() override;
    void Start() override;

protected:
    // Throws one copy and returns it (none without a projectile).
    GameObject* Launch();
};

// A charge thrown by the first use and set off by the next, wherever it lies by then. Its own
// fuse (a long one) keeps contacts from setting it off.
class RemoteCharge : public PhysicsWeapon {
public:
    Handle<Explode> thrown;

    void Use() override;
};

// A charge on a projectile or a map object: goes off on its first contact (no fuse), after its
// fuse, or on demand, and hurts and throws every player and damageable thing in range it can see.
class Explode : public Component {
public:
    // The launcher's item, set as it throws the charge: what its kills are credited to. Map
    // charges have none (and no thrower to credit).
    std::shared_ptr<const PowerUpItem> item;
    // The thrower's collider; none for map charges, which never go off on contact.
    Handle<Collider2D> ourPlayer;
    float range = 5;
    // Radius of full effect.
    float bias = 1;
    float maxHealthDamage = 180;
    float maxKnockback = 700;
    // 0: goes off on its first contact instead.
    float explosionTimer = 0;
    // A particle trail that outlives the charge.
    Handle<GameObject> trail;
    bool destroyObj = true;
    int playerid = -1;

    // Effect at a distance from the charge: 1 up to bias, falling linearly to bias / range at
    // the edge.
    static float EffectFactor(float range, float bias, float dist);
    static int DamageFor(float range, float bias, float maxHealthDamage, float dist);
    // The camera shake for a charge at a distance from the main camera.
    static float ShakeStrength(float range, float bias, float maxKnockback, float cameraDistance);

    void ActivateExplode();
    void ManualExplosion();

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    void Blast();
    void TestTarget(GameObject& target, Vector2 point);
    void HitTarget(GameObject& target, Vector2 dir, float dist);
    bool exploded = false;
};

// A thrown blade: spins in flight, hurts the first player or object it meets and sticks in it.
class ThrowingKnife : public Component {
public:
    // The launcher's item, set as it throws the knife.
    std::shared_ptr<const PowerUpItem> item;
    int healthDamage = 60;
    // Degrees per second; below 0 turns clockwise.
    float spin = -500;
    Handle<Collider2D> ourPlayer;

    Handle<Rigidbody2D> r;
    float startRot = 0;
    int playerID = -1;

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    bool stuck = false;
};

}  // namespace hh
