#include "game/core/GamePoolManager.h"
#include "game/core/HelperBehaviours.h"
#include "platform/content/ContentRefs.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Resources.h"

namespace hh {

namespace {
using nlohmann::json;

// One pool definition with its keys prefixed, so errors name "pools[2].obj" and not just "obj".
json PrefixedEntry(const json& entry, const std::string& prefix) {
    json out = json::object();
    for (auto& [k, v] : entry.items()) out[prefix + k] = v;
    return out;
}

void ReadPools(GamePoolManager& m, const json& f, ContentContext& ctx) {
    auto it = f.find("pools");
    if (it == f.end()) return;
    if (!it->is_array()) {
        ctx.Error("pools", "must be a list of pools");
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        std::string p = "pools[" + std::to_string(i) + "].";
        if (!e.is_object()) {
            ctx.Error("pools[" + std::to_string(i) + "]", "must be {\"name\", \"obj\", \"initPoolSize\"}");
            continue;
        }
        json pe = PrefixedEntry(e, p);
        GamePoolManager::ObjectPool pool;
        pool.name = ctx.String(pe, p + "name", "");
        if (pool.name.empty()) {
            ctx.Error(p + "name", "a pool needs a key");
            continue;
        }
        pool.obj = ctx.TemplateRef(pe, p + "obj");
        pool.initPoolSize = ctx.Int(pe, p + "initPoolSize", 0);
        if (pool.initPoolSize < 0) {
            ctx.Error(p + "initPoolSize", "must not be negative; using 0");
            pool.initPoolSize = 0;
        }
        m.pools.push_back(std::move(pool));
    }
}

bool BoolAt(const json& arg, std::size_t i, bool def) {
    if (arg.is_array()) return i < arg.size() && arg[i].is_boolean() ? arg[i].get<bool>() : def;
    return i == 0 && arg.is_boolean() ? arg.get<bool>() : def;
}
}  // namespace

void RegisterPoolComponents() {
    ComponentRegistry::Register<GamePoolManager>("GamePoolManager", ReadPools);

    ComponentRegistry::Register<DestoryObj>("DestoryObj", [](DestoryObj& d, const json& f, ContentContext& ctx) {
        d.destroyTime = ctx.Float(f, "destroyTime", d.destroyTime);
        d.poolObj = ctx.Bool(f, "poolObj", d.poolObj);
    });
    ComponentRegistry::Method<DestoryObj>("DestoryObj", "destroy", [](DestoryObj& d, const json&) { d.destroy(); });

    ComponentRegistry::Register<DeactivateObj>("DeactivateObj", [](DeactivateObj& d, const json& f, ContentContext& ctx) {
        d.deactivateTime = ctx.Float(f, "deactivateTime", d.deactivateTime);
    });

    ComponentRegistry::Register<DisableComponents>("DisableComponents", [](DisableComponents& d, const json& f, ContentContext& ctx) {
        content::ComponentRefs(d, &DisableComponents::disableComponents, f, "disableComponents", ctx);
    });
    // Two flags from one event argument: [active, staticRigidbody], or a lone active flag.
    ComponentRegistry::Method<DisableComponents>("DisableComponents", "Enable", [](DisableComponents& d, const json& arg) {
        d.Enable(BoolAt(arg, 0, true), BoolAt(arg, 1, false));
    });

    ComponentRegistry::Register<EventDelay>("EventDelay", [](EventDelay& e, const json& f, ContentContext& ctx) {
        e.delay = ctx.Float(f, "delay", e.delay);
        ctx.Events(f, "triggerEvent", e.triggerEvent);
    });
    ComponentRegistry::Method<EventDelay>("EventDelay", "Trigger", [](EventDelay& e, const json&) { e.Trigger(); });

    ComponentRegistry::Register<HelperForceImpulse>("HelperForceImpulse", [](HelperForceImpulse& h, const json& f, ContentContext& ctx) {
        h.forceImpulse = ctx.Vec2(f, "forceImpulse", h.forceImpulse);
        h.torqueImpulse = ctx.Float(f, "torqueImpulse", h.torqueImpulse);
    });
    ComponentRegistry::Method<HelperForceImpulse>("HelperForceImpulse", "Activate", [](HelperForceImpulse& h, const json&) { h.Activate(); });

    ComponentRegistry::Register<PlayAnimation>("PlayAnimation", [](PlayAnimation& p, const json& f, ContentContext& ctx) {
        content::ComponentRefs(p, &PlayAnimation::animations, f, "animations", ctx);
        p.startTriggerName = ctx.String(f, "startTriggerName", p.startTriggerName);
        p.stopTriggerName = ctx.String(f, "stopTriggerName", p.stopTriggerName);
    });
    ComponentRegistry::Method<PlayAnimation>("PlayAnimation", "Play", [](PlayAnimation& p, const json&) { p.Play(); });
    ComponentRegistry::Method<PlayAnimation>("PlayAnimation", "Stop", [](PlayAnimation& p, const json&) { p.Stop(); });
}

}  // namespace hh
