/*
 * Throws physical projectiles and works out what they do when they land. Launch builds a copy of
 * the projectile, writes the thrower and item into it and only then activates it, because the
 * Start methods of charges and knives read the thrower. An Explode turns a contact, a fuse or a
 * remote trigger into a blast, which tests players and health objects for distance and a clear
 * line before hurting and pushing them. A ThrowingKnife deals its damage in the collision callback
 * and then stays where it hit. Handles are held across damage calls, since damage may destroy the
 * objects involved.
 */
#include "game/weapons/Explosives.h"

#include <cmath>
#include <vector>

#include "game/core/GamePoolManager.h"
#include "game/core/HelperBehaviours.h"
#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "game/weapons/WeaponBody.h"
#include "game/weapons/WeaponStats.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace hh {

namespace {

// Blasts aim at the ArmPivot under the root's first child, so the order of a player's children
// matters. Without that pivot the root position is used.
Vector2 ArmPivotPoint(Player& p) {
    Transform& root = p.GetTransform();
    if (root.ChildCount() > 0)
        if (Transform* pivot = root.GetChild(0)->Find("ArmPivot")) return pivot->GetPosition();
    return root.GetPosition();
}

// True when a collider belongs to the target: on it, below it, or on its body.
bool IsTargetCollider(const Collider2D* c, const GameObject& target) {
    if (!c) return false;
    if (c->GetGameObject()->GetTransform().IsChildOf(&target.GetTransform())) return true;
    const Rigidbody2D* body = c->GetAttachedRigidbody();
    return body && body->GetGameObject() == &target;
}

}  // namespace

// ---- PhysicsWeapon ----

void PhysicsWeapon::Start() {
    if (GetTransform().ChildCount() > 0) shootPos = GetTransform().GetChild(0)->GetGameObject();
}

void PhysicsWeapon::Use() { Launch(); }

GameObject* PhysicsWeapon::Launch() {
    if (!projectile || !*projectile) {
        Log::Error("Launcher '" + GetGameObject()->name + "' has no projectile");
        return nullptr;
    }
    Transform* root = HolderRoot(GetTransform());
    // With no holder or no collider on it the throw still happens, but the copy has no thrower: a
    // charge then ignores contacts and a knife keeps the id -1.
    Collider2D* thrower = root ? root->GetGameObject()->GetComponent<Collider2D>() : nullptr;
    GameObject* spot = shootPos.Get();
    const Vector3 at = spot ? spot->GetTransform().GetPosition() : GetTransform().GetPosition();

    GameObject* copy = projectile->build(nullptr);
    if (!copy) return nullptr;
    // The angle the copy was built with is kept as an offset. A weapon drawn at 30 degrees and a
    // copy built at 90 give 30 - 90 + 90 = 30.
    const float ownAngle = copy->GetTransform().GetAngle();
    copy->GetTransform().SetPosition(at);
    copy->GetTransform().SetAngle(DrawnAngle(GetTransform()) - 90 + ownAngle);
    // Who threw it is known before anything of the copy wakes.
    if (auto* knife = copy->GetComponentInChildren<ThrowingKnife>(true)) {
        knife->ourPlayer = thrower;
        knife->item = item;
    }
    if (auto* charge = copy->GetComponentInChildren<Explode>(true)) {
        charge->ourPlayer = thrower;
        charge->item = item;
        if (!thrower) Log::Error("We have a null player");
    }
    if (Camo* camo = copy->GetComponentInChildren<Camo>(true))
        if (Camo* ours = GetComponentInChildren<Camo>(true)) camo->SetCamo(ours->GetCamo());
    // Activation follows the setup above so that Start finds ourPlayer filled in. A template that
    // is itself inactive leaves its copy unactivated.
    if (projectile->active) copy->SetActive(true);

    if (auto* rb = copy->GetComponent<Rigidbody2D>()) {
        rb->AddForce(DrawnDown(GetTransform()) * power);
        // The holder's velocity is added to the copy's own rather than replacing it, so a thrower
        // moving at (4, 0) gives a resting copy (4, 0) besides the launch force.
        if (inheritVelocity && root)
            if (auto* body = root->GetGameObject()->GetComponent<Rigidbody2D>())
                rb->SetVelocity(rb->GetVelocity() + body->GetVelocity());
    }
    if (AudioSource* s = GetComponent<AudioSource>()) s->Play();
    return copy;
}

