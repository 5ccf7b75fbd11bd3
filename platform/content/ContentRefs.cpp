/*
 * Turns JSON lists of object references into component look-ups and event listeners. The shape of
 * an entry is checked while the fields are read, and faults go to the ContentContext; finding the
 * object is left to a callback handed to ctx.ObjectRef. RefList passes the resolved object on to
 * its caller's RefAssign, while BoolEvents stores it in a binding shared with the listener it
 * adds. Components are matched by registered type name through FindRegistered.
 */
#include "platform/content/ContentRefs.h"

#include "platform/content/ComponentRegistry.h"

#include "platform/core/Log.h"

namespace hh::content {

// Components already being destroyed are passed over, so a live one of the same type further on is
// found instead. Callers must handle null, which means no live match.
Component* FindRegistered(const GameObject& object, std::string_view typeName) {
    for (auto& c : object.Components())
        if (!c->IsDestroying() && ComponentRegistry::NameOf(*c) == typeName) return c.get();
    return nullptr;
}

void LogMissing(const Component& owner, const std::string& field, std::size_t index, const std::string& target,
                const std::string& component) {
    Log::Error("object '" + owner.GetName() + "': field '" + field + "[" + std::to_string(index) + "]': no " +
               (component.empty() ? std::string("suitable component") : "'" + component + "'") + " on '" + target +
               "'");
}

std::size_t RefList(const nlohmann::json& fields, std::string_view key, ContentContext& ctx, RefAssign assign) {
    if (!fields.is_object()) return 0;
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    if (!it->is_array()) {
        ctx.Error(key, "must be a list of object paths");
        return 0;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& e = (*it)[i];
        // Naming the entry by its position, such as "doors[1]", lets an error point at one element
        // rather than at the whole list.
        std::string sub = std::string(key) + "[" + std::to_string(i) + "]";
        nlohmann::json path;
        std::string component;
        if (e.is_string()) {
            path = e;
        } else if (e.is_object() && e.contains("target") && e["target"].is_string()) {
            path = e["target"];
            if (auto c = e.find("component"); c != e.end()) {
                if (c->is_string()) component = c->get<std::string>();
                else ctx.Error(sub, "\"component\" must be a type name");
            }
        } else {
            ctx.Error(sub, "must be an object path or {\"target\": path, \"component\": type}");
            continue;
        }
        // The reference is resolved later; the closure keeps its one-entry field set alive.
        auto holder = std::make_shared<nlohmann::json>(nlohmann::json::object());
        (*holder)[sub] = path;
        ctx.ObjectRef(*holder, sub, [holder, assign, i, component](GameObject* o) { assign(i, o, component); });
    }
    // Faulty entries count too, so the index given to assign is the position in the JSON list:
    // with three entries and a faulty second one, the result is 3 and the indices used are 0 and
    // 2.
    return it->size();
}

namespace {
struct BoolBinding {
    Handle<GameObject> target;
    std::string component;
    std::string method;
    nlohmann::json arg;
    bool hasArg = false;
};
}  // namespace

void BoolEvents(const nlohmann::json& fields, std::string_view key, ContentContext& ctx, EventList<bool>& out) {
    if (!fields.is_object()) return;
    auto it = fields.find(key);
    if (it == fields.end()) return;
    if (!it->is_array()) {
        ctx.Error(key, "must be a list of calls");
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& e = (*it)[i];
        std::string sub = std::string(key) + "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("component") ||
            !e["component"].is_string() || !e.contains("method") || !e["method"].is_string()) {
            ctx.Error(sub, "a call needs \"target\", \"component\" and \"method\" strings");
            continue;
        }
        // Shared by two closures: the ObjectRef callback fills in target, and the listener reads
        // it when the event fires.
        auto b = std::make_shared<BoolBinding>();
        b->component = e["component"].get<std::string>();
        b->method = e["method"].get<std::string>();
        if (auto a = e.find("arg"); a != e.end()) {
            b->arg = *a;
            // A flag of its own is needed because an explicit "arg": null must still replace the
            // event's bool.
            b->hasArg = true;
        }
        // An unknown operation is reported here, while the entry's position is known, and gets no
        // listener.
        if (!ComponentRegistry::FindMethod(b->component, b->method)) {
            ctx.Error(sub, "'" + b->component + "' has no operation '" + b->method + "'");
            continue;
        }
        auto holder = std::make_shared<nlohmann::json>(nlohmann::json::object());
        (*holder)[sub] = e["target"];
        ctx.ObjectRef(*holder, sub, [holder, b](GameObject* o) { b->target = o; });
        out.AddListener([b](bool value) {
            GameObject* o = b->target.Get();
            // A handle without an object ends the call quietly; a missing component or method is
            // logged below.
            if (!o) return;
            Component* c = FindRegistered(*o, b->component);
            const ComponentMethod* m = ComponentRegistry::FindMethod(b->component, b->method);
            if (!c || !m) {
                Log::Error("event call: no '" + b->component + "' on '" + o->name + "' for '" + b->method + "'");
                return;
            }
            (*m)(*c, b->hasArg ? b->arg : nlohmann::json(value));
        });
    }
}

}  // namespace hh::content
