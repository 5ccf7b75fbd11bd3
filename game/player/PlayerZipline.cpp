/*
 * Detects when a character's hand crosses a cable, carries the character along it and gives
 * control back afterwards. Enabled cables sit in one shared list; a rider's Update tests the
 * hand's path since the last frame against it, and StartZipline turns the body kinematic and
 * switches movement off. From the next Update on, Ride sets the velocity itself until the hand
 * passes an end or the rider stalls. Leaving a cable goes through ResetZipline, which undoes those
 * switches, so a new one added in StartZipline needs its counterpart there.
 */
#include "game/player/PlayerZipline.h"

#include <algorithm>
#include <cmath>

#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"

namespace hh {

namespace {

std::vector<Handle<Zipline>>& LiveList() {
    static std::vector<Handle<Zipline>> live;
    return live;
}

}  // namespace

// ---- Zipline ----

const std::vector<Handle<Zipline>>& Zipline::Live() {
    // Callers get a reference to the shared list itself, so enabling or disabling a cable while
    // looping over it changes the list under the loop.
    auto& live = LiveList();
    std::erase_if(live, [](const Handle<Zipline>& h) { return !h; });
    return live;
}

void Zipline::OnEnable() { LiveList().push_back(this); }

void Zipline::OnDisable() {
    Handle<Zipline> self(this);
    std::erase(LiveList(), self);
}

void Zipline::Setup() {
    const Vector3 p = GetTransform().GetPosition();
    startPos = {p.x, p.y};
    endGlobalPos = startPos + endPos;
    direction = HasLength() ? endPos.Normalized() : Vector2{};
    // With endPos (3, 4) the cable climbs, so (0.6, 0.8) becomes (-0.6, -0.8) and a positive speed
    // in Ride means downhill.
    if (useGravity && endPos.y > 0) direction = direction * -1.0f;
    setUp = true;
}

void Zipline::Start() {
    Setup();
    if (!HasLength()) {
        // Nothing to ride and no direction to ride in: the cable is left out rather than
        // feeding NaN into every rider's velocity.
        Log::Error("Zipline '" + GetName() + "' has no length (endPos is (0, 0)); it cannot be ridden");
        SetEnabled(false);
        return;
    }
    auto* line = GetGameObject()->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->SetPositions({{startPos.x, startPos.y, 0}, {endGlobalPos.x, endGlobalPos.y, 0}});
    line->SetWidth(0.07f, 0.07f);
    const Color cable{48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};
    line->SetColors(cable, cable);
    line->sortingOrder = -2;
}

bool Zipline::BetweenZipline(Vector2 curPos) const {
    // For a cable from (0, 0) to (10, 0), x = 3 gives 30 and -70 and passes; x = 10 gives 0 for
    // the second product and fails, so reaching an end counts as leaving.
    return Vector2::Dot(endPos, curPos - startPos) > 0 && Vector2::Dot(endPos, curPos - endGlobalPos) < 0;
}

bool Zipline::CCW(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) > (b.y - a.y) * (c.x - a.x); }

bool Zipline::IntersectLine(Vector2 a, Vector2 b) const {
    if (!HasLength()) return false;
    if (useGravity && b.y - a.y > 0) return false;
    const Vector2 c = startPos, d = endGlobalPos;
    // Two segments cross when each one's ends lie on opposite sides of the other. A hand that has
    // not moved has a equal to b, so the first test fails and nothing is caught.
    return CCW(a, c, d) != CCW(b, c, d) && CCW(a, b, d) != CCW(a, b, c);
}

Vector2 Zipline::GetPosOnLine(Vector2 curPos) const {
    const float len = endPos.Magnitude();
    if (len <= 1e-4f) return startPos;
    const Vector2 u = endPos / len;
    // The clamp keeps the point on the cable when the hand projects beyond an end.
    const float t = Mathf::Clamp(Vector2::Dot(u, curPos - startPos), 0.0f, len);
    return startPos + u * t;
}

float Zipline::GetGravityAccel() const {
    const float len = endPos.Magnitude();
    return len > 1e-4f ? std::fabs(endPos.y) / len : 0.0f;
}

// ---- PlayerZipline ----

Vector2 PlayerZipline::HandPosition() const {
    GameObject* pivot = armPivot.Get();
    const Vector3 p = pivot ? pivot->GetTransform().GetPosition() : GetTransform().GetPosition();
    return Vector2{p.x, p.y} + Vector2{0, 0.625f};
}

void PlayerZipline::Start() {
    player = GetComponent<Player>();
    r = GetComponent<Rigidbody2D>();
    Transform& t = GetTransform();
    if (t.ChildCount() > 0)
        if (Transform* pivot = t.GetChild(0)->Find("ArmPivot")) armPivot = pivot->GetGameObject();
    lastHandPos = HandPosition();
}

void PlayerZipline::Update() {
    // The cable went away under the rider.
    if (!ziplineTarget && !ziplineTarget.Id().IsNull()) ResetZipline();
    Player* p = player.Get();
    if (Zipline* zip = ziplineTarget.Get()) {
        Ride(*zip);
    } else if (!(p && p->dead)) {
        const Vector2 hand = HandPosition();
        for (const Handle<Zipline>& h : Zipline::Live()) {
            Zipline* z = h.Get();
            if (z && z->IsActiveAndEnabled() && z->IntersectLine(lastHandPos, hand)) {
                StartZipline(z);
                break;
            }
        }
    }
    // Sampled again because catching a cable has just moved the character; the next crossing test
    // then starts from where the hand really is.
    lastHandPos = HandPosition();
}

