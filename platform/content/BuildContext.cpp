/*
 * Turns the JSON fields of a template or record into typed values, reporting a bad value through
 * Error and carrying on with a usable substitute. Scalars, vectors, colors and template names are
 * answered at once. Object paths and event calls are queued instead, together with the object,
 * component and self that At last set, because their targets may not exist yet. Resolve later
 * walks the queues against the finished tree, runs the assign callbacks and adds the event
 * listeners. The order is therefore At, the reads, then Resolve, and the self pointers and Event
 * objects handed in must live until then.
 */
#include "platform/content/BuildContext.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/content/ContentFaults.h"
#include "platform/content/ContentRefs.h"
#include "platform/content/ContentValues.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hh::content {

using json = nlohmann::json;

namespace {

// A null start counts as not found, and an empty path is the start itself. The second rule is what
// lets "/A" name a scene root and "./" name self.
GameObject* FindBelow(GameObject* from, std::string_view path) {
    if (!from) return nullptr;
    if (path.empty()) return from;
    Transform* t = from->GetTransform().Find(path);
    return t ? t->GetGameObject() : nullptr;
}

// "" the template root, "A/B" below it, "." and "./A" from the object itself, "/A/B" from the
// scene's root object named A.
GameObject* ResolvePath(GameObject* root, GameObject* self, std::string_view path) {
    if (path.empty()) return root;
    if (path == ".") return self;
    if (path.starts_with("./")) return FindBelow(self, path.substr(2));
    if (path.starts_with("/")) {
        path.remove_prefix(1);
        // "/A/B" splits into first "A" and rest "B". "/A" has no second slash, so first takes it
        // whole and rest stays empty.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (first.empty()) return nullptr;
        // Several scene roots may share a name, so one that lacks the rest of the path does not
        // end the search. Roots being destroyed are passed over, or a path could bind to an object
        // about to vanish.
        for (GameObject* o : Engine::Get().RootObjects())
            if (!o->IsDestroying() && o->name == first)
                if (GameObject* hit = FindBelow(o, rest)) return hit;
        return nullptr;
    }
    return FindBelow(root, path);
}

}  // namespace

// Error reads the object and component from here, and queued entries copy all three. Call it
// before reading another component's fields, or faults and "." paths land on the previous one.
void BuildContext::At(std::string object, std::string component, GameObject* self) {
    object_ = std::move(object);
    component_ = std::move(component);
    self_ = self;
}

// Component "Door" and field "speed" are reported as "Door.speed". If either is empty, the other
// stands alone without the dot.
void BuildContext::Error(std::string_view field, std::string_view message) {
    std::string f = component_;
    if (!field.empty()) f = f.empty() ? std::string(field) : f + "." + std::string(field);
    ReportFault(FaultLine(file_, object_, f, message), once_);
}

// An absent or null key gives def silently, while a present value of the wrong kind is reported
// and then gives def. The other scalar, vector and color reads follow the same rule.
float BuildContext::Float(const json& fields, std::string_view key, float def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    float out;
    if (FiniteFloat(*v, out)) return out;
    Error(key, "must be a finite number");
    return def;
}

