/*
 * Hands out object slots, reusing freed ones under a new generation so that old ids stop matching.
 */
#include "platform/core/Handle.h"

namespace hh {

std::vector<std::uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<std::uint32_t> freeList;
    return freeList;
}

ObjectId ObjectRegistry::Register(Object* object) {
    auto& s = Slots();
    auto& f = FreeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& s = Slots();
    // A second Unregister with the same id stops here; otherwise the index would be free twice and
    // two objects would share it.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    // Generation 0 is never handed out, so a wrapped counter cannot match a null handle.
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    FreeList().push_back(id.index);
}

// Slot 0 stands for the null id and is not counted.
std::size_t ObjectRegistry::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

}  // namespace hh
