/*
 * Keeps the list of enabled render components and translates sorting layer names to ids and back.
 * Each component remembers its index in the shared list in slot_, with -1 meaning not listed, so
 * enabling and disabling need no search. Serials come from one growing counter, whether a
 * component is built fresh or copied.
 */
#include "platform/render/RenderComponent.h"

#include <array>

#include "platform/core/Log.h"

namespace hh {
namespace {

constexpr std::array<std::string_view, SortingLayer::Count> kLayerNames = {"Background", "Default", "Player",
                                                                             "Foreground", "UI"};

std::vector<RenderComponent*>& Registry() {
    static std::vector<RenderComponent*> r;
    return r;
}

std::uint64_t nextSerial = 1;

}  // namespace

int SortingLayer::Find(std::string_view name) {
    for (int i = 0; i < Count; ++i)
        if (kLayerNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

int SortingLayer::NameToID(std::string_view name) {
    int id = Find(name);
    if (id >= 0) return id;
    Log::Error("Unknown sorting layer: " + std::string(name));
    return Default;
}

std::string_view SortingLayer::IDToName(int id) {
    return kLayerNames[static_cast<std::size_t>(GetLayerValue(id))];
}

RenderComponent::RenderComponent() : serial_(nextSerial++) {}
// A copy sorts after everything made before it and registers itself when it is enabled.
RenderComponent::RenderComponent(const RenderComponent& other)
    : Component(other), sortingLayerID(other.sortingLayerID), sortingOrder(other.sortingOrder),
      bounds_(other.bounds_), serial_(nextSerial++) {}

// A component destroyed while still enabled would otherwise leave a dangling pointer in the list.
RenderComponent::~RenderComponent() { Unregister(); }

void RenderComponent::OnEngineEnable() {
    if (slot_ >= 0) return;
    auto& r = Registry();
    slot_ = static_cast<int>(r.size());
    r.push_back(this);
}

void RenderComponent::OnEngineDisable() { Unregister(); }

void RenderComponent::Unregister() {
    if (slot_ < 0) return;
    auto& r = Registry();
    // Swap-and-pop keeps removal constant time; drawing order comes from sorting, not from here.
    RenderComponent* last = r.back();
    // Removing slot 1 of 4 moves entry 3 into slot 1. If this component is itself the last, it is
    // written over itself, so slot_ may be reset to -1 only after this.
    r[static_cast<std::size_t>(slot_)] = last;
    last->slot_ = slot_;
    r.pop_back();
    slot_ = -1;
}

const std::vector<RenderComponent*>& RenderComponent::Active() { return Registry(); }

}  // namespace hh
