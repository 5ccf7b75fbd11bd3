#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace hh {

struct Sprite;
struct Template;

// The sprite layer on a weapon (or a thrown projectile) that shows its camouflage pattern.
class Camo : public Component {
public:
    bool hasCamo = false;

    // An empty pattern leaves the layer as it is (hidden, unless one was set before).
    void SetCamo(const std::shared_ptr<Sprite>& camo);
    std::shared_ptr<Sprite> GetCamo() const;

    void Start() override;
};

// Kills per weapon by player 1, kept in the preferences; every killsPerCamo kills unlock the next
// camouflage pattern for that weapon, announced by a small pop-up.
class WeaponStats : public Component {
public:
    // Pattern k belongs to a weapon with at least k * killsPerCamo kills; an empty entry means
    // no pattern.
    std::vector<std::shared_ptr<Sprite>> Camos;
    int killsPerCamo = 5;
    // The pop-up: a rigid body that floats up; the image of child 0 of its child 1 shows the
    // new pattern.
    std::shared_ptr<Template> upgradeCamoObj;

    static std::string KillKey(std::string_view weaponName);
    // Player 1's kills with the weapon; anything but a whole number 0 or more reads as 0 with a log line.
    static int StoredKills(std::string_view weaponName);

    void addWeaponKill(const std::string& weaponName);
    std::shared_ptr<Sprite> getWeaponCamo(const std::string& weaponName) const;
    // Low ranks are likelier: pattern i of n weighs n + 1 - i. None when there are no patterns.
    std::shared_ptr<Sprite> getRandomCamo() const;
    // The draw behind getRandomCamo for a given c in 1 .. CamoDrawTotal(n): the pattern index,
    // or -1 for none.
    static int CamoIndexFor(int n, int c);
    static int CamoDrawTotal(int n);
};

}  // namespace hh
