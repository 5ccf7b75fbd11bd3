#pragma once
// What a human does to a match besides steering: getting ready at the ready-up. The panels that
// hear it read the devices themselves, so a recorder needs to be told, and a replay (or a network
// peer) must be able to make it happen at the frame it happened, with no device touched.
#include <functional>
#include <optional>

namespace hh {

class MatchEvents {
public:
    // The ready-up heard player `slot` (0 or 1) get ready this game frame.
    static void Ready(int slot);
    // Hears every Ready; empty for none.
    static void SetReadyListener(std::function<void(int slot)> listener);

    // While supplied, the panels that steer a match (the ready-up, the pause keys, a controller
    // pulled out, the window losing focus) ignore the devices: the match is played from elsewhere.
    static bool Supplied();
    static void SetSupplied(bool supplied);
    // A supplied Ready, for the ready-up to take in this game frame.
    static void SupplyReady(int slot);
    static std::optional<int> TakeReady();
};

}  // namespace hh
