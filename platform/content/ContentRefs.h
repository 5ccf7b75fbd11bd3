#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentContext.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace hh::content {

// The first component of the object registered under typeName.
Component* FindRegistered(const GameObject& object, std::string_view typeName);

// One resolved entry of a reference list: the object and the component type it names ("" when
// the entry is a bare path).
using RefAssign = std::function<void(std::size_t index, GameObject* object, const std::string& component)>;

// Reads `key` as a list of references, each a path from the template root or
// {"target": path, "component": type}; returns the list's length (0 when absent or bad).
// assign runs once per entry after the tree is built.
std::size_t RefList(const nlohmann::json& fields, std::string_view key, ContentContext& ctx, RefAssign assign);

void LogMissing(const Component& owner, const std::string& field, std::size_t index, const std::string& target,
                const std::string& component);

// A list of components of type T: a bare path takes the object's first T, a named component
// type takes that one. Entries that do not resolve stay empty and are logged.
template <class T, class Owner>
void ComponentRefs(Owner& owner, std::vector<Handle<T>> Owner::*member, const nlohmann::json& fields,
                   std::string_view key, ContentContext& ctx) {
    if (!fields.is_object() || !fields.contains(key)) return;
    Handle<Owner> self(&owner);
    std::string field(key);
    std::size_t n = RefList(fields, key, ctx, [self, member, field](std::size_t i, GameObject* o, const std::string& comp) {
        Owner* own = self.Get();
        if (!own || !o) return;
        auto& list = own->*member;
        if (i >= list.size()) return;
        T* found = nullptr;
        if (comp.empty()) found = o->GetComponent<T>();
        else found = dynamic_cast<T*>(FindRegistered(*o, comp));
        if (!found) {
            LogMissing(*own, field, i, o->name, comp);
            return;
        }
        list[i] = Handle<T>(found);
    });
    (owner.*member).assign(n, Handle<T>());
}

// An event list whose operations receive the bool the event carries, unless the entry gives
// its own "arg": [{"target": path, "component": type, "method": name}, ...].
void BoolEvents(const nlohmann::json& fields, std::string_view key, ContentContext& ctx, EventList<bool>& out);

}  // namespace hh::content
