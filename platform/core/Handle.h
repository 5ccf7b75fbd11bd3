#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace hh {

class Object;

// Index plus generation: a destroyed object's slot gets a new generation, so every old
// handle to it reads as empty from then on.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return index == 0; }
    // Packs into pointer-sized user data (Box2D) without storing a pointer.
    constexpr std::uint64_t Pack() const { return (std::uint64_t(generation) << 32) | index; }
    static constexpr ObjectId Unpack(std::uint64_t v) {
        return {static_cast<std::uint32_t>(v & 0xffffffffu), static_cast<std::uint32_t>(v >> 32)};
    }
};

class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        auto& s = Slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<std::uint32_t>& FreeList();
};

// A non-owning reference to an object or component. Reads as empty once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(ObjectId id) : id_(id) {}
    Handle(T* target);
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : id_(other.Id()) {}

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_{};
};

}  // namespace hh
