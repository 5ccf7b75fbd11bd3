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

bool Has(const Json& f, std::string_view key) { return f.is_object() && f.contains(key); }

std::shared_ptr<Sprite> SpriteField(const Json& f, std::string_view key, ContentContext& ctx) {
    if (!Has(f, key)) return nullptr;
    std::string name = ctx.String(f, key, "");
    return name.empty() ? nullptr : Sprite::Find(name);
}

void Sorting(RenderComponent& r, const Json& f, ContentContext& ctx) {
    if (Has(f, "sortingLayer")) {
        std::string name = ctx.String(f, "sortingLayer", "Default");
        int id = SortingLayer::Find(name);
        if (id < 0) ctx.Error("sortingLayer", "unknown sorting layer '" + name + "'; using Default");
        r.sortingLayerID = id < 0 ? SortingLayer::Default : id;
    }
    r.sortingOrder = ctx.Int(f, "sortingOrder", r.sortingOrder);
}

BlendMode Blend(const Json& f, ContentContext& ctx, BlendMode def) {
    if (!Has(f, "blend")) return def;
    std::string b = ctx.String(f, "blend", "Alpha");
    if (b == "Alpha") return BlendMode::Alpha;
    if (b == "Additive") return BlendMode::Additive;
    ctx.Error("blend", "expected \"Alpha\" or \"Additive\", got '" + b + "'");
    return def;
}

// A number, or [min, max] for a random value between them.
FloatRange Range(const Json& f, std::string_view key, FloatRange def, ContentContext& ctx) {
    if (!Has(f, key)) return def;
    const Json& v = f.at(std::string(key));
    if (v.is_number()) return FloatRange(ctx.Float(f, key, def.min));
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        float lo = v[0].get<float>(), hi = v[1].get<float>();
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
    KeyedValues<Mix> out;
    for (const Json& k : v) {
        std::optional<typename Mix::Value> value;
        if (k.is_array() && k.size() == 2 && k[0].is_number()) value = read(k[1]);
        if (!value) {
            ctx.Error(key, "each key must be " + std::string(shape));
            return def;
        }
        out.keys.emplace_back(Mathf::Clamp01(k[0].get<float>()), *value);
    }
    out.SortKeys();
    return out;
}

// [[time, colour], ...]; a single colour value means a constant.
ColorGradient Gradient(const Json& f, std::string_view key, const ColorGradient& def, ContentContext& ctx) {
    if (!Has(f, key)) return def;
    const Json& v = f.at(std::string(key));
    if (v.is_array() && !v.empty() && v[0].is_array() && v[0].size() == 2 && v[0][0].is_number())
        return KeyList(v, key, def, "[time, colour]", ctx, [&](const Json& c) {
            return std::optional(ctx.ColorValue(Json{{"c", c}}, "c", Color::White()));
        });
    return ColorGradient(ctx.ColorValue(f, key, Color::White()));
}

// [[time, value], ...] or one number.
FloatKeys Keys(const Json& f, std::string_view key, const FloatKeys& def, ContentContext& ctx) {
    if (!Has(f, key)) return def;
    const Json& v = f.at(std::string(key));
    if (v.is_number()) return FloatKeys(ctx.Float(f, key, 1.0f));
    if (v.is_array() && !v.empty())
        return KeyList(v, key, def, "[time, value]", ctx, [](const Json& n) {
            return n.is_number() ? std::optional(n.get<float>()) : std::nullopt;
        });
    ctx.Error(key, "expected a number or [[time, value], ...]");
    return def;
}

std::vector<Vector3> Points(const Json& f, std::string_view key, ContentContext& ctx) {
    std::vector<Vector3> out;
    const Json& v = f.at(std::string(key));
    if (!v.is_array()) {
        ctx.Error(key, "expected a list of points");
        return out;
    }
    for (const Json& p : v) {
        if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() || !p[1].is_number() ||
            (p.size() == 3 && !p[2].is_number())) {
            ctx.Error(key, "each point must be [x, y] or [x, y, z]");
            return {};
        }
        out.push_back({p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 0.0f});
    }
    return out;
}

void ReadSpriteRenderer(SpriteRenderer& r, const Json& f, ContentContext& ctx) {
    if (Has(f, "sprite")) r.sprite = SpriteField(f, "sprite", ctx);
    r.color = ctx.ColorValue(f, "color", r.color);
    r.flipX = ctx.Bool(f, "flipX", r.flipX);
    r.flipY = ctx.Bool(f, "flipY", r.flipY);
    if (Has(f, "drawMode")) {
        std::string m = ctx.String(f, "drawMode", "Simple");
        if (m == "Simple") r.drawMode = SpriteDrawMode::Simple;
        else if (m == "Tiled") r.drawMode = SpriteDrawMode::Tiled;
        else ctx.Error("drawMode", "expected \"Simple\" or \"Tiled\", got '" + m + "'");
    }
    r.size = ctx.Vec2(f, "size", r.size);
    r.blendMode = Blend(f, ctx, r.blendMode);
    Sorting(r, f, ctx);
}

