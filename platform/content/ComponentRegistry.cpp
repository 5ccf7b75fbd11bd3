/*
 * Holds the process-wide tables behind component look-up by name, method look-up by type and
 * method, and the way back from a C++ type to its name. The header's typed Register templates fill
 * the first and last together.
 */
#include "platform/content/ComponentRegistry.h"

#include <map>

namespace hh {
namespace {
// Created on first use, so registration does not depend on static initialization order. The
// transparent comparator allows look-up by string_view without building a string.
std::map<std::string, ComponentTypeInfo, std::less<>>& Types() {
    static std::map<std::string, ComponentTypeInfo, std::less<>> t;
    return t;
}
std::map<std::string, ComponentMethod, std::less<>>& Methods() {
    static std::map<std::string, ComponentMethod, std::less<>> m;
    return m;
}
std::map<std::type_index, std::string>& Names() {
    static std::map<std::type_index, std::string> n;
    return n;
}
std::string MethodKey(std::string_view type, std::string_view method) {
    std::string k(type);
    k += '.';
    k += method;
    return k;
}
}  // namespace

void ComponentRegistry::Register(ComponentTypeInfo info) {
    std::string name = info.name;
    // Registering a name again replaces the entry in place, so pointers from Find then show the
    // new data.
    Types()[name] = std::move(info);
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

void ComponentRegistry::RegisterMethod(std::string_view type, std::string_view method, ComponentMethod call) {
    Methods()[MethodKey(type, method)] = std::move(call);
}

const ComponentMethod* ComponentRegistry::FindMethod(std::string_view type, std::string_view method) {
    auto it = Methods().find(MethodKey(type, method));
    return it == Methods().end() ? nullptr : &it->second;
}

void ComponentRegistry::RegisterTypeName(std::type_index type, const std::string& name) { Names()[type] = name; }

std::string_view ComponentRegistry::NameOf(const Component& c) {
    // Uses the dynamic type, so an unregistered subclass of a registered component gives "".
    auto it = Names().find(std::type_index(typeid(c)));
    return it == Names().end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace hh
