#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/Coins.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

class Button;
class Transform;
struct Template;

// The end of a match: who won, the itemised coins a lone human earned, and the way to a new
// match or the menu.
class GameoverMenu : public Component {
public:
    using coinLayout = CoinRow;

    // One row: child 0 the amount, child 1 the description; a canvas group fades it.
    std::shared_ptr<Template> coinObj;
    Handle<GameObject> coinHolder;
    std::vector<coinLayout> coins;
    std::array<std::string, 4> placingNames{"st", "nd", "rd", "th"};

    // Called once by the match manager with the winner's ID.
    void Gameover(int playerID);
    // The total paid, once the rows are counted.
    int Total() const { return SumRows(coins); }

private:
    void CountCoins();
    Task updateCoinList(int total);
};

// The panel and its two buttons, built into the game scene's canvas (inactive until the end).
struct GameoverPanel {
    GameoverMenu* menu = nullptr;
    Button* playAgain = nullptr;
    Button* toMenu = nullptr;
};
GameoverPanel BuildGameoverPanel(Transform* canvas);

}  // namespace hh
