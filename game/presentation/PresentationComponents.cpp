/*
 * Binds C++ component types to the names and JSON shapes that content data uses. Each Register
 * call pairs a type name with a table of its fields, and each Method call adds a name that data
 * can invoke with one JSON argument. The helpers at the top do the converting: argument readers
 * fall back quietly, while field readers report a wrong shape through the ContentContext.
 * RegisterPresentationComponents is the single entry point and runs the four groups.
 */
#include "game/presentation/PresentationComponents.h"

#include <array>

#include "platform/content/ContentRefs.h"
#include "game/presentation/LineDrawing.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "game/presentation/UiAnimations.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Sprite.h"

namespace hh {

namespace {
using nlohmann::json;

// Optional delay argument: a number, or nothing for the plain call.
bool DelayArg(const json& arg, float& out) {
    // Leaves out untouched when it returns false, so a caller may read its variable only after
    // true.
    if (!arg.is_number()) return false;
    out = arg.get<float>();
    return true;
}
// Integers convert to float, but a string such as "2" is not parsed and gives def.
float NumberArg(const json& arg, float def) { return arg.is_number() ? arg.get<float>() : def; }
// JSON keeps flags and numbers apart, so 0 or 1 is not a flag here and gives def.
bool BoolArg(const json& arg, bool def) { return arg.is_boolean() ? arg.get<bool>() : def; }

// Typed on the base class, so each derived animation passes this table through Extend and adds its
// own fields to it.
FieldTable<MOVT_Animation> AnimationFields() {
    return {Field("reinitializeOnPlay", &MOVT_Animation::reinitializeOnPlay)};
}

// Sprite frames by name; a missing name shows the placeholder, which Sprite::Find reports.
std::vector<std::shared_ptr<Sprite>> SpriteList(const json& f, std::string_view key, ContentContext& ctx,
                                                const std::vector<std::shared_ptr<Sprite>>&) {
    // The list is built from nothing and the current value is ignored, so a list in the data
    // replaces rather than appends. The key has to be present, because at throws for a missing
    // one.
    std::vector<std::shared_ptr<Sprite>> out;
    const json& v = f.at(std::string(key));
    if (!v.is_array()) {
        // A value that is no list yields an empty result, not the sprites held before.
        ctx.Error(key, "must be a list of sprite names");
        return out;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        if (!e.is_string()) {
            // A bad entry is dropped without leaving a gap, so later frames move up: ["a", 5, "b"]
            // reports index 1 and returns two sprites, with "b" second.
            ctx.Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a sprite name");
            continue;
        }
        out.push_back(Sprite::Find(e.get<std::string>()));
    }
    return out;
}

// Exactly two colours, each in any form the context reads.
std::array<Color, 2> TwoColors(const json& f, std::string_view key, ContentContext& ctx, const std::array<Color, 2>& current) {
    // Starting from the current pair means a list of the wrong length changes neither colour.
    std::array<Color, 2> out = current;
    const json& v = f.at(std::string(key));
    if (!v.is_array() || v.size() != 2) {
        ctx.Error(key, "must be a list of two colours");
        return out;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // ColorValue reads by key from an object, so each entry is wrapped in a one-key object of
        // its own. The key carries the index, as in flashColors[1], which tells the two entries
        // apart.
        std::string sub = std::string(key) + "[" + std::to_string(i) + "]";
        json one = json::object();
        one[sub] = v[i];
        out[i] = ctx.ColorValue(one, sub, out[i]);
    }
    return out;
}

// A component to switch on or off: {"target": path, "component": type}.
auto SwitchRef(Handle<Component> Anim_RectPos::*member) {
    // Returns a field reader with the member pointer captured by value, so one piece of code
    // serves both animationScript and overideScript.
    return [member](Anim_RectPos& owner, const json& f, std::string_view key, ContentContext& ctx) {
        const json& v = f.at(std::string(key));
        if (!v.is_object()) {
            // Returning here leaves the handle as it was.
            ctx.Error(key, "must be {\"target\": path, \"component\": type}");
            return;
        }
        // RefList takes a list, so the single object is wrapped as a one-element array under the
        // same key.
        json asList = json::object();
        asList[std::string(key)] = json::array({v});
        // The callback captures a handle and its own copy of the key. It therefore does not rely
        // on the owner or the string_view still being alive when it runs.
        Handle<Anim_RectPos> self(&owner);
        std::string field(key);
        content::RefList(asList, key, ctx, [self, member, field](std::size_t, GameObject* o, const std::string& comp) {
            Anim_RectPos* a = self.Get();
            // With the owner gone or no target object, there is nothing to assign and the member
            // stays unchanged.
            if (!a || !o) return;
            // An empty component name counts as not found, so it is logged below instead of
            // picking some component of the object.
            Component* c = comp.empty() ? nullptr : content::FindRegistered(*o, comp);
            if (!c) {
                content::LogMissing(*a, field, 0, o->name, comp);
                return;
            }
            a->*member = Handle<Component>(c);
        });
    };
}

// The strings are the data's vocabulary and are independent of the members beside them. A member
// can be renamed freely, but changing a string, even the spelling of "overideScript", breaks data
// that uses it.
void RegisterUiAnimations() {
    ComponentRegistry::Register<Anim_RectPos>("Anim_RectPos", {
        Field("animationTime", &Anim_RectPos::animationTime),
        Field("targetPos", &Anim_RectPos::targetPos),
        Field("waitTime", &Anim_RectPos::waitTime),
        Field("destroyOnEnd", &Anim_RectPos::destroyOnEnd),
        Field("deactivateOnEnd", &Anim_RectPos::deactivateOnEnd),
        Field("animationScript", SwitchRef(&Anim_RectPos::animationScript)),
        Field("overideScript", SwitchRef(&Anim_RectPos::overideScript)),
    });
    // Move takes no argument, so whatever the data passes is dropped.
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "Move", [](Anim_RectPos& a, const json&) { a.Move(); });
    // Without a number the wait is 0. The component's own waitTime field is not consulted here.
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "ReverseMovement", [](Anim_RectPos& a, const json& arg) { a.ReverseMovement(NumberArg(arg, 0)); });
    ComponentRegistry::Method<Anim_RectPos>("Anim_RectPos", "MoveWithDeactivate", [](Anim_RectPos& a, const json& arg) { a.MoveWithDeactivate(NumberArg(arg, 0)); });

