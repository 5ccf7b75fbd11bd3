/*
 * Stores the inputs of each human slot as a list without gaps from frame 0, so a list's length is
 * also the first frame not yet known. Reset has to come first, since it sets the slot kinds and
 * hand-over frames that the other methods judge by. Set then extends the lists, HandOver shortens
 * and closes one, and the queries weigh list length and hand-over frame together.
 */
#include "game/net/InputTimeline.h"

#include <algorithm>

namespace hh {

void InputTimeline::Reset(const std::array<SlotAssignment, kNetSlots>& slots, int inputDelay) {
    for (std::size_t s = 0; s < slots.size(); ++s) {
        kind[s] = slots[s].kind;
        inputs[s].clear();
        // With a delay of 3, frames 0 to 2 are filled here and the first input Set can add is for
        // frame 3.
        if (kind[s] == SlotKind::Human) inputs[s].assign(static_cast<std::size_t>(std::max(0, inputDelay)), PlayerInput{});
        handOver[s] = kNetMaxFrame;
    }
}

InputTimeline::Put InputTimeline::Set(int slot, std::uint32_t frame, PlayerInput input) {
    auto s = static_cast<std::size_t>(slot);
    if (slot < 0 || slot >= kNetSlots || kind[s] != SlotKind::Human || frame >= handOver[s]) return Put::Closed;
    std::vector<PlayerInput>& v = inputs[s];
    // Resent frames end here; a stored input is never overwritten.
    if (frame < v.size()) return v[frame] == input ? Put::Known : Put::Conflict;
    if (frame > v.size()) return Put::Gap;
    v.push_back(input);
    return Put::Added;
}

std::uint32_t InputTimeline::Known(int slot) const {
    auto s = static_cast<std::size_t>(slot);
    if (kind[s] != SlotKind::Human) return kNetMaxFrame;
    return static_cast<std::uint32_t>(inputs[s].size());
}

bool InputTimeline::Has(int slot, std::uint32_t frame) const {
    auto s = static_cast<std::size_t>(slot);
    return kind[s] != SlotKind::Human || frame >= handOver[s] || frame < inputs[s].size();
}

bool InputTimeline::Complete(std::uint32_t frame) const {
    for (int s = 0; s < kNetSlots; ++s)
        if (!Has(s, frame)) return false;
    return true;
}

std::uint32_t InputTimeline::CompleteUpTo() const {
    // With 120 and 90 frames known the result is 90, or 120 if the second slot was handed over at
    // 90.
    std::uint32_t upTo = kNetMaxFrame;
    // A handed-over slot is complete from its hand-over frame on once everything before is known.
    for (std::size_t s = 0; s < kind.size(); ++s)
        if (kind[s] == SlotKind::Human && inputs[s].size() < handOver[s])
            upTo = std::min(upTo, static_cast<std::uint32_t>(inputs[s].size()));
    return upTo;
}

std::vector<int> InputTimeline::Missing(std::uint32_t frame) const {
    std::vector<int> missing;
    for (int s = 0; s < kNetSlots; ++s)
        if (!Has(s, frame)) missing.push_back(s);
    return missing;
}

PlayerInput InputTimeline::At(int slot, std::uint32_t frame) const {
    auto s = static_cast<std::size_t>(slot);
    // An unknown frame also reads as an empty input, so ask Has or Complete before relying on the
    // value.
    if (kind[s] != SlotKind::Human || frame >= handOver[s] || frame >= inputs[s].size()) return {};
    return inputs[s][frame];
}

NetFrame InputTimeline::Frame(std::uint32_t frame) const {
    NetFrame f;
    f.frame = frame;
    for (int s = 0; s < kNetSlots; ++s) {
        auto i = static_cast<std::size_t>(s);
        f.inputs[i] = At(s, frame);
        f.steer[i] = kind[i] == SlotKind::Human && frame >= handOver[i] ? SlotKind::Computer : kind[i];
    }
    return f;
}

void InputTimeline::HandOver(int slot, std::uint32_t frame) {
    auto s = static_cast<std::size_t>(slot);
    if (kind[s] != SlotKind::Human) return;
    // The hand-over frame can only move down: 100 after 90 stays 90.
    handOver[s] = std::min(handOver[s], frame);
    if (inputs[s].size() > handOver[s]) inputs[s].resize(handOver[s]);
}

}  // namespace hh
