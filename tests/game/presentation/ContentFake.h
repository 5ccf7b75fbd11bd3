/*
 * Lets a test set up components from JSON written inline and then look at what went wrong. Add()
 * finds the registered type, creates the component and passes the JSON to its configure function,
 * which calls back into the typed readers here. A missing key normally gives the default in
 * silence, while a bad value records an error. Object references wait in a queue until Resolve(),
 * so call that once the objects they name exist.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"

namespace hh::test {

// A content reader that configures components straight from JSON, resolves object references
// against one root once Resolve() is called, and collects the errors it is told about.
class ContentFake : public ContentContext {
public:
    // The root is borrowed, not owned, and must still be alive when Resolve() runs.
    explicit ContentFake(GameObject* root) : root_(root) {}

    std::vector<std::string> errors;
    // Fill this before Add(): templates are looked up at once, not queued like object references.
    std::map<std::string, std::shared_ptr<Template>> templates;

    // Adds the registered component `type` to `object` and reads `fields` into it.
    Component* Add(GameObject* object, const std::string& type, const nlohmann::json& fields) {
        const ComponentTypeInfo* info = ComponentRegistry::Find(type);
        if (!info) {
            errors.push_back("unknown type " + type);
            return nullptr;
        }
        Component* c = info->create(*object);
        // A type without a configure function keeps its default values, and its fields are not
        // read.
        if (info->configure) info->configure(*c, fields, *this);
        return c;
    }
    void Resolve() {
        for (auto& [path, assign] : refs_) {
            Transform* t = path.empty() ? &root_->GetTransform() : root_->GetTransform().Find(path);
            if (!t) errors.push_back("no object at " + path);
            // An empty path means the root itself. A path that is not found still calls assign,
            // with null, after recording the error. An assign callback must not queue another
            // reference, as growing refs_ would break this loop.
            assign(t ? t->GetGameObject() : nullptr);
        }
        refs_.clear();
    }

    void Error(std::string_view field, std::string_view message) override {
        errors.push_back(std::string(field) + ": " + std::string(message));
    }
    float Float(const nlohmann::json& f, std::string_view key, float def) override {
        return Get<float>(f, key, def, &nlohmann::json::is_number);
    }
    // Stricter than Float(), which accepts 3 as well as 3.5: a value written as 2.0 is stored as
    // floating point and is rejected here.
    int Int(const nlohmann::json& f, std::string_view key, int def) override {
        return Get<int>(f, key, def, &nlohmann::json::is_number_integer);
    }
    bool Bool(const nlohmann::json& f, std::string_view key, bool def) override {
        return Get<bool>(f, key, def, &nlohmann::json::is_boolean);
    }
    std::string String(const nlohmann::json& f, std::string_view key, std::string_view def) override {
        return Get<std::string>(f, key, std::string(def), &nlohmann::json::is_string);
    }
    Vector2 Vec2(const nlohmann::json& f, std::string_view key, Vector2 def) override {
        auto it = f.find(key);
        if (it == f.end()) return def;
        if (!it->is_array() || it->size() != 2) {
            Error(key, "must be [x, y]");
            return def;
        }
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    // Ignores the JSON, so a field of this kind keeps its default and records no error.
    Vector3 Vec3(const nlohmann::json&, std::string_view, Vector3 def) override { return def; }
    Color ColorValue(const nlohmann::json& f, std::string_view key, Color def) override {
        auto it = f.find(key);
        if (it == f.end()) return def;
        if (!it->is_array() || it->size() != 4) {
            Error(key, "must be [r, g, b, a]");
            return def;
        }
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    void ObjectRef(const nlohmann::json& f, std::string_view key, std::function<void(GameObject*)> assign) override {
        auto it = f.find(key);
        // Without the key, assign is never called and the component's field stays as it was.
        if (it == f.end()) return;
        if (!it->is_string()) {
            Error(key, "must be an object path");
            return;
        }
        refs_.emplace_back(it->get<std::string>(), std::move(assign));
    }
    std::shared_ptr<Template> TemplateRef(const nlohmann::json& f, std::string_view key) override {
        auto it = f.find(key);
        if (it != f.end() && it->is_string()) {
            auto t = templates.find(it->get<std::string>());
            if (t != templates.end()) return t->second;
        }
        // A missing key is an error here too, unlike in the other readers. The caller gets an
        // empty template, never null.
        Error(key, "no such template");
        return std::make_shared<Template>();
    }
    void Events(const nlohmann::json&, std::string_view, Event&) override {}

private:
    // The json predicate is passed as a member pointer, so Float(), Int(), Bool() and String()
    // share one rule for missing and mistyped values.
    template <class T>
    T Get(const nlohmann::json& f, std::string_view key, T def, bool (nlohmann::json::*ok)() const noexcept) {
        auto it = f.find(key);
        if (it == f.end()) return def;
        if (!((*it).*ok)()) {
            Error(key, "has the wrong type");
            return def;
        }
        return it->get<T>();
    }

    GameObject* root_;
    std::vector<std::pair<std::string, std::function<void(GameObject*)>>> refs_;
};

}  // namespace hh::test