    ComponentRegistry::Register<TextShadow>("TextShadow", {Field("addedShadow", &TextShadow::addedShadow)});
    ComponentRegistry::Method<TextShadow>("TextShadow", "ApplyShadow", [](TextShadow& t, const json&) { t.ApplyShadow(); });

    // Only the settings are listed; the start position and progress are private run-time state.
    ComponentRegistry::Register<Anim_ContinousMove>("Anim_ContinousMove", {
        Field("repeatX", &Anim_ContinousMove::repeatX),
        Field("repeatTime", &Anim_ContinousMove::repeatTime),
    });
    ComponentRegistry::Register<Anim_Fade>("Anim_Fade", {
        Field("targetAlpha", &Anim_Fade::targetAlpha),
        Field("timeLength", &Anim_Fade::timeLength),
        Field("waitTime", &Anim_Fade::waitTime),
    });
    // TwoColors is given as the reader because flashColors holds exactly two entries: a list of
    // three is refused whole, not cut to two.
    ComponentRegistry::Register<Anim_FlashColor>("Anim_FlashColor", {
        Field("flashColors", &Anim_FlashColor::flashColors, TwoColors),
        Field("flashTime", &Anim_FlashColor::flashTime),
    });
    // Repeats the table above because the two flash types share no base that declares these
    // members.
    ComponentRegistry::Register<Anim_Input_Flash>("Anim_Input_Flash", {
        Field("flashColors", &Anim_Input_Flash::flashColors, TwoColors),
        Field("flashTime", &Anim_Input_Flash::flashTime),
    });
    ComponentRegistry::Register<Anim_RectSize>("Anim_RectSize", {
        Field("targetSize", &Anim_RectSize::targetSize),
        Field("moveSpeed", &Anim_RectSize::moveSpeed),
    });
    ComponentRegistry::Register<Anim_RepeatPos>("Anim_RepeatPos", {
        Field("xAxis", &Anim_RepeatPos::xAxis),
        Field("yAxis", &Anim_RepeatPos::yAxis),
        Field("moveSpeed", &Anim_RepeatPos::moveSpeed),
        Field("maxDist", &Anim_RepeatPos::maxDist),
    });
    ComponentRegistry::Register<TextFlash>("TextFlash", {
        Field("flashTime", &TextFlash::flashTime),
        Field("flashMax", &TextFlash::flashMax),
        Field("doColor", &TextFlash::doColor),
    });
}

