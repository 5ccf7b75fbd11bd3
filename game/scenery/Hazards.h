#pragma once
#include <memory>
#include <vector>

// PlayerTarget, the map object aiming items point at, lives beside the hand that reads it.
#include "game/player/PlayerPowerUp.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Collider2D;
class PowerUp;
class PowerUpItem;
class Rigidbody2D;

// Scans the players for one in range, inside its field of view and in clear sight, and turns
// its aiming part towards it.
class TargetFinder : public Component {
public:
    // The aiming part: turned towards the target; rays start at it.
    Handle<GameObject> startTransform;
    float maxRangeDist = 20;
    float rangeSqaured = 400;
    // Width of the field of view in degrees; 360 or more: all round.
    float angleRange = 360;
    // Centre of the field, degrees (0 = +x). A mirrored finder looks the mirrored way.
    float angleTarget = 0;
    float angleError = 0;
    float curError = 0;
    std::vector<Handle<Collider2D>> ourColliders;
    bool hasTarget = false;

    bool HasTarget() const { return hasTarget; }
    // Eases to a new random aim error within angleError.
    void ResetError();
    // rot (degrees) lies in the field of view.
    bool AngleTest(float rot) const;
    bool IsMirrored() const;
    // The first thing a ray along d hits, past our own colliders, is a character.
    bool LineOfSight(Vector2 d) const;

    void Start() override;
    void Update() override;

private:
    Task ChangeError(float e);
};

// A map turret: holds one weapon from the item records and fires it at whoever its finder
// sees, until the ammunition runs out. Unarmed in a time trial.
class EnemyShooter : public Component {
public:
    std::shared_ptr<PowerUpItem> weapon;
    float minWaitTime = 1;
    float maxWaitTime = 2;
    Handle<TargetFinder> targetFinder;
    Handle<GameObject> powerUpHolder;
    Handle<PowerUp> weaponObj;
    int numShotsLeft = 0;

    // Stops firing for good.
    void StopShoot();

    void Start() override;

private:
    Task Fire();
};

// A striking hazard: while armed, kills any character it hits and throws the body away.
class DeathPunch : public Component {
public:
    float hitPower = 10;
    bool active = false;

    void SetActive(bool a) { active = a; }

    void OnCollisionEnter2D(const Collision2D& collision) override;
};

// Drives a death punch: waits, thrusts out by `extend` (local units), holds, draws back. The
// punch is armed only while it thrusts and holds, so a punch at rest is an ordinary wall.
class PunchCycle : public Component {
public:
    Vector2 extend{2, 0};
    float waitTime = 2;
    float outTime = 0.15f;
    float holdTime = 0.4f;
    float backTime = 0.8f;
    // Shifts the cycle so neighbouring punches do not strike together.
    float startDelay = 0;

    void Start() override;

private:
    Task Cycle();
    Task MoveBy(Vector2 localDelta, float seconds);
};

}  // namespace hh
