/*
 * Lets a test run a component's data reader without the real content loader. Configure looks the
 * type up in the ComponentRegistry, creates it on the object and passes its reader the JSON fields
 * along with this context. The reader fetches its values back through the overrides here and
 * reports bad ones through Error, so a test checks the component's fields and then the errors
 * list. Only scalars and strings are really read; vectors, colours, references and events ignore
 * the JSON.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"

namespace hh::test {

// Plain field reads for exercising component data readers; errors are collected, not logged.
class TestContentContext : public ContentContext {
public:
    std::vector<std::string> errors;

    void Error(std::string_view field, std::string_view message) override {
        errors.push_back(std::string(field) + ": " + std::string(message));
    }
    float Float(const nlohmann::json& f, std::string_view key, float def) override {
        auto it = f.find(key);
        return it != f.end() && it->is_number() ? it->get<float>() : def;
    }
    // Stricter than Float: a JSON 3.0 is not an integer and gives the default, while Float takes
    // both 3 and 3.0.
    int Int(const nlohmann::json& f, std::string_view key, int def) override {
        auto it = f.find(key);
        return it != f.end() && it->is_number_integer() ? it->get<int>() : def;
    }
    bool Bool(const nlohmann::json& f, std::string_view key, bool def) override {
        auto it = f.find(key);
        return it != f.end() && it->is_boolean() ? it->get<bool>() : def;
    }
    std::string String(const nlohmann::json& f, std::string_view key, std::string_view def) override {
        auto it = f.find(key);
        return it != f.end() && it->is_string() ? it->get<std::string>() : std::string(def);
    }
    Vector2 Vec2(const nlohmann::json&, std::string_view, Vector2 def) override { return def; }
    Vector3 Vec3(const nlohmann::json&, std::string_view, Vector3 def) override { return def; }
    Color ColorValue(const nlohmann::json&, std::string_view, Color def) override { return def; }
    // The callback is not called, so a field that a reader sets from it stays as it was created.
    void ObjectRef(const nlohmann::json&, std::string_view, std::function<void(GameObject*)>) override {}
    std::shared_ptr<Template> TemplateRef(const nlohmann::json&, std::string_view) override { return nullptr; }
    void Events(const nlohmann::json&, std::string_view, Event&) override {}

    // Adds the named component type to the object and runs its data reader.
    Component* Configure(GameObject& o, const char* type, const nlohmann::json& fields) {
        const ComponentTypeInfo* info = ComponentRegistry::Find(type);
        // The type has to be registered before this call, or the result is null and nothing is
        // added to the object.
        if (!info) return nullptr;
        Component* c = info->create(o);
        // A type registered without a reader is still created and returned, with its fields
        // untouched.
        if (info->configure) info->configure(*c, fields, *this);
        return c;
    }
};

}  // namespace hh::test
