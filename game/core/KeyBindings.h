#pragma once
// The keyboard keys of the humans' actions (lean left, lean right, use item, for each player)
// and of pause, each stored by name under its own preferences key beside the other settings
// ("settings-key-p1-leanLeft" ... "settings-key-pause"). Controller buttons are not bound here.
#include <array>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Translation.h"

namespace hh {

class KeyBindings {
public:
    enum Action : int { P1LeanLeft, P1LeanRight, P1UseItem, P2LeanLeft, P2LeanRight, P2UseItem, Pause, Count };
    // A player's own actions, in the order the character reads them: lean left, lean right, use item.
    static constexpr int kPlayerActions = 3;

    static Action ForPlayer(int player, int slot);
    static std::string PrefKey(Action a);
    // W, E, R for player 1; I, O, P for player 2; Escape for pause.
    static KeyCode Default(Action a);
    // "Player 1 lean left", "Pause": how log lines name an action.
    static std::string Describe(Action a);
    // The same on screen, in the language in use.
    static LocalText ActionText(Action a);
    // Why key cannot do a's job, or empty when it can. F11 and F12 belong to the window and the
    // screenshot; Escape already pauses and backs out of menus, so it only does pause; and pause
    // cannot sit on a key the pause panel itself answers to.
    static LocalText Refusal(Action a, KeyCode key);

    // Reads every key once. A stored value that is not a key name (or not a string), a reserved
    // key, or a key two actions share is logged and the action keeps its default; the store
    // keeps what it holds.
    KeyBindings();

    KeyCode Get(Action a) const { return keys[static_cast<std::size_t>(a)]; }
    std::array<KeyCode, kPlayerActions> PlayerKeys(int player) const;

    // The outcome of a rebind, with what the player is told.
    struct Change {
        bool bound = false;
        // The action that gave up the key and took the old one instead, or Count.
        Action swapped = Count;
        LocalText message;
    };
    // Binds key to a and stores it. A key another action has is swapped with it, so no action is
    // ever left without a key; a key a may not have, or a swap the other action may not take, is
    // refused and nothing changes.
    Change Rebind(Action a, KeyCode key);
    // Every action back to its default, stored.
    void ResetToDefaults();
    bool AreDefaults() const;

private:
    void Store(Action a);
    std::array<KeyCode, Count> keys{};
};

}  // namespace hh