int BuildContext::Int(const json& fields, std::string_view key, int def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    if (v->is_number_integer()) {
        // The JSON library keeps unsigned and signed integers apart, so each is compared in its
        // own 64-bit type before narrowing. 3000000000 is thus reported as out of range instead of
        // wrapping to a negative int.
        if (v->is_number_unsigned()) {
            auto u = v->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
        } else {
            auto n = v->get<std::int64_t>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int>(n);
        }
        Error(key, "is out of range");
        return def;
    }
    if (v->is_number_float()) {
        // A float with a whole value is accepted: 3.0 gives 3, while 3.5 falls through to the
        // error. The finite and size tests must come before the cast, since converting a double
        // that int cannot hold is undefined.
        double d = v->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    Error(key, "must be a whole number");
    return def;
}

bool BuildContext::Bool(const json& fields, std::string_view key, bool def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    Error(key, "must be true or false");
    return def;
}

std::string BuildContext::String(const json& fields, std::string_view key, std::string_view def) {
    const json* v = Get(fields, key);
    if (!v) return std::string(def);
    if (v->is_string()) return v->get<std::string>();
    Error(key, "must be a text");
    return std::string(def);
}

Vector2 BuildContext::Vec2(const json& fields, std::string_view key, Vector2 def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    std::string why;
    if (auto p = ParseVector(*v, 0, false, why)) return {p->x, p->y};
    Error(key, why);
    return def;
}

Vector3 BuildContext::Vec3(const json& fields, std::string_view key, Vector3 def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    std::string why;
    if (auto p = ParseVector(*v, 0, false, why)) return *p;
    Error(key, why);
    return def;
}

Color BuildContext::ColorValue(const json& fields, std::string_view key, Color def) {
    const json* v = Get(fields, key);
    if (!v) return def;
    std::string why;
    if (auto c = ParseColor(*v, why)) return *c;
    Error(key, why);
    return def;
}

void BuildContext::ObjectRef(const json& fields, std::string_view key, std::function<void(GameObject*)> assign) {
    const json* v = Get(fields, key);
    if (!v) return;
    if (mode_ == Mode::Record) {
        Error(key, "records cannot refer to scene objects");
        return;
    }
    // The current object, component and self are copied because At will have moved on by the time
    // Resolve runs. A value that is not a string is queued too, marked invalid, so assign still
    // runs with nullptr and no second error is reported.
    PendingRef r{object_, component_, std::string(key), {}, self_, std::move(assign), true};
    if (v->is_string()) r.path = v->get<std::string>();
    else {
        Error(key, "must be an object path");
        r.valid = false;
    }
    refs_.push_back(std::move(r));
}

void BuildContext::ObjectRefs(const json& fields, std::string_view key,
                              std::function<void(std::vector<GameObject*>)> assign) {
    const json* v = Get(fields, key);
    if (!v) return;
    if (mode_ == Mode::Record) {
        Error(key, "records cannot refer to scene objects");
        return;
    }
    // A value that is not an array is queued with no paths, so assign later receives an empty
    // list. With an absent key, or in a record, assign is not called at all.
    PendingList l{object_, component_, std::string(key), {}, self_, std::move(assign)};
    if (!v->is_array()) Error(key, "must be a list of object paths");
    else
        for (size_t i = 0; i < v->size(); ++i) {
            if ((*v)[i].is_string()) l.paths.push_back((*v)[i].get<std::string>());
            else {
                Error(Indexed(key, i), "must be an object path");
                // The empty slot keeps positions aligned: ["A", 5, "B"] still yields three
                // entries, with nullptr at index 1.
                l.paths.push_back(std::nullopt);
            }
        }
    lists_.push_back(std::move(l));
}

// Null means the key was absent. A wrong or unknown name gives an empty template instead, so the
// two cases stay distinguishable to the caller.
std::shared_ptr<Template> BuildContext::TemplateRef(const json& fields, std::string_view key) {
    const json* v = Get(fields, key);
    if (!v) return nullptr;
    if (!v->is_string()) {
        Error(key, "must be a template name");
        return std::make_shared<Template>();
    }
    std::string name = v->get<std::string>();
    if (auto t = Resources::Load<Template>(name)) return t;
    Error(key, "no template named " + Quoted(name));
    auto empty = std::make_shared<Template>();
    empty->name = name;
    return empty;
}

std::vector<std::shared_ptr<Template>> BuildContext::TemplateRefs(const json& fields, std::string_view key) {
    std::vector<std::shared_ptr<Template>> out;
    const json* v = Get(fields, key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "must be a list of template names");
        return out;
    }
    // Each element adds exactly one template, found or empty, so output indexes match those in the
    // data and in the fault text.
    for (size_t i = 0; i < v->size(); ++i) {
        std::string where = Indexed(key, i);
        if (!(*v)[i].is_string()) {
            Error(where, "must be a template name");
            out.push_back(std::make_shared<Template>());
            continue;
        }
        std::string name = (*v)[i].get<std::string>();
        auto t = Resources::Load<Template>(name);
        if (!t) {
            Error(where, "no template named " + Quoted(name));
            t = std::make_shared<Template>();
            t->name = name;
        }
        out.push_back(std::move(t));
    }
    return out;
}

