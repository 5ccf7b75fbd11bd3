/*
 * Teaches the content loader and the animation system to work with the render components by name.
 * Each component type is registered with a table that ties a JSON key to a member, and the sorted
 * renderers extend their tables with the shared sorting fields. Members that are not plain values
 * go through the reader functions at the top, which check the JSON shape, report faults through
 * the ContentContext and hand back a value that can be used, or nothing. Table order matters where
 * one key builds on another, and a final callback settles what depends on several keys.
 * RegisterRenderComponents runs it all, and must do so before content or clips that use these
 * names are read.
 */
#include <cmath>
#include <optional>

#include "platform/anim/AnimationBindings.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/FillRenderer.h"

namespace hh {
namespace {

using Json = nlohmann::json;

// Sprites by name, with the placeholder (and its line) for a missing one; "" clears the field.
std::shared_ptr<Sprite> SpriteByName(const Json& f, std::string_view key, ContentContext& ctx, const std::shared_ptr<Sprite>&) {
    std::string name = ctx.String(f, key, "");
    // The sprite held before is ignored, so an empty name gives null instead of keeping the old
    // picture.
    return name.empty() ? nullptr : Sprite::Find(name);
}

// Returns a new table on each call, which Extend joins with the fields of one component. Camera
// does not use it, as it is not a sorted renderer.
FieldTable<RenderComponent> SortingFields() {
    return {
        Field("sortingLayer", &RenderComponent::sortingLayerID,
              [](const Json& f, std::string_view k, ContentContext& ctx, int) {
                  std::string name = ctx.String(f, k, "Default");
                  // Find answers -1 without logging, where NameToID would log a line of its own,
                  // so a bad name is reported once and together with its key.
                  int id = SortingLayer::Find(name);
                  if (id >= 0) return id;
                  ctx.Error(k, "unknown sorting layer '" + name + "'; using Default");
                  return static_cast<int>(SortingLayer::Default);
              }),
        Field("sortingOrder", &RenderComponent::sortingOrder),
    };
}

// Stands in the order of BlendMode's enumerators. The list holds no values, so position is all
// that ties a name to its enumerator; a new mode belongs at the same place in both.
const EnumNames kBlendNames = {"Alpha", "Additive"};

// A number, or [min, max] for a random value between them.
FloatRange Range(const Json& f, std::string_view key, ContentContext& ctx, const FloatRange& def) {
    // at() throws when the key is absent, so this reader needs a field that is present. The other
    // readers that call at() have the same precondition.
    const Json& v = f.at(std::string(key));
    // A single number makes both ends equal: 3 becomes 3..3, and Pick then answers 3 whatever the
    // random draw.
    if (v.is_number()) return FloatRange(ctx.Float(f, key, def.min));
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        float lo = v[0].get<float>(), hi = v[1].get<float>();
        // Ends in the wrong order are swapped, so [5, 2] reads as 2..5. The finite check is needed
        // because a valid JSON number such as 1e39 is beyond the range of a float; such a pair
        // drops to the error below.
        if (std::isfinite(lo) && std::isfinite(hi)) return lo <= hi ? FloatRange(lo, hi) : FloatRange(hi, lo);
    }
    ctx.Error(key, "expected a number or [min, max]");
    return def;
}

// A list of [time, value] keys, sorted by time; read turns a key's value into one, or nothing
// when it is not one. A malformed key is one error line (shape says what a key looks like), and
// the field keeps def.
template <typename Mix, typename ReadValue>
KeyedValues<Mix> KeyList(const Json& v, std::string_view key, const KeyedValues<Mix>& def, std::string_view shape,
                         ContentContext& ctx, ReadValue read) {
    // Keys gather in a local list, so a bad key late in the list throws away the good ones before
    // it and the field gets def whole, never half a curve.
    KeyedValues<Mix> out;
    for (const Json& k : v) {
        std::optional<typename Mix::Value> value;
        // The shape is tested before k[0] and k[1] are touched, since indexing something that is
        // not an array, or is too short, is not allowed. When any test fails, value stays empty
        // and the next line reports it.
        if (k.is_array() && k.size() == 2 && k[0].is_number()) value = read(k[1]);
        if (!value) {
            ctx.Error(key, "each key must be " + std::string(shape));
            return def;
        }
        // Times outside the curve are pulled to its ends: a key at 1.5 lands on 1, one at -0.2 on
        // 0.
        out.keys.emplace_back(Mathf::Clamp01(k[0].get<float>()), *value);
    }
    out.SortKeys();
    return out;
}

// [[time, colour], ...]; a single colour value means a constant.
ColorGradient Gradient(const Json& f, std::string_view key, ContentContext& ctx, const ColorGradient& def) {
    const Json& v = f.at(std::string(key));
    // Tells a list of keys from a single colour that is itself written as a list: in [1, 0, 0] the
    // first element is a number, in [[0, c], [1, c]] it is a pair. Only the first element decides;
    // KeyList checks the rest.
    if (v.is_array() && !v.empty() && v[0].is_array() && v[0].size() == 2 && v[0][0].is_number())
        return KeyList(v, key, def, "[time, colour]", ctx, [&](const Json& c) {
            // ColorValue looks a colour up by object and key, so the bare value is wrapped in an
            // object with one member. The optional is always filled, so a colour that cannot be
            // read does not make KeyList reject the list.
            return std::optional(ctx.ColorValue(Json{{"c", c}}, "c", Color::White()));
        });
    // The fallback on this path is white and not def. White as a multiplier leaves the start
    // colour as it is.
    return ColorGradient(ctx.ColorValue(f, key, Color::White()));
}

// [[time, value], ...] or one number.
FloatKeys Keys(const Json& f, std::string_view key, ContentContext& ctx, const FloatKeys& def) {
    const Json& v = f.at(std::string(key));
    if (v.is_number()) return FloatKeys(ctx.Float(f, key, 1.0f));
    // An empty list goes on to the error below, as a curve needs at least one key. Points and
    // Bursts, by contrast, take an empty list as a valid value.
    if (v.is_array() && !v.empty())
        return KeyList(v, key, def, "[time, value]", ctx, [](const Json& n) {
            return n.is_number() ? std::optional(n.get<float>()) : std::nullopt;
        });
    ctx.Error(key, "expected a number or [[time, value], ...]");
    return def;
}

// A bad point empties the list.
std::vector<Vector3> Points(const Json& f, std::string_view key, ContentContext& ctx, const std::vector<Vector3>&) {
    std::vector<Vector3> out;
    const Json& v = f.at(std::string(key));
    if (!v.is_array()) {
        ctx.Error(key, "expected a list of points");
        return out;
    }
    for (const Json& p : v) {
        // The size tests come first so that p[0], p[1] and p[2] are looked at only when they
        // exist.
        if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() || !p[1].is_number() ||
            (p.size() == 3 && !p[2].is_number())) {
            ctx.Error(key, "each point must be [x, y] or [x, y, z]");
            return {};
        }
        // A point of two numbers lies at z = 0.
        out.push_back({p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 0.0f});
    }
    return out;
}

