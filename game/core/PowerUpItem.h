#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace hh {

struct Sprite;
struct Template;

// One power-up or weapon ("PowerUps/<name>"). Its asset name is the item's name: it names the
// held object, keys the log icons and the per-weapon kill counts.
class PowerUpItem {
public:
    std::string name;
    bool weapon = false;
    std::shared_ptr<Template> powerUpObj;
    Vector3 offset{};
    bool lookAtTarget = false;
    bool destroyable = false;
    bool targetPlayersForward = false;
    // At least 1; iconPerUse is at least 1 and divides it, so every HUD icon index exists.
    int amountOfUses = 1;
    int iconPerUse = 1;
    std::shared_ptr<Sprite> useIcon;
    std::shared_ptr<Sprite> logIcon;
    bool automatic = false;
    float coolDown = 0.1f;
    bool deactivateOut = false;
};

}  // namespace hh
