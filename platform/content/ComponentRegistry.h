#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace hh {

struct Template;

// What a component's data reader gets: typed field reads that name the file, the object and
// the field in every error, references to other objects of the same template (resolved once
// the whole tree exists), resources by name, and event lists.
class ContentContext {
public:
    virtual ~ContentContext() = default;
    // "<file>: object '<path>': field '<field>': <message>", at error level.
    virtual void Error(std::string_view field, std::string_view message) = 0;

    virtual float Float(const nlohmann::json& fields, std::string_view key, float def) = 0;
    virtual int Int(const nlohmann::json& fields, std::string_view key, int def) = 0;
    virtual bool Bool(const nlohmann::json& fields, std::string_view key, bool def) = 0;
    virtual std::string String(const nlohmann::json& fields, std::string_view key, std::string_view def) = 0;
    virtual Vector2 Vec2(const nlohmann::json& fields, std::string_view key, Vector2 def) = 0;
    virtual Vector3 Vec3(const nlohmann::json& fields, std::string_view key, Vector3 def) = 0;
    // "#rrggbb", "#rrggbbaa" or [r, g, b, a] with 0..1 floats.
    virtual Color ColorValue(const nlohmann::json& fields, std::string_view key, Color def) = 0;
    // Reference to another object of this template, by path from the template root ("" = root,
    // "PlayerGraphics/CarryHolder"); assign runs after the tree is built, with nullptr (and an
    // error) when the path does not exist. Absent key: assign is not called.
    virtual void ObjectRef(const nlohmann::json& fields, std::string_view key,
                           std::function<void(GameObject*)> assign) = 0;
    // A named template from the content registry ("Players/Robber"), or an empty one with an error.
    virtual std::shared_ptr<Template> TemplateRef(const nlohmann::json& fields, std::string_view key) = 0;
    // An event list: [{"target": path, "component": type, "method": name, "arg": value}, ...].
    virtual void Events(const nlohmann::json& fields, std::string_view key, Event& out) = 0;
};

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

    template <class T>
    static void Register(std::string name,
                         std::function<void(T&, const nlohmann::json&, ContentContext&)> configure = {}) {
        ComponentTypeInfo info;
        info.name = std::move(name);
        info.create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
        if (configure)
            info.configure = [configure](Component& c, const nlohmann::json& f, ContentContext& ctx) {
                configure(static_cast<T&>(c), f, ctx);
            };
        RegisterTypeName(std::type_index(typeid(T)), info.name);
        Register(std::move(info));
    }
    template <class T>
    static void Method(std::string_view type, std::string_view method, std::function<void(T&, const nlohmann::json&)> f) {
        RegisterMethod(type, method, [f](Component& c, const nlohmann::json& arg) {
            if (auto* t = dynamic_cast<T*>(&c)) f(*t, arg);
        });
    }

private:
    static void RegisterTypeName(std::type_index type, const std::string& name);
};

}  // namespace hh
