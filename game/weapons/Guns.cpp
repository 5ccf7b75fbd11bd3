/*
 * Resolves instant shots by casting a ray along the weapon's down axis and walking the hits,
 * skipping the shooter's own body and shot-transparent objects. Gun::Use calls ShootGun, which
 * deals damage and push along the way and returns the end point for the tracer; casing, sound and
 * shake follow. ShootGun also refreshes the player handle that HitObject and the shake check read,
 * so it has to run before them. TeleportGun takes just the first remaining hit and, when that is a
 * player who may be swapped, exchanges places and velocities with the shooter.
 */
#include "game/weapons/Guns.h"

#include <vector>

#include "game/core/GamePoolManager.h"
#include "game/core/KillEvent.h"
#include "game/core/RoundHost.h"
#include "game/race/WaypointManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "game/player/PlayerZipline.h"
#include "game/presentation/LineDrawing.h"
#include "game/weapons/WeaponBody.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

namespace {

void DrawTracer(Vector2 from, Vector2 to, Color color) {
    GameObject* line = GamePoolManager::ActivateObject("ShootLine");
    // The tracer is only for show: when the pool gives no line, the shot has already done its
    // work.
    if (!line) return;
    if (auto* r = line->GetComponentInChildren<BasicLineRenderer>(true)) r->SetLine(from, to, 1, color);
}

Player* PlayerOf(const RaycastHit2D& hit) { return hit.gameObject ? hit.gameObject->GetComponent<Player>() : nullptr; }

// Where shots stop and what they skip: the shooter's own body and shot-transparent objects.
bool Skipped(const RaycastHit2D& hit, const Transform* shooter, const Collider2D* ours) {
    if (!hit.collider) return true;
    if (IsPartOf(hit.collider, shooter, ours)) return true;
    return hit.gameObject && hit.gameObject->GetLayer() == kShotTransparentLayer;
}

}  // namespace

// ---- Gun ----

float Gun::FallOffFactor(float length, float bias, float distance) {
    // A length of zero or less, or NaN, means no falloff at all, so the hit keeps full strength.
    if (!(length > 0)) return 1;
    return Mathf::Clamp01((length - (distance - bias)) / length);
}

// With length 25, bias 5 and distance 15 the factor is (25 - 10) / 25 = 0.6, so 100 damage becomes
// 60. At the full 25 units it is still 20.
int Gun::FallOffDamage(float length, float bias, int damage, float distance) {
    return Mathf::RoundToInt(FallOffFactor(length, bias, distance) * static_cast<float>(damage));
}

void Gun::Start() {
    if (Transform* t = GetTransform().Find("ShotParticle")) shotParticle = t->GetGameObject()->GetComponent<Animator>();
    // The first child marks the muzzle, so the order of the gun's children matters.
    if (GetTransform().ChildCount() > 0) shootSpot = GetTransform().GetChild(0)->GetGameObject();
}

// The fallbacks cover a shot before Start has run or after the spot is gone: first the current
// first child, then the gun itself.
Vector2 Gun::Muzzle() const {
    if (GameObject* spot = shootSpot.Get()) return spot->GetTransform().GetPosition();
    if (GetTransform().ChildCount() > 0) return GetTransform().GetChild(0)->GetPosition();
    return GetTransform().GetPosition();
}

void Gun::Use() {
    // Read before the shot, whose damage and push may already move things by the time the tracer
    // is drawn.
    const Vector2 from = Muzzle();
    const Vector2 end = ShootGun();
    DrawTracer(from, end, Color(205 / 255.0f, 205 / 255.0f, 205 / 255.0f, 1));

    if (bulletSpr) {
        const Vector3 at = GetTransform().GetPosition();
        if (GameObject* casing = GamePoolManager::ActivateObject("Bullet", at, Quaternion::Identity())) {
            if (auto* r = casing->GetComponentInChildren<SpriteRenderer>()) r->sprite = bulletSpr;
            if (auto* rb = casing->GetComponent<Rigidbody2D>()) {
                // The force lies between -225 and 75 in x and between 150 and 300 in y, so casings
                // fly up and mostly towards negative x. Nothing here depends on where the gun
                // points.
                rb->AddForce({150 * Random::Range(-1.5f, 0.5f), 150 * Random::Range(1.0f, 2.0f)});
                rb->AddTorque(Random::Range(-500.0f, -200.0f));
            }
        }
    }
    if (AudioSource* s = GetComponent<AudioSource>()) s->Play();
    if (Animator* a = shotParticle.Get()) a->SetTrigger("Shoot");
    // Only shots by player 0 shake the camera. The handle was set by ShootGun just above.
    if (Player* p = player.Get(); p && p->playerID == 0)
        if (CameraShake* shake = CameraShake::instance.Get()) shake->ShakeCamera(cameraShake, 0.095f);
}

