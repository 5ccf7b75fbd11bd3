#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/ContentContext.h"
#include "platform/content/ContentFields.h"
#include "platform/core/GameObject.h"

namespace hh {

struct ComponentTypeInfo {
    std::string name;
    std::function<Component*(GameObject&)> create;
    std::function<void(Component&, const nlohmann::json& fields, ContentContext& ctx)> configure;
};

// Named operations a component offers to event lists ("PlayAgain", "StartGame").
using ComponentMethod = std::function<void(Component&, const nlohmann::json& arg)>;

// Component types that content data may name, with their data readers and named operations.
// Each module registers its own types from an explicit registration function, called once at
// start-up (static libraries drop self-registering objects nobody references).
class ComponentRegistry {
public:
    static void Register(ComponentTypeInfo info);
    static const ComponentTypeInfo* Find(std::string_view name);
    static void RegisterMethod(std::string_view type, std::string_view method, ComponentMethod call);
    static const ComponentMethod* FindMethod(std::string_view type, std::string_view method);
    // The type name a live component was registered under ("" if none).
    static std::string_view NameOf(const Component& c);

    // A type and its field table (platform/content/ContentFields.h), with an optional extra
    // reader run after the table for what one entry per key cannot say.
    template <class T>
    static void Register(std::string name, FieldTable<T> fields, ExtraReader<T> extra = {}) {
        RegisterType<T>(std::move(name), [fields = std::move(fields), extra = std::move(extra)](
                                             T& t, const nlohmann::json& f, ContentContext& ctx) {
            ReadFields(fields, t, f, ctx);
            if (extra) extra(t, f, ctx);
        });
    }
    // A type without fields: any field given for it is an error.
    template <class T>
    static void Register(std::string name) {
        Register<T>(std::move(name), FieldTable<T>{});
    }
    // A type with a reader of its own, which sees the fields whole and answers for every one of
    // them (nothing reports the keys it ignores). For readers the table form cannot describe.
    template <class T>
    static void Register(std::string name, std::function<void(T&, const nlohmann::json&, ContentContext&)> configure) {
        RegisterType<T>(std::move(name), std::move(configure));
    }
    template <class T>
    static void Method(std::string_view type, std::string_view method, std::function<void(T&, const nlohmann::json&)> f) {
        RegisterMethod(type, method, [f](Component& c, const nlohmann::json& arg) {
            if (auto* t = dynamic_cast<T*>(&c)) f(*t, arg);
        });
    }

private:
    template <class T>
    static void RegisterType(std::string name, std::function<void(T&, const nlohmann::json&, ContentContext&)> configure) {
        ComponentTypeInfo info;
        info.name = std::move(name);
        info.create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
        if (configure)
            info.configure = [configure = std::move(configure)](Component& c, const nlohmann::json& f, ContentContext& ctx) {
                configure(static_cast<T&>(c), f, ctx);
            };
        RegisterTypeName(std::type_index(typeid(T)), info.name);
        Register(std::move(info));
    }
    static void RegisterTypeName(std::type_index type, const std::string& name);
};

}  // namespace hh
