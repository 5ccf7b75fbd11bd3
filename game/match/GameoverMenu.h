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
    // What stays on the panel once the rows have faded: the match's total ("+7 coins"), or why
    // a match of two humans pays nothing. A text, hidden until then.
    Handle<GameObject> totalText;

    // Called once by the match manager with the winner's ID.
    void Gameover(int playerID);
    // The total paid, once the rows are counted.
    int Total() const { return SumRows(coins); }
    // "+7 coins", "+1 coin".
    static LocalText TotalLine(int total);
    static constexpr const char* kNoCoinsForTwo = TrNoop("Coins are earned in one-player matches");

private:
    void CountCoins();
    Task updateCoinList(int total);
    // Shows the total text's line at a font size with a caption under it, fading in over
    // fadeTime seconds (0: at once).
    Task ShowTotal(LocalText line, LocalText caption, float fadeTime, int fontSize);
};

// The panel and its two buttons, built into the game scene's canvas (inactive until the end).
struct GameoverPanel {
    GameoverMenu* menu = nullptr;
    Button* playAgain = nullptr;
    Button* toMenu = nullptr;
};
GameoverPanel BuildGameoverPanel(Transform* canvas);

}  // namespace hh