void ReadCamera(Camera& c, const Json& f, ContentContext& ctx) {
    c.orthographicSize = ctx.Float(f, "orthographicSize", c.orthographicSize);
    if (!(c.orthographicSize > 0)) {
        ctx.Error("orthographicSize", "must be above 0; using 5");
        c.orthographicSize = 5;
    }
    if (Has(f, "rect")) {
        const Json& r = f.at("rect");
        bool ok = r.is_array() && r.size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) ok = r[i].is_number() && std::isfinite(r[i].get<float>());
        if (ok) c.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        else ctx.Error("rect", "expected [x, y, width, height] in 0..1");
    }
    c.backgroundColor = ctx.ColorValue(f, "backgroundColor", c.backgroundColor);
    if (Has(f, "clearFlags")) {
        std::string m = ctx.String(f, "clearFlags", "SolidColor");
        if (m == "SolidColor") c.clearFlags = CameraClearFlags::SolidColor;
        else if (m == "Nothing") c.clearFlags = CameraClearFlags::Nothing;
        else ctx.Error("clearFlags", "expected \"SolidColor\" or \"Nothing\", got '" + m + "'");
    }
    if (Has(f, "cullingMask")) {
        const Json& m = f.at("cullingMask");
        if (m.is_array()) {
            // A list of layer numbers the camera shows.
            std::uint32_t mask = 0;
            for (const Json& l : m) {
                if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) {
                    ctx.Error("cullingMask", "layers are numbers 0..31");
                    continue;
                }
                mask |= 1u << l.get<int>();
            }
            c.cullingMask = mask;
        } else if (m.is_number_integer()) {
            c.cullingMask = static_cast<std::uint32_t>(m.get<std::int64_t>() & 0xffffffff);
        } else {
            ctx.Error("cullingMask", "expected a bit mask or a list of layers");
        }
    }
    c.depth = ctx.Float(f, "depth", c.depth);
}

void ReadLine(LineRenderer& l, const Json& f, ContentContext& ctx) {
    if (Has(f, "positions")) l.positions = Points(f, "positions", ctx);
    l.useWorldSpace = ctx.Bool(f, "useWorldSpace", l.useWorldSpace);
    l.loop = ctx.Bool(f, "loop", l.loop);
    l.startWidth = ctx.Float(f, "startWidth", l.startWidth);
    l.endWidth = ctx.Float(f, "endWidth", l.endWidth);
    l.startColor = ctx.ColorValue(f, "startColor", l.startColor);
    l.endColor = ctx.ColorValue(f, "endColor", l.endColor);
    if (Has(f, "sprite")) l.sprite = SpriteField(f, "sprite", ctx);
    l.blendMode = Blend(f, ctx, l.blendMode);
    Sorting(l, f, ctx);
}

void ReadTrail(TrailRenderer& t, const Json& f, ContentContext& ctx) {
    t.time = ctx.Float(f, "time", t.time);
    t.minVertexDistance = ctx.Float(f, "minVertexDistance", t.minVertexDistance);
    t.startWidth = ctx.Float(f, "startWidth", t.startWidth);
    t.endWidth = ctx.Float(f, "endWidth", t.endWidth);
    if (Has(f, "startColor") || Has(f, "endColor")) {
        Color a = ctx.ColorValue(f, "startColor", Color::White());
        t.colorGradient = ColorGradient(a, ctx.ColorValue(f, "endColor", a.WithAlpha(0)));
    }
    t.colorGradient = Gradient(f, "colorGradient", t.colorGradient, ctx);
    t.emitting = ctx.Bool(f, "emitting", t.emitting);
    if (Has(f, "sprite")) t.sprite = SpriteField(f, "sprite", ctx);
    t.blendMode = Blend(f, ctx, t.blendMode);
    Sorting(t, f, ctx);
}