void PlayerZipline::StartZipline(Zipline* zip) {
    if (!zip || !zip->HasLength()) return;
    ziplineTarget = zip;
    slowTime = 0;
    Rigidbody2D* body = r.Get();
    const Vector2 u = zip->endPos.Normalized();
    if (body) {
        // Only the speed along the cable survives the catch. It is measured from start to end, not
        // along GetDirection; the sign may be negative on a gravity cable, while a powered one
        // starts such a rider at 0.
        float s = Vector2::Dot(u, body->GetVelocity());
        if (!zip->useGravity) s = std::max(s, 0.0f);
        body->SetVelocity(u * s);
        // A kinematic body ignores gravity and forces, which is why Ride has to add the cable's
        // pull by hand.
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetAngularVelocity(0);
    }
    if (PlayerPowerUp* pu = GetComponent<PlayerPowerUp>()) pu->ClearCurPowerUp();
    if (PlayerMovement* m = GetComponent<PlayerMovement>()) {
        m->turning = false;
        m->movementEnabled = false;
    }
    if (GameObject* pivot = armPivot.Get()) {
        pivot->GetTransform().SetLocalAngle(180);
        if (auto* armBody = pivot->GetComponent<Rigidbody2D>()) {
            armBody->SetBodyType(RigidbodyType2D::Static);
            armBody->SetFreezeRotation(true);
        }
    }
    const Vector2 hand = HandPosition();
    // Shifts the whole character so that the hand, not the body's origin, lies on the cable.
    const Vector2 delta = zip->GetPosOnLine(hand) - hand;
    GetTransform().Translate({delta.x, delta.y, 0});
}

void PlayerZipline::Ride(Zipline& zip) {
    if (!zip.BetweenZipline(HandPosition())) {
        StopZipline();
        return;
    }
    Rigidbody2D* body = r.Get();
    if (!body) return;
    const float dt = Time::DeltaTime();
    Vector2 dir = zip.GetDirection();
    float s = Vector2::Dot(dir, body->GetVelocity());
    if (!zip.useGravity) {
        // Closes a share dt of the gap to poweredSpeed: from 0 towards 5 with dt 0.02, s becomes
        // 0.1. The clamp stops a long frame from overshooting.
        s += (zip.poweredSpeed - s) * Mathf::Clamp(dt, 0.0f, 1.0f);
    } else if (zip.GetGravityAccel() < levelSlope) {
        // Nearly level: carry on the way the rider was going, as a powered cable would.
        if (s < 0) {
            dir = dir * -1.0f;
            s = -s;
        }
        s += (zip.poweredSpeed - s) * Mathf::Clamp(dt, 0.0f, 1.0f);
    } else {
        // Gravity's y is negative, so the subtraction speeds the rider up downhill: with y = -10,
        // scale 1, slope 0.5 and dt 0.02, it adds 0.1. A negative s is a rider still going uphill,
        // who slows and then turns round. The 0.05 factor is drag proportional to speed.
        s = s * (1 - 0.05f * dt) - dt * body->GetGravityScale() * zip.GetGravityAccel() * Physics2D::GetGravity().y;
    }
    body->SetVelocity(dir * s);

    // One frame at stuckSpeed or above starts the count again, so a rider who briefly passes
    // through zero while turning round stays on.
    slowTime = std::fabs(s) < stuckSpeed ? slowTime + dt : 0;
    if (slowTime >= stuckTime) StopZipline();
}

void PlayerZipline::StopZipline() {
    Zipline* zip = ziplineTarget.Get();
    // Has to come before ResetZipline, which clears the target that holds exitVelocity.
    if (zip && zip->exitVelocity.SqrMagnitude() > 0)
        if (Rigidbody2D* body = r.Get()) body->SetVelocity(zip->exitVelocity);
    ResetZipline();
}

void PlayerZipline::ResetZipline() {
    // Tests the id rather than the object: a cable destroyed under its rider leaves a dead handle
    // with an id, and that rider still needs the body and movement restored.
    const bool wasRiding = !ziplineTarget.Id().IsNull();
    ziplineTarget.Reset();
    slowTime = 0;
    // Without this return, a call for a character that is not riding would make its body dynamic
    // and switch its movement on, whatever else had set them.
    if (!wasRiding) return;
    if (Rigidbody2D* body = r.Get()) body->SetBodyType(RigidbodyType2D::Dynamic);
    if (GameObject* pivot = armPivot.Get())
        if (auto* armBody = pivot->GetComponent<Rigidbody2D>()) {
            armBody->SetBodyType(RigidbodyType2D::Dynamic);
            armBody->RemoveAllConstraints();
        }
    if (PlayerMovement* m = GetComponent<PlayerMovement>()) m->movementEnabled = true;
}

void PlayerZipline::OnDestroy() { ResetZipline(); }

void RegisterZiplineComponents() {
    using nlohmann::json;
    // Only these four come from content; the end points and direction are derived from them in
    // Setup.
    ComponentRegistry::Register<Zipline>("Zipline", {
        Field("endPos", &Zipline::endPos),
        Field("useGravity", &Zipline::useGravity),
        Field("poweredSpeed", &Zipline::poweredSpeed),
        Field("exitVelocity", &Zipline::exitVelocity),
    });
    ComponentRegistry::Register<PlayerZipline>("PlayerZipline");
}

}  // namespace hh
