/*
 * Aims and fires map turrets at characters, and drives punches that kill on contact. The finder's
 * scan leaves its verdict in hasTarget and turns the aiming part; the shooter's coroutine reads
 * that flag after a random wait and spends a shot if it is set. With no shots left, or in a time
 * trial, the shooter switches the finder off too. For punches, one coroutine moves the object in
 * physics steps and sets the armed flag that the collision callback checks.
 */
#include "game/scenery/Hazards.h"

#include <cmath>
#include <limits>

#include "game/core/PowerUpItem.h"
#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "game/player/PlayerPowerUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

// ---- TargetFinder ----

void TargetFinder::Start() {
    ourColliders.clear();
    for (Collider2D* c : GetGameObject()->GetComponentsInChildren<Collider2D>(true)) ourColliders.emplace_back(c);
    rangeSqaured = maxRangeDist * maxRangeDist;
    if (!startTransform) startTransform = GetGameObject();
}

bool TargetFinder::IsMirrored() const { return GetTransform().GetLossyScale().x < 0; }

bool TargetFinder::AngleTest(float rot) const {
    if (angleRange >= 360) return true;
    // A mirrored finder looks at the mirror image of its field; mirroring the difference
    // instead would only be right for a field centred on 0 or 180 degrees.
    const float target = IsMirrored() ? 180 - angleTarget : angleTarget;
    // Takes the shorter way round the circle: target 170 and rot -170 differ by 340, which becomes
    // -20, so 20 degrees is compared with half the field's width.
    float a = std::fmod(std::fabs(target - rot), 360.0f);
    if (a > 180) a -= 360;
    return std::fabs(a) < angleRange / 2;
}

bool TargetFinder::LineOfSight(Vector2 d) const {
    GameObject* aim = startTransform.Get();
    if (!aim || d.SqrMagnitude() < 1e-12f) return false;
    const Vector3 o = aim->GetTransform().GetPosition();
    // The loop relies on hits running from near to far: our own colliders are skipped and the
    // first other one decides, so a wall in front of a character blocks the view.
    for (const RaycastHit2D& hit : Physics2D::RaycastAll({o.x, o.y}, d.Normalized(), maxRangeDist)) {
        bool ours = false;
        for (const Handle<Collider2D>& c : ourColliders)
            if (c.Get() == hit.collider) ours = true;
        if (ours) continue;
        GameObject* obj = hit.rigidbody ? hit.rigidbody->GetGameObject() : hit.gameObject;
        return obj && obj->GetComponentInParent<Player>() != nullptr;
    }
    return false;
}

void TargetFinder::Update() {
    hasTarget = false;
    RoundHost* host = RoundHost::Current();
    GameObject* aim = startTransform.Get();
    if (!host || !aim) return;
    const Vector3 from = aim->GetTransform().GetPosition();
    const int n = Settings::amountOfPlayers().value;
    // The loop does not stop at a match: when several players pass, the last one in slot order
    // gets the aim, not the nearest.
    for (int i = 0; i < n; ++i) {
        Player* p = host->GetPlayer(i);
        if (!p || p->dead) continue;
        Transform& pt = p->GetTransform();
        Transform* pivot = pt.ChildCount() > 0 ? pt.GetChild(0)->Find("ArmPivot") : nullptr;
        const Vector3 at = pivot ? pivot->GetPosition() : pt.GetPosition();
        const Vector2 d{at.x - from.x, at.y - from.y};
        if (d.SqrMagnitude() > rangeSqaured) continue;
        const float rot = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        if (AngleTest(rot) && LineOfSight(d)) {
            hasTarget = true;
            // The added 90 degrees make the part's own -y axis face the target: for one straight
            // to the right rot is 0, and an angle of 90 swings -y onto +x.
            aim->GetTransform().SetAngle(rot + curError + 90);
        }
    }
}

void TargetFinder::ResetError() {
    // Ends an easing still under way, so that two coroutines do not write curError in turn.
    StopAllCoroutines();
    StartCoroutine(ChangeError(Random::Range(-angleError, angleError)));
}

Task TargetFinder::ChangeError(float e) {
    co_await WaitForSeconds(Random::Range(0.0f, 0.2f));
    const float from = curError;
    float t = 0;
    while (t < 1) {
        // At 4 per second t reaches 1 after a quarter of a second; starting from the current error
        // keeps the aim from jumping.
        t = Mathf::Clamp01(t + 4 * Time::DeltaTime());
        curError = Mathf::LerpUnclamped(from, e, t);
        co_await NextFrame();
    }
    curError = e;
}

// ---- EnemyShooter ----