// The handle decides which half of the cycle this is. If the charge is already gone, for example
// through its own fuse, the handle yields null and this use throws a new one.
void RemoteCharge::Use() {
    if (Explode* charge = thrown.Get()) {
        // Cleared before the blast, so the next use throws again even when the charge has
        // destroyObj off and survives.
        thrown.Reset();
        if (Transform* t = GetTransform().Find("DetonateSound"))
            if (auto* s = t->GetGameObject()->GetComponent<AudioSource>()) s->Play();
        charge->ManualExplosion();
        return;
    }
    GameObject* copy = Launch();
    if (!copy) return;
    thrown = copy->GetComponentInChildren<Explode>(true);
    // The charge has left the hand.
    if (Transform* inHand = GetTransform().Find("Bullet")) inHand->GetGameObject()->SetActive(false);
}

// ---- Explode ----

float Explode::EffectFactor(float range, float bias, float dist) {
    // Written as a negation so that a NaN range also gives no effect, as zero and negative ranges
    // do.
    if (!(range > 0)) return 0;
    // With range 5 and bias 1, a distance of 3 gives (5 - 2) / 5 = 0.6 and a distance of 5 still
    // gives 0.2. The cut to nothing at the edge comes from the distance check in TestTarget.
    return Mathf::Clamp01((range - (dist - bias)) / range);
}

// For 180 full damage, range 5, bias 1 and distance 3 this is 0.6 * 180 = 108. HitTarget repeats
// the formula inline, so the two must change together.
int Explode::DamageFor(float range, float bias, float maxHealthDamage, float dist) {
    return Mathf::RoundToInt(EffectFactor(range, bias, dist) * maxHealthDamage);
}

float Explode::ShakeStrength(float range, float bias, float maxKnockback, float d) {
    // Distance counts half, so the shake reaches further than the damage: with range 5 and bias 1
    // it fades out at 12 units. At 4 units a is 1 - (2 - 1) / 5 = 0.8, and a knockback of 700
    // scales that by 700 / 9000 to about 0.062.
    const float a = range > 0 ? 1 - (0.5f * d - bias) / range : 0;
    return std::min(maxKnockback / 9000.0f, 1.0f) * Mathf::Clamp01(a);
}

void Explode::Start() {
    if (explosionTimer != 0) Invoke("ActivateExplode", explosionTimer, [this] { ActivateExplode(); });
    // The id is copied here so that credit outlives the thrower. The value -1 matches no player
    // index, so Blast then spares nobody.
    playerid = -1;
    if (Collider2D* c = ourPlayer.Get())
        if (Player* p = c->GetGameObject()->GetComponent<Player>()) playerid = p->playerID;
}

void Explode::OnCollisionEnter2D(const Collision2D& collision) {
    Collider2D* thrower = ourPlayer.Get();
    // Map charges never go off on contact; a charge that lost its thrower (the character was
    // removed) still ignores nothing but goes off on the next thing it meets.
    if (!thrower && ourPlayer.Id().IsNull()) return;
    // A charge with a fuse leaves the timing to it or to ManualExplosion; contacts do nothing.
    if (explosionTimer != 0) return;
    if (thrower && IsPartOf(collision.collider, &thrower->GetGameObject()->GetTransform(), thrower)) return;
    ActivateExplode();
}

void Explode::ManualExplosion() {
    // Without this, a charge with destroyObj off would go off a second time when its fuse ran out.
    CancelInvoke("ActivateExplode");
    ActivateExplode();
}

