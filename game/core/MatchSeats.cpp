/*
 * Answers who steers each slot and which slots this screen follows. Characters and views each have
 * a flag saying whether an explicit list replaces the default drawn from Settings, so a list set
 * empty still counts as set. SeatLocally clears the flags, the lists and the hand-overs together.
 */
#include "game/core/MatchSeats.h"

#include <algorithm>

#include "game/core/Settings.h"

namespace hh {

namespace {
// Clamped to 0..4, so a stored count out of range cannot seat more humans than there are slots.
int Humans() { return std::clamp(Settings::realPlayers().value, 0, MatchSeats::kSlots); }
bool InRange(int slot) { return slot >= 0 && slot < MatchSeats::kSlots; }
}  // namespace

void MatchSeats::SeatLocally() {
    online_ = false;
    charactersSet_ = false;
    characters_.clear();
    viewsSet_ = false;
    views_.clear();
    handedOver_ = {};
}

void MatchSeats::SetHumanCharacters(const std::vector<int>& characters) {
    charactersSet_ = true;
    characters_.assign(characters.begin(), characters.begin() + std::min<std::ptrdiff_t>(characters.size(), kSlots));
}

void MatchSeats::SetViews(const std::vector<int>& slots) {
    viewsSet_ = true;
    views_.clear();
    // Slots out of range are dropped before the limit of two counts: 7, 2, 3 leaves 2 and 3.
    for (int s : slots)
        if (InRange(s) && static_cast<int>(views_.size()) < kMaxViews) views_.push_back(s);
}

int MatchSeats::HumanCharacter(int slot) {
    // A slot beyond the list gets character 0, not the stored choice.
    if (charactersSet_)
        return slot >= 0 && static_cast<std::size_t>(slot) < characters_.size() ? characters_[static_cast<std::size_t>(slot)] : 0;
    const auto& stored = Settings::playerCharacters();
    return slot >= 0 && static_cast<std::size_t>(slot) < stored.size() ? stored[static_cast<std::size_t>(slot)].value : 0;
}

// With two humans, slots 2 and 3 are the computer's from the start; slot 1 joins them once handed
// over.
bool MatchSeats::ComputerSlot(int slot) { return slot >= Humans() || HandedOver(slot); }

void MatchSeats::HandOver(int slot) {
    if (InRange(slot)) handedOver_[static_cast<std::size_t>(slot)] = true;
}

bool MatchSeats::HandedOver(int slot) { return InRange(slot) && handedOver_[static_cast<std::size_t>(slot)]; }

int MatchSeats::Views() {
    if (viewsSet_) return static_cast<int>(views_.size());
    return std::min(Humans(), kMaxViews);
}

// With views set to slots 2 and 3, view 0 follows slot 2 and ViewOf(3) is 1. Without a set list,
// the view number is the slot.
int MatchSeats::ViewedSlot(int view) {
    if (view < 0 || view >= Views()) return -1;
    return viewsSet_ ? views_[static_cast<std::size_t>(view)] : view;
}

int MatchSeats::ViewOf(int slot) {
    for (int v = 0; v < Views(); ++v)
        if (ViewedSlot(v) == slot) return v;
    return -1;
}

}  // namespace hh
