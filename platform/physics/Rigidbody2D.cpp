/*
 * Keeps a component's settings, its Box2D body and its object's transform in step. Most setters
 * check the number, store it in a field and pass it on if a body exists; without a body, the
 * getters answer from those fields or from the transform. Position and rotation writes run in a
 * fixed order: pick up an outside transform move, move the body, then copy the result to the
 * transform and record its version. Angles are degrees in this interface and in the transform, but
 * radians in Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace hh {
namespace {

using detail::FromB2;
using detail::ToB2;
using detail::ToB2Type;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Only reports. The caller decides whether to stop: the number setters return and keep the old
// value, while SetConstraints carries on.
void Complain(const Rigidbody2D& rb, const std::string& what) {
    Log::Error("Rigidbody2D on '" + rb.GetGameObject()->name + "': " + what);
}

}  // namespace

// Passes false so that no exit call-ins are delivered for a body being destroyed; disabling does
// deliver them.
Rigidbody2D::~Rigidbody2D() {
    if (body_ && world_) world_->DisableBody(this, false);
    // Colliders that were waiting for this body now belong to the next one up.
    std::vector<Collider2D*> cols = std::move(colliders_);
    // A moved-from vector has unspecified contents, so this makes the member empty before the
    // colliders are handed on.
    colliders_.clear();
    for (Collider2D* c : cols) {
        // Cleared before Reattach, so the collider no longer points at this dying body.
        // Unregistered colliders are simply left without an owner.
        c->owner_ = nullptr;
        if (c->registered_ && c->world_) c->world_->Reattach(c);
    }
}

void Rigidbody2D::OnEngineEnable() {
    Physics2D* physics = Physics2D::Current();
    if (!physics) {
        Log::Error("Rigidbody2D on '" + GetGameObject()->name + "': Physics2D is not installed");
        return;
    }
    physics->World().EnableBody(this);
}

void Rigidbody2D::OnEngineDisable() {
    if (body_ && world_) world_->DisableBody(this);
}

void Rigidbody2D::ApplyMass() {
    if (!body_) return;
    // Recomputes mass, centre and inertia from the fixtures, dropping any earlier set mass. With
    // auto mass this is already the result.
    body_->ResetMassData();
    if (type_ != RigidbodyType2D::Dynamic || useAutoMass_) return;
    // The colliders spread the mass (centre, inertia); the set value fixes how much there is.
    b2MassData md;
    body_->GetMassData(&md);
    if (md.mass > 0) {
        // Inertia grows in proportion to mass: if the colliders give mass 2 and inertia 3, a set
        // mass of 10 makes it 3 * 10 / 2 = 15. The centre stays where it is.
        md.I *= mass_ / md.mass;
    } else {
        // No fixture gives any mass, so there is no ratio to scale by. The mass sits at the body's
        // origin, and with zero inertia Box2D lets forces move the body but torque does not turn
        // it.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = mass_;
    body_->SetMassData(&md);
}

// The setters write only position or only angle. If the transform was turned and SetPosition
// followed, the body would keep its old angle, and the version recorded by WriteTransform would
// hide the turn.
void Rigidbody2D::SyncBeforeWrite() {
    // A transform move not yet picked up would be lost under the write that follows.
    if (body_ && GetGameObject()->GetTransform().Version() != syncedVersion_) world_->Teleport(this);
}

// Needs a body. The transform keeps its z, which Box2D knows nothing about.
void Rigidbody2D::WriteTransform(bool position, bool angle) {
    Transform& t = GetGameObject()->GetTransform();
    if (position) {
        const b2Vec2& p = body_->GetPosition();
        t.SetPosition({p.x, p.y, t.GetPosition().z});
    }
    if (angle) t.SetAngle(body_->GetAngle() * Mathf::Rad2Deg);
    writtenPosition_ = t.GetPosition();
    writtenAngle_ = t.GetAngle();
    // Read after the writes above; an earlier reading would make our own write look like an
    // outside move.
    syncedVersion_ = t.Version();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    body_->SetType(ToB2Type(type));
    wasAwake_ = true;
    // Box2D recomputes the mass on a type change, so a set mass has to be applied again.
    ApplyMass();
}

float Rigidbody2D::GetMass() const {
    if (useAutoMass_ && body_) {
        world_->SyncPending();
        return body_->GetMass();
    }
    return mass_;
}

void Rigidbody2D::SetMass(float mass) {
    // NaN compares false with everything, so the test against 0 alone would let it through.
    if (!Finite(mass) || mass <= 0) {
        Complain(*this, "mass must be above 0, got " + std::to_string(mass));
        return;
    }
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    useAutoMass_ = autoMass;
    ApplyMass();
}

float Rigidbody2D::GetInertia() const {
    if (!body_) return 0;
    world_->SyncPending();
    const b2Vec2 c = body_->GetLocalCenter();
    // Box2D reports inertia about the body's origin; subtracting mass times squared distance moves
    // it to the centre of mass. With 20 about the origin, mass 2 and centre (3, 0), the result is
    // 20 - 2 * 9 = 2.
    return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

Vector2 Rigidbody2D::GetCenterOfMass() const {
    if (!body_) return {};
    world_->SyncPending();
    return FromB2(body_->GetLocalCenter());
}

Vector2 Rigidbody2D::GetWorldCenterOfMass() const {
    if (!body_) return GetGameObject()->GetTransform().GetPosition();
    world_->SyncPending();
    return FromB2(body_->GetWorldCenter());
}

Vector2 Rigidbody2D::GetPosition() const {
    if (!body_) return GetGameObject()->GetTransform().GetPosition();
    return FromB2(body_->GetPosition());
}

void Rigidbody2D::SetPosition(Vector2 position) {
    if (!Finite(position)) {
        Complain(*this, "position is not a finite number");
        return;
    }
    if (!body_) {
        Transform& t = GetGameObject()->GetTransform();
        t.SetPosition({position.x, position.y, t.GetPosition().z});
        return;
    }
    SyncBeforeWrite();
    body_->SetTransform(ToB2(position), body_->GetAngle());
    // SetTransform does not wake a sleeping body, so it is woken here.
    body_->SetAwake(true);
    WriteTransform(true, false);
}

float Rigidbody2D::GetRotation() const {
    if (!body_) return GetGameObject()->GetTransform().GetAngle();
    return body_->GetAngle() * Mathf::Rad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!Finite(degrees)) {
        Complain(*this, "rotation is not a finite number");
        return;
    }
    if (!body_) {
        GetGameObject()->GetTransform().SetAngle(degrees);
        return;
    }
    SyncBeforeWrite();
    body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
    body_->SetAwake(true);
    WriteTransform(false, true);
}

// Does not move a non-static body here: the target is stored and the body queued with the world,
// and a later call replaces the target. Static bodies do not move in a step, so they jump at once.
void Rigidbody2D::MovePosition(Vector2 position) {
    if (!Finite(position)) {
        Complain(*this, "position is not a finite number");
        return;
    }
    if (!body_ || type_ == RigidbodyType2D::Static) {
        SetPosition(position);
        return;
    }
    movePosition_ = position;
    world_->QueueMove(this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Finite(degrees)) {
        Complain(*this, "rotation is not a finite number");
        return;
    }
    if (!body_ || type_ == RigidbodyType2D::Static) {
        SetRotation(degrees);
        return;
    }
    moveRotation_ = degrees;
    world_->QueueMove(this);
}

Vector2 Rigidbody2D::GetVelocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (!Finite(velocity)) {
        Complain(*this, "velocity is not a finite number");
        return;
    }
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::GetAngularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond)) {
        Complain(*this, "angular velocity is not a finite number");
        return;
    }
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
    if (!body_) return velocity_;
    // Includes spin about the centre of mass: at velocity (1, 0) and 2 radians per second, a point
    // 3 to the right of the centre moves at (1, 6).
    return FromB2(body_->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Finite(scale)) {
        Complain(*this, "gravity scale is not a finite number");
        return;
    }
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // Changing the scale does not wake the body, and one asleep would not feel its new
        // gravity.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    // Negative damping would speed the body up instead of slowing it.
    if (!Finite(drag) || drag < 0) {
        Complain(*this, "drag must be 0 or more");
        return;
    }
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!Finite(drag) || drag < 0) {
        Complain(*this, "angular drag must be 0 or more");
        return;
    }
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze == freezeRotation_) return;
    freezeRotation_ = freeze;
    if (!body_) return;
    // Box2D recomputes the mass when the flag changes; the set mass goes back on top.
    body_->SetFixedRotation(freeze);
    ApplyMass();
}

RigidbodyConstraints2D Rigidbody2D::GetConstraints() const {
    return freezeRotation_ ? RigidbodyConstraints2D::FreezeRotation : RigidbodyConstraints2D::None;
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
    const auto bits = static_cast<std::uint8_t>(constraints);
    // Unsupported bits are reported and dropped, but the rotation bit is still applied below.
    if (bits & ~static_cast<std::uint8_t>(RigidbodyConstraints2D::FreezeRotation))
        Complain(*this, "only rotation can be frozen");
    SetFreezeRotation(bits & static_cast<std::uint8_t>(RigidbodyConstraints2D::FreezeRotation));
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    // A Box2D bullet is also swept against other moving bodies, at extra cost.
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
    sleepMode_ = mode;
    if (body_) body_->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Putting a body to sleep in Box2D also zeroes its velocities and pending forces.
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_ || !Finite(force)) return;
    // A force acts over the next step; an impulse changes velocity at once. Both wake the body.
    if (mode == ForceMode2D::Force) body_->ApplyForceToCenter(ToB2(force), true);
    else body_->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(Vector2 localForce, ForceMode2D mode) {
    if (!body_ || !Finite(localForce)) return;
    // Rotates the vector without adding the position: on a body turned 90 degrees, local (1, 0)
    // becomes (0, 1).
    AddForce(FromB2(body_->GetWorldVector(ToB2(localForce))), mode);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!body_ || !Finite(force) || !Finite(worldPoint)) return;
    // The lever arm is measured from the centre of mass, so it must be current.
    if (massDirty_) world_->SyncPending();
    if (mode == ForceMode2D::Force) body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    else body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}

// Torque goes to Box2D unconverted, unlike the angles and angular velocities above.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_ || !Finite(torque)) return;
    if (mode == ForceMode2D::Force) body_->ApplyTorque(torque, true);
    else body_->ApplyAngularImpulse(torque, true);
}

}  // namespace hh