void Explode::ActivateExplode() {
    if (exploded) return;
    // Set before Blast, so a call that comes back here while damage is dealt returns at once.
    // Charges with destroyObj off never set it and can go off repeatedly.
    if (destroyObj) exploded = true;
    Blast();
    if (GameObject* t = trail.Get()) {
        // Detached first, or the trail would be destroyed together with the charge below. From
        // here on it needs its own removal, by its DestoryObj or by the delayed Destroy.
        t->GetTransform().SetParent(nullptr);
        for (ParticleSystem* ps : t->GetComponentsInChildren<ParticleSystem>()) ps->Stop();
        if (auto* tr = t->GetComponent<TrailRenderer>()) tr->emitting = false;
        if (auto* d = t->GetComponent<DestoryObj>()) {
            d->SetEnabled(true);
        } else {
            Destroy(t, 2);
        }
    }
    const Vector3 at = GetTransform().GetPosition();
    if (GameObject* fx = GamePoolManager::ActivateObject("Explosion", at, Quaternion::Identity()))
        for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) ps->Play();
    if (destroyObj) Destroy(GetGameObject());
}

void Explode::Blast() {
    RoundHost* host = RoundHost::Current();
    const int n = Settings::amountOfPlayers().value;
    for (int i = 0; host && i < n; ++i) {
        // The thrower is exempt from this pass of their own blast.
        if (i == playerid) continue;
        if (Player* p = host->GetPlayer(i)) TestTarget(*p->GetGameObject(), ArmPivotPoint(*p));
    }

    // The charge's own object (or the nearest one above it with a health) is not its victim.
    Health* own = GetComponentInParent<Health>();
    // Collected before any damage is dealt, because damage may add or remove objects while the
    // engine's list is being walked.
    std::vector<Handle<Health>> healths;
    for (GameObject* o : Engine::Get().Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        if (Health* h = o->GetComponent<Health>(); h && h != own) healths.emplace_back(h);
    }
    for (const Handle<Health>& h : healths)
        if (Health* health = h.Get()) {
            GameObject* o = health->GetGameObject();
            // Checked again because an earlier victim's damage may have switched this object off
            // since it was collected.
            if (o->ActiveInHierarchy()) TestTarget(*o, o->GetTransform().GetPosition());
        }

    if (Camera* cam = Camera::Main())
        if (CameraShake* shake = CameraShake::instance.Get()) {
            // Only x and y count, so the camera's depth does not weaken the shake.
            const Vector2 d = Vector2(cam->GetTransform().GetPosition()) - Vector2(GetTransform().GetPosition());
            shake->ShakeCamera(ShakeStrength(range, bias, maxKnockback, d.Magnitude()), 0.2f);
        }
}

void Explode::TestTarget(GameObject& target, Vector2 point) {
    const Vector2 from = GetTransform().GetPosition();
    const Vector2 v = point - from;
    const float dist = v.Magnitude();
    if (!(dist < range)) return;
    // Avoids dividing by a distance near zero. A zero direction means full damage but no push,
    // since HitTarget multiplies the force by it.
    const Vector2 dir = dist <= 0.00001f ? Vector2{} : v * (1.0f / dist);
    Handle<GameObject> handle(&target);

    // A charge right at the target or inside one of its colliders cannot see it along a ray,
    // yet it is as close as a blast gets.
    if (dir.SqrMagnitude() == 0) {
        HitTarget(target, dir, dist);
        return;
    }
    std::vector<Collider2D*> colliders = target.GetComponentsInChildren<Collider2D>();
    for (Collider2D* c : colliders)
        if (!c->IsTrigger() && c->IsInSimulation() && c->OverlapPoint(from)) {
            HitTarget(target, dir, dist);
            return;
        }

    thread_local std::vector<RaycastHit2D> hits;
    // Range was already judged by the distance to point, so the longer ray does not widen the
    // blast.
    Physics2D::RaycastAll(from, dir, range * 2, Physics2D::DefaultRaycastLayers, hits);
    const std::vector<RaycastHit2D> walk = hits;
    GameObject* self = GetGameObject();
    for (const RaycastHit2D& hit : walk) {
        if (!handle.Get()) return;
        if (IsTargetCollider(hit.collider, target)) {
            HitTarget(target, dir, dist);
            return;
        }
        const bool ownObject = hit.collider->GetGameObject()->GetTransform().IsChildOf(&self->GetTransform());
        // Colliders with a rigidbody do not shield what is behind them. A loose crate before the
        // target lets the blast through, while a collider without a body ends the test with no
        // damage.
        if (!hit.rigidbody && !ownObject) return;  // a wall stands in between
    }
}

