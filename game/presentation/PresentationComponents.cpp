#include "game/presentation/PresentationComponents.h"

#include <array>

#include "platform/content/ContentRefs.h"
#include "game/presentation/LineDrawing.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "game/presentation/UiAnimations.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"

namespace hh {

namespace {
using nlohmann::json;

// Optional delay argument: a number, or nothing for the plain call.
bool DelayArg(const json& arg, float& out) {
    if (!arg.is_number()) return false;
    out = arg.get<float>();
    return true;
}
float NumberArg(const json& arg, float def) { return arg.is_number() ? arg.get<float>() : def; }
bool BoolArg(const json& arg, bool def) { return arg.is_boolean() ? arg.get<bool>() : def; }

void ReadAnimationBase(MOVT_Animation& a, const json& f, ContentContext& ctx) {
    a.reinitializeOnPlay = ctx.Bool(f, "reinitializeOnPlay", a.reinitializeOnPlay);
}

// Sprite frames by name; a missing name shows the placeholder, which Sprite::Find reports.
std::vector<std::shared_ptr<Sprite>> SpriteList(const json& f, std::string_view key, ContentContext& ctx) {
    std::vector<std::shared_ptr<Sprite>> out;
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
            continue;
        }
        out.push_back(Sprite::Find(e.get<std::string>()));
    }
    return out;
}

// Exactly two colours, each in any form the context reads.
void TwoColors(const json& f, std::string_view key, ContentContext& ctx, std::array<Color, 2>& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_array() || it->size() != 2) {
        ctx.Error(key, "must be a list of two colours");
        return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        std::string sub = std::string(key) + "[" + std::to_string(i) + "]";
        json one = json::object();
        one[sub] = (*it)[i];
        out[i] = ctx.ColorValue(one, sub, out[i]);
    }
}

// A component to switch on or off: {"target": path, "component": type}.
void SwitchRef(Anim_RectPos& owner, Handle<Component> Anim_RectPos::*member, const json& f, std::string_view key,
               ContentContext& ctx) {
    auto it = f.find(key);
    if (it == f.end()) return;
    if (!it->is_object()) {
        ctx.Error(key, "must be {\"target\": path, \"component\": type}");
        return;
    }
    json asList = json::object();
    asList[std::string(key)] = json::array({*it});
    Handle<Anim_RectPos> self(&owner);
    std::string field(key);
    content::RefList(asList, key, ctx, [self, member, field](std::size_t, GameObject* o, const std::string& comp) {
        Anim_RectPos* a = self.Get();
        if (!a || !o) return;
        Component* c = comp.empty() ? nullptr : content::FindRegistered(*o, comp);
        if (!c) {
            content::LogMissing(*a, field, 0, o->name, comp);
            return;
        }
        a->*member = Handle<Component>(c);
    });
}