void EnemyShooter::Start() {
    targetFinder = GetComponent<TargetFinder>();
    Transform& t = GetTransform();
    Transform* holder = nullptr;
    if (t.ChildCount() > 0) {
        Transform& c0 = *t.GetChild(0);
        if (c0.ChildCount() > 1 && c0.GetChild(1)->ChildCount() > 0) holder = c0.GetChild(1)->GetChild(0);
    }
    powerUpHolder = holder ? holder->GetGameObject() : nullptr;
    // Decided before the weapon is made, so a time trial creates none and does not start Fire.
    if (Settings::IsTimeTrial()) {
        if (TargetFinder* f = targetFinder.Get()) f->SetEnabled(false);
        return;
    }
    if (!holder) {
        Log::Error("EnemyShooter '" + GetName() + "' has no weapon holder (child 0 of child 1 of child 0); it stays unarmed");
        return;
    }
    if (!weapon) {
        // Authored without one: it still turns after the players, it only has nothing to fire.
        Log::Info("EnemyShooter '" + GetName() + "' has no weapon; it only aims");
        return;
    }
    if (!weapon->powerUpObj || !*weapon->powerUpObj) {
        Log::Error("EnemyShooter '" + GetName() + "': weapon '" + weapon->name + "' has no item to hold; it stays unarmed");
        return;
    }
    GameObject* w = Instantiate(*weapon->powerUpObj, holder->GetPosition(), holder->GetAngle(), holder);
    if (!w) return;
    w->GetTransform().SetLocalPosition(w->GetTransform().GetLocalPosition() + weapon->offset);
    PowerUp* use = w->GetComponent<PowerUp>();
    if (!use) use = w->GetComponentInChildren<PowerUp>(true);
    weaponObj = use;
    if (use) use->item = weapon;
    numShotsLeft = weapon->amountOfUses;
    StartCoroutine(Fire());
}

Task EnemyShooter::Fire() {
    for (;;) {
        // Tested before the wait, so the last shot still gets its cooldown before the holder is
        // hidden, and a weapon with no uses is hidden at once.
        if (numShotsLeft <= 0) {
            if (GameObject* h = powerUpHolder.Get()) h->SetActive(false);
            if (TargetFinder* f = targetFinder.Get()) f->SetEnabled(false);
            co_return;
        }
        co_await WaitForSeconds(Random::Range(minWaitTime, maxWaitTime));
        TargetFinder* f = targetFinder.Get();
        // Without a target the shot is kept and the loop draws a new wait.
        if (!f || !f->HasTarget()) continue;
        PowerUp* use = weaponObj.Get();
        if (!use) co_return;
        use->Use();
        // The Bullet child is hidden for the cooldown. After that wait this pointer only tells
        // that something was hidden; the child is looked up again through the handle, since the
        // weapon may be gone by then.
        Transform* bullet = weapon->deactivateOut ? use->GetTransform().Find("Bullet") : nullptr;
        if (bullet) bullet->GetGameObject()->SetActive(false);
        numShotsLeft -= 1;
        co_await WaitForSeconds(weapon->coolDown);
        if (bullet)
            if (PowerUp* still = weaponObj.Get())
                if (Transform* b = still->GetTransform().Find("Bullet")) b->GetGameObject()->SetActive(true);
    }
}

void EnemyShooter::StopShoot() {
    StopAllCoroutines();
    if (TargetFinder* f = targetFinder.Get()) f->SetEnabled(false);
}

// ---- DeathPunch ----

void DeathPunch::OnCollisionEnter2D(const Collision2D& collision) {
    if (!active || !collision.gameObject) return;
    Player* p = collision.gameObject->GetComponent<Player>();
    if (!p) return;
    p->EnteredDeathArea();
    if (collision.ContactCount() == 0) return;
    const Vector2 q = collision.GetContact(0).point;
    const Vector3 at = GetTransform().GetPosition();
    Vector2 dir = q - Vector2{at.x, at.y};
    // A unit vector from the punch's position to the contact: an offset of (3, 4) gives (0.6,
    // 0.8), so a hitPower of 10 pushes with (6, 8). A contact at that very position gives no push.
    dir = dir.Magnitude() < 0.00001f ? Vector2{} : dir.Normalized();
    if (Rigidbody2D* body = p->GetComponent<Rigidbody2D>()) body->AddForceAtPosition(dir * hitPower, q, ForceMode2D::Impulse);
}

// ---- PunchCycle ----

void PunchCycle::Start() { StartCoroutine(Cycle()); }

// Moves relative to where the object stands when called, a fraction per physics step; the last
// assignment lands exactly on the target, and at zero seconds it is the whole move.
Task PunchCycle::MoveBy(Vector2 localDelta, float seconds) {
    Transform& t = GetTransform();
    const Vector3 from = t.GetLocalPosition();
    const Vector3 to = from + Vector3{localDelta.x, localDelta.y, 0};
    float done = 0;
    while (done < seconds) {
        co_await WaitForFixedUpdate();
        done += Time::FixedDeltaTime();
        const float k = seconds > 0 ? Mathf::Clamp01(done / seconds) : 1;
        t.SetLocalPosition(from + (to - from) * k);
    }
    t.SetLocalPosition(to);
}

Task PunchCycle::Cycle() {
    if (startDelay > 0) co_await WaitForSeconds(startDelay);
    DeathPunch* punch = GetComponent<DeathPunch>();
    for (;;) {
        co_await WaitForSeconds(waitTime);
        if (punch) punch->SetActive(true);
        co_await MoveBy(extend, outTime);
        co_await WaitForSeconds(holdTime);
        // Disarmed before it draws back. With the default times a cycle lasts 2 + 0.15 + 0.4 + 0.8
        // = 3.35 s, and the punch is armed for 0.55 s of it.
        if (punch) punch->SetActive(false);
        co_await MoveBy(extend * -1.0f, backTime);
    }
}

}  // namespace hh