// [x, y, width, height], the part of the screen a camera draws into.
std::optional<Rect> ViewportRect(const Json& f, std::string_view key, ContentContext& ctx, const Rect&) {
    const Json& r = f.at(std::string(key));
    bool ok = r.is_array() && r.size() == 4;
    // ok is also the loop condition, so a value of the wrong shape is never indexed and the first
    // bad number ends the check.
    for (std::size_t i = 0; ok && i < 4; ++i) ok = r[i].is_number() && std::isfinite(r[i].get<float>());
    if (ok) return Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    ctx.Error(key, "expected [x, y, width, height] in 0..1");
    // Returns no value instead of inventing a rectangle; the one passed in is not consulted.
    return std::nullopt;
}

// A list of the layer numbers the camera shows, or the bit mask itself.
std::optional<std::uint32_t> CullingMask(const Json& f, std::string_view key, ContentContext& ctx, const std::uint32_t&) {
    const Json& m = f.at(std::string(key));
    if (m.is_array()) {
        std::uint32_t mask = 0;
        for (const Json& l : m) {
            // The integer test must come before get, and the limit of 31 keeps the shift below
            // valid: shifting a 32-bit value by 32 or more is undefined.
            if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) {
                ctx.Error(key, "layers are numbers 0..31");
                // Just the bad entry is dropped. [0, 40, 3] logs one error and gives 1 + 8 = 9.
                continue;
            }
            mask |= 1u << l.get<int>();
        }
        return mask;
    }
    // Going through 64 bits lets the mask be written signed or unsigned: -1 and 4294967295 both
    // set all 32 bits.
    if (m.is_number_integer()) return static_cast<std::uint32_t>(m.get<std::int64_t>() & 0xffffffff);
    ctx.Error(key, "expected a bit mask or a list of layers");
    return std::nullopt;
}