void RegisterUiAnimations() {
    ComponentRegistry::Register<Anim_RectPos>("Anim_RectPos", [](Anim_RectPos& a, const json& f, ContentContext& ctx) {
        a.animationTime = ctx.Float(f, "animationTime", a.animationTime);
        a.targetPos = ctx.Vec2(f, "targetPos", a.targetPos);
        a.waitTime = ctx.Float(f, "waitTime", a.waitTime);
        a.destroyOnEnd = ctx.Bool(f, "destroyOnEnd", a.destroyOnEnd);
        a.deactivateOnEnd = ctx.Bool(f, "deactivateOnEnd", a.deactivateOnEnd);
        SwitchRef(a, &Anim_RectPos::animationScript, f, "animationScript", ctx);
        SwitchRef(a, &Anim_RectPos::overideScript, f, "overideScript", ctx);
    });
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "Move", [](Anim_RectPos& a, const json&) { a.Move(); });
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "ReverseMovement", [](Anim_RectPos& a, const json& arg) { a.ReverseMovement(NumberArg(arg, 0)); });
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "MoveWithDeactivate", [](Anim_RectPos& a, const json& arg) { a.MoveWithDeactivate(NumberArg(arg, 0)); });

    ComponentRegistry::Register<TextShadow>("TextShadow", [](TextShadow& t, const json& f, ContentContext& ctx) {
        t.addedShadow = ctx.Float(f, "addedShadow", t.addedShadow);
    });
    ComponentRegistry::Method<TextShadow>("TextShadow", "ApplyShadow", [](TextShadow& t, const json&) { t.ApplyShadow(); });

    ComponentRegistry::Register<Anim_ContinousMove>("Anim_ContinousMove", [](Anim_ContinousMove& a, const json& f, ContentContext& ctx) {
        a.repeatX = ctx.Float(f, "repeatX", a.repeatX);
        a.repeatTime = ctx.Float(f, "repeatTime", a.repeatTime);
    });
    ComponentRegistry::Register<Anim_Fade>("Anim_Fade", [](Anim_Fade& a, const json& f, ContentContext& ctx) {
        a.targetAlpha = ctx.Float(f, "targetAlpha", a.targetAlpha);
        a.timeLength = ctx.Float(f, "timeLength", a.timeLength);
        a.waitTime = ctx.Float(f, "waitTime", a.waitTime);
    });
    ComponentRegistry::Register<Anim_FlashColor>("Anim_FlashColor", [](Anim_FlashColor& a, const json& f, ContentContext& ctx) {
        TwoColors(f, "flashColors", ctx, a.flashColors);
        a.flashTime = ctx.Float(f, "flashTime", a.flashTime);
    });
    ComponentRegistry::Register<Anim_Input_Flash>("Anim_Input_Flash", [](Anim_Input_Flash& a, const json& f, ContentContext& ctx) {
        TwoColors(f, "flashColors", ctx, a.flashColors);
        a.flashTime = ctx.Float(f, "flashTime", a.flashTime);
    });
    ComponentRegistry::Register<Anim_RectSize>("Anim_RectSize", [](Anim_RectSize& a, const json& f, ContentContext& ctx) {
        a.targetSize = ctx.Vec2(f, "targetSize", a.targetSize);
        a.moveSpeed = ctx.Float(f, "moveSpeed", a.moveSpeed);
    });
    ComponentRegistry::Register<Anim_RepeatPos>("Anim_RepeatPos", [](Anim_RepeatPos& a, const json& f, ContentContext& ctx) {
        a.xAxis = ctx.Bool(f, "xAxis", a.xAxis);
        a.yAxis = ctx.Bool(f, "yAxis", a.yAxis);
        a.moveSpeed = ctx.Float(f, "moveSpeed", a.moveSpeed);
        a.maxDist = ctx.Float(f, "maxDist", a.maxDist);
    });
    ComponentRegistry::Register<TextFlash>("TextFlash", [](TextFlash& a, const json& f, ContentContext& ctx) {
        a.flashTime = ctx.Float(f, "flashTime", a.flashTime);
        a.flashMax = ctx.Float(f, "flashMax", a.flashMax);
        a.doColor = ctx.Bool(f, "doColor", a.doColor);
    });
}

// One object reference into a handle of the component, resolved once the tree exists.
template <class Owner>
void ObjectField(Owner& owner, Handle<GameObject> Owner::*member, const json& f, std::string_view key, ContentContext& ctx) {
    Handle<Owner> self(&owner);
    ctx.ObjectRef(f, key, [self, member](GameObject* o) {
        if (Owner* own = self.Get()) own->*member = Handle<GameObject>(o);
    });
}

void RegisterLineDrawing() {
    ComponentRegistry::Register<LineDraw>("LineDraw", [](LineDraw& l, const json& f, ContentContext& ctx) {
        l.isLocalPos = ctx.Bool(f, "isLocalPos", l.isLocalPos);
        ObjectField(l, &LineDraw::startLine, f, "startLine", ctx);
        ObjectField(l, &LineDraw::endLine, f, "endLine", ctx);
    });
    ComponentRegistry::Register<BasicLineRenderer>("BasicLineRenderer");
}

