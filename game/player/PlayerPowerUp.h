#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "game/core/PlayerInput.h"
#include "platform/core/Math.h"

namespace hh {

class Collider2D;
class Health;
class Player;
class PowerUpItem;
struct Sprite;

// What every usable item does when its holder fires it.
class PowerUp : public Component {
public:
    // The record this held object was made from, set by whoever arms it (the hand, a turret):
    // kills with it, and with whatever it throws, are credited to this item.
    std::shared_ptr<const PowerUpItem> item;

    virtual void Use() = 0;
};

// A map area that reacts to a character entering it.
class PlayerInteractable : public Component {
public:
    virtual void PlayerEntered(Player* player) = 0;
};

// A map object the players' aiming items point at when it is nearer than any opponent. It lives
// here, beside the aim that reads it, so the hand needs nothing from the hazards above it.
class PlayerTarget : public Component {
public:
    // Radius of the trigger circle inside which a player's aim considers this target.
    float range = 5;
    // Higher counts as nearer.
    float priority = 1;

    // Squared distance over priority; infinite while the target's object is inactive.
    float CalcDistance(Vector2 playerPos) const;

    void Start() override;
};

// Every item record of the content, split into weapons and the rest, with the log icons by name.
class PowerUpManager : public Component {
public:
    // The first live manager; a second one in the same scene stays idle.
    static inline Handle<PowerUpManager> Instance;

    std::vector<std::shared_ptr<PowerUpItem>> powerUps;
    std::vector<std::shared_ptr<PowerUpItem>> weapons;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> logPowerUps;
    // A plain square one unit wide, which the line drawer stretches into tracers.
    std::shared_ptr<Sprite> squareSprite;

    // Uniform over every record; none when there are no records at all.
    std::shared_ptr<PowerUpItem> getRandomItem() const;
    std::shared_ptr<PowerUpItem> getRandomWeapon() const;
    std::shared_ptr<PowerUpItem> getRandomPowerUp() const;
    // The kill log's icon of an item; none (with an error) for a name without one.
    std::shared_ptr<Sprite> getPowerUpLogIcon(std::string_view powerUpName) const;

    // Reads the records; also usable directly by code that builds a manager by hand.
    void LoadItems(const std::vector<std::shared_ptr<PowerUpItem>>& items);

    void Awake() override;
    void OnDestroy() override;
};

// A box on the map: touch it to take the item its icon shows; it comes back a few seconds later
// with a new random item. Child 0 shows the icon, child 1 spins behind it.
class PowerUpBox : public Component {
public:
    std::shared_ptr<PowerUpItem> overrideItem;
    // Degrees per frame, not per second.
    float rotateSpeed = 1;
    float respawnTime = 5;
    std::shared_ptr<PowerUpItem> pu;
    bool deactive = false;

    // The item offered, and the box goes away for respawnTime; none while it is away.
    std::shared_ptr<PowerUpItem> GetPowerUp();

    void Start() override;
    void Update() override;

private:
    void PickNewItem();
    void Deactivate();
    void Reappear();
    void ShowSprites(bool show);
};

// A map area that takes items away (a vault that allows no weapons inside).
class NoItemZone : public PlayerInteractable {
public:
    bool ignoreNonWeapons = false;
    Event itemRemoved;

    void PlayerEntered(Player* player) override;
};

// The character's hand: the item it holds, its uses and cool-down, the aim, and the use button
// of the player's record that fires it.
class PlayerPowerUp : public Component {
public:
    Handle<GameObject> powerUpHolder;
    Handle<GameObject> armPivot;

    std::shared_ptr<PowerUpItem> curPowerUpItem;
    Handle<PowerUp> powerUpObj;
    Handle<Health> curPowerHealth;
    bool targetRot = false;
    Quaternion curRot = Quaternion::Identity();
    int curTargetCheck = 0;
    int curUse = 0;
    float curCoolDown = 0;
    bool holdingItem = false;
    Handle<PlayerTarget> targetObj;

    // This game frame's record against the last one: an automatic item fires while the use button
    // is held (as its cool-down allows), any other once per press.
    void ApplyControls(PlayerInput now, PlayerInput before);

    void UsePowerUp();
    void ClearCurPowerUp();
    void ResetObj();
    void DisablePowerUp();
    std::shared_ptr<PowerUpItem> GetCurPowerUp() const { return curPowerUpItem; }

    // Takes the item into the hand as if it came from a box (boxes, tests, the showcase).
    void TakeItem(const std::shared_ptr<PowerUpItem>& item);
    // Runs the aim's target search now; false when nothing was in reach and the aim stays.
    bool SearchTarget();

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D* other) override;
    void OnTriggerStay2D(Collider2D* other) override;
    void OnTriggerExit2D(Collider2D* other) override;

private:
    bool IsHuman() const;
    int PlayerID() const;
    void TryPickUp(Collider2D* other);

    Handle<Player> player;
};

}  // namespace hh