// "startColor" and "endColor" make a fade between them; the end defaults to the start, clear.
void TrailFade(TrailRenderer& t, const Json& f, ContentContext& ctx) {
    // Reads both keys whichever of them led here. With startColor alone, the trail keeps its hue
    // and only its alpha falls to 0; with endColor alone, it starts from white.
    Color a = ctx.ColorValue(f, "startColor", Color::White());
    t.colorGradient = ColorGradient(a, ctx.ColorValue(f, "endColor", a.WithAlpha(0)));
}

// Objects with time and count, or min and max.
std::vector<ParticleBurst> Bursts(const Json& f, std::string_view key, ContentContext& ctx, const std::vector<ParticleBurst>&) {
    const Json& b = f.at(std::string(key));
    std::vector<ParticleBurst> out;
    if (!b.is_array()) ctx.Error(key, "expected a list of bursts");
    // Anything but a list is replaced by an empty one, so after the error above the loop does
    // nothing and the result is empty. The conditional makes a temporary, which the range-for
    // keeps alive until the loop ends.
    for (const Json& e : b.is_array() ? b : Json::array()) {
        if (!e.is_object()) {
            ctx.Error(key, "each burst is an object with time and count (or min and max)");
            // Skips this entry and keeps the others, unlike Points, where one bad entry empties
            // the list.
            continue;
        }
        ParticleBurst burst;
        burst.time = ctx.Float(e, "time", 0);
        // count fills whichever ends are not given. A count of 5 makes 5..5, min 3 with max 8
        // makes 3..8, and min 20 alone makes 20..20, because max is then the larger of the default
        // 10 and min.
        int count = ctx.Int(e, "count", 10);
        burst.minCount = ctx.Int(e, "min", count);
        burst.maxCount = ctx.Int(e, "max", std::max(count, burst.minCount));
        burst.cycles = ctx.Int(e, "cycles", 1);
        burst.interval = ctx.Float(e, "interval", 0.01f);
        out.push_back(burst);
    }
    return out;
}

// The strings are the names that content uses, and they need not match the members: "blend" fills
// blendMode. Renaming a member leaves content alone; renaming a string does not.
void RegisterSprites() {
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", Extend<SpriteRenderer>(SortingFields(), {
        Field("sprite", &SpriteRenderer::sprite, SpriteByName),
        Field("color", &SpriteRenderer::color),
        Field("flipX", &SpriteRenderer::flipX),
        Field("flipY", &SpriteRenderer::flipY),
        Field("drawMode", &SpriteRenderer::drawMode, {"Simple", "Tiled"}),
        Field("size", &SpriteRenderer::size),
        Field("blend", &SpriteRenderer::blendMode, kBlendNames),
    }));
    ComponentRegistry::Register<FillRenderer>("FillRenderer", Extend<FillRenderer>(SortingFields(), {
        Field("color", &FillRenderer::color),
        Field("size", &FillRenderer::size),
    }));
}

