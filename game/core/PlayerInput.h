#pragma once
// What steers a character, one game frame at a time: each player's controls reach the game as one
// small record a frame, the same for a human (keys, a controller, touch buttons, a script), a
// computer player, and later a replay or a network peer. Characters read nothing else.
#include <cstdint>
#include <functional>
#include <optional>

namespace hh {

// One player's controls in one game frame: what is held. Presses and releases are this frame's
// record against the last one. One byte, written as is into replays and network packets:
//   bit 0  lean left held (launch on release)
//   bit 1  lean right held (launch on release)
//   bit 2  use item held
//   bits 3-7  reserved, always 0
struct PlayerInput {
    static constexpr std::uint8_t kLeanLeft = 1u << 0;
    static constexpr std::uint8_t kLeanRight = 1u << 1;
    static constexpr std::uint8_t kUseItem = 1u << 2;
    static constexpr std::uint8_t kAllBits = kLeanLeft | kLeanRight | kUseItem;

    std::uint8_t bits = 0;

    constexpr bool Held(std::uint8_t bit) const { return (bits & bit) != 0; }
    constexpr bool LeanLeft() const { return Held(kLeanLeft); }
    constexpr bool LeanRight() const { return Held(kLeanRight); }
    // Side 0 leans left, side 1 right, as the character counts them.
    constexpr bool Lean(int side) const { return Held(side == 0 ? kLeanLeft : kLeanRight); }
    constexpr bool UseItem() const { return Held(kUseItem); }
    constexpr void Set(std::uint8_t bit, bool held) { bits = held ? bits | bit : bits & ~bit; }

    constexpr bool Pressed(std::uint8_t bit, PlayerInput before) const { return Held(bit) && !before.Held(bit); }
    constexpr bool Released(std::uint8_t bit, PlayerInput before) const { return !Held(bit) && before.Held(bit); }

    constexpr std::uint8_t ToByte() const { return bits; }
    // A byte from a file or a packet; none when a reserved bit is set (not a record this
    // version of the game wrote).
    static constexpr std::optional<PlayerInput> FromByte(std::uint8_t b) {
        if ((b & ~kAllBits) != 0) return std::nullopt;
        return PlayerInput{b};
    }

    constexpr bool operator==(const PlayerInput&) const = default;
};

// Who writes a player slot's record.
enum class InputSource : std::uint8_t {
    None,      // nobody plays in the slot
    Local,     // a human at this machine: sampled from the devices each game frame
    Computer,  // the slot's computer player, a frame ahead, as a human's fingers are
    Supplied,  // given from outside for each game frame (a replay, a network peer)
};

// The match's table of this game frame's records, one per player slot. At the start of every
// game frame (before any part of the frame runs) the last frame's records become the previous
// ones, the computer players' choices for this frame come in, the local humans are sampled, and
// the frame hook runs (supplied slots are filled there); then the characters act on them. A
// replay or a peer writes a slot by marking it Supplied and setting it in the hook each frame.
class PlayerInputs {
public:
    static constexpr int kSlots = 4;

    // A new match: every slot empty, the first `humans` Local, the rest up to `players` Computer.
    static void Reset(int players, int humans);
    // The next game frame begins: previous <- current, and current <- what the computer players
    // chose for it (other slots keep their record until their source writes a new one).
    static void BeginFrame();

    static InputSource Source(int slot);
    static void SetSource(int slot, InputSource source);

    // This game frame's record of a slot, and the last game frame's; empty for a slot out of range.
    static PlayerInput Current(int slot);
    static PlayerInput Previous(int slot);
    // Writes this frame's record of a Local or Supplied slot (the sampler, a replay, a peer).
    static void Set(int slot, PlayerInput input);
    // A computer player's choice for the next game frame; it steers a Computer slot, is kept
    // (Chosen) but not used for a Supplied one, and is ignored otherwise.
    static void Choose(int slot, PlayerInput input);
    // What the slot's computer player has chosen so far for the next frame.
    static PlayerInput Chosen(int slot);

    // Runs once a game frame when the frame's records are in (the computer players' choices and
    // the sampled humans), before any character acts on them: a replay or a network peer writes
    // its Supplied slots here, and a recorder reads every slot. Empty for none.
    static void SetFrameHook(std::function<void()> hook);
    // Runs just before the frame hook, for whoever supplies slots live (an online match), so the
    // frame hook (a recorder) reads what they supplied. Empty for none.
    static void SetSupplyHook(std::function<void()> hook);
    // The controls stage calls both at that point: the supply hook, then the frame hook.
    static void RunFrameHook();

    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }
};

}  // namespace hh
