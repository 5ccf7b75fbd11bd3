/*
 * Keeps the table of input records, one slot per player, that characters read each game frame.
 * BeginFrame shifts current to previous and brings in the computer players' choices, then Set
 * fills the Local and Supplied slots, partly from inside the hooks. Each slot's source decides
 * whether Set or Choose may write to it, so a call from the wrong source is dropped.
 */
#include "game/core/PlayerInput.h"

#include <array>
#include <string>

#include "platform/core/Log.h"

namespace hh {

namespace {
struct Slot {
    InputSource source = InputSource::None;
    // chosen waits here for the next BeginFrame, so a choice never alters the frame already being
    // played.
    PlayerInput current, previous, chosen;
};
std::array<Slot, PlayerInputs::kSlots> slots{};
std::function<void()> frameHook;
std::function<void()> supplyHook;
}  // namespace

void PlayerInputs::SetFrameHook(std::function<void()> hook) { frameHook = std::move(hook); }

void PlayerInputs::SetSupplyHook(std::function<void()> hook) { supplyHook = std::move(hook); }

void PlayerInputs::RunFrameHook() {
    if (supplyHook) supplyHook();
    if (frameHook) frameHook();
}

void PlayerInputs::Reset(int players, int humans) {
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        // Wipes all three records as well, so a key held at the end of one match is no press or
        // release in the next. The hooks stay set.
        s = Slot{};
        // With 3 players and 2 humans the slots become Local, Local, Computer, None; humans beyond
        // the player count get no slot.
        if (i < humans && i < players) s.source = InputSource::Local;
        else if (i < players) s.source = InputSource::Computer;
    }
}

void PlayerInputs::BeginFrame() {
    for (Slot& s : slots) {
        // Must come before current is overwritten: presses and releases are the difference between
        // the two. chosen is not cleared, so a computer player that makes no new choice keeps
        // holding its last one.
        s.previous = s.current;
        if (s.source == InputSource::Computer) s.current = s.chosen;
    }
}

InputSource PlayerInputs::Source(int slot) {
    return ValidSlot(slot) ? slots[static_cast<std::size_t>(slot)].source : InputSource::None;
}

void PlayerInputs::SetSource(int slot, InputSource source) {
    if (!ValidSlot(slot)) {
        Log::Error("No player slot " + std::to_string(slot) + " for an input source");
        return;
    }
    Slot& s = slots[static_cast<std::size_t>(slot)];
    s.source = source;
    // Whoever takes the slot over starts from empty hands, never from the last source's.
    s.chosen = {};
}

PlayerInput PlayerInputs::Current(int slot) {
    return ValidSlot(slot) ? slots[static_cast<std::size_t>(slot)].current : PlayerInput{};
}

PlayerInput PlayerInputs::Previous(int slot) {
    return ValidSlot(slot) ? slots[static_cast<std::size_t>(slot)].previous : PlayerInput{};
}

void PlayerInputs::Set(int slot, PlayerInput input) {
    if (!ValidSlot(slot)) return;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    // Computer slots are refused here, as their current record comes only from chosen in
    // BeginFrame.
    if (s.source == InputSource::Local || s.source == InputSource::Supplied) s.current = input;
}

void PlayerInputs::Choose(int slot, PlayerInput input) {
    if (!ValidSlot(slot)) return;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    // A supplied slot keeps what its computer player would choose too: an online machine whose
    // human is steered by the computer sends that choice as the human's input.
    if (s.source == InputSource::Computer || s.source == InputSource::Supplied) s.chosen = input;
}

PlayerInput PlayerInputs::Chosen(int slot) {
    return ValidSlot(slot) ? slots[static_cast<std::size_t>(slot)].chosen : PlayerInput{};
}

}  // namespace hh