void RegisterCamera() {
    ComponentRegistry::Register<Camera>("Camera", {
        Field("orthographicSize", &Camera::orthographicSize),
        Field("rect", &Camera::rect, ViewportRect),
        Field("backgroundColor", &Camera::backgroundColor),
        Field("clearFlags", &Camera::clearFlags, {"SolidColor", "Nothing"}),
        Field("cullingMask", &Camera::cullingMask, CullingMask),
        Field("depth", &Camera::depth),
    }, [](Camera& c, const Json&, ContentContext& ctx) {
        // Written as a negated comparison so that NaN is caught too, which x <= 0 would let
        // through. The size is half the height of the view, so 5 shows 10 world units from bottom
        // to top.
        if (!(c.orthographicSize > 0)) {
            ctx.Error("orthographicSize", "must be above 0; using 5");
            c.orthographicSize = 5;
        }
    });
}

// A line keeps its two colours as members, while a trail has just a gradient, so the trail's
// startColor, endColor and colorGradient keys all write the same member.
void RegisterLinesAndTrails() {
    ComponentRegistry::Register<LineRenderer>("LineRenderer", Extend<LineRenderer>(SortingFields(), {
        Field("positions", &LineRenderer::positions, Points),
        Field("useWorldSpace", &LineRenderer::useWorldSpace),
        Field("loop", &LineRenderer::loop),
        Field("startWidth", &LineRenderer::startWidth),
        Field("endWidth", &LineRenderer::endWidth),
        Field("startColor", &LineRenderer::startColor),
        Field("endColor", &LineRenderer::endColor),
        Field("sprite", &LineRenderer::sprite, SpriteByName),
        Field("blend", &LineRenderer::blendMode, kBlendNames),
    }));
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer", Extend<TrailRenderer>(SortingFields(), {
        Field("time", &TrailRenderer::time),
        Field("minVertexDistance", &TrailRenderer::minVertexDistance),
        Field("startWidth", &TrailRenderer::startWidth),
        Field("endWidth", &TrailRenderer::endWidth),
        // Either colour makes the fade; an explicit colorGradient after them wins.
        Field("startColor", [](TrailRenderer& t, const Json& f, std::string_view, ContentContext& ctx) { TrailFade(t, f, ctx); }),
        Field("endColor", [](TrailRenderer& t, const Json& f, std::string_view, ContentContext& ctx) {
            // When startColor is present, its own entry has already read endColor and built the
            // fade. This one acts only for an endColor that stands alone.
            if (!ctx.Has(f, "startColor")) TrailFade(t, f, ctx);
        }),
        Field("colorGradient", &TrailRenderer::colorGradient, Gradient),
        Field("emitting", &TrailRenderer::emitting),
        Field("sprite", &TrailRenderer::sprite, SpriteByName),
        Field("blend", &TrailRenderer::blendMode, kBlendNames),
    }));
    ComponentRegistry::Method<TrailRenderer>("TrailRenderer", "Clear", [](TrailRenderer& t, const Json&) { t.Clear(); });
}