void RegisterLineDrawing() {
    ComponentRegistry::Register<LineDraw>("LineDraw", {
        Field("isLocalPos", &LineDraw::isLocalPos),
        Field("startLine", &LineDraw::startLine),
        Field("endLine", &LineDraw::endLine),
    });
    // Registered by name alone: there is no field table, so data has no settings to give it.
    ComponentRegistry::Register<BasicLineRenderer>("BasicLineRenderer");
}

void RegisterAnimator() {
    // Lists the animator's public data members; a new setting needs a line here before data can
    // reach it. The play state (dir, overrideWaitTime, playing) is private and stays out. The
    // curve needs CurveField as its reader.
    ComponentRegistry::Register<MOVT_Animator>("MOVT_Animator", {
        Field("animations", &MOVT_Animator::animations),
        Field("animationLength", &MOVT_Animator::animationLength),
        Field("playOnEnable", &MOVT_Animator::playOnEnable),
        Field("waitTime", &MOVT_Animator::waitTime),
        Field("repeat", &MOVT_Animator::repeat),
        Field("fixedUpdate", &MOVT_Animator::fixedUpdate),
        Field("unscaledTime", &MOVT_Animator::unscaledTime),
        Field("refletAnimation", &MOVT_Animator::refletAnimation),
        Field("activateOnEnd", &MOVT_Animator::activateOnEnd),
        Field("animCurve", &MOVT_Animator::animCurve, CurveField),
        Field("callbackReverse", &MOVT_Animator::callbackReverse),
        Field("reverseCallbackTime", &MOVT_Animator::reverseCallbackTime),
        Field("deactivateOnEnd", &MOVT_Animator::deactivateOnEnd),
        Field("deactivateOnReverseOnly", &MOVT_Animator::deactivateOnReverseOnly),
    });
    // Shared by the method registrations below, and must match the type name registered above.
    const char* t = "MOVT_Animator";
    ComponentRegistry::Method<MOVT_Animator>(t, "Play", [](MOVT_Animator& a, const json& arg) {
        // Uninitialised on purpose, since it is read only when DelayArg has filled it. An argument
        // of 0 is still a number and selects the delay overload; the plain Play runs only for a
        // non-number.
        float d;
        if (DelayArg(arg, d)) a.Play(d);
        else a.Play();
    });
    // Makes the same choice for the way back: 0.5 calls PlayReverse(0.5), while a string or a flag
    // calls the plain overload.
    ComponentRegistry::Method<MOVT_Animator>(t, "PlayReverse", [](MOVT_Animator& a, const json& arg) {
        float d;
        if (DelayArg(arg, d)) a.PlayReverse(d);
        else a.PlayReverse();
    });
    // Without a number the position is 0, the start of the play. The value is passed on unclamped.
    ComponentRegistry::Method<MOVT_Animator>(t, "PlayAtPosition", [](MOVT_Animator& a, const json& arg) { a.PlayAtPosition(NumberArg(arg, 0)); });
    ComponentRegistry::Method<MOVT_Animator>(t, "SetAnimPosHard", [](MOVT_Animator& a, const json& arg) { a.SetAnimPosHard(NumberArg(arg, 0)); });
    // A call without a flag switches deactivation on; switching it off takes an explicit false.
    ComponentRegistry::Method<MOVT_Animator>(t, "SetDeactive", [](MOVT_Animator& a, const json& arg) { a.SetDeactive(BoolArg(arg, true)); });
    ComponentRegistry::Method<MOVT_Animator>(t, "Stop", [](MOVT_Animator& a, const json&) { a.Stop(); });
}

