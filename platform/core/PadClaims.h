#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// The players a game controller can be claimed by; PadButton(slot, button) reads the one
// claimed by that player.
constexpr int kPadSlots = 2;

// Which controller plays for which player. A controller is a device: an id for as long as it
// is plugged in (SDL gives a new one each time) and a GUID naming its kind. Nobody owns a
// controller until it presses a button, so a pad lying on the couch never takes a player.
//
// - A press on a controller without a slot claims the lowest slot with no connected
//   controller, a slot waiting for its unplugged controller included: a player whose
//   controller died picks up another one and plays on.
// - An unplugged controller keeps its slot; a controller of the same GUID plugged in while the
//   slot still waits takes it back at once, without a press, so the game can go on.
// - A slot the game keeps for a player on the keyboard is passed by, too (KeepForKeys).
// - With every slot held by a connected controller, more controllers play for nobody (the
//   menus still read them as "any controller").
// Claims last as long as the table: the whole run, across scenes.
class PadClaims {
public:
    explicit PadClaims(int slots = kPadSlots);

    // A controller was plugged in. Returns the slot it took back by its GUID, or -1. An empty
    // or all-zero GUID (SDL's "unknown") never takes a slot back.
    int Connect(int device, std::string_view guid);
    // A controller was pulled out. Returns the slot now waiting for it, or -1.
    int Disconnect(int device);
    // A button of a connected controller went down. Returns the slot it plays for, claiming
    // one first when it had none; -1 when it plays for nobody or is not connected.
    int Press(int device);

    // While kept, a slot whose player is on the keyboard (or touch) is passed by when a press
    // claims one, so the second human's controller does not land on the first human.
    void KeepForKeys(int slot, bool keep);

    int SlotOf(int device) const;
    bool IsConnected(int device) const;
    // Some controller claimed the slot (connected or waiting for its return).
    bool Claimed(int slot) const;
    // A connected controller plays for the slot.
    bool SlotConnected(int slot) const;
    int Slots() const { return static_cast<int>(slots_.size()); }
    int ConnectedCount() const { return static_cast<int>(devices_.size()); }
    void Clear();

private:
    struct Slot {
        bool claimed = false;
        // The connected controller playing for it, or -1 while it waits.
        int device = -1;
        std::string guid;
        bool keptForKeys = false;
    };
    struct Device {
        int id = 0;
        std::string guid;
        int slot = -1;
    };
    Device* Find(int device);
    const Device* Find(int device) const;

    std::vector<Slot> slots_;
    std::vector<Device> devices_;
};

}  // namespace hh
