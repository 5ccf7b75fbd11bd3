/*
 * Keeps one table from property names to typed setters, filled with the transform and activation
 * entries when first touched. Registering and removing names change that table and raise a shared
 * counter, while lookup returns a pointer straight into it. A holder must therefore compare the
 * counter before it reuses a pointer it kept.
 */
#include "platform/anim/AnimationBindings.h"

#include <map>

#include "platform/core/GameObject.h"

namespace hh {
namespace {

using Table = std::map<std::string, AnimationBindings::Binding, std::less<>>;

// Changes one axis (0 is x, anything else y) in a copy of the whole position, so separate x and y
// tracks on one object don't undo each other.
void SetLocal(GameObject& o, int axis, float v) {
    Transform& t = o.GetTransform();
    Vector3 p = t.GetLocalPosition();
    (axis == 0 ? p.x : p.y) = v;
    t.SetLocalPosition(p);
}

void SetScale(GameObject& o, int axis, float v) {
    Transform& t = o.GetTransform();
    Vector3 s = t.GetLocalScale();
    (axis == 0 ? s.x : s.y) = v;
    t.SetLocalScale(s);
}

AnimationBindings::Binding FloatBinding(AnimationBindings::FloatSetter f) {
    AnimationBindings::Binding b;
    b.kind = AnimationBindings::Kind::Float;
    b.setFloat = std::move(f);
    return b;
}

// Transform and activation are the engine's own, so they are there before any module registers.
Table& Bindings() {
    static Table table = [] {
        Table t;
        t["position.x"] = FloatBinding([](GameObject& o, float v) { SetLocal(o, 0, v); });
        t["position.y"] = FloatBinding([](GameObject& o, float v) { SetLocal(o, 1, v); });
        t["rotation.z"] = FloatBinding([](GameObject& o, float v) { o.GetTransform().SetLocalAngle(v); });
        t["scale.x"] = FloatBinding([](GameObject& o, float v) { SetScale(o, 0, v); });
        t["scale.y"] = FloatBinding([](GameObject& o, float v) { SetScale(o, 1, v); });
        t["active"] = FloatBinding([](GameObject& o, float v) {
            // A value of exactly 0.5 hides the object. SetActive runs only when the flag changes,
            // not on every sample.
            bool on = v > 0.5f;
            if (o.ActiveSelf() != on) o.SetActive(on);
        });
        return t;
    }();
    return table;
}

// Starts at 1, so a holder whose remembered count is 0 looks its binding up on first use.
std::uint64_t generation = 1;

// Replaces the binding as a whole, so a name has one kind at a time: a colour setter put over a
// float one drops the float setter.
void Put(std::string_view property, AnimationBindings::Binding b) {
    ++generation;
    auto& t = Bindings();
    auto it = t.find(property);
    if (it != t.end()) it->second = std::move(b);
    else t.emplace(std::string(property), std::move(b));
}

}  // namespace

void AnimationBindings::Register(std::string_view property, FloatSetter setter) { Put(property, FloatBinding(std::move(setter))); }

void AnimationBindings::Register(std::string_view property, ColorSetter setter, ColorGetter getter) {
    Binding b;
    b.kind = Kind::Color;
    b.setColor = std::move(setter);
    b.getColor = std::move(getter);
    Put(property, std::move(b));
}

void AnimationBindings::Register(std::string_view property, StringSetter setter) {
    Binding b;
    b.kind = Kind::String;
    b.setString = std::move(setter);
    Put(property, std::move(b));
}

// Erasing destroys the binding that pointers from Find refer to. A built-in removed here doesn't
// come back, as the table is filled once.
void AnimationBindings::Unregister(std::string_view property) {
    ++generation;
    auto& t = Bindings();
    auto it = t.find(property);
    if (it != t.end()) t.erase(it);
}

const AnimationBindings::Binding* AnimationBindings::Find(std::string_view property) {
    auto& t = Bindings();
    auto it = t.find(property);
    return it == t.end() ? nullptr : &it->second;
}

std::uint64_t AnimationBindings::Generation() { return generation; }

}  // namespace hh
