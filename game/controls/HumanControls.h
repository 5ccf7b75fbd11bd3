#pragma once
#include <array>

#include "game/core/PlayerInput.h"
#include "platform/core/Input.h"

namespace hh {

// The one place a human's devices become that player's record, once a game frame: the keys bound
// in the settings (KeyBindings), the controller the player claimed (any controller while one
// human plays), and the on-screen buttons of touch screens. Input scripts press the same keys,
// buttons and fingers, so they come in here like any player's hands.
class HumanControls {
public:
    // Players 1 and 2 (0 and 1) have controls; anyone else samples as empty hands.
    static constexpr int kPlayers = 2;
    // The controller buttons of each action, the same layout for both players: lean left, lean
    // right, use item.
    static constexpr std::array<KeyCode, 3> kLeanLeftPad{KeyCode::PadLeftShoulder, KeyCode::PadX, KeyCode::PadDpadLeft};
    static constexpr std::array<KeyCode, 3> kLeanRightPad{KeyCode::PadRightShoulder, KeyCode::PadB, KeyCode::PadDpadRight};
    static constexpr std::array<KeyCode, 4> kUseItemPad{KeyCode::PadA, KeyCode::PadY, KeyCode::PadRightTrigger,
                                                        KeyCode::PadLeftTrigger};

    // This game frame's record of a player, given the last frame's. With "settings-tapToLean"
    // on, a lean side's record is held from one press of its buttons to the next: the record
    // reads as if the button had been held all that while, so characters, replays and the
    // network see a held lean either way.
    static PlayerInput Sample(int player, PlayerInput last);
    // A lean side in tap mode: held last frame, and the fingers on its buttons now and then. A
    // fresh press flips it; anything else keeps it.
    static bool TapLean(bool heldBefore, bool fingerNow, bool fingerBefore);
    // Forgets what the fingers held (a test's fresh start).
    static void Reset();

private:
    // The lean buttons' fingers at the last sample, left and right, per player.
    static inline std::array<std::array<bool, 2>, kPlayers> leanFingers_{};
};

}  // namespace hh
