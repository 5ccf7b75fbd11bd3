#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;

namespace hh {

class Collider2D;
class HingeJoint2D;
namespace detail {
class PhysicsWorld;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };
enum class CollisionDetectionMode2D { Discrete, Continuous };

// Bit flags; only rotation can be frozen (Box2D has no per-axis position lock).
enum class RigidbodyConstraints2D : std::uint8_t { None = 0, FreezeRotation = 4 };

// A simulated body. The colliders on its object and on descendants without a body of their own
// make up its shape. Angles are degrees, angular velocity degrees per second; forces, torques
// and impulses are in the physical units of the world (metres, kilograms, seconds).
//
// The body follows its transform: moving the transform (or an ancestor's) teleports the body at
// the next physics step, keeping its velocity. After each step the physics pose is written back
// to the transform, which does not count as a move. A disabled component takes the body out of
// the simulation (its colliders with it); deactivating the object does the same and the body
// starts at rest when it comes back.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D GetBodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    // Mass is set directly unless useAutoMass, where the colliders' densities give it.
    float GetMass() const;
    void SetMass(float mass);
    bool GetUseAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool autoMass);
    // Rotational inertia about the centre of mass.
    float GetInertia() const;
    Vector2 GetCenterOfMass() const;
    Vector2 GetWorldCenterOfMass() const;

    Vector2 GetPosition() const;
    // Teleports the body (and its transform) now.
    void SetPosition(Vector2 position);
    // Degrees, not wrapped: the body's own angle as the simulation accumulates it.
    float GetRotation() const;
    void SetRotation(float degrees);
    // Moves the body to the point during the next step, so contacts push what is in the way;
    // its own velocity is unchanged afterwards.
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    Vector2 GetVelocity() const;
    void SetVelocity(Vector2 velocity);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    float GetGravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    bool GetFreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    RigidbodyConstraints2D GetConstraints() const;
    void SetConstraints(RigidbodyConstraints2D constraints);
    void RemoveAllConstraints() { SetConstraints(RigidbodyConstraints2D::None); }

    CollisionDetectionMode2D GetCollisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    RigidbodySleepMode2D GetSleepMode() const { return sleepMode_; }
    void SetSleepMode(RigidbodySleepMode2D mode);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // True while the body is in the simulation (object active, component enabled).
    bool IsSimulated() const { return body_ != nullptr; }

    // Force: applied over the next step only. Impulse: a change of momentum now.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vector2 localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Force: torque over the next step. Impulse: angular impulse now.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Colliders that currently make up this body.
    const std::vector<Collider2D*>& AttachedColliders() const { return colliders_; }

    // Drawn between its last two physics poses (on by default), so a 50 Hz step looks smooth on
    // a faster display. Only the drawing moves; the simulation and every read see the step's pose.
    bool GetInterpolation() const { return interpolate_; }
    void SetInterpolation(bool on) { interpolate_ = on; }

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    friend class detail::PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    void ApplyMass();
    void SyncBeforeWrite();
    void WriteTransform(bool position, bool angle);

    b2Body* body_ = nullptr;
    detail::PhysicsWorld* world_ = nullptr;
    std::vector<Collider2D*> colliders_;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    bool useAutoMass_ = false;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    RigidbodySleepMode2D sleepMode_ = RigidbodySleepMode2D::StartAwake;

    // Kept while out of the simulation so getters answer and a re-enabled body resumes.
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    bool resumeVelocity_ = false;

    // Teleport detection: the transform version after our last write or sync, and the pose we
    // wrote (a transform still showing it maps back to the exact body pose).
    std::uint64_t syncedVersion_ = 0;
    Vector2 writtenPosition_{};
    float writtenAngle_ = 0;
    Vector3 scale_{1, 1, 1};
    const Transform* parent_ = nullptr;
    Rigidbody2D* ancestorBody_ = nullptr;

    std::optional<Vector2> movePosition_;
    std::optional<float> moveRotation_;
    Vector2 savedVelocity_{};
    float savedAngularVelocity_ = 0;

    // The world pose before and after the last step that wrote this body, and that step.
    Vector2 drawFrom_{}, drawTo_{};
    float drawFromAngle_ = 0, drawToAngle_ = 0;
    std::uint64_t drawStep_ = 0;
    // The local pose drawing replaced, put back bit for bit once the frame is drawn.
    Vector3 heldLocalPosition_{};
    float heldLocalAngle_ = 0;
    bool interpolate_ = true;

    int index_ = -1;
    int watchedColliders_ = 0;
    bool wasAwake_ = true;
    bool wrote_ = false;
    bool massDirty_ = false;
};

}  // namespace hh
