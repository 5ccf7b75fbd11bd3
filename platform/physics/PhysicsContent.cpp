/*
 * Teaches the component registry how to fill the physics components from JSON.
 * RegisterPhysicsComponents hands the registry one reader lambda per type, and each reader pushes
 * values through the component's setters, mostly with the component's current value as the
 * fallback, so an absent key keeps what the component already had. Choice turns names into enum
 * values, Points reads vertex lists, and ReadCollider covers the fields the collider types share.
 * A joint's link to another object goes through a callback, because it names a GameObject rather
 * than holding a plain value.
 */
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {
namespace {

// Looks a string up in a table of names, whose length N is deduced from the array. A missing key
// returns def silently; a non-string or unknown name reports an error and returns def as well. The
// comparison is exact, so with the body types "Kinematic" matches while "kinematic" does not.
template <class E, std::size_t N>
E Choice(const nlohmann::json& f, std::string_view key, ContentContext& ctx, E def,
         const std::pair<const char*, E> (&names)[N]) {
    auto it = f.find(std::string(key));
    if (it == f.end()) return def;
    if (!it->is_string()) {
        ctx.Error(key, "expected a name");
        return def;
    }
    const std::string v = it->get<std::string>();
    for (const auto& [name, value] : names)
        if (v == name) return value;
    // The message lists the accepted names in table order, for example "Dynamic, Kinematic,
    // Static", with a comma before each name but the first.
    std::string known;
    for (const auto& [name, value] : names) known += std::string(known.empty() ? "" : ", ") + name;
    ctx.Error(key, "unknown value '" + v + "' (expected one of " + known + ")");
    return def;
}

// [[x, y], ...] or [{"x": x, "y": y}, ...]; nullopt (with an error) when malformed.
std::optional<std::vector<Vector2>> Points(const nlohmann::json& f, std::string_view key, ContentContext& ctx) {
    auto it = f.find(std::string(key));
    if (it == f.end()) return std::nullopt;
    if (!it->is_array()) {
        ctx.Error(key, "expected a list of points");
        return std::nullopt;
    }
    // One malformed point rejects the whole list, so a collider never gets half an outline. An
    // empty array is not malformed: it gives an empty vector, which callers can tell apart from
    // nullopt.
    std::vector<Vector2> out;
    for (const auto& p : *it) {
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
            out.push_back({p[0].get<float>(), p[1].get<float>()});
        } else if (p.is_object() && p.contains("x") && p.contains("y") && p["x"].is_number() && p["y"].is_number()) {
            out.push_back({p["x"].get<float>(), p["y"].get<float>()});
        } else {
            ctx.Error(key, "every point must be [x, y] or {\"x\": x, \"y\": y}");
            return std::nullopt;
        }
    }
    return out;
}

// Friction and bounciness are set together as one material, so each falls back to its own current
// value; content naming just one of them leaves the other as it was.
void ReadCollider(Collider2D& c, const nlohmann::json& f, ContentContext& ctx) {
    c.SetIsTrigger(ctx.Bool(f, "isTrigger", c.IsTrigger()));
    c.SetOffset(ctx.Vec2(f, "offset", c.GetOffset()));
    c.SetMaterial({ctx.Float(f, "friction", c.GetFriction()), ctx.Float(f, "bounciness", c.GetBounciness())});
    c.SetDensity(ctx.Float(f, "density", c.GetDensity()));
}

}  // namespace

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D", [](Rigidbody2D& rb, const nlohmann::json& f,
                                                                ContentContext& ctx) {
        // The tables are static, so they are built on the first Rigidbody2D read and reused for
        // later ones.
        static const std::pair<const char*, RigidbodyType2D> types[] = {
            {"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic},
            {"Static", RigidbodyType2D::Static}};
        static const std::pair<const char*, RigidbodySleepMode2D> sleeps[] = {
            {"NeverSleep", RigidbodySleepMode2D::NeverSleep}, {"StartAwake", RigidbodySleepMode2D::StartAwake},
            {"StartAsleep", RigidbodySleepMode2D::StartAsleep}};
        static const std::pair<const char*, CollisionDetectionMode2D> modes[] = {
            {"Discrete", CollisionDetectionMode2D::Discrete}, {"Continuous", CollisionDetectionMode2D::Continuous}};
        rb.SetBodyType(Choice(f, "bodyType", ctx, rb.GetBodyType(), types));
        rb.SetUseAutoMass(ctx.Bool(f, "useAutoMass", rb.GetUseAutoMass()));
        rb.SetMass(ctx.Float(f, "mass", rb.GetMass()));
        rb.SetGravityScale(ctx.Float(f, "gravityScale", rb.GetGravityScale()));
        rb.SetDrag(ctx.Float(f, "drag", rb.GetDrag()));
        rb.SetAngularDrag(ctx.Float(f, "angularDrag", rb.GetAngularDrag()));
        rb.SetFreezeRotation(ctx.Bool(f, "freezeRotation", rb.GetFreezeRotation()));
        rb.SetSleepMode(Choice(f, "sleepMode", ctx, rb.GetSleepMode(), sleeps));
        rb.SetCollisionDetectionMode(Choice(f, "collisionDetection", ctx, rb.GetCollisionDetectionMode(), modes));
        // Velocities are set only when the content names them, so a body without these keys gets
        // no SetVelocity or SetAngularVelocity call at all.
        if (f.contains("velocity")) rb.SetVelocity(ctx.Vec2(f, "velocity", rb.GetVelocity()));
        if (f.contains("angularVelocity")) rb.SetAngularVelocity(ctx.Float(f, "angularVelocity", 0));
    });

    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, const nlohmann::json& f,
                                                                    ContentContext& ctx) {
        ReadCollider(c, f, ctx);
        c.SetSize(ctx.Vec2(f, "size", c.GetSize()));
    });
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D", [](CircleCollider2D& c,
                                                                          const nlohmann::json& f,
                                                                          ContentContext& ctx) {
        ReadCollider(c, f, ctx);
        c.SetRadius(ctx.Float(f, "radius", c.GetRadius()));
    });
    ComponentRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D", [](CapsuleCollider2D& c,
                                                                            const nlohmann::json& f,
                                                                            ContentContext& ctx) {
        static const std::pair<const char*, CapsuleDirection2D> dirs[] = {
            {"Vertical", CapsuleDirection2D::Vertical}, {"Horizontal", CapsuleDirection2D::Horizontal}};
        ReadCollider(c, f, ctx);
        c.SetSize(ctx.Vec2(f, "size", c.GetSize()));
        c.SetDirection(Choice(f, "direction", ctx, c.GetDirection(), dirs));
    });
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D", [](PolygonCollider2D& c,
                                                                            const nlohmann::json& f,
                                                                            ContentContext& ctx) {
        ReadCollider(c, f, ctx);
        // Both a missing key and a malformed list give nullopt and skip SetPoints, so the collider
        // keeps its current outline.
        if (auto pts = Points(f, "points", ctx)) c.SetPoints(std::move(*pts));
    });
    ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D", [](EdgeCollider2D& c, const nlohmann::json& f,
                                                                      ContentContext& ctx) {
        ReadCollider(c, f, ctx);
        if (auto pts = Points(f, "points", ctx)) c.SetPoints(std::move(*pts));
        c.SetOneSided(ctx.Bool(f, "oneSided", c.GetOneSided()));
        // Giving the point switches it on unless useAdjacentStartPoint says false. That flag is
        // read only when the point itself is present; alone it has no effect. The end point below
        // works the same way.
        if (f.contains("adjacentStartPoint"))
            c.SetAdjacentStartPoint(ctx.Vec2(f, "adjacentStartPoint", {}),
                                    ctx.Bool(f, "useAdjacentStartPoint", true));
        if (f.contains("adjacentEndPoint"))
            c.SetAdjacentEndPoint(ctx.Vec2(f, "adjacentEndPoint", {}), ctx.Bool(f, "useAdjacentEndPoint", true));
    });

    ComponentRegistry::Register<HingeJoint2D>("HingeJoint2D", [](HingeJoint2D& j, const nlohmann::json& f,
                                                                  ContentContext& ctx) {
        j.SetAnchor(ctx.Vec2(f, "anchor", j.GetAnchor()));
        // An explicit connectedAnchor turns auto-configuration off by default. If the content asks
        // for both, auto-configuration wins, since PhysicsWorld::CreateJoints then overwrites the
        // connected anchor when it makes the joint.
        if (f.contains("connectedAnchor")) j.SetConnectedAnchor(ctx.Vec2(f, "connectedAnchor", {}));
        j.SetAutoConfigureConnectedAnchor(
            ctx.Bool(f, "autoConfigureConnectedAnchor", !f.contains("connectedAnchor")));
        j.SetEnableCollision(ctx.Bool(f, "enableCollision", j.GetEnableCollision()));
        j.SetUseLimits(ctx.Bool(f, "useLimits", j.GetUseLimits()));
        // The two angles may come in either order; CreateJoints sorts them before they reach
        // Box2D.
        j.SetLimits({ctx.Float(f, "lowerAngle", j.GetLimits().min), ctx.Float(f, "upperAngle", j.GetLimits().max)});
        j.SetUseMotor(ctx.Bool(f, "useMotor", j.GetUseMotor()));
        j.SetMotor({ctx.Float(f, "motorSpeed", j.GetMotor().motorSpeed),
                    ctx.Float(f, "maxMotorTorque", j.GetMotor().maxMotorTorque)});
        // The callback holds a handle rather than a reference to the joint, and checks it before
        // use, because the joint may be gone by the time the object is resolved.
        Handle<HingeJoint2D> self(&j);
        // ctx is captured by reference, so the callback must run while the content context still
        // exists.
        ctx.ObjectRef(f, "connectedBody", [self, &ctx](GameObject* o) {
            HingeJoint2D* joint = self.Get();
            if (!joint || !o) return;
            Rigidbody2D* rb = o->GetComponent<Rigidbody2D>();
            if (!rb) ctx.Error("connectedBody", "object '" + o->name + "' has no Rigidbody2D");
            joint->SetConnectedBody(rb);
        });
    });
}

}  // namespace hh