Vector2 Gun::ShootGun() {
    const Vector2 origin = Muzzle();
    const Vector2 dir = DrawnDown(GetTransform());
    Transform* root = HolderRoot(GetTransform());
    Collider2D* own = root ? root->GetGameObject()->GetComponent<Collider2D>() : nullptr;
    ourCollider = own;
    // Looked up anew for each shot, so kills are credited to whoever holds the gun now.
    player = root ? root->GetGameObject()->GetComponent<Player>() : nullptr;

    thread_local std::vector<RaycastHit2D> hits;
    RayHitsWithStart(origin, dir, shotLength, hits);
    // Damage can destroy objects; the list is walked by value from here on.
    const std::vector<RaycastHit2D> walk = hits;
    bool victim = false;
    Vector2 lastVictim{};
    for (const RaycastHit2D& hit : walk) {
        if (Skipped(hit, root, own)) continue;
        const Vector2 point = hit.point;
        const bool damaged = HitObject(hit);
        // A piercing shot goes on past victims and ends at the first thing that takes no damage.
        // With players at 4 and 9 units and a wall at 12, both players are hurt, the wall still
        // gets its particles and push, and the tracer ends at 9.
        if (collateralDamage && damaged) {
            victim = true;
            lastVictim = point;
            continue;
        }
        return victim ? lastVictim : point;
    }
    // The ray ran out after hitting victims, so the tracer still ends at the last of them rather
    // than at full length.
    if (victim) return lastVictim;
    return origin + dir * shotLength;
}

bool Gun::HitObject(const RaycastHit2D& hit) {
    // The unrounded factor is kept for the push, while the damage below is rounded to a whole
    // number.
    const float a = fallOffDamage ? FallOffFactor(shotLength, fallOffBias, hit.distance) : 1.0f;
    const int amount = fallOffDamage ? FallOffDamage(shotLength, fallOffBias, healthDamage, hit.distance) : healthDamage;
    const float angle = DrawnAngle(GetTransform());
    const Vector2 down = DrawnDown(GetTransform());
    Rigidbody2D* body = hit.rigidbody;
    // The damage may destroy the body before the push at the end, so it is reached through a
    // handle.
    Handle<Rigidbody2D> bodyHandle(body);
    bool damageable = false;
    if (Player* victim = PlayerOf(hit)) {
        damageable = true;
        // Spawned before the damage, while the victim is certain to exist.
        victim->SpawnBlood({hit.point.x, hit.point.y, 0}, angle + 180);
        const Player* shooter = player.Get();
        // A holder without a Player gives the id -1, which credits no player.
        victim->TakeDamage(amount, item, shooter ? shooter->playerID : -1);
    } else {
        if (Health* h = hit.gameObject ? hit.gameObject->GetComponent<Health>() : nullptr) {
            damageable = true;
            h->TakeDamage(amount);
        }
        HitParticles(hit.point);
    }
    // At a factor of 0.6 and a power of 500 the push is 300, applied at the point of impact. The
    // barrel's direction is used, so a hit drives things away from the gun.
    if (Rigidbody2D* rb = bodyHandle.Get()) rb->AddForceAtPosition(down * (a * power), hit.point);
    return damageable;
}

void Gun::HitParticles(Vector2 point) {
    const float angle = DrawnAngle(GetTransform()) + 180;
    GameObject* fx = GamePoolManager::ActivateObject("ShotHitParticles", {point.x, point.y, 0}, Quaternion::AngleZ(angle));
    if (!fx) return;
    auto* ps = fx->GetComponentInChildren<ParticleSystem>();
    if (!ps) return;
    // Starts from the effect's existing first burst, so its other settings survive; just the time
    // and counts are replaced.
    ParticleBurst burst = ps->bursts.empty() ? ParticleBurst{} : ps->bursts[0];
    burst.time = 0;
    // Integer division: a maximum of 5 gives bursts of 2 to 5 particles.
    burst.minCount = hitParticlesMaxAmount / 2;
    burst.maxCount = hitParticlesMaxAmount;
    ps->SetBurst(0, burst);
    ps->Play();
}

