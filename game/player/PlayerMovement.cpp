/*
 * Turns input records into leans and launches of a physics body. ApplyControls begins a lean
 * through StartTurn and ends it through Jump; the turning flag in between makes FixedUpdate rotate
 * the body and keeps contacts from righting it. StartTurn freezes physics rotation, and Jump lifts
 * the constraints and restarts the cool-down that Update counts down. Outside a lean, contacts
 * push the body upright and DampAngularVel takes out the remaining spin.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>
#include <string>

#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

namespace {
// (-180, 180] from any angle, by way of [0, 360] as the lean has always read it.
float WrapRotation(float rotation) {
    // -30 becomes 330 and comes back as -30; 190 becomes -170, while 180 stays 180. The clamp
    // catches rounding just outside the range.
    float z = Mathf::Clamp(rotation - std::floor(rotation / 360.0f) * 360.0f, 0.0f, 360.0f);
    return z > 180.0f ? z - 360.0f : z;
}
}  // namespace

void PlayerMovement::Start() {
    player = GetComponent<Player>();
    r = GetComponent<Rigidbody2D>();
    Transform& t = GetTransform();
    if (t.ChildCount() > 0)
        if (Transform* pivot = t.GetChild(0)->Find("ArmPivot")) armPivot = pivot->GetGameObject();
    // Slots below the number of real players are human. Setting 2 leaves the loaded sensitivity as
    // it is, 3 adds 10 and 1 takes 10 away.
    if (Player* p = player.Get(); p && p->playerID < Settings::realPlayers().value)
        turnSensitivity += static_cast<float>(Settings::turnSensitivity().value - 2) * 10.0f;
}

void PlayerMovement::Update() {
    // Runs until the value is below zero, because the cool-down tests ask for jumpTime < 0. It
    // also runs while movement is disabled.
    if (jumpTime >= 0) jumpTime -= Time::DeltaTime();
    if (!movementEnabled) return;
    DampAngularVel();
}

void PlayerMovement::FixedUpdate() {
    if (movementEnabled && turning) UpdateTurn();
}

void PlayerMovement::ApplyControls(PlayerInput now, PlayerInput before) {
    if (!IsActiveAndEnabled() || !HasStarted()) return;
    if (turning) {
        // Only the side being leaned to ends the lean.
        const int side = turnRight ? 1 : 0;
        if (!now.Lean(side) && before.Lean(side)) Jump();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (!now.Lean(i)) continue;
        // The ground test stands last in the condition below because it casts rays; it is skipped
        // when the input alone rules out a lean.
        const bool pressed = !before.Lean(i);
        // Held on from before, it waits for the launch's cool-down, or it would lean again
        // while the launch is still leaving the ground; on a cable only a fresh press leans.
        if ((pressed || (movementEnabled && jumpTime < 0)) && isGrounded()) {
            StartTurn(i == 1);
            return;
        }
    }
}

void PlayerMovement::StartTurn(bool turnDir) {
    Rigidbody2D* body = r.Get();
    if (body) body->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    // The drawing is mirrored only when the side changes, and the arm's angle is negated with it.
    if (turnDir != turnRight) {
        Transform& t = GetTransform();
        if (t.ChildCount() > 0) {
            Transform* graphics = t.GetChild(0);
            Vector3 s = graphics->GetLocalScale();
            s.x = turnDir ? -1.0f : 1.0f;
            graphics->SetLocalScale(s);
        }
        if (GameObject* pivot = armPivot.Get()) {
            Transform& pt = pivot->GetTransform();
            pt.SetAngle(-pt.GetAngle());
        }
    }
    turning = true;
    turnRight = turnDir;
}

void PlayerMovement::UpdateTurn() {
    if (Time::TimeScale() == 0) return;
    Rigidbody2D* body = r.Get();
    if (!body) return;
    const float step = Time::FixedDeltaTime();
    // The speed grows by twice turnSpeed per second, so a lean reaches full speed after half a
    // second. With turnSpeed 100 and a 0.02 s step that is 4 more per step.
    lerpTurnSpeed = std::min(turnSpeed, lerpTurnSpeed + 2.0f * turnSpeed * step);
    const float rho = WrapRotation(body->GetRotation());
    // Right leans turn towards negative angles. With maxJumpTurn 45, a right lean still turns at
    // -44 and stops at -46; a left lean turns at 44 and stops at 45.
    const float a = turnRight ? -1.0f : 1.0f;
    // Right leans go on while at or above -maxJumpTurn, left ones while below +maxJumpTurn.
    if ((rho >= a * maxJumpTurn) == turnRight) body->SetRotation(rho + a * lerpTurnSpeed * step * turnSensitivity);
}

void PlayerMovement::Jump() {
    if (jumpTime > 0) Log::Info("Jump is still waiting " + std::to_string(jumpTime));
    Rigidbody2D* body = r.Get();
    if (body) {
        // These conditions guard only the impulse. A release in the air still ends the lean, frees
        // the body, restarts the cool-down and plays the sound.
        if (isGrounded() && jumpTime < 0 && body->GetVelocity().y < jumpMaxVelocity) {
            const float theta = body->GetRotation() * Mathf::Deg2Rad;
            // The body's own up direction: upright gives (0, 1), and a left lean of 90 degrees
            // gives (-1, 0).
            const Vector2 up{-std::sin(theta), std::cos(theta)};
            body->AddForce(up * (maxJumpPower / 50.0f), ForceMode2D::Impulse);
        }
        // Undoes the freeze from StartTurn, so that torque can turn the body again.
        body->RemoveAllConstraints();
    }
    jumpTime = 0.15f;
    lerpTurnSpeed = 0;
    turning = false;
    if (AudioSource* s = jumpSound.Get()) s->Play();
}

bool PlayerMovement::IsOwnBody(const Rigidbody2D* body) const {
    // Ground without a rigidbody arrives here as null and must not count as the character's own.
    if (!body) return false;
    const Transform& root = GetTransform();
    const Transform& t = body->GetTransform();
    return &t == &root || t.IsChildOf(&root);
}

// Casts up to three short rays along the body's own down direction, from its middle and 0.275 to
// either side, and stops at the first foreign collider. As the rays turn with the body, a
// character lying on its side does not find the floor below it.
bool PlayerMovement::isGrounded() {
    Rigidbody2D* body = r.Get();
    if (!body) return false;
    const float theta = body->GetRotation() * Mathf::Deg2Rad;
    const Vector2 down{std::sin(theta), -std::cos(theta)};
    const Vector2 right{std::cos(theta), std::sin(theta)};
    const Vector2 p = body->GetPosition();
    if (!Physics2D::Current()) return false;
    // The rays start in our own feet, and in a deep lean the outer one starts inside the ground.
    // So rays report what they start in, and our own colliders (body and arm) never count.
    const bool startInside = Physics2D::GetQueriesStartInColliders();
    // This switch is global to the physics queries, so the old value is put back before returning.
    Physics2D::SetQueriesStartInColliders(true);
    bool grounded = false;
    for (int k = -1; k <= 1 && !grounded; ++k) {
        const Vector2 origin = p + down * 0.01f + right * (0.275f * static_cast<float>(k));
        Physics2D::RaycastAll(origin, down, 0.2f, Physics2D::DefaultRaycastLayers, rayHits);
        for (const RaycastHit2D& hit : rayHits)
            if (!IsOwnBody(hit.rigidbody)) {
                grounded = true;
                break;
            }
    }
    Physics2D::SetQueriesStartInColliders(startInside);
    return grounded;
}

void PlayerMovement::EnableMovement(bool a) {
    movementEnabled = a;
    // Ends a lean without going through Jump, so there is no launch.
    if (!a) turning = false;
}

void PlayerMovement::SetDirection(bool right) {
    // Kept in step with the mirroring, since StartTurn compares against turnRight to decide
    // whether to flip.
    turnRight = right;
    if (Transform* graphics = GetTransform().Find("PlayerGraphics")) {
        Vector3 s = graphics->GetLocalScale();
        s.x = right ? -1.0f : 1.0f;
        graphics->SetLocalScale(s);
    }
}

float PlayerMovement::GetRotation() const {
    const Rigidbody2D* body = r.Get();
    float z = body ? body->GetRotation() : GetTransform().GetAngle();
    z = Mathf::Repeat(z, 360.0f);
    return z > 180.0f ? z - 360.0f : z;
}

float PlayerMovement::UprightTorque(float rotation, float timeRotating, float turnUprightSpeed) {
    // The torque works against the tilt, is capped from 90 degrees on and grows in steps of 1.2 s
    // up to fourfold. At 90 degrees after 3 s: -20 times 3 times 1.35 gives -81.
    const float a = rotation / 180.0f;
    const float growth = static_cast<float>(Mathf::Clamp(Mathf::CeilToInt(timeRotating / 1.2f), 1, 4));
    return Mathf::Clamp(-40.0f * a, -20.0f, 20.0f) * growth * turnUprightSpeed;
}

void PlayerMovement::OnCollisionStay2D(const Collision2D&) {
    if (!IsEnabled() || turning) return;
    if (Player* p = player.Get(); p && p->IsDead()) return;
    RotateUpright();
}

void PlayerMovement::RotateUpright() {
    const float rotation = GetRotation();
    const float a = rotation / 180.0f;
    // 0.04 of 180 is 7.2 degrees. Inside that band no torque is applied and the contact time
    // starts over.
    if (a >= -0.04f && a <= 0.04f) {
        timeRotating = 0;
        lastUprightTorque = 0;
        return;
    }
    timeRotating += Time::DeltaTime();
    lastUprightTorque = UprightTorque(rotation, timeRotating, turnUprightSpeed);
    if (Rigidbody2D* body = r.Get()) body->AddTorque(lastUprightTorque, ForceMode2D::Force);
    // Lets DampAngularVel act once more when the body comes back near upright.
    upRight = false;
}

void PlayerMovement::DampAngularVel() {
    const float rotation = GetRotation();
    // Damps once per return to upright: upRight then blocks it until RotateUpright has pushed
    // again. Repeating it each frame would hold the body almost still.
    if (rotation > -dampRotationZone && rotation < dampRotationZone && !upRight) {
        if (Rigidbody2D* body = r.Get()) body->SetAngularVelocity(body->GetAngularVelocity() / 100.0f);
        upRight = true;
    }
}

}  // namespace hh