void RegisterAnimator() {
    ComponentRegistry::Register<MOVT_Animator>("MOVT_Animator", [](MOVT_Animator& a, const json& f, ContentContext& ctx) {
        content::ComponentRefs(a, &MOVT_Animator::animations, f, "animations", ctx);
        a.animationLength = ctx.Float(f, "animationLength", a.animationLength);
        a.playOnEnable = ctx.Bool(f, "playOnEnable", a.playOnEnable);
        a.waitTime = ctx.Float(f, "waitTime", a.waitTime);
        a.repeat = ctx.Bool(f, "repeat", a.repeat);
        a.fixedUpdate = ctx.Bool(f, "fixedUpdate", a.fixedUpdate);
        a.unscaledTime = ctx.Bool(f, "unscaledTime", a.unscaledTime);
        a.refletAnimation = ctx.Bool(f, "refletAnimation", a.refletAnimation);
        content::ComponentRefs(a, &MOVT_Animator::activateOnEnd, f, "activateOnEnd", ctx);
        a.animCurve = CurveField(f, "animCurve", ctx, a.animCurve);
        a.callbackReverse = ctx.Bool(f, "callbackReverse", a.callbackReverse);
        a.reverseCallbackTime = ctx.Float(f, "reverseCallbackTime", a.reverseCallbackTime);
        a.deactivateOnEnd = ctx.Bool(f, "deactivateOnEnd", a.deactivateOnEnd);
        a.deactivateOnReverseOnly = ctx.Bool(f, "deactivateOnReverseOnly", a.deactivateOnReverseOnly);
    });
    const char* t = "MOVT_Animator";
    ComponentRegistry::Method<MOVT_Animator>(t, "Play", [](MOVT_Animator& a, const json& arg) {
        float d;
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
    ComponentRegistry::Method<MOVT_Animator>(t, "SetDeactive", [](MOVT_Animator& a, const json& arg) { a.SetDeactive(BoolArg(arg, true)); });
    ComponentRegistry::Method<MOVT_Animator>(t, "Stop", [](MOVT_Animator& a, const json&) { a.Stop(); });
}

void RegisterAnimations() {
    ComponentRegistry::Register<MOVT_Event>("MOVT_Event", [](MOVT_Event& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.eventPos = ctx.Float(f, "eventPos", a.eventPos);
        ctx.Events(f, "evnt", a.evnt);
    });
    ComponentRegistry::Register<MOVT_EventBool>("MOVT_EventBool", [](MOVT_EventBool& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.eventPos = ctx.Float(f, "eventPos", a.eventPos);
        a.invert = ctx.Bool(f, "invert", a.invert);
        content::BoolEvents(f, "evnt", ctx, a.evnt);
    });
    ComponentRegistry::Register<MOVT_Scale>("MOVT_Scale", [](MOVT_Scale& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetScale = ctx.Vec2(f, "targetScale", a.targetScale);
    });
    ComponentRegistry::Register<MOVT_SprAnim>("MOVT_SprAnim", [](MOVT_SprAnim& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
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
        a.worldPosition = ctx.Bool(f, "worldPosition", a.worldPosition);
    });
    ComponentRegistry::Register<MOVT_WorldPos>("MOVT_WorldPos", [](MOVT_WorldPos& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetPos = ctx.Vec2(f, "targetPos", a.targetPos);
        a.targetRelativeToStartPos = ctx.Bool(f, "targetRelativeToStartPos", a.targetRelativeToStartPos);
        a.localPosSpace = ctx.Bool(f, "localPosSpace", a.localPosSpace);
    });
    ComponentRegistry::Register<MOVT_WorldRot>("MOVT_WorldRot", [](MOVT_WorldRot& a, const json& f, ContentContext& ctx) {
        ReadAnimationBase(a, f, ctx);
        a.targetRot = ctx.Float(f, "targetRot", a.targetRot);
        a.worldRot = ctx.Bool(f, "worldRot", a.worldRot);
    });
}
}  // namespace

void RegisterPresentationComponents() {
    RegisterAnimator();
    RegisterAnimations();
    RegisterUiAnimations();
    RegisterLineDrawing();
}

}  // namespace hh