void Explode::HitTarget(GameObject& target, Vector2 dir, float dist) {
    const float f = EffectFactor(range, bias, dist);
    const int damage = Mathf::RoundToInt(f * maxHealthDamage);
    Rigidbody2D* rb = target.GetComponent<Rigidbody2D>();
    // TakeDamage may destroy the body, so the push below goes through a handle.
    Handle<Rigidbody2D> body(rb);
    if (Player* p = target.GetComponent<Player>()) {
        p->TakeDamage(damage, item, playerid);
    } else if (Health* h = target.GetComponent<Health>()) {
        h->TakeDamage(damage);
    }
    // Push and damage share the factor: at 0.6 a maxKnockback of 700 becomes a force of 420.
    if (Rigidbody2D* b = body.Get()) b->AddForceAtPosition(dir * (f * maxKnockback), GetTransform().GetPosition());
}

// ---- ThrowingKnife ----

void ThrowingKnife::Start() {
    // Kept because the spin changes the angle in flight, and the blood is aimed by the launch
    // angle.
    startRot = GetTransform().GetAngle();
    r = GetComponent<Rigidbody2D>();
    if (Rigidbody2D* body = r.Get()) body->SetAngularVelocity(spin);
    playerID = -1;
    Collider2D* c = ourPlayer.Get();
    Player* p = c ? c->GetGameObject()->GetComponent<Player>() : nullptr;
    if (p)
        playerID = p->playerID;
    else
        Log::Error("We didn't get player id?");
}

void ThrowingKnife::OnCollisionEnter2D(const Collision2D& collision) {
    if (stuck || !collision.collider) return;
    Collider2D* thrower = ourPlayer.Get();
    // Returns before stuck is set, so brushing the thrower does not use up the knife's single hit.
    if (thrower && IsPartOf(collision.collider, &thrower->GetGameObject()->GetTransform(), thrower)) return;
    stuck = true;
    GameObject* other = collision.collider->GetGameObject();
    Handle<GameObject> otherHandle(other);
    if (Player* p = other->GetComponent<Player>(); p && p->playerID != playerID) {
        p->TakeDamage(healthDamage, item, playerID);
        p->SpawnBlood(GetTransform().GetPosition(), startRot - 90);
    }
    // The handle is read again because the player damage above may have removed the object.
    if (GameObject* o = otherHandle.Get())
        if (Health* h = o->GetComponent<Health>()) h->TakeDamage(healthDamage);

    // A stuck knife must neither collide nor move by physics, so its colliders go off and its body
    // is stopped and destroyed.
    for (Collider2D* c : GetGameObject()->GetComponents<Collider2D>()) c->SetEnabled(false);
    if (Rigidbody2D* body = r.Get()) {
        body->SetVelocity({});
        body->SetAngularVelocity(0);
        Destroy(body);
    }
    if (GameObject* o = otherHandle.Get()) {
        const Vector3 s = o->GetTransform().GetLossyScale();
        // Parenting makes the knife follow what it hit, but only at unit scale, where the parent
        // cannot stretch it. A scale of (2, 1, 1) gives a squared difference of 1, and the knife
        // stays unparented.
        if ((s - Vector3{1, 1, 1}).SqrMagnitude() < 1e-10f) GetTransform().SetParent(&o->GetTransform());
    }
    if (auto* tr = GetComponent<TrailRenderer>()) tr->SetEnabled(false);
}

}  // namespace hh
