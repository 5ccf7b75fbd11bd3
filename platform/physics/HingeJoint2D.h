#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class b2Joint;

namespace hh {

class Rigidbody2D;
namespace detail {
class PhysicsWorld;
}

struct JointAngleLimits2D {
    float min = 0;  // degrees
    float max = 0;
};

struct JointMotor2D {
    float motorSpeed = 0;  // degrees per second
    float maxMotorTorque = 10000;
};

// Pins this object's body to another body (or to the world) at a point, free to turn about it
// within optional limits. Needs a Rigidbody2D on the same object. The joint is made before the
// next step once both bodies are simulated, and made again whenever either comes back.
class HingeJoint2D final : public Component {
public:
    ~HingeJoint2D() override;

    // nullptr pins to the world at the connected anchor (world coordinates). A joint whose
    // partner is destroyed stays unconnected rather than pinning to the world.
    Rigidbody2D* GetConnectedBody() const { return connected_.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // In this body's space.
    Vector2 GetAnchor() const { return anchor_; }
    void SetAnchor(Vector2 anchor);
    // In the connected body's space; worked out from the anchor when the joint is made while
    // autoConfigureConnectedAnchor is set.
    Vector2 GetConnectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 anchor);
    bool GetAutoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    // Whether the two joined bodies still collide with each other.
    bool GetEnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    bool GetUseLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    JointAngleLimits2D GetLimits() const { return limits_; }
    void SetLimits(JointAngleLimits2D limits);
    bool GetUseMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    JointMotor2D GetMotor() const { return motor_; }
    void SetMotor(JointMotor2D motor);

    bool IsConnected() const { return joint_ != nullptr; }
    // Relative angle of the two bodies in degrees, and its rate in degrees per second.
    float GetJointAngle() const;
    float GetJointSpeed() const;

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    friend class detail::PhysicsWorld;
    void Rebuild();

    Handle<Rigidbody2D> connected_;
    bool hasConnected_ = false;
    Vector2 anchor_{};
    Vector2 connectedAnchor_{};
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    bool useLimits_ = false;
    JointAngleLimits2D limits_{};
    bool useMotor_ = false;
    JointMotor2D motor_{};

    detail::PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    bool pending_ = false;
    bool active_ = false;
};

}  // namespace hh
