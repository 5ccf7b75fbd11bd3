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
    // A slot's generation moves on when its object goes, so a matching one means still alive.
    static bool IsLive(ObjectId id) {
        auto& s = Slots();
        return id.index != 0 && id.index < s.size() && s[id.index].generation == id.generation;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Inline: every handle read goes through here, many times a frame.
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> slots(1);
        return slots;
    }
    static std::vector<std::uint32_t>& FreeList();
};

// A non-owning reference to an object or component. Reads as empty once the target is destroyed.
// It keeps the typed pointer it was made with next to the id: reading it only checks that the id
// is still alive, with no type lookup, since handles are read many times a frame.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Reads as empty when the id names no live T (the type is checked once, here).
    explicit Handle(ObjectId id);
    Handle(T* target);
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : id_(other.id_), target_(other.target_) {}

    T* Get() const { return target_ && ObjectRegistry::IsLive(id_) ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() {
        id_ = {};
        target_ = nullptr;
    }

private:
    template <class U>
    friend class Handle;
    ObjectId id_{};
    // Only dereferenced while id_ is alive.
    T* target_ = nullptr;
};

}  // namespace hh
