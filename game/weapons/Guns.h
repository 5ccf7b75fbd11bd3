#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "game/player/PlayerPowerUp.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Animator;
class AudioSource;
class Collider2D;
class Player;
struct RaycastHit2D;
struct Sprite;

// A held gun: each use is one instant shot along the barrel (the gun's down axis) that damages
// and pushes what it meets, with a tracer, a shell casing, a sound and a little camera shake.
class Gun : public PowerUp {
public:
    float shotLength = 25;
    float power = 500;
    int healthDamage = 100;
    // Full damage up to fallOffBias units, then falling linearly to fallOffBias / shotLength of
    // full at the end of the ray.
    bool fallOffDamage = false;
    float fallOffBias = 0;
    // The shot passes through every player and damageable thing on its way.
    bool collateralDamage = false;
    std::int16_t hitParticlesMaxAmount = 5;
    // The shell casing; none ejects nothing.
    std::shared_ptr<Sprite> bulletSpr;
    float cameraShake = 0.01f;

    Handle<Animator> shotParticle;
    Handle<GameObject> shootSpot;
    Handle<Collider2D> ourCollider;
    Handle<Player> player;

    // Strength of a hit at a distance from the muzzle.
    static float FallOffFactor(float shotLength, float fallOffBias, float distance);
    // The damage of a fall-off hit: the factor times full damage, halves rounded to even.
    static int FallOffDamage(float shotLength, float fallOffBias, int healthDamage, float distance);

    void Use() override;
    // The shot itself; returns where the tracer ends.
    Vector2 ShootGun();

    void Start() override;

private:
    bool HitObject(const RaycastHit2D& hit);
    void HitParticles(Vector2 point);
    Vector2 Muzzle() const;
};

// Swaps the shooter with the player its ray meets: places, velocities and race progress.
class TeleportGun : public PowerUp {
public:
    float shotLength = 20;
    float rigidbodyPower = 200;
    // 0 plays on a swap, 1 on a miss.
    std::array<Handle<AudioSource>, 2> sounds;
    Handle<Collider2D> ourCollider;

    void Use() override;

private:
    void Play(int i);
};

}  // namespace hh
