#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class AudioSource;
class Collider2D;
class PlayerMovement;
class PlayerPowerUp;
class PowerUpItem;
class Rigidbody2D;
struct Template;

// The health of things that can be shot or blown up but are not players: crates, doors, held
// items that break.
class Health : public Component {
public:
    int startHealth = 100;
    bool destroyOnDead = true;
    int curHealth = 100;
    bool dead = false;

    virtual void TakeDamage(int damage);
    virtual void Die();
    bool Alive() const { return curHealth > 0; }

    void Start() override;
};

// A Health that tells the map when it breaks (a door opens, a bridge falls).
class HealthEvent : public Health {
public:
    Event onDeath;

    void Die() override;
};

// A map area that hands out something to carry (a bag of loot the getaway asks for).
class PickUpObject : public Component {
public:
    std::shared_ptr<Template> pickUpObj;
    // The load slows its carrier down.
    float addedMass = 0;

    std::shared_ptr<Template> PickUp() const { return pickUpObj; }
};

// A map area that answers any character passing through, dead or alive: a limp body tumbling
// through snow or dust kicks it up as a running one does.
class BodyTrigger : public Component {
public:
    virtual void BodyEntered(bool alive) = 0;
};

// The hub of one character: health, death and the hand-off of the respawn to the match, the
// carried object, the map's trigger areas, and the arm joint that must not drift.
class Player : public Component {
public:
    int playerID = 0;
    int startHealth = 100;
    float respawnTime = 1;
    Handle<AudioSource> deathSound;

    // Every character starts at the default health, whatever its template says.
    int curHealth = 100;
    // Set on death and on retirement (finished, or left over at the round's end); never cleared.
    bool dead = false;
    bool invincible = false;
    bool realPlayer = true;
    bool isCarryingObject = false;

    // Damage from a weapon: the item record it came from (none for a hazard's) and the
    // attacker's player ID, below 0 for nobody to credit. A kill needs both.
    void TakeDamage(int amount, const std::shared_ptr<const PowerUpItem>& weapon, int id);
    // Instant death with no attacker: death areas ignore invincibility.
    void EnteredDeathArea();
    void Die();
    // Stops the character without dying: used by death, finishing and the round's end.
    void DeactivatePlayer();
    // rot is the direction of the hit in degrees; the effect sprays along it.
    void SpawnBlood(Vector3 pos, float rot);

    int GetHealth() const { return curHealth; }
    void AddHealth(int health);
    bool IsInvincible() const { return invincible; }
    void SetInvincible(bool i) { invincible = i; }
    bool IsDead() const { return dead; }
    bool IsRealPlayer() const { return realPlayer; }
    Transform* GetCarryHolder() const;
    bool IsCarryingObject() const { return isCarryingObject; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D* other) override;

private:
    void Respawn();
    void LogDeathWithoutKiller();

    Handle<Rigidbody2D> rb;
    Handle<PlayerPowerUp> powerUp;
    Handle<GameObject> carryHolder;
    Handle<GameObject> armPivot;
    Vector3 armPosition{};
};

}  // namespace hh
