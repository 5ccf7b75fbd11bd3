#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"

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

    // Present and not null.
    virtual bool Has(const nlohmann::json& fields, std::string_view key) {
        if (!fields.is_object()) return false;
        auto it = fields.find(std::string(key));
        return it != fields.end() && !it->is_null();
    }
    // An enumeration written by name ("Map_Player") or by number; names[i] has value i. An
    // unknown name or a number out of range is an error and keeps def.
    virtual int EnumValue(const nlohmann::json& fields, std::string_view key, const std::vector<std::string_view>& names,
                          int def);
    // An array of object paths; assign gets one entry per path (nullptr where a path is missing).
    virtual void ObjectRefs(const nlohmann::json& fields, std::string_view key,
                            std::function<void(std::vector<GameObject*>)> assign);
    // An array of template names; unknown ones come back as empty templates (with an error).
    virtual std::vector<std::shared_ptr<Template>> TemplateRefs(const nlohmann::json& fields, std::string_view key);
    // The resource name under key ("" when absent or not a string, the latter with an error).
    virtual std::string AssetName(const nlohmann::json& fields, std::string_view key);

    // A resource of type T by name ("Maps/Docks", "sprites/ui/coin"); null when absent, and
    // null with an error when no resource of that type has the name.
    template <class T>
    std::shared_ptr<T> Asset(const nlohmann::json& fields, std::string_view key) {
        std::string name = AssetName(fields, key);
        return name.empty() ? nullptr : CheckedAsset<T>(key, name);
    }
    // An array of resource names; entries that do not resolve are left out (with an error).
    template <class T>
    std::vector<std::shared_ptr<T>> Assets(const nlohmann::json& fields, std::string_view key) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& name : AssetNames(fields, key))
            if (auto a = CheckedAsset<T>(key, name)) out.push_back(std::move(a));
        return out;
    }
    // A component of type T on the object at a path; nullptr (with an error) when the object
    // lacks it. Same timing as ObjectRef.
    template <class T>
    void ComponentRef(const nlohmann::json& fields, std::string_view key, std::function<void(T*)> assign) {
        std::string k(key);
        ObjectRef(fields, key, [this, k, assign = std::move(assign)](GameObject* o) {
            T* c = o ? o->GetComponent<T>() : nullptr;
            if (o && !c) Error(k, "object '" + o->name + "' lacks the component this field needs");
            assign(c);
        });
    }

protected:
    // The names of an array of resource names (errors for entries that are not strings).
    virtual std::vector<std::string> AssetNames(const nlohmann::json& fields, std::string_view key);

private:
    template <class T>
    std::shared_ptr<T> CheckedAsset(std::string_view key, const std::string& name) {
        auto a = Resources::Load<T>(name);
        if (!a)
            Error(key, Resources::Exists(name) ? "resource '" + name + "' is not of the kind this field needs"
                                               : "no resource named '" + name + "'");
        return a;
    }
};

}  // namespace hh
