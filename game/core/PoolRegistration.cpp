/*
 * Publishes the pool manager and the small helper behaviours to the ComponentRegistry, so that
 * content can name these components, fill their fields and call some of their methods.
 * RegisterPoolComponents does it in one pass: each Register call ties a type name to field names
 * and member pointers, and a Method call ties a method name to a lambda. The pool list needs a
 * reader of its own, Pools, because its entries are objects; it reports bad input to the
 * ContentContext and carries on with the next entry.
 */
#include "game/core/GamePoolManager.h"
#include "game/core/HelperBehaviours.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Resources.h"

namespace hh {

namespace {
using nlohmann::json;

FieldTable<GamePoolManager::ObjectPool> PoolFields() {
    using Pool = GamePoolManager::ObjectPool;
    return {
        Field("name", &Pool::name),
        Field("obj", &Pool::obj),
        Field("initPoolSize", &Pool::initPoolSize),
    };
}

// Each pool an object of its own fields; one without a key is left out.
std::vector<GamePoolManager::ObjectPool> Pools(const json& f, std::string_view key, ContentContext& ctx,
                                               const std::vector<GamePoolManager::ObjectPool>& current) {
    // at throws when f lacks the key, so this reader may be called only for an object that holds
    // it.
    const json& list = f.at(std::string(key));
    // Starts from the pools already there: a value that is no list leaves them unchanged, and the
    // entries read below are added after them.
    std::vector<GamePoolManager::ObjectPool> out = current;
    if (!list.is_array()) {
        ctx.Error(key, "must be a list of pools");
        return out;
    }
    const auto fields = PoolFields();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        // Names the entry in messages: the second one under "pools" is "pools[1]", and its fields
        // get the prefix "pools[1].".
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            ctx.Error(at, "must be {\"name\", \"obj\", \"initPoolSize\"}");
            continue;
        }
        GamePoolManager::ObjectPool pool;
        ReadFields(fields, pool, e, ctx, at + ".");
        if (pool.name.empty()) {
            ctx.Error(at + ".name", "a pool needs a key");
            continue;
        }
        // Unlike an empty name, a negative size does not cost the pool its place in the list.
        if (pool.initPoolSize < 0) {
            ctx.Error(at + ".initPoolSize", "must not be negative; using 0");
            pool.initPoolSize = 0;
        }
        out.push_back(std::move(pool));
    }
    return out;
}

// Reads flag i of an event argument, or def when it is missing or not a boolean. [false, true]
// gives false for 0 and true for 1; a lone true answers only for 0; [1] gives def, since a number
// is not taken as a flag.
bool BoolAt(const json& arg, std::size_t i, bool def) {
    if (arg.is_array()) return i < arg.size() && arg[i].is_boolean() ? arg[i].get<bool>() : def;
    return i == 0 && arg.is_boolean() ? arg.get<bool>() : def;
}
}  // namespace

void RegisterPoolComponents() {
    ComponentRegistry::Register<GamePoolManager>("GamePoolManager", {Field("pools", &GamePoolManager::pools, Pools)});

    ComponentRegistry::Register<DestoryObj>("DestoryObj", {
        Field("destroyTime", &DestoryObj::destroyTime),
        Field("poolObj", &DestoryObj::poolObj),
    });
    ComponentRegistry::Method<DestoryObj>("DestoryObj", "destroy", [](DestoryObj& d, const json&) { d.destroy(); });

    ComponentRegistry::Register<DeactivateObj>("DeactivateObj", {Field("deactivateTime", &DeactivateObj::deactivateTime)});

    ComponentRegistry::Register<DisableComponents>("DisableComponents", {
        Field("disableComponents", &DisableComponents::disableComponents),
    });
    // Two flags from one event argument: [active, staticRigidbody], or a lone active flag.
    ComponentRegistry::Method<DisableComponents>("DisableComponents", "Enable", [](DisableComponents& d, const json& arg) {
        // With no usable argument this is Enable(true, false); a lone false gives Enable(false,
        // false).
        d.Enable(BoolAt(arg, 0, true), BoolAt(arg, 1, false));
    });

    ComponentRegistry::Register<EventDelay>("EventDelay", {
        Field("delay", &EventDelay::delay),
        Field("triggerEvent", &EventDelay::triggerEvent),
    });
    ComponentRegistry::Method<EventDelay>("EventDelay", "Trigger", [](EventDelay& e, const json&) { e.Trigger(); });

    ComponentRegistry::Register<HelperForceImpulse>("HelperForceImpulse", {
        Field("forceImpulse", &HelperForceImpulse::forceImpulse),
        Field("torqueImpulse", &HelperForceImpulse::torqueImpulse),
    });
    ComponentRegistry::Method<HelperForceImpulse>("HelperForceImpulse", "Activate", [](HelperForceImpulse& h, const json&) { h.Activate(); });

    ComponentRegistry::Register<PlayAnimation>("PlayAnimation", {
        Field("animations", &PlayAnimation::animations),
        Field("startTriggerName", &PlayAnimation::startTriggerName),
        Field("stopTriggerName", &PlayAnimation::stopTriggerName),
    });
    ComponentRegistry::Method<PlayAnimation>("PlayAnimation", "Play", [](PlayAnimation& p, const json&) { p.Play(); });
    ComponentRegistry::Method<PlayAnimation>("PlayAnimation", "Stop", [](PlayAnimation& p, const json&) { p.Stop(); });
}

}  // namespace hh
