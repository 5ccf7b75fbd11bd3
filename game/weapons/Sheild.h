#pragma once
#include <memory>

#include "game/player/PlayerPowerUp.h"
#include "platform/core/Handle.h"

namespace hh {

class Player;
struct Sprite;
struct Template;

// Makes its holder invincible for a while and shows a wobbling shield beside the character. Its
// record must not be destroyable: the spent shield stays in the hand until the protection ends.
class Sheild : public PowerUp {
public:
    float useTime = 5;
    std::shared_ptr<Sprite> sheildSprite;
    Handle<GameObject> sheildObj;
    Handle<Player> player;

    void Use() override;
    void Deactivate();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Restores health, up to the full 100.
class Medkit : public PowerUp {
public:
    int healthIncrease = 50;
    std::shared_ptr<Template> healthParticles;

    void Use() override;
};

}  // namespace hh
