/*
 * Tells the content component registry how JSON fields map to the physics components' getters and
 * setters. RegisterPhysicsComponents hands over one field table per component type, and the
 * collider tables all grow out of one shared table. Fields that need more than a plain setter
 * bring their own reader: point lists, edge neighbours, paired hinge values and references to
 * other objects. A Field given by name alone has no setter of its own, because another reader in
 * the same table or the closing function takes its value.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {
namespace {

using Json = nlohmann::json;

// [[x, y], ...] or [{"x": x, "y": y}, ...]; nothing (with an error) when malformed.
std::optional<std::vector<Vector2>> Points(const Json& f, std::string_view key, ContentContext& ctx,
                                           const std::vector<Vector2>&) {
    // at throws when the key is absent, so this reader is meant for a key the object holds.
    const Json& v = f.at(std::string(key));
    if (!v.is_array()) {
        ctx.Error(key, "expected a list of points");
        return std::nullopt;
    }
    // The list is built apart from the component's present points, which come in as the unnamed
    // last parameter and are not used: new points replace the old ones whole.
    std::vector<Vector2> out;
    for (const auto& p : v) {
        // An array must have exactly two numbers, so [1, 2, 3] is refused, while the object form
        // may carry further keys beside x and y.
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) {
            out.push_back({p[0].get<float>(), p[1].get<float>()});
        } else if (p.is_object() && p.contains("x") && p.contains("y") && p["x"].is_number() && p["y"].is_number()) {
            out.push_back({p["x"].get<float>(), p["y"].get<float>()});
        } else {
            // One bad point gives up the entire list, since leaving it out would quietly change
            // the shape.
            ctx.Error(key, "every point must be [x, y] or {\"x\": x, \"y\": y}");
            return std::nullopt;
        }
    }
    // An empty JSON list ends here as an empty vector, which is not the same as the nullopt of a
    // malformed one.
    return out;
}

// Extend turns the table written for the base class into one for C and adds C's own entries, so a
// field added here reaches all five collider types.
template <class C>
FieldTable<C> ColliderFields(std::initializer_list<FieldEntry<C>> own) {
    return Extend<C>(FieldTable<Collider2D>{
                         Field("isTrigger", &Collider2D::IsTrigger, &Collider2D::SetIsTrigger),
                         Field("offset", &Collider2D::GetOffset, &Collider2D::SetOffset),
                         Field("friction", &Collider2D::GetFriction, &Collider2D::SetFriction),
                         Field("bounciness", &Collider2D::GetBounciness, &Collider2D::SetBounciness),
                         Field("density", &Collider2D::GetDensity, &Collider2D::SetDensity),
                     },
                     own);
}

// An end's neighbour point: "adjacentStartPoint" with its "useAdjacentStartPoint" flag (on by default).
template <void (EdgeCollider2D::*Set)(Vector2, bool)>
auto AdjacentPoint(const char* useKey) {
    // The setter takes point and flag in one call, so the reader of the point fetches the flag
    // too. The lambda keeps only the useKey pointer, so the string must live as long as the table;
    // the literals passed below do.
    return [useKey](EdgeCollider2D& c, const Json& f, std::string_view k, ContentContext& ctx) {
        (c.*Set)(ctx.Vec2(f, k, {}), ctx.Bool(f, useKey, true));
    };
}

}  // namespace

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D", {
        Field("bodyType", &Rigidbody2D::GetBodyType, &Rigidbody2D::SetBodyType, {"Dynamic", "Kinematic", "Static"}),
        Field("useAutoMass", &Rigidbody2D::GetUseAutoMass, &Rigidbody2D::SetUseAutoMass),
        Field("mass", &Rigidbody2D::GetMass, &Rigidbody2D::SetMass),
        Field("gravityScale", &Rigidbody2D::GetGravityScale, &Rigidbody2D::SetGravityScale),
        Field("drag", &Rigidbody2D::GetDrag, &Rigidbody2D::SetDrag),
        Field("angularDrag", &Rigidbody2D::GetAngularDrag, &Rigidbody2D::SetAngularDrag),
        Field("freezeRotation", &Rigidbody2D::GetFreezeRotation, &Rigidbody2D::SetFreezeRotation),
        Field("sleepMode", &Rigidbody2D::GetSleepMode, &Rigidbody2D::SetSleepMode, {"NeverSleep", "StartAwake", "StartAsleep"}),
        Field("collisionDetection", &Rigidbody2D::GetCollisionDetectionMode, &Rigidbody2D::SetCollisionDetectionMode,
              {"Discrete", "Continuous"}),
        Field("velocity", &Rigidbody2D::GetVelocity, &Rigidbody2D::SetVelocity),
        Field("angularVelocity", [](Rigidbody2D& rb, const Json& f, std::string_view k, ContentContext& ctx) {
            // Read in degrees per second through the setter, with 0 as the fallback passed to
            // ctx.Float.
            rb.SetAngularVelocity(ctx.Float(f, k, 0));
        }),
    });

    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D", ColliderFields<BoxCollider2D>({
        Field("size", &BoxCollider2D::GetSize, &BoxCollider2D::SetSize),
    }));
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D", ColliderFields<CircleCollider2D>({
        Field("radius", &CircleCollider2D::GetRadius, &CircleCollider2D::SetRadius),
    }));
    ComponentRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D", ColliderFields<CapsuleCollider2D>({
        Field("size", &CapsuleCollider2D::GetSize, &CapsuleCollider2D::SetSize),
        Field("direction", &CapsuleCollider2D::GetDirection, &CapsuleCollider2D::SetDirection, {"Vertical", "Horizontal"}),
    }));
    // Points stands in as the parser here and for the edge collider, as it accepts both spellings
    // of a point and checks each one.
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D", ColliderFields<PolygonCollider2D>({
        Field("points", &PolygonCollider2D::GetPoints, &PolygonCollider2D::SetPoints, Points),
    }));
    // The two useAdjacent flags are listed by name only, because the AdjacentPoint readers pick
    // them up together with their points.
    ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D", ColliderFields<EdgeCollider2D>({
        Field("points", &EdgeCollider2D::GetPoints, &EdgeCollider2D::SetPoints, Points),
        Field("oneSided", &EdgeCollider2D::GetOneSided, &EdgeCollider2D::SetOneSided),
        Field("adjacentStartPoint", AdjacentPoint<&EdgeCollider2D::SetAdjacentStartPoint>("useAdjacentStartPoint")),
        Field("useAdjacentStartPoint"),
        Field("adjacentEndPoint", AdjacentPoint<&EdgeCollider2D::SetAdjacentEndPoint>("useAdjacentEndPoint")),
        Field("useAdjacentEndPoint"),
    }));

    // The two angle limits and the two motor values are set as pairs.
    using Hinge = HingeJoint2D;
    // autoConfigureConnectedAnchor is listed by name only: its default hangs on another field, so
    // the closing function reads it. With connectedAnchor given and no flag, the default comes out
    // false; with neither, true.
    ComponentRegistry::Register<Hinge>("HingeJoint2D", {
        Field("anchor", &Hinge::GetAnchor, &Hinge::SetAnchor),
        Field("connectedAnchor", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            j.SetConnectedAnchor(ctx.Vec2(f, k, {}));
        }),
        Field("autoConfigureConnectedAnchor"),
        Field("enableCollision", &Hinge::GetEnableCollision, &Hinge::SetEnableCollision),
        Field("useLimits", &Hinge::GetUseLimits, &Hinge::SetUseLimits),
        Field("lowerAngle", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            // Each angle reader reads the other half back from the joint, so the order of the two
            // fields does not matter. Starting at {0, 0}, lowerAngle -30 gives {-30, 0} and
            // upperAngle 45 then gives {-30, 45}.
            j.SetLimits({ctx.Float(f, k, j.GetLimits().min), j.GetLimits().max});
        }),
        Field("upperAngle", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            j.SetLimits({j.GetLimits().min, ctx.Float(f, k, j.GetLimits().max)});
        }),
        Field("useMotor", &Hinge::GetUseMotor, &Hinge::SetUseMotor),
        Field("motorSpeed", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            // Works like the limits: motorSpeed 90 alone turns {0, 10000} into {90, 10000} and
            // leaves the torque as it was.
            j.SetMotor({ctx.Float(f, k, j.GetMotor().motorSpeed), j.GetMotor().maxMotorTorque});
        }),
        Field("maxMotorTorque", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            j.SetMotor({j.GetMotor().motorSpeed, ctx.Float(f, k, j.GetMotor().maxMotorTorque)});
        }),
        Field("connectedBody", [](Hinge& j, const Json& f, std::string_view k, ContentContext& ctx) {
            // The callback holds a handle, not the reference, so it can tell when the joint has
            // gone by the time the object is found. ctx is held by reference and must outlive the
            // callback.
            Handle<Hinge> self(&j);
            ctx.ObjectRef(f, k, [self, &ctx](GameObject* o) {
                Hinge* joint = self.Get();
                // When no object is found the joint's connection is left untouched.
                if (!joint || !o) return;
                Rigidbody2D* rb = o->GetComponent<Rigidbody2D>();
                // The error does not end the callback: the null body still goes to
                // SetConnectedBody, which takes it as a pin to the world.
                if (!rb) ctx.Error("connectedBody", "object '" + o->name + "' has no Rigidbody2D");
                joint->SetConnectedBody(rb);
            });
        }),
    }, [](Hinge& j, const Json& f, ContentContext& ctx) {
        // A given connected anchor stays where it is put unless the field says otherwise.
        j.SetAutoConfigureConnectedAnchor(ctx.Bool(f, "autoConfigureConnectedAnchor", !ctx.Has(f, "connectedAnchor")));
    });
}

}  // namespace hh
