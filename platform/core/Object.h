#pragma once
#include <type_traits>

#include "platform/core/Handle.h"

namespace hh {

// Base of everything a handle can point at: scene objects and components.
class Object {
public:
    Object() : id_(ObjectRegistry::Register(this)) {}
    virtual ~Object() { ObjectRegistry::Unregister(id_); }
    // A copy is a new object: it gets an identity of its own, so no handle to the original
    // ever reads the copy.
    Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // True between a deferred Destroy and the end of the frame that carries it out.
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Engine;
    friend class GameObject;
    bool destroying_ = false;

private:
    ObjectId id_;
};

template <class T>
Handle<T>::Handle(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}), target_(target) {}

template <class T>
Handle<T>::Handle(ObjectId id) : id_(id) {
    Object* o = ObjectRegistry::Resolve(id);
    if constexpr (std::is_same_v<T, Object>) {
        target_ = o;
    } else {
        target_ = dynamic_cast<T*>(o);
    }
}

}  // namespace hh
