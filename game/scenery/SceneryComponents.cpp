/*
 * Ties map content to the scenery components: each type is registered under a string name with a
 * table from content keys to members, and some also get methods callable by name with a JSON
 * argument. Plain members are bound by pointer; those that need checking or converting have
 * readers of their own, which report bad input to the ContentContext and carry on with what is
 * usable. Limits that tie two fields together sit in a callback after the table.
 */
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

// The strings are the keys a category uses in content. A member added to Sky::Category keeps its
// default until it gets a line here too.
FieldTable<Sky::Category> SkyCategoryFields() {
    using C = Sky::Category;
    return {
        Field("catName", &C::catName),
        Field("paralaxLayer", &C::paralaxLayer),
        Field("weight", &C::weight),
        Field("sprites", &C::sprites),
        Field("yPos", &C::yPos),
        Field("faceVelocity", &C::faceVelocity),
        Field("ySpeed", &C::ySpeed),
        Field("xSpeed", &C::xSpeed),
        Field("oneDirection", &C::oneDirection),
        Field("tint", &C::tint),
    };
}

// Each category an object of its own fields; an unnamed one is a "SkyObject".
std::vector<Sky::Category> SkyCategories(const json& f, std::string_view key, ContentContext& ctx,
                                         const std::vector<Sky::Category>& current) {
    // at() throws when the key is missing, so this reader must be called only for a key that is
    // present.
    const json& cats = f.at(std::string(key));
    std::vector<Sky::Category> out = current;
    if (!cats.is_array()) {
        ctx.Error(key, "expected a list of categories");
        return out;
    }
    const FieldTable<Sky::Category> fields = SkyCategoryFields();
    for (std::size_t i = 0; i < cats.size(); ++i) {
        if (!cats[i].is_object()) {
            ctx.Error(key, "each category is an object");
            continue;
        }
        Sky::Category cat;
        cat.catName = "SkyObject";
        // The prefix gives the entry's place, counted from 0: the third category reads under
        // "skyCategories[2].".
        ReadFields(fields, cat, cats[i], ctx, std::string(key) + "[" + std::to_string(i) + "].");
        out.push_back(std::move(cat));
    }
    return out;
}

// Entries are added to the current list: with 0.2 held and [0.5, 0.8] in the content, the result
// is 0.2, 0.5, 0.8. A value that is not a list is reported and changes nothing.
std::vector<float> Numbers(const json& f, std::string_view key, ContentContext& ctx, const std::vector<float>& current) {
    const json& v = f.at(std::string(key));
    std::vector<float> out = current;
    if (!v.is_array()) {
        ctx.Error(key, "expected a list of numbers");
        return out;
    }
    for (const json& e : v) {
        // Skipping a bad element closes the gap, which matters because categories name layers by
        // index: [0.2, "x", 0.8] read into an empty list yields two layers, and paralaxLayer 1
        // then means 0.8.
        if (e.is_number()) out.push_back(e.get<float>());
        else ctx.Error(key, "expected a list of numbers");
    }
    return out;
}

// Run-time state has no key here: Paralax sets cam, startPos and initialized itself in Initialize,
// and MovingMap sets cams in Start and moving in StartGame.
void RegisterTravel() {
    ComponentRegistry::Register<Paralax>("Paralax", {
        Field("amount", &Paralax::amount),
        Field("targetCamPos", &Paralax::targetCamPos),
        Field("repeatX", &Paralax::repeatX),
        Field("playerID", &Paralax::playerID,
              [](const json& f, std::string_view k, ContentContext& ctx, int current) {
                  // playerID chooses both the camera follower and the render layer,
                  // startLayerIndex + playerID, so the accepted values give layers 9 and 10. An id
                  // of 2 is reported and becomes 0.
                  int id = ctx.Int(f, k, current);
                  if (id == 0 || id == 1) return id;
                  ctx.Error(k, "a layer follows player 0 or 1; it follows player 0");
                  return 0;
              }),
        Field("ignoreDuplicate", &Paralax::ignoreDuplicate),
    });
    ComponentRegistry::Register<MovingMap>("MovingMap", {
        Field("moveSpeed", &MovingMap::moveSpeed),
        // Paths that do not resolve are left out.
        Field("deactivateStartObjs", [](MovingMap& m, const json& f, std::string_view k, ContentContext& ctx) {
            // The callback holds a Handle instead of the reference, so it can tell when the
            // component is gone by the time the objects are delivered, and then does nothing.
            Handle<MovingMap> self(&m);
            ctx.ObjectRefs(f, k, [self](std::vector<GameObject*> objs) {
                MovingMap* mm = self.Get();
                if (!mm) return;
                mm->deactivateStartObjs.clear();
                for (GameObject* o : objs)
                    if (o) mm->deactivateStartObjs.emplace_back(o);
            });
        }),
    });
    ComponentRegistry::Method<MovingMap>("MovingMap", "StartGame", [](MovingMap& m, const json&) { m.StartGame(); });
    ComponentRegistry::Register<MoveConstant>("MoveConstant", {Field("velocity", &MoveConstant::velocity)});
}

