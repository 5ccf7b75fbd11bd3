#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class PowerUpItem;
class Transform;
struct Template;

// The HUD rows of use icons, one per human player: each icon covers iconPerUse uses and goes
// dark at the first use of its group.
class PowerUpMenu : public Component {
public:
    // Index 0: player 1 on a full screen; 1: player 2; 2: player 1 on a split screen.
    std::vector<Handle<GameObject>> powerUpMenus;
    // One icon: child 0 the dark background image, child 1 the fill image.
    std::shared_ptr<Template> powerUpObj;

    // The menu of the scene being played, or none.
    static PowerUpMenu* Current();

    void SetUpPowerUp(int id, const PowerUpItem& item);
    void UsedPowerUp(int amountLeft, int id, const PowerUpItem& item);
    void DeactivatePowerUp(int i);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Transform* Row(int id) const;
    static inline Handle<PowerUpMenu> current;
};

// The item rows on the game canvas (bottom left for player 1, bottom right for player 2 on a
// split screen), with their icon template.
PowerUpMenu* BuildPowerUpMenu(Transform& canvas);

}  // namespace hh
