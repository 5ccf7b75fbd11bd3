/*
 * Holds a hinge's settings and passes them to the Box2D revolute joint, which the physics world
 * makes and removes. Changes to the partner, the anchors or collision between the joined bodies
 * queue the joint with the world again. Limits and motor are applied directly to a live joint, and
 * are stored as well so that they are kept while none exists. The public side speaks degrees, and
 * conversion to Box2D's radians happens at each call into the joint.
 */
#include "platform/physics/HingeJoint2D.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace hh {

HingeJoint2D::~HingeJoint2D() {
    if (world_) world_->DisableJoint(this);
}

void HingeJoint2D::OnEngineEnable() {
    Physics2D* physics = Physics2D::Current();
    if (!physics) {
        Log::Error("HingeJoint2D on '" + GetGameObject()->name + "': Physics2D is not installed");
        return;
    }
    physics->World().EnableJoint(this);
}

void HingeJoint2D::OnEngineDisable() {
    if (world_) world_->DisableJoint(this);
}

// Box2D fixes a revolute joint's anchors, bodies and collision flag at creation, so changing them
// takes a new joint. Before the hinge has a world, the stored values are enough.
void HingeJoint2D::Rebuild() {
    if (world_) world_->QueueJoint(this);
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connected_ = Handle<Rigidbody2D>(body);
    // Remembers that a partner was chosen. Once that body is destroyed the handle alone would look
    // the same as a hinge pinned to the world.
    hasConnected_ = body != nullptr;
    Rebuild();
}

void HingeJoint2D::SetAnchor(Vector2 anchor) {
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) {
        Log::Error("HingeJoint2D on '" + GetGameObject()->name + "': anchor is not a finite number");
        return;
    }
    anchor_ = anchor;
    Rebuild();
}

void HingeJoint2D::SetConnectedAnchor(Vector2 anchor) {
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) {
        Log::Error("HingeJoint2D on '" + GetGameObject()->name + "': connected anchor is not a finite number");
        return;
    }
    connectedAnchor_ = anchor;
    // An explicit anchor turns automatic placement off; otherwise the value would be worked out
    // afresh when the joint is next made.
    autoConfigure_ = false;
    Rebuild();
}

void HingeJoint2D::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    autoConfigure_ = autoConfigure;
    Rebuild();
}

void HingeJoint2D::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Rebuild();
}

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(use);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    if (!std::isfinite(limits.min) || !std::isfinite(limits.max)) {
        Log::Error("HingeJoint2D on '" + GetGameObject()->name + "': limits are not finite numbers");
        return;
    }
    // Limits are stored as given but put in order for Box2D, which requires lower <= upper. With
    // min 90 and max -45 the joint gets about -0.785 to 1.571 radians, while GetLimits still
    // returns 90 and -45.
    limits_ = limits;
    if (joint_)
        static_cast<b2RevoluteJoint*>(joint_)->SetLimits(std::min(limits.min, limits.max) * Mathf::Deg2Rad,
                                                         std::max(limits.min, limits.max) * Mathf::Deg2Rad);
}

void HingeJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableMotor(use);
}

// The sign of the speed sets the turning direction, so only the torque must not be negative. A
// speed of 90 becomes about 1.571 radians per second; torque is passed on unconverted.
void HingeJoint2D::SetMotor(JointMotor2D motor) {
    if (!std::isfinite(motor.motorSpeed) || !std::isfinite(motor.maxMotorTorque) || motor.maxMotorTorque < 0) {
        Log::Error("HingeJoint2D on '" + GetGameObject()->name + "': motor speed and torque must be finite, torque 0 or more");
        return;
    }
    motor_ = motor;
    if (joint_) {
        auto* r = static_cast<b2RevoluteJoint*>(joint_);
        r->SetMotorSpeed(motor.motorSpeed * Mathf::Deg2Rad);
        r->SetMaxMotorTorque(motor.maxMotorTorque);
    }
}

// Zero is also the answer while no joint exists; IsConnected tells the two cases apart.
float HingeJoint2D::GetJointAngle() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::GetJointSpeed() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

}  // namespace hh
