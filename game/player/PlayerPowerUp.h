#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace hh {

class Health;
class Player;
class PowerUpItem;

// What every usable item does when its holder fires it.
class PowerUp : public Component {
public:
    virtual void Use() = 0;
};

// A map area that reacts to a character entering it.
class PlayerInteractable : public Component {
public:
    virtual void PlayerEntered(Player* player) = 0;
};

// The character's hand: the item it holds, its uses and cool-down, and the button that fires it.
class PlayerPowerUp : public Component {
public:
    KeyCode powerUpKey = KeyCode::None;
    // Controller buttons beside the key.
    std::vector<KeyCode> padKeys;
    std::string touchButton;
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

    void UsePowerUp();
    void ClearCurPowerUp();
    void ResetObj();
    void DisablePowerUp();
    std::shared_ptr<PowerUpItem> GetCurPowerUp() const { return curPowerUpItem; }

    void Start() override;
    void Update() override;

private:
    bool UseRequested() const;

    Handle<Player> player;
};

}  // namespace hh