void RegisterSky() {
    // The totals, windDirection, layerID and amountOfViewers have no keys because Sky::Start
    // computes them and would overwrite anything read here.
    ComponentRegistry::Register<Sky>("Sky", {
        Field("preWarmMin", &Sky::preWarmMin),
        Field("preWarmMax", &Sky::preWarmMax),
        Field("generateMin", &Sky::generateMin),
        Field("generateMax", &Sky::generateMax),
        Field("ySpawnRange", &Sky::ySpawnRange),
        Field("tintColor", &Sky::tintColor),
        Field("startX", &Sky::startX),
        Field("paralaxLayers", &Sky::paralaxLayers, Numbers),
        Field("skyCategories", &Sky::skyCategories, SkyCategories),
    }, [](Sky& s, const json&, ContentContext& ctx) {
        // Sky::Generate waits a random time between these two before each object, without end, so
        // the floor limits how fast the sky fills. The minimum is corrected before the maximum is
        // compared with it: 0 and 0.05 become 0.1 and 0.1.
        if (s.generateMin < 0.1f) {
            ctx.Error("generateMin", "at least 0.1 s between sky objects; 0.1 is used");
            s.generateMin = 0.1f;
        }
        if (s.generateMax < s.generateMin) s.generateMax = s.generateMin;
    });
    ComponentRegistry::Register<SkyObject>("SkyObject", {
        Field("velocity", &SkyObject::velocity),
        Field("destoryDistance", &SkyObject::destoryDistance),
    });
}

void RegisterHazards() {
    ComponentRegistry::Register<TargetFinder>("TargetFinder", {
        Field("startTransform", &TargetFinder::startTransform),
        Field("maxRangeDist", &TargetFinder::maxRangeDist),
        Field("angleRange", &TargetFinder::angleRange),
        Field("angleTarget", &TargetFinder::angleTarget),
        Field("angleError", &TargetFinder::angleError),
    });
    ComponentRegistry::Method<TargetFinder>("TargetFinder", "ResetError", [](TargetFinder& t, const json&) { t.ResetError(); });
    ComponentRegistry::Register<EnemyShooter>("EnemyShooter", {
        Field("weapon", &EnemyShooter::weapon),
        Field("minWaitTime", &EnemyShooter::minWaitTime),
        Field("maxWaitTime", &EnemyShooter::maxWaitTime),
    }, [](EnemyShooter& s, const json&, ContentContext& ctx) {
        // The maximum is raised rather than the minimum lowered, so the shortest wait the content
        // asks for still holds: 3 and 1 become 3 and 3.
        if (s.maxWaitTime < s.minWaitTime) {
            ctx.Error("maxWaitTime", "below minWaitTime; minWaitTime is used");
            s.maxWaitTime = s.minWaitTime;
        }
    });
    ComponentRegistry::Method<EnemyShooter>("EnemyShooter", "StopShoot", [](EnemyShooter& s, const json&) { s.StopShoot(); });
    // PlayerTarget registers with the hand that reads it (RegisterPlayerComponents).
    ComponentRegistry::Register<DeathPunch>("DeathPunch", {
        Field("hitPower", &DeathPunch::hitPower),
        Field("active", &DeathPunch::active),
    });
    ComponentRegistry::Method<DeathPunch>("DeathPunch", "SetActive", [](DeathPunch& d, const json& arg) {
        // Only an explicit false switches it off. A missing argument, a number or even the string
        // "false" counts as true.
        d.SetActive(!arg.is_boolean() || arg.get<bool>());
    });
    ComponentRegistry::Register<PunchCycle>("PunchCycle", {
        Field("extend", &PunchCycle::extend),
        Field("waitTime", &PunchCycle::waitTime),
        Field("outTime", &PunchCycle::outTime),
        Field("holdTime", &PunchCycle::holdTime),
        Field("backTime", &PunchCycle::backTime),
        Field("startDelay", &PunchCycle::startDelay),
    });
}

void RegisterProps() {
    ComponentRegistry::Register<Elevator>("Elevator", {
        Field("positions", [](Elevator& e, const json& f, std::string_view k, ContentContext& ctx) {
            Handle<Elevator> self(&e);
            ctx.ObjectRefs(f, k, [self, &ctx](std::vector<GameObject*> objs) {
                Elevator* el = self.Get();
                if (!el) return;
                if (objs.size() != 2) ctx.Error("positions", "an elevator has two stops: lower, then upper");
                el->positions.clear();
                // Nulls are not filtered out as they are for deactivateStartObjs: the order
                // carries meaning, and dropping an unresolved lower stop would move the upper one
                // into its place.
                for (GameObject* o : objs) el->positions.emplace_back(o);
            });
        }),
        Field("goingUp", &Elevator::goingUp),
        Field("speed", &Elevator::speed),
        Field("waitAmount", &Elevator::waitAmount),
        Field("startDarkness", &Elevator::startDarkness),
    });
    ComponentRegistry::Register<constuctElev>("constuctElev", {Field("offset", &constuctElev::offset)});
    ComponentRegistry::Method<constuctElev>("constuctElev", "SetElevator", [](constuctElev& c, const json&) { c.SetElevator(); });
    ComponentRegistry::Register<Door>("Door", {Field("doorOpen", &Door::doorOpen)});
    ComponentRegistry::Method<Door>("Door", "Open", [](Door& d, const json&) { d.Open(); });
    ComponentRegistry::Register<ParticleTrigger>("ParticleTrigger", {Field("particle", &ParticleTrigger::particle)});
    ComponentRegistry::Method<ParticleTrigger>("ParticleTrigger", "Hit", [](ParticleTrigger& p, const json&) { p.Hit(); });
    ComponentRegistry::Register<RotateSteady>("RotateSteady", {Field("rotateSpeed", &RotateSteady::rotateSpeed)});
    ComponentRegistry::Register<AnimationOffset>("AnimationOffset", {Field("speedRange", &AnimationOffset::speedRange)});
    ComponentRegistry::Register<FlightGenerator>("FlightGenerator", {Field("flightObj", &FlightGenerator::flightObj)});
}

}  // namespace

// Later calls return at once, so no name is registered twice.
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