void ReadParticles(ParticleSystem& p, const Json& f, ContentContext& ctx) {
    p.duration = ctx.Float(f, "duration", p.duration);
    p.looping = ctx.Bool(f, "looping", p.looping);
    p.playOnAwake = ctx.Bool(f, "playOnAwake", p.playOnAwake);
    p.startDelay = ctx.Float(f, "startDelay", p.startDelay);
    p.startLifetime = Range(f, "startLifetime", p.startLifetime, ctx);
    p.startSpeed = Range(f, "startSpeed", p.startSpeed, ctx);
    p.startSize = Range(f, "startSize", p.startSize, ctx);
    p.startRotation = Range(f, "startRotation", p.startRotation, ctx);
    p.angularVelocity = Range(f, "angularVelocity", p.angularVelocity, ctx);
    p.startColor = ctx.ColorValue(f, "startColor", p.startColor);
    p.startColor2 = ctx.ColorValue(f, "startColor2", p.startColor);
    p.gravityModifier = ctx.Float(f, "gravityModifier", p.gravityModifier);
    p.drag = ctx.Float(f, "drag", p.drag);
    if (Has(f, "simulationSpace")) {
        std::string s = ctx.String(f, "simulationSpace", "Local");
        if (s == "Local") p.simulationSpace = ParticleSimulationSpace::Local;
        else if (s == "World") p.simulationSpace = ParticleSimulationSpace::World;
        else ctx.Error("simulationSpace", "expected \"Local\" or \"World\", got '" + s + "'");
    }
    p.maxParticles = ctx.Int(f, "maxParticles", p.maxParticles);
    if (p.maxParticles < 0) {
        ctx.Error("maxParticles", "must not be negative; using 0");
        p.maxParticles = 0;
    }
    if (Has(f, "stopAction")) {
        std::string s = ctx.String(f, "stopAction", "None");
        if (s == "None") p.stopAction = ParticleStopAction::None;
        else if (s == "Disable") p.stopAction = ParticleStopAction::Disable;
        else if (s == "Destroy") p.stopAction = ParticleStopAction::Destroy;
        else ctx.Error("stopAction", "expected \"None\", \"Disable\" or \"Destroy\", got '" + s + "'");
    }
    p.rateOverTime = ctx.Float(f, "rateOverTime", p.rateOverTime);
    if (Has(f, "bursts")) {
        const Json& b = f.at("bursts");
        p.bursts.clear();
        if (!b.is_array()) ctx.Error("bursts", "expected a list of bursts");
        for (const Json& e : b.is_array() ? b : Json::array()) {
            if (!e.is_object()) {
                ctx.Error("bursts", "each burst is an object with time and count (or min and max)");
                continue;
            }
            ParticleBurst burst;
            burst.time = ctx.Float(e, "time", 0);
            int count = ctx.Int(e, "count", 10);
            burst.minCount = ctx.Int(e, "min", count);
            burst.maxCount = ctx.Int(e, "max", std::max(count, burst.minCount));
            burst.cycles = ctx.Int(e, "cycles", 1);
            burst.interval = ctx.Float(e, "interval", 0.01f);
            p.bursts.push_back(burst);
        }
    }
    p.shapeAngle = ctx.Float(f, "shapeAngle", p.shapeAngle);
    p.spread = ctx.Float(f, "spread", p.spread);
    p.radius = ctx.Float(f, "radius", p.radius);
    p.colorOverLifetime = Gradient(f, "colorOverLifetime", p.colorOverLifetime, ctx);
    p.sizeOverLifetime = Keys(f, "sizeOverLifetime", p.sizeOverLifetime, ctx);
    if (Has(f, "sprite")) p.sprite = SpriteField(f, "sprite", ctx);
    p.blendMode = Blend(f, ctx, p.blendMode);
    p.alignToVelocity = ctx.Bool(f, "alignToVelocity", p.alignToVelocity);
    if (Has(f, "randomSeed")) {
        p.useAutoRandomSeed = false;
        p.randomSeed = static_cast<std::uint32_t>(ctx.Int(f, "randomSeed", 0));
    }
    Sorting(p, f, ctx);
}

}  // namespace

void RegisterRenderComponents() {
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", ReadSpriteRenderer);
    ComponentRegistry::Register<FillRenderer>("FillRenderer", [](FillRenderer& r, const Json& f, ContentContext& ctx) {
        Sorting(r, f, ctx);
        r.color = ctx.ColorValue(f, "color", r.color);
        r.size = ctx.Vec2(f, "size", r.size);
    });
    ComponentRegistry::Register<Camera>("Camera", ReadCamera);
    ComponentRegistry::Register<LineRenderer>("LineRenderer", ReadLine);
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer", ReadTrail);
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", ReadParticles);

    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Play", [](ParticleSystem& p, const Json&) { p.Play(); });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Stop", [](ParticleSystem& p, const Json&) { p.Stop(); });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Clear", [](ParticleSystem& p, const Json&) { p.Clear(); });
    ComponentRegistry::Method<ParticleSystem>("ParticleSystem", "Emit", [](ParticleSystem& p, const Json& arg) {
        p.Emit(arg.is_number_integer() ? arg.get<int>() : 1);
    });
    ComponentRegistry::Method<TrailRenderer>("TrailRenderer", "Clear", [](TrailRenderer& t, const Json&) { t.Clear(); });

    // What animation clips may drive on sprites; objects without a sprite renderer are left alone.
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
        if (!r || (r->sprite && r->sprite->name == name)) return;
        r->sprite = name.empty() ? nullptr : Sprite::Find(name);
    }));
    AnimationBindings::Register("SpriteRenderer.enabled", AnimationBindings::FloatSetter([](GameObject& o, float v) {
        if (auto* r = o.GetComponent<SpriteRenderer>()) r->SetEnabled(v > 0.5f);
    }));
}

}  // namespace hh