void BuildContext::Events(const json& fields, std::string_view key, Event& out) {
    const json* v = Get(fields, key);
    if (!v) return;
    if (mode_ == Mode::Record) {
        Error(key, "records cannot call scene objects");
        return;
    }
    if (!v->is_array()) {
        Error(key, "must be a list of calls");
        return;
    }
    // Entries stand alone: a faulty one is reported and dropped, and the rest are still queued.
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        std::string where = Indexed(key, i);
        if (!e.is_object()) {
            Error(where, "must be {\"target\", \"component\", \"method\", \"arg\"}");
            continue;
        }
        bool ok = true;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg") {
                Error(where, "unknown key " + Quoted(it.key()));
                ok = false;
            }
        // Returns whether the entry may still be used. An optional key that is absent counts as
        // fine and leaves the preset value untouched.
        auto text = [&](const char* name, std::string& out, bool required) {
            auto it = e.find(name);
            if (it == e.end()) {
                if (required) Error(where + "." + name, "is missing");
                return !required;
            }
            if (!it->is_string()) {
                Error(where + "." + name, "must be a text");
                return false;
            }
            out = it->get<std::string>();
            return true;
        };
        // The preset target "." means the object that declares the event, used when the entry
        // names none. Here &out is the caller's Event, stored as a pointer and used by Resolve.
        PendingEvent p{object_, component_, where, ".", self_, {}, {}, json(), nullptr, &out};
        // Using &= does not short-circuit, so all three keys are checked and one load reports
        // every fault in the entry.
        ok &= text("target", p.target, false);
        ok &= text("component", p.type, true);
        ok &= text("method", p.method, true);
        if (!ok) continue;
        if (auto it = e.find("arg"); it != e.end()) p.arg = *it;
        // Type and method are looked up while reading, so components must be registered before
        // content is loaded. Only the target object has to wait for the tree.
        if (!ComponentRegistry::Find(p.type)) {
            Error(where + ".component", "unknown component type " + Quoted(p.type));
            continue;
        }
        p.call = ComponentRegistry::FindMethod(p.type, p.method);
        if (!p.call) {
            Error(where + ".method", "component " + Quoted(p.type) + " has no method " + Quoted(p.method));
            continue;
        }
        events_.push_back(std::move(p));
    }
}

// Run this after the whole tree is built; paths without a leading "/" or "." start at root.
void BuildContext::Resolve(GameObject* root) {
    for (PendingRef& r : refs_) {
        // Restoring the context matters beyond this function's own errors: an assign callback made
        // by ComponentRef also calls Error, which must name the object that held the field.
        At(r.object, r.component, r.self);
        GameObject* target = nullptr;
        if (r.valid) {
            target = ResolvePath(root, r.self, r.path);
            if (!target) Error(r.field, "no object at path " + Quoted(r.path));
        }
        r.assign(target);
    }
    for (PendingList& l : lists_) {
        At(l.object, l.component, l.self);
        std::vector<GameObject*> targets;
        for (size_t i = 0; i < l.paths.size(); ++i) {
            GameObject* target = nullptr;
            if (l.paths[i]) {
                target = ResolvePath(root, l.self, *l.paths[i]);
                if (!target) Error(Indexed(l.field, i), "no object at path " + Quoted(*l.paths[i]));
            }
            targets.push_back(target);
        }
        l.assign(std::move(targets));
    }
    for (PendingEvent& p : events_) {
        At(p.object, p.component, p.self);
        GameObject* target = ResolvePath(root, p.self, p.target);
        if (!target) {
            Error(p.field + ".target", "no object at path " + Quoted(p.target));
            continue;
        }
        Component* c = FindRegistered(*target, p.type);
        if (!c) {
            Error(p.field + ".component", "object " + Quoted(target->name) + " has no component " + Quoted(p.type));
            continue;
        }
        struct Bound {
            Handle<Component> target;
            ComponentMethod call;
            json arg;
            std::string where;
            bool warned = false;
        };
        // Shared state lets copies of the listener use one warned flag, and lets the lambda set it
        // although its call operator is const.
        auto b = std::make_shared<Bound>();
        // The target may be destroyed before the event fires, so a handle is kept and checked on
        // each call instead of a raw pointer.
        b->target = Handle<Component>(c);
        b->call = *p.call;
        b->arg = std::move(p.arg);
        std::string f = p.component.empty() ? p.field : p.component + "." + p.field;
        b->where = FaultLine(file_, p.object, f, "call of " + p.type + "." + p.method);
        p.out->AddListener([b] {
            Component* c = b->target.Get();
            if (!c || c->IsDestroying()) {
                // A lost target is logged on the first call only, as the event may fire often.
                // Exceptions below are logged each time.
                if (!b->warned) Log::Error(b->where + " lost its target");
                b->warned = true;
                return;
            }
            // Keeps a standard exception in one component's method from escaping into the code
            // that raised the event.
            try {
                b->call(*c, b->arg);
            } catch (const std::exception& e) {
                Log::Error(b->where + " failed: " + e.what());
            }
        });
    }
    // Without clearing, a second Resolve would run the callbacks again and add each listener
    // twice.
    refs_.clear();
    lists_.clear();
    events_.clear();
}

// Treats a null value, and fields that are not an object, like an absent key. The result points
// into fields, so it is valid only while that JSON stays unchanged.
const json* BuildContext::Get(const json& fields, std::string_view key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    if (it == fields.end() || it->is_null()) return nullptr;
    return &*it;
}

}  // namespace hh::content