void RegisterParticleSystem() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", Extend<ParticleSystem>(SortingFields(), {
        Field("duration", &ParticleSystem::duration),
        Field("looping", &ParticleSystem::looping),
        Field("playOnAwake", &ParticleSystem::playOnAwake),
        Field("startDelay", &ParticleSystem::startDelay),
        Field("startLifetime", &ParticleSystem::startLifetime, Range),
        Field("startSpeed", &ParticleSystem::startSpeed, Range),
        Field("startSize", &ParticleSystem::startSize, Range),
        Field("startRotation", &ParticleSystem::startRotation, Range),
        Field("angularVelocity", &ParticleSystem::angularVelocity, Range),
        Field("startColor", &ParticleSystem::startColor),
        Field("startColor2", [](ParticleSystem& p, const Json& f, std::string_view k, ContentContext& ctx) {
            // Falls back to the first colour, so this entry has to stay behind startColor in the
            // table.
            p.startColor2 = ctx.ColorValue(f, k, p.startColor);
        }),
        Field("gravityModifier", &ParticleSystem::gravityModifier),
        Field("drag", &ParticleSystem::drag),
        Field("simulationSpace", &ParticleSystem::simulationSpace, {"Local", "World"}),
        Field("maxParticles", &ParticleSystem::maxParticles,
              [](const Json& f, std::string_view k, ContentContext& ctx, int current) {
                  // The present limit is the fallback for ctx.Int. A negative number becomes 0,
                  // not that limit, so -5 means no particles and not 1000.
                  int n = ctx.Int(f, k, current);
                  if (n >= 0) return n;
                  ctx.Error(k, "must not be negative; using 0");
                  return 0;
              }),
        Field("stopAction", &ParticleSystem::stopAction, {"None", "Disable", "Destroy"}),
        Field("rateOverTime", &ParticleSystem::rateOverTime),
        Field("bursts", &ParticleSystem::bursts, Bursts),
        Field("shapeAngle", &ParticleSystem::shapeAngle),
        Field("spread", &ParticleSystem::spread),
        Field("radius", &ParticleSystem::radius),
        Field("colorOverLifetime", &ParticleSystem::colorOverLifetime, Gradient),
        Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime, Keys),
        Field("sprite", &ParticleSystem::sprite, SpriteByName),
        Field("blend", &ParticleSystem::blendMode, kBlendNames),
        Field("alignToVelocity", &ParticleSystem::alignToVelocity),
        // A fixed seed makes the system repeat the same particles every time.
        Field("randomSeed", [](ParticleSystem& p, const Json& f, std::string_view k, ContentContext& ctx) {
            // Giving the key at all turns automatic seeding off, even with the value 0. The cast
            // keeps negative seeds usable: -1 becomes 4294967295.
            p.useAutoRandomSeed = false;
            p.randomSeed = static_cast<std::uint32_t>(ctx.Int(f, k, 0));
        }),
    }), [](ParticleSystem& p, const Json& f, ContentContext& ctx) {
        // The second start colour is the first one unless given.
        if (!ctx.Has(f, "startColor2")) p.startColor2 = p.startColor;
    });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Play", [](ParticleSystem& p, const Json&) { p.Play(); });
    // Stops without clearing, so living particles finish their lives. Content that wants them gone
    // at once calls Clear as well.
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Stop", [](ParticleSystem& p, const Json&) { p.Stop(); });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Clear", [](ParticleSystem& p, const Json&) { p.Clear(); });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Emit", [](ParticleSystem& p, const Json& arg) {
        // An argument that is not an integer, such as none, a text or 2.5, emits one particle.
        p.Emit(arg.is_number_integer() ? arg.get<int>() : 1);
    });
}

// What animation clips may drive on sprites; objects without a sprite renderer are left alone.
void RegisterSpriteBindings() {
    // Colour has a getter beside its setter; the sprite and enabled bindings below have a setter
    // only. The getter answers nothing, not some default colour, for an object without a sprite
    // renderer.
    AnimationBindings::Register(
        "SpriteRenderer.color",
        AnimationBindings::ColorSetter([](GameObject& o, const Color& c) {
            if (auto* r = o.GetComponent<SpriteRenderer>()) r->color = c;
        }),
        [](GameObject& o) -> std::optional<Color> {
            if (auto* r = o.GetComponent<SpriteRenderer>()) return r->color;
            return std::nullopt;
        });
    AnimationBindings::Register("SpriteRenderer.sprite", AnimationBindings::StringSetter([](GameObject& o, const std::string& name) {
        auto* r = o.GetComponent<SpriteRenderer>();
        // A clip may set the same name again and again, so a sprite that already bears it is left
        // alone and the lookup by name is saved.
        if (!r || (r->sprite && r->sprite->name == name)) return;
        r->sprite = name.empty() ? nullptr : Sprite::Find(name);
    }));
    AnimationBindings::Register("SpriteRenderer.enabled", AnimationBindings::FloatSetter([](GameObject& o, float v) {
        // Curves carry floats, so the switch is a threshold: 0.51 enables, while 0.5 itself
        // disables.
        if (auto* r = o.GetComponent<SpriteRenderer>()) r->SetEnabled(v > 0.5f);
    }));
}

}  // namespace

void RegisterRenderComponents() {
    RegisterSprites();
    RegisterCamera();
    RegisterLinesAndTrails();
    RegisterParticleSystem();
    RegisterSpriteBindings();
}

}  // namespace hh
