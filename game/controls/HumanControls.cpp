#include "game/controls/HumanControls.h"

#include <string>

#include "game/controls/TouchManager.h"
#include "game/core/KeyBindings.h"
#include "game/core/Settings.h"

namespace hh {

namespace {
// Held, or pressed this frame: a tap that came and went within one frame still reads as held
// for that frame, and as let go in the next.
bool Held(KeyCode k) { return Input::GetKey(k) || Input::GetKeyDown(k); }
bool Edge(KeyCode k) { return Input::GetKeyDown(k) || Input::GetKeyUp(k); }

// The on-screen buttons of a player: "JL1", "JR1", "P1" for player 1.
std::string TouchName(const char* action, int player) { return action + std::to_string(player + 1); }

// One action of one player: its key, its controller buttons and its on-screen button.
template <std::size_t N>
bool ActionHeld(KeyCode key, int player, const std::array<KeyCode, N>& padButtons, const char* touch, bool wasHeld) {
    bool held = Held(key), edge = Edge(key), unplugged = false;
    for (KeyCode b : padButtons) {
        const KeyCode k = PadButton(player, b);
        held = held || Held(k);
        edge = edge || Edge(k);
        unplugged = unplugged || Input::HeldWhenUnplugged(k);
    }
    // The on-screen buttons are set by the pointer events of the frame before; the window's
    // queue never lets a finger come and go within one frame, so held is all they need.
    held = held || TouchManager::IsDown(TouchName(touch, player));
    // Pulling a controller out is not letting go: what it held stays held until one of the
    // action's buttons is pressed or let go again, on the controller back or another one.
    return held || (wasHeld && !edge && unplugged);
}
}  // namespace

PlayerInput HumanControls::Sample(int player, PlayerInput last) {
    PlayerInput in;
    if (player < 0 || player >= kPlayers) return in;
    const auto keys = Settings::keyBindings().PlayerKeys(player);
    const bool tap = Settings::tapToLean().value;
    auto& fingers = leanFingers_[static_cast<std::size_t>(player)];
    // In hold mode the record is what the fingers hold; in tap mode the fingers are remembered
    // here, since the record no longer says what they held.
    const bool left = ActionHeld(keys[0], player, kLeanLeftPad, "JL", tap ? fingers[0] : last.LeanLeft());
    const bool right = ActionHeld(keys[1], player, kLeanRightPad, "JR", tap ? fingers[1] : last.LeanRight());
    in.Set(PlayerInput::kLeanLeft, tap ? TapLean(last.LeanLeft(), left, fingers[0]) : left);
    in.Set(PlayerInput::kLeanRight, tap ? TapLean(last.LeanRight(), right, fingers[1]) : right);
    fingers = {left, right};
    in.Set(PlayerInput::kUseItem, ActionHeld(keys[2], player, kUseItemPad, "P", last.UseItem()));
    return in;
}

bool HumanControls::TapLean(bool heldBefore, bool fingerNow, bool fingerBefore) {
    return heldBefore != (fingerNow && !fingerBefore);
}

void HumanControls::Reset() { leanFingers_ = {}; }

}  // namespace hh
