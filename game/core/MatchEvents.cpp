/*
 * Carries ready-ups both ways: Ready reports one to the single listener at once, while SupplyReady
 * queues one for TakeReady to hand out, oldest first.
 */
#include "game/core/MatchEvents.h"

#include <deque>

namespace hh {

namespace {
std::function<void(int)> readyListener;
bool supplied = false;
std::deque<int> readies;
}  // namespace

void MatchEvents::Ready(int slot) {
    if (readyListener) readyListener(slot);
}

void MatchEvents::SetReadyListener(std::function<void(int)> listener) { readyListener = std::move(listener); }

bool MatchEvents::Supplied() { return supplied; }

void MatchEvents::SetSupplied(bool on) {
    supplied = on;
    // Cleared on switching either way, so a ready left in the queue cannot leak into the next
    // match.
    readies.clear();
}

void MatchEvents::SupplyReady(int slot) { readies.push_back(slot); }

std::optional<int> MatchEvents::TakeReady() {
    if (readies.empty()) return std::nullopt;
    const int slot = readies.front();
    readies.pop_front();
    return slot;
}

}  // namespace hh
