#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/net/NetMessages.h"

namespace hh {

// Every player's input of one game frame, and who steers each slot in it.
struct NetFrame {
    std::uint32_t frame = 0;
    std::array<PlayerInput, kNetSlots> inputs{};
    std::array<SlotKind, kNetSlots> steer{};
    bool operator==(const NetFrame&) const = default;
};

// The inputs of a match as one machine knows them: per human slot, every frame from 0 up to the
// first one not yet known. The first inputDelay frames of every human are empty inputs, the
// same everywhere, since nobody could have pressed anything for them. Computer and empty slots
// need no input; a human slot handed over to the computer needs none from that frame on.
class InputTimeline {
public:
    void Reset(const std::array<SlotAssignment, kNetSlots>& slots, int inputDelay);

    enum class Put {
        Added,     // the next frame of the slot
        Known,     // already known, with the same input
        Conflict,  // already known with another input: the sender contradicts itself
        Gap,       // beyond the next frame, kept for later by nobody: the sender resends it
        Closed,    // not a human's frame (computer, empty, or handed over by then)
    };
    Put Set(int slot, std::uint32_t frame, PlayerInput input);

    // Frames of a human slot known from 0 on; no human slot reads as "all of them".
    std::uint32_t Known(int slot) const;
    bool Has(int slot, std::uint32_t frame) const;
    bool Complete(std::uint32_t frame) const;
    // The first frame some slot's input is missing for.
    std::uint32_t CompleteUpTo() const;
    // Slots whose input for the frame is missing.
    std::vector<int> Missing(std::uint32_t frame) const;
    PlayerInput At(int slot, std::uint32_t frame) const;
    NetFrame Frame(std::uint32_t frame) const;

    // The slot is the computer's from this frame on; inputs known beyond it are dropped.
    void HandOver(int slot, std::uint32_t frame);
    // kNetMaxFrame when the slot was never handed over.
    std::uint32_t HandOverFrame(int slot) const { return handOver[static_cast<std::size_t>(slot)]; }
    SlotKind Kind(int slot) const { return kind[static_cast<std::size_t>(slot)]; }

private:
    std::array<SlotKind, kNetSlots> kind{};
    std::array<std::vector<PlayerInput>, kNetSlots> inputs;
    std::array<std::uint32_t, kNetSlots> handOver{};
};

}  // namespace hh
