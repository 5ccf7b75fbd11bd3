#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentContext.h"

namespace hh::content {

// The loader's ContentContext for one template build or one record read: typed reads that
// name the file, the object and the field in every fault line, and references and event
// lists kept until the whole tree exists (Resolve).
class BuildContext final : public ContentContext {
public:
    // A record's fields cannot refer to scene objects or call them.
    enum class Mode { Template, Record };

    BuildContext(Mode mode, std::string file, std::set<std::string>* once)
        : mode_(mode), file_(std::move(file)), once_(once) {}

    // The object and component the next reads belong to, for their lines and for "." paths.
    void At(std::string object, std::string component, GameObject* self);
    void Error(std::string_view field, std::string_view message) override;
    float Float(const nlohmann::json& fields, std::string_view key, float def) override;
    int Int(const nlohmann::json& fields, std::string_view key, int def) override;
    bool Bool(const nlohmann::json& fields, std::string_view key, bool def) override;
    std::string String(const nlohmann::json& fields, std::string_view key, std::string_view def) override;
    Vector2 Vec2(const nlohmann::json& fields, std::string_view key, Vector2 def) override;
    Vector3 Vec3(const nlohmann::json& fields, std::string_view key, Vector3 def) override;
    Color ColorValue(const nlohmann::json& fields, std::string_view key, Color def) override;
    void ObjectRef(const nlohmann::json& fields, std::string_view key, std::function<void(GameObject*)> assign) override;
    void ObjectRefs(const nlohmann::json& fields, std::string_view key,
                    std::function<void(std::vector<GameObject*>)> assign) override;
    std::shared_ptr<Template> TemplateRef(const nlohmann::json& fields, std::string_view key) override;
    std::vector<std::shared_ptr<Template>> TemplateRefs(const nlohmann::json& fields, std::string_view key) override;
    void Events(const nlohmann::json& fields, std::string_view key, Event& out) override;
    // References and event targets, once the whole tree exists.
    void Resolve(GameObject* root);

private:
    struct PendingRef {
        std::string object, component, field, path;
        GameObject* self;
        std::function<void(GameObject*)> assign;
        bool valid;
    };
    struct PendingList {
        std::string object, component, field;
        std::vector<std::optional<std::string>> paths;
        GameObject* self;
        std::function<void(std::vector<GameObject*>)> assign;
    };
    struct PendingEvent {
        std::string object, component, field, target;
        GameObject* self;
        std::string type, method;
        nlohmann::json arg;
        const ComponentMethod* call;
        Event* out;
    };

    static const nlohmann::json* Get(const nlohmann::json& fields, std::string_view key);

    Mode mode_;
    std::string file_;
    std::set<std::string>* once_;
    std::string object_, component_;
    GameObject* self_ = nullptr;
    std::vector<PendingRef> refs_;
    std::vector<PendingList> lists_;
    std::vector<PendingEvent> events_;
};

}  // namespace hh::content
