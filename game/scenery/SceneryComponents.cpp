#include "game/scenery/SceneryComponents.h"

#include "game/core/PowerUpItem.h"
#include "game/scenery/Hazards.h"
#include "game/scenery/MapProps.h"
#include "game/scenery/Paralax.h"
#include "game/scenery/Sky.h"
#include "game/player/CameraMovement.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Sprite.h"

namespace hh {

namespace {

using json = nlohmann::json;

void RegisterTravel() {
    ComponentRegistry::Register<Paralax>("Paralax", [](Paralax& p, const json& f, ContentContext& ctx) {
        p.amount = ctx.Float(f, "amount", p.amount);
        p.targetCamPos = ctx.Vec2(f, "targetCamPos", p.targetCamPos);
        p.repeatX = ctx.Float(f, "repeatX", p.repeatX);
        p.playerID = ctx.Int(f, "playerID", p.playerID);
        if (p.playerID < 0 || p.playerID > 1) {
            ctx.Error("playerID", "a layer follows player 0 or 1; it follows player 0");
            p.playerID = 0;
        }
        p.ignoreDuplicate = ctx.Bool(f, "ignoreDuplicate", p.ignoreDuplicate);
    });
    ComponentRegistry::Register<MovingMap>("MovingMap", [](MovingMap& m, const json& f, ContentContext& ctx) {
        m.moveSpeed = ctx.Float(f, "moveSpeed", m.moveSpeed);
        Handle<MovingMap> self(&m);
        ctx.ObjectRefs(f, "deactivateStartObjs", [self](std::vector<GameObject*> objs) {
            MovingMap* mm = self.Get();
            if (!mm) return;
            mm->deactivateStartObjs.clear();
            for (GameObject* o : objs)
                if (o) mm->deactivateStartObjs.emplace_back(o);
        });
    });
    ComponentRegistry::Method<MovingMap>("MovingMap", "StartGame", [](MovingMap& m, const json&) { m.StartGame(); });
    ComponentRegistry::Register<MoveConstant>("MoveConstant", [](MoveConstant& m, const json& f, ContentContext& ctx) {
        m.velocity = ctx.Vec2(f, "velocity", m.velocity);
    });
}

void RegisterSky() {
    ComponentRegistry::Register<Sky>("Sky", [](Sky& s, const json& f, ContentContext& ctx) {
        s.preWarmMin = ctx.Int(f, "preWarmMin", s.preWarmMin);
        s.preWarmMax = ctx.Int(f, "preWarmMax", s.preWarmMax);
        s.generateMin = ctx.Float(f, "generateMin", s.generateMin);
        s.generateMax = ctx.Float(f, "generateMax", s.generateMax);
        if (s.generateMin < 0.1f) {
            ctx.Error("generateMin", "at least 0.1 s between sky objects; 0.1 is used");
            s.generateMin = 0.1f;
        }
        if (s.generateMax < s.generateMin) s.generateMax = s.generateMin;
        s.ySpawnRange = ctx.Vec2(f, "ySpawnRange", s.ySpawnRange);
        s.tintColor = ctx.ColorValue(f, "tintColor", s.tintColor);
        s.startX = ctx.Float(f, "startX", s.startX);
        if (ctx.Has(f, "paralaxLayers")) {
            const json& layers = f.at("paralaxLayers");
            if (!layers.is_array()) ctx.Error("paralaxLayers", "expected a list of numbers");
            else
                for (const json& v : layers) {
                    if (v.is_number()) s.paralaxLayers.push_back(v.get<float>());
                    else ctx.Error("paralaxLayers", "expected a list of numbers");
                }
        }
        if (ctx.Has(f, "skyCategories")) {
            const json& cats = f.at("skyCategories");
            if (!cats.is_array()) {
                ctx.Error("skyCategories", "expected a list of categories");
                return;
            }
            for (const json& c : cats) {
                if (!c.is_object()) {
                    ctx.Error("skyCategories", "each category is an object");
                    continue;
                }
                Sky::Category cat;
                cat.catName = ctx.String(c, "catName", "SkyObject");
                cat.paralaxLayer = ctx.Int(c, "paralaxLayer", cat.paralaxLayer);
                cat.weight = ctx.Int(c, "weight", cat.weight);
                cat.sprites = ctx.Assets<Sprite>(c, "sprites");
                cat.yPos = ctx.Vec2(c, "yPos", cat.yPos);
                cat.faceVelocity = ctx.Bool(c, "faceVelocity", cat.faceVelocity);
                cat.ySpeed = ctx.Vec2(c, "ySpeed", cat.ySpeed);
                cat.xSpeed = ctx.Float(c, "xSpeed", cat.xSpeed);
                cat.oneDirection = ctx.Bool(c, "oneDirection", cat.oneDirection);
                cat.tint = ctx.Bool(c, "tint", cat.tint);
                s.skyCategories.push_back(std::move(cat));
            }
        }
    });
    ComponentRegistry::Register<SkyObject>("SkyObject", [](SkyObject& o, const json& f, ContentContext& ctx) {
        o.velocity = ctx.Vec2(f, "velocity", o.velocity);
        o.destoryDistance = ctx.Float(f, "destoryDistance", o.destoryDistance);
    });
}

void RegisterHazards() {
    ComponentRegistry::Register<TargetFinder>("TargetFinder", [](TargetFinder& t, const json& f, ContentContext& ctx) {
        Handle<TargetFinder> self(&t);
        ctx.ObjectRef(f, "startTransform", [self](GameObject* o) {
            if (TargetFinder* tf = self.Get()) tf->startTransform = o;
        });
        t.maxRangeDist = ctx.Float(f, "maxRangeDist", t.maxRangeDist);
        t.angleRange = ctx.Float(f, "angleRange", t.angleRange);
        t.angleTarget = ctx.Float(f, "angleTarget", t.angleTarget);
        t.angleError = ctx.Float(f, "angleError", t.angleError);
    });
    ComponentRegistry::Method<TargetFinder>("TargetFinder", "ResetError", [](TargetFinder& t, const json&) { t.ResetError(); });
    ComponentRegistry::Register<EnemyShooter>("EnemyShooter", [](EnemyShooter& s, const json& f, ContentContext& ctx) {
        s.weapon = ctx.Asset<PowerUpItem>(f, "weapon");
        s.minWaitTime = ctx.Float(f, "minWaitTime", s.minWaitTime);
        s.maxWaitTime = ctx.Float(f, "maxWaitTime", s.maxWaitTime);
        if (s.maxWaitTime < s.minWaitTime) {
            ctx.Error("maxWaitTime", "below minWaitTime; minWaitTime is used");
            s.maxWaitTime = s.minWaitTime;
        }
    });
    ComponentRegistry::Method<EnemyShooter>("EnemyShooter", "StopShoot", [](EnemyShooter& s, const json&) { s.StopShoot(); });
    // PlayerTarget registers with the hand that reads it (RegisterPlayerComponents).
    ComponentRegistry::Register<DeathPunch>("DeathPunch", [](DeathPunch& d, const json& f, ContentContext& ctx) {
        d.hitPower = ctx.Float(f, "hitPower", d.hitPower);
        d.active = ctx.Bool(f, "active", d.active);
    });
    ComponentRegistry::Method<DeathPunch>("DeathPunch", "SetActive", [](DeathPunch& d, const json& arg) {
        d.SetActive(!arg.is_boolean() || arg.get<bool>());
    });
    ComponentRegistry::Register<PunchCycle>("PunchCycle", [](PunchCycle& p, const json& f, ContentContext& ctx) {
        p.extend = ctx.Vec2(f, "extend", p.extend);
        p.waitTime = ctx.Float(f, "waitTime", p.waitTime);
        p.outTime = ctx.Float(f, "outTime", p.outTime);
        p.holdTime = ctx.Float(f, "holdTime", p.holdTime);
        p.backTime = ctx.Float(f, "backTime", p.backTime);
        p.startDelay = ctx.Float(f, "startDelay", p.startDelay);
    });
}

void RegisterProps() {
    ComponentRegistry::Register<Elevator>("Elevator", [](Elevator& e, const json& f, ContentContext& ctx) {
        Handle<Elevator> self(&e);
        ctx.ObjectRefs(f, "positions", [self, &ctx](std::vector<GameObject*> objs) {
            Elevator* el = self.Get();
            if (!el) return;
            if (objs.size() != 2) ctx.Error("positions", "an elevator has two stops: lower, then upper");
            el->positions.clear();
            for (GameObject* o : objs) el->positions.emplace_back(o);
        });
        e.goingUp = ctx.Bool(f, "goingUp", e.goingUp);
        e.speed = ctx.Float(f, "speed", e.speed);
        e.waitAmount = ctx.Float(f, "waitAmount", e.waitAmount);
        e.startDarkness = ctx.Float(f, "startDarkness", e.startDarkness);
    });
    ComponentRegistry::Register<constuctElev>("constuctElev", [](constuctElev& c, const json& f, ContentContext& ctx) {
        c.offset = ctx.Vec2(f, "offset", c.offset);
    });
    ComponentRegistry::Method<constuctElev>("constuctElev", "SetElevator", [](constuctElev& c, const json&) { c.SetElevator(); });
    ComponentRegistry::Register<Door>("Door", [](Door& d, const json& f, ContentContext& ctx) {
        d.doorOpen = ctx.Asset<Sprite>(f, "doorOpen");
    });
    ComponentRegistry::Method<Door>("Door", "Open", [](Door& d, const json&) { d.Open(); });
    ComponentRegistry::Register<ParticleTrigger>("ParticleTrigger", [](ParticleTrigger& p, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "particle")) p.particle = ctx.TemplateRef(f, "particle");
    });
    ComponentRegistry::Method<ParticleTrigger>("ParticleTrigger", "Hit", [](ParticleTrigger& p, const json&) { p.Hit(); });
    ComponentRegistry::Register<RotateSteady>("RotateSteady", [](RotateSteady& r, const json& f, ContentContext& ctx) {
        r.rotateSpeed = ctx.Float(f, "rotateSpeed", r.rotateSpeed);
    });
    ComponentRegistry::Register<AnimationOffset>("AnimationOffset", [](AnimationOffset& a, const json& f, ContentContext& ctx) {
        a.speedRange = ctx.Vec2(f, "speedRange", a.speedRange);
    });
    ComponentRegistry::Register<FlightGenerator>("FlightGenerator", [](FlightGenerator& g, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "flightObj")) g.flightObj = ctx.TemplateRef(f, "flightObj");
    });
}

}  // namespace

void RegisterSceneryComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterTravel();
    RegisterSky();
    RegisterHazards();
    RegisterProps();
}

}  // namespace hh
