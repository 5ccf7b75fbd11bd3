/*
 * Makes the animator and its animations available to content data. Each type is registered under a
 * name with a function that copies JSON fields into a component, and the animator also gets named
 * methods that take a JSON argument. Plain fields pass their current value as the fallback, so the
 * defaults stay in the class headers. References to other components are only sized while reading
 * and are filled in once the object tree is built.
 */
#include "game/presentation/Presentation.h"

#include "game/presentation/ContentRefs.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Sprite.h"

namespace hh {

namespace {
using nlohmann::json;

// Optional delay argument: a number, or nothing for the plain call.
bool DelayArg(const json& arg, float& out) {
    // On false, out is left untouched, so callers may read it only after true.
    if (!arg.is_number()) return false;
    out = arg.get<float>();
    return true;
}
// An argument of another type is treated like a missing one and gives def, without an error.
float NumberArg(const json& arg, float def) { return arg.is_number() ? arg.get<float>() : def; }
bool BoolArg(const json& arg, bool def) { return arg.is_boolean() ? arg.get<bool>() : def; }

void ReadAnimationBase(MOVT_Animation& a, const json& f, ContentContext& ctx) {
    // Shared by the animation readers below, because the field belongs to their base class.
    a.reinitializeOnPlay = ctx.Bool(f, "reinitializeOnPlay", a.reinitializeOnPlay);
}

// Sprite frames by name; a missing name shows the placeholder, which Sprite::Find reports.
std::vector<std::shared_ptr<Sprite>> SpriteList(const json& f, std::string_view key, ContentContext& ctx) {
    std::vector<std::shared_ptr<Sprite>> out;
    // A missing key is no error: the list stays empty, and MOVT_SprAnim then leaves the sprite as
    // it is.
    auto it = f.find(key);
    if (it == f.end()) return out;
    if (!it->is_array()) {
        ctx.Error(key, "must be a list of sprite names");
        return out;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        if (!e.is_string()) {
            ctx.Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a sprite name");
            // A bad entry is dropped and not replaced, so later frames move up: a list of name,
            // number, name gives two frames.
            continue;
        }
        out.push_back(Sprite::Find(e.get<std::string>()));
    }
    return out;
}

void RegisterAnimator() {
    ComponentRegistry::Register<MOVT_Animator>("MOVT_Animator", [](MOVT_Animator& a, const json& f, ContentContext& ctx) {
        // Left out or empty, the list has no entries and OnEnable collects the animations on the
        // object. An entry that fails to resolve still takes a slot, so that collecting does not
        // happen.
        content::ComponentRefs(a, &MOVT_Animator::animations, f, "animations", ctx);
        a.animationLength = ctx.Float(f, "animationLength", a.animationLength);
        a.playOnEnable = ctx.Bool(f, "playOnEnable", a.playOnEnable);
        a.waitTime = ctx.Float(f, "waitTime", a.waitTime);
        a.repeat = ctx.Bool(f, "repeat", a.repeat);
        a.fixedUpdate = ctx.Bool(f, "fixedUpdate", a.fixedUpdate);
        a.unscaledTime = ctx.Bool(f, "unscaledTime", a.unscaledTime);
        a.refletAnimation = ctx.Bool(f, "refletAnimation", a.refletAnimation);
        content::ComponentRefs(a, &MOVT_Animator::activateOnEnd, f, "activateOnEnd", ctx);
        // Sampled by GetValue at every step; without the field the straight line from 0 to 1
        // remains.
        a.animCurve = CurveField(f, "animCurve", ctx, a.animCurve);
        a.callbackReverse = ctx.Bool(f, "callbackReverse", a.callbackReverse);
        a.reverseCallbackTime = ctx.Float(f, "reverseCallbackTime", a.reverseCallbackTime);
        a.deactivateOnEnd = ctx.Bool(f, "deactivateOnEnd", a.deactivateOnEnd);
        // Matters only together with deactivateOnEnd, since PlayRoutine tests that first.
        a.deactivateOnReverseOnly = ctx.Bool(f, "deactivateOnReverseOnly", a.deactivateOnReverseOnly);
    });
    const char* t = "MOVT_Animator";
    ComponentRegistry::Method<MOVT_Animator>(t, "Play", [](MOVT_Animator& a, const json& arg) {
        float d;
        // A number, even 0, replaces waitTime for this play; with no number the plain call keeps
        // waitTime.
        if (DelayArg(arg, d)) a.Play(d);
        else a.Play();
    });
    ComponentRegistry::Method<MOVT_Animator>(t, "PlayReverse", [](MOVT_Animator& a, const json& arg) {
        float d;
        if (DelayArg(arg, d)) a.PlayReverse(d);
        else a.PlayReverse();
    });
    ComponentRegistry::Method<MOVT_Animator>(t, "PlayAtPosition", [](MOVT_Animator& a, const json& arg) { a.PlayAtPosition(NumberArg(arg, 0)); });
    ComponentRegistry::Method<MOVT_Animator>(t, "SetAnimPosHard", [](MOVT_Animator& a, const json& arg) { a.SetAnimPosHard(NumberArg(arg, 0)); });
    // Called without a bool, this switches deactivation on; passing false switches it off.
    ComponentRegistry::Method<MOVT_Animator>(t, "SetDeactive", [](MOVT_Animator& a, const json& arg) { a.SetDeactive(BoolArg(arg, true)); });
    ComponentRegistry::Method<MOVT_Animator>(t, "Stop", [](MOVT_Animator& a, const json&) { a.Stop(); });
}

void RegisterAnimations() {
    ComponentRegistry::Register<MOVT_Event>("MOVT_Event", [](MOVT_Event& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.eventPos = ctx.Float(f, "eventPos", a.eventPos);
        // Plain events, unlike the list of MOVT_EventBool below, whose operations are given a
        // bool.
        ctx.Events(f, "evnt", a.evnt);
    });
    ComponentRegistry::Register<MOVT_EventBool>("MOVT_EventBool", [](MOVT_EventBool& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.eventPos = ctx.Float(f, "eventPos", a.eventPos);
        a.invert = ctx.Bool(f, "invert", a.invert);
        // The bool sent already has invert applied, and an entry with its own "arg" gets that
        // instead.
        content::BoolEvents(f, "evnt", ctx, a.evnt);
    });
    ComponentRegistry::Register<MOVT_Scale>("MOVT_Scale", [](MOVT_Scale& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetScale = ctx.Vec2(f, "targetScale", a.targetScale);
    });
    ComponentRegistry::Register<MOVT_SprAnim>("MOVT_SprAnim", [](MOVT_SprAnim& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        // Assigned outright, so without the field any frames set before are cleared.
        a.animSprites = SpriteList(f, "animSprites", ctx);
        a.numRepeat = ctx.Int(f, "numRepeat", a.numRepeat);
    });
    ComponentRegistry::Register<MOVT_SprOpacity>("MOVT_SprOpacity", [](MOVT_SprOpacity& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetOpacity = ctx.Float(f, "targetOpacity", a.targetOpacity);
    });
    ComponentRegistry::Register<MOVT_UIPosition>("MOVT_UIPosition", [](MOVT_UIPosition& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetPos = ctx.Vec2(f, "targetPos", a.targetPos);
        // Read by Initialize, not at each step: it decides once per capture whether targetPos is
        // the goal or an offset.
        a.worldPosition = ctx.Bool(f, "worldPosition", a.worldPosition);
    });
    ComponentRegistry::Register<MOVT_WorldPos>("MOVT_WorldPos", [](MOVT_WorldPos& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetPos = ctx.Vec2(f, "targetPos", a.targetPos);
        // Defaults to true, so a bare targetPos moves the object by that amount from where it
        // stands.
        a.targetRelativeToStartPos = ctx.Bool(f, "targetRelativeToStartPos", a.targetRelativeToStartPos);
        a.localPosSpace = ctx.Bool(f, "localPosSpace", a.localPosSpace);
    });
    ComponentRegistry::Register<MOVT_WorldRot>("MOVT_WorldRot", [](MOVT_WorldRot& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetRot = ctx.Float(f, "targetRot", a.targetRot);
        // Off by default, which makes targetRot a turn relative to the starting angle.
        a.worldRot = ctx.Bool(f, "worldRot", a.worldRot);
    });
}
}  // namespace

// Content can name these component types only after this has run.
void RegisterPresentationComponents() {
    RegisterAnimator();
    RegisterAnimations();
}

}  // namespace hh
