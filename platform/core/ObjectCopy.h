#pragma once
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

// What a copy of a live object made of what: every object and component of the original tree
// against its copy. Components use it to point their references into the copy.
class CopyMap {
public:
    void Add(const Object& original, Object& copy) { copies_[original.Id().Pack()] = &copy; }
    // The copy of the object a handle names, or null when it lies outside the copied tree.
    Object* Find(ObjectId original) const {
        auto it = copies_.find(original.Pack());
        return it == copies_.end() ? nullptr : it->second;
    }
    // A reference into the copied tree comes back pointing at the copy; any other (outside the
    // tree, or already empty) comes back unchanged.
    template <class T>
    Handle<T> Remap(const Handle<T>& h) const {
        if (h.Id().IsNull()) return h;
        Object* copy = Find(h.Id());
        return copy ? Handle<T>(copy->Id()) : h;
    }
    std::size_t Size() const { return copies_.size(); }

private:
    std::unordered_map<std::uint64_t, Object*> copies_;
};

// Copies a live object with its children: names, tags, layers, local poses, which objects are
// active, and every component whose type can be copied (Component::CopyTo), with references
// inside the tree remapped to the copy. The copy is built inactive and activated once complete,
// like a template, so its Awake and OnEnable see a finished object; its components start afresh.
// Types that cannot be copied are left out with one log line per type. Event lists keep calling
// whatever the original's called. The root goes under parent at the given world pose.
// A copy of an object being destroyed, or under a parent inside the original's own tree or
// being destroyed, is refused with one error line: the result is then null and nothing is made.
GameObject* CopyObject(GameObject& original, Vector3 position, float angle, Transform* parent);
// At the original's pose, under the original's parent.
GameObject* CopyObject(GameObject& original);

}  // namespace hh