void RegisterAnimations() {
    // Every animation type in this group is built the same way: a fresh copy of the shared fields,
    // extended with the type's own. A setting added to AnimationFields therefore reaches them all.
    ComponentRegistry::Register<MOVT_Event>("MOVT_Event", Extend<MOVT_Event>(AnimationFields(), {
        Field("eventPos", &MOVT_Event::eventPos),
        Field("evnt", &MOVT_Event::evnt),
    }));
    ComponentRegistry::Register<MOVT_EventBool>("MOVT_EventBool", Extend<MOVT_EventBool>(AnimationFields(), {
        Field("eventPos", &MOVT_EventBool::eventPos),
        Field("invert", &MOVT_EventBool::invert),
        // These calls get the event's flag unless they name their own argument.
        Field("evnt", [](MOVT_EventBool& a, const json& f, std::string_view k, ContentContext& ctx) {
            // Fills evnt in place, unlike SpriteList and TwoColors, which return a new value.
            content::BoolEvents(f, k, ctx, a.evnt);
        }),
    }));
    ComponentRegistry::Register<MOVT_Scale>("MOVT_Scale", Extend<MOVT_Scale>(AnimationFields(), {
        Field("targetScale", &MOVT_Scale::targetScale),
    }));
    // The sprite list goes through SpriteList, so the frames keep the order of the names in the
    // data.
    ComponentRegistry::Register<MOVT_SprAnim>("MOVT_SprAnim", Extend<MOVT_SprAnim>(AnimationFields(), {
        Field("animSprites", &MOVT_SprAnim::animSprites, SpriteList),
        Field("numRepeat", &MOVT_SprAnim::numRepeat),
    }));
    ComponentRegistry::Register<MOVT_SprOpacity>("MOVT_SprOpacity", Extend<MOVT_SprOpacity>(AnimationFields(), {
        Field("targetOpacity", &MOVT_SprOpacity::targetOpacity),
    }));
    ComponentRegistry::Register<MOVT_UIPosition>("MOVT_UIPosition", Extend<MOVT_UIPosition>(AnimationFields(), {
        Field("targetPos", &MOVT_UIPosition::targetPos),
        Field("worldPosition", &MOVT_UIPosition::worldPosition),
    }));
    // Field names belong to their type's table, so targetPos here and in MOVT_UIPosition are
    // separate bindings to separate members.
    ComponentRegistry::Register<MOVT_WorldPos>("MOVT_WorldPos", Extend<MOVT_WorldPos>(AnimationFields(), {
        Field("targetPos", &MOVT_WorldPos::targetPos),
        Field("targetRelativeToStartPos", &MOVT_WorldPos::targetRelativeToStartPos),
        Field("localPosSpace", &MOVT_WorldPos::localPosSpace),
    }));
    ComponentRegistry::Register<MOVT_WorldRot>("MOVT_WorldRot", Extend<MOVT_WorldRot>(AnimationFields(), {
        Field("targetRot", &MOVT_WorldRot::targetRot),
        Field("worldRot", &MOVT_WorldRot::worldRot),
    }));
}
}  // namespace

// Run this before reading content that uses these names. No group reads what another registers, so
// the order of the four calls carries no meaning here.
void RegisterPresentationComponents() {
    RegisterAnimator();
    RegisterAnimations();
    RegisterUiAnimations();
    RegisterLineDrawing();
}

}  // namespace hh
