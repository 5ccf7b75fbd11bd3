#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "game/core/PlayerInput.h"
#include "platform/physics/Physics2D.h"

namespace hh {

class AudioSource;
class Player;
class Rigidbody2D;

// The whole control model: hold a side to lean that way, release it to launch along the lean.
// The player's record (PlayerInput) is acted on at the start of each game frame, the spin damping
// runs per frame, the lean per physics step, and contacts right the character. Humans and
// computer players steer it alike, through their records.
class PlayerMovement : public Component {
public:
    Handle<AudioSource> jumpSound;

    float maxJumpPower = 350;
    // Degrees from upright; the templates set the working value.
    float maxJumpTurn = 0.5f;
    float turnSpeed = 0;

    bool movementEnabled = true;
    bool upRight = false;
    bool turning = false;
    bool turnRight = true;
    float lerpTurnSpeed = 0;
    float turnUprightSpeed = 1.35f;
    float turnSensitivity = 40;
    float timeRotating = 0;
    float dampRotationZone = 5.75f;
    // A fresh character waits one cool-down before it can lean.
    float jumpTime = 0.15f;
    float jumpMaxVelocity = 4;

    // This game frame's record against the last one. A fresh press of a side leans at once
    // (grounded); a side held on leans as soon as the character lands, once the last launch has
    // had its cool-down to lift off. Releasing the side leaned to launches. Left first, so
    // holding both leans left.
    void ApplyControls(PlayerInput now, PlayerInput before);

    void StartTurn(bool turnDir);
    void Jump();
    bool isGrounded();
    void EnableMovement(bool a);
    void SetDirection(bool right);

    // The righting torque for a tilt of rotation degrees after timeRotating seconds in contact.
    static float UprightTorque(float rotation, float timeRotating, float turnUprightSpeed);
    // What the last contact report pushed with (0 when it found the body upright).
    float LastUprightTorque() const { return lastUprightTorque; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionStay2D(const Collision2D& collision) override;

private:
    void UpdateTurn();
    void RotateUpright();
    void DampAngularVel();
    float GetRotation() const;
    bool IsOwnBody(const Rigidbody2D* body) const;

    Handle<Player> player;
    Handle<Rigidbody2D> r;
    Handle<GameObject> armPivot;
    float lastUprightTorque = 0;
    std::vector<RaycastHit2D> rayHits;
};

}  // namespace hh