// ---- TeleportGun ----

void TeleportGun::Play(int i) {
    // The index goes straight into the two-element array, so i must be 0 or 1.
    if (AudioSource* s = sounds[static_cast<std::size_t>(i)].Get()) s->Play();
}

void TeleportGun::Use() {
    Transform& self = GetTransform();
    const Vector2 origin = self.ChildCount() > 0 ? Vector2(self.GetChild(0)->GetPosition()) : Vector2(self.GetPosition());
    const Vector2 dir = DrawnDown(self);
    Transform* root = HolderRoot(self);
    Collider2D* own = root ? root->GetGameObject()->GetComponent<Collider2D>() : nullptr;
    ourCollider = own;

    thread_local std::vector<RaycastHit2D> hits;
    RayHitsWithStart(origin, dir, shotLength, hits);
    const RaycastHit2D* hit = nullptr;
    for (const RaycastHit2D& h : hits)
        if (!Skipped(h, root, own)) {
            // This points into the shared buffer, so it may be used only until something casts
            // into that buffer again.
            hit = &h;
            break;
        }
    // The tracer starts where the shot left, before the shooter is moved away.
    const Vector2 muzzle = origin;
    Vector2 end = origin + dir * shotLength;
    if (hit) {
        end = hit->point;
        Player* target = PlayerOf(*hit);
        Player* shooter = root ? root->GetGameObject()->GetComponent<Player>() : nullptr;
        RoundHost* host = RoundHost::Current();
        // A player who has boarded the getaway is out of the race: nobody swaps into the finish.
        const bool finished = target && host && host->IsPlayerFinished(target->playerID);
        // When no swap is possible the shot still pushes what it hit and plays the miss sound. A
        // shooter without a Player component ends up here too.
        if (!target || target->IsInvincible() || finished || !shooter) {
            if (hit->rigidbody) hit->rigidbody->AddForceAtPosition(dir * rigidbodyPower, hit->point);
            Play(1);
        } else {
            Transform& s = shooter->GetTransform();
            Transform& t = target->GetTransform();
            auto* sBody = shooter->GetComponent<Rigidbody2D>();
            auto* tBody = target->GetComponent<Rigidbody2D>();
            // The shooter's state and both velocities are saved first, because the shooter is
            // moved onto the target before the target takes the old place.
            const Vector3 sPos = s.GetPosition();
            const float sAngle = s.GetAngle();
            const Vector2 sVel = sBody ? sBody->GetVelocity() : Vector2{};
            const Vector2 tVel = tBody ? tBody->GetVelocity() : Vector2{};
            s.SetPositionAndAngle(t.GetPosition(), t.GetAngle());
            if (sBody) sBody->SetVelocity(tVel);
            // The shooter takes over the target's ride; the target drops off at the old place.
            if (auto* tRider = target->GetComponent<PlayerZipline>(); tRider && tRider->IsRiding()) {
                // Fetched before the reset, which may clear it. The target leaves the line before
                // the shooter boards it.
                Zipline* zip = tRider->GetZiplineTarget();
                tRider->ResetZipline();
                if (auto* sRider = shooter->GetComponent<PlayerZipline>()) sRider->StartZipline(zip);
            }
            t.SetPositionAndAngle(sPos, sAngle);
            if (tBody) tBody->SetVelocity(sVel);
            if (host) {
                // A swap is entered as a kill with the target as victim, although no damage is
                // dealt.
                host->LogKill({.victim = target->playerID, .killer = shooter->playerID, .item = item});
                // Race progress is exchanged along with the places, so each player goes on from
                // the waypoints that belong to the new position.
                if (WaypointManager* wm = host->GetWaypointManager()) wm->SwitchPlayers(shooter->playerID, target->playerID);
            }
            Play(0);
        }
    } else {
        Play(1);
    }
    DrawTracer(muzzle, end, Color(43 / 255.0f, 68 / 255.0f, 188 / 255.0f, 193 / 255.0f));
}

}  // namespace hh
