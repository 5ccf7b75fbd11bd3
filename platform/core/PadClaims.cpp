/*
 * Keeps two tables that mirror each other: a slot stores the id of its connected device, and a
 * device stores its slot index, with -1 for none on either side. Connect, Press and Disconnect
 * must update both together. Lookups scan linearly.
 */
#include "platform/core/PadClaims.h"

#include <algorithm>

namespace hh {

namespace {
// SDL reports a controller it cannot identify with a GUID of zeros; two such controllers
// are not the same one.
bool KnownGuid(std::string_view guid) {
    return !guid.empty() && guid.find_first_not_of('0') != std::string_view::npos;
}
}  // namespace

// A negative count becomes zero slots instead of wrapping to a huge size.
PadClaims::PadClaims(int slots) : slots_(static_cast<std::size_t>(std::max(slots, 0))) {}

PadClaims::Device* PadClaims::Find(int device) {
    for (Device& d : devices_)
        if (d.id == device) return &d;
    return nullptr;
}

const PadClaims::Device* PadClaims::Find(int device) const {
    for (const Device& d : devices_)
        if (d.id == device) return &d;
    return nullptr;
}

int PadClaims::Connect(int device, std::string_view guid) {
    // Reporting the same device twice adds no second entry and leaves its stored GUID alone.
    if (const Device* d = Find(device)) return d->slot;
    Device d{device, std::string(guid), -1};
    if (KnownGuid(guid))
        for (std::size_t s = 0; s < slots_.size(); ++s) {
            Slot& slot = slots_[s];
            // The lowest slot that is claimed, waiting and of the same GUID wins. The slot being
            // kept for keys does not prevent this return.
            if (slot.claimed && slot.device < 0 && slot.guid == guid) {
                slot.device = device;
                d.slot = static_cast<int>(s);
                break;
            }
        }
    devices_.push_back(std::move(d));
    return devices_.back().slot;
}

int PadClaims::Disconnect(int device) {
    auto it = std::find_if(devices_.begin(), devices_.end(), [device](const Device& d) { return d.id == device; });
    if (it == devices_.end()) return -1;
    const int slot = it->slot;
    // Only the device is cleared; claimed and guid stay, and Connect needs them to recognise the
    // returning controller.
    if (slot >= 0) slots_[static_cast<std::size_t>(slot)].device = -1;
    devices_.erase(it);
    return slot;
}

int PadClaims::Press(int device) {
    Device* d = Find(device);
    if (!d) return -1;
    if (d->slot >= 0) return d->slot;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        Slot& slot = slots_[s];
        // A slot waiting for its controller passes this test and can be taken over. With slot 0
        // waiting and slot 1 connected, a new pad's press takes slot 0.
        if (slot.device >= 0 || slot.keptForKeys) continue;
        slot.claimed = true;
        slot.device = device;
        // Replaces the previous GUID, so from now on the slot waits for this kind of controller
        // after an unplug.
        slot.guid = d->guid;
        d->slot = static_cast<int>(s);
        break;
    }
    return d->slot;
}

// Affects later presses only: a controller already holding the slot stays. Slots out of range are
// ignored.
void PadClaims::KeepForKeys(int slot, bool keep) {
    if (slot >= 0 && slot < Slots()) slots_[static_cast<std::size_t>(slot)].keptForKeys = keep;
}

int PadClaims::SlotOf(int device) const {
    const Device* d = Find(device);
    return d ? d->slot : -1;
}

bool PadClaims::IsConnected(int device) const { return Find(device) != nullptr; }

bool PadClaims::Claimed(int slot) const {
    return slot >= 0 && slot < Slots() && slots_[static_cast<std::size_t>(slot)].claimed;
}

bool PadClaims::SlotConnected(int slot) const {
    return slot >= 0 && slot < Slots() && slots_[static_cast<std::size_t>(slot)].device >= 0;
}

void PadClaims::Clear() {
    // Also drops the keyboard reservations but keeps the number of slots. Devices are forgotten as
    // well, so Press returns -1 until Connect is called for them again.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    devices_.clear();
}

}  // namespace hh
