/*
 * Tracks damage and death for breakable things and for characters. A character's death, by damage
 * or by a death area, runs through Die, which shuts the character down, leaves a position marker
 * for the race, counts the death and schedules the respawn. The round host gets the kill log, the
 * finish and the respawn, and each of those steps is skipped when no round is current. The dead
 * flag gates nearly everything: once set, damage, death areas, finishing and pickups no longer act
 * on the character.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <string>

#include "game/core/GamePoolManager.h"
#include "game/core/HelperBehaviours.h"
#include "game/core/KillEvent.h"
#include "game/core/RoundHost.h"
#include "game/core/RoundTally.h"
#include "game/core/Settings.h"
#include "game/core/PlayerStats.h"
#include "game/core/ScriptObj.h"
#include "game/race/WaypointManager.h"
#include "game/player/ComputerInput.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/PlayerZipline.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

namespace hh {

// ---- Health ----

void Health::Start() { curHealth = startHealth; }

// Health keeps falling on a thing already broken, but the dead flag lets Die run only once from
// here. It is set before the call, so damage dealt again from inside Die cannot start a second
// one.
void Health::TakeDamage(int damage) {
    curHealth -= damage;
    if (curHealth <= 0 && !dead) {
        dead = true;
        Die();
    }
}

void Health::Die() {
    if (destroyOnDead) Destroy(GetGameObject());
}

// Listeners hear of the death even when destroyOnDead is false and the object stays.
void HealthEvent::Die() {
    Health::Die();
    onDeath.Invoke();
}

// ---- Player ----

void Player::Awake() {
    if (Transform* holder = GetTransform().Find("PlayerGraphics/CarryHolder")) carryHolder = holder->GetGameObject();
}

void Player::Start() {
    rb = GetComponent<Rigidbody2D>();
    powerUp = GetComponent<PlayerPowerUp>();
    // Whoever steers is told by the component alone, so a ComputerInput has to be on the object
    // before this runs.
    realPlayer = GetComponent<ComputerInput>() == nullptr;
    Transform& t = GetTransform();
    if (t.ChildCount() > 0)
        if (Transform* pivot = t.GetChild(0)->Find("ArmPivot")) {
            armPivot = pivot->GetGameObject();
            armPosition = pivot->GetLocalPosition();
        }
    PlayerControls::Join(*this);
}

void Player::Update() {
    // The arm may swing about its pivot, but the pivot itself stays on the shoulder.
    if (GameObject* pivot = armPivot.Get()) {
        Transform& pt = pivot->GetTransform();
        // The squared limit of 1e-10 means a drift of 0.00001 units; anything smaller is left
        // alone.
        if ((pt.GetLocalPosition() - armPosition).SqrMagnitude() >= 1e-10f) pt.SetLocalPosition(armPosition);
    }
}

Transform* Player::GetCarryHolder() const {
    GameObject* holder = carryHolder.Get();
    return holder ? &holder->GetTransform() : nullptr;
}

void Player::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    GameObject* area = other->GetGameObject();
    // Scenery bursts answer bodies, not players: the dead set them off too.
    if (BodyTrigger* burst = area->GetComponent<BodyTrigger>()) burst->BodyEntered(!dead);
    if (dead) return;
    if (area->CompareTag("Death")) {
        EnteredDeathArea();
        return;
    }
    if (area->CompareTag("Finish")) {
        if (RoundHost* host = RoundHost::Current()) host->Finish(*this, *area);
        return;
    }
    // Someone already carrying skips this block but still reaches the interactable check below,
    // while a pickup with no template ends the whole method.
    if (PickUpObject* pick = area->GetComponent<PickUpObject>(); pick && !isCarryingObject) {
        std::shared_ptr<Template> carried = pick->PickUp();
        if (!carried || !*carried) return;
        if (Transform* holder = GetCarryHolder()) {
            GameObject* obj = Instantiate(*carried, holder->GetPosition(), holder->GetAngle(), holder);
            if (obj) obj->GetTransform().SetLocalScale({1, 1, 1});
        }
        // The mass and the carrying flag change even if no holder was found and nothing is shown
        // in the hands.
        if (Rigidbody2D* body = rb.Get()) body->SetMass(body->GetMass() + pick->addedMass);
        isCarryingObject = true;
    }
    if (PlayerInteractable* interactable = area->GetComponent<PlayerInteractable>()) interactable->PlayerEntered(this);
}

// With 30 health left, a hit of 50 gives -20 and kills; a hit of 29 leaves 1 and returns early.
void Player::TakeDamage(int amount, const std::shared_ptr<const PowerUpItem>& weapon, int id) {
    if (dead || invincible) return;
    curHealth -= amount;
    if (curHealth > 0) return;
    Die();
    const KillEvent kill{.victim = playerID, .killer = id, .item = weapon};
    if (!kill.HasKiller()) {
        LogDeathWithoutKiller();
        return;
    }
    RoundTally::kills += 1;
    RoundHost* host = RoundHost::Current();
    // Camouflage and match stats follow a human's kills; a computer player 0 in a run without
    // humans earns nothing.
    if (id == 0 && Settings::realPlayers().value > 0) {
        // Reached only past the HasKiller check, which reading the weapon's name relies on.
        if (host) host->AddWeaponKill(weapon->name);
        PlayerStats::kills += 1;
    }
    if (host) host->LogKill(kill);
}

void Player::LogDeathWithoutKiller() {
    if (RoundHost* host = RoundHost::Current()) host->LogKill({.victim = playerID});
}

void Player::EnteredDeathArea() {
    if (dead) return;
    Die();
    LogDeathWithoutKiller();
}

void Player::Die() {
    if (dead) return;
    // This sets dead, so it has to follow the guard above. It also cancels pending invokes, so the
    // respawn must be scheduled after it or it would be dropped.
    DeactivatePlayer();

    // Race progress is measured from where we fell until the new character takes over.
    GameObject* marker = GameObject::Create("Player " + std::to_string(playerID) + " old position");
    // Kept inactive until destroyTime and the position are set, so the marker never goes live with
    // default values.
    marker->SetActive(false);
    marker->GetTransform().SetPosition(GetTransform().GetPosition());
    marker->AddComponent<DestoryObj>()->destroyTime = 5;
    marker->SetActive(true);
    if (RoundHost* host = RoundHost::Current())
        if (WaypointManager* wm = host->GetWaypointManager())
            if (playerID >= 0 && static_cast<std::size_t>(playerID) < wm->players.size())
                    wm->players[static_cast<std::size_t>(playerID)] = marker;

    Invoke("Respawn", respawnTime, [this] { Respawn(); });
    if (Rigidbody2D* body = rb.Get()) body->RemoveAllConstraints();
    RoundTally::deaths += 1;
    if (playerID == 0) PlayerStats::deaths += 1;
    if (AudioSource* s = deathSound.Get()) s->Play();
}

void Player::DeactivatePlayer() {
    dead = true;
    if (PlayerMovement* m = GetComponent<PlayerMovement>()) m->SetEnabled(false);
    if (PlayerPowerUp* p = GetComponent<PlayerPowerUp>()) p->DisablePowerUp();
    // A character stopped on a cable falls off it (death covers this too: Die comes here).
    if (PlayerZipline* z = GetComponent<PlayerZipline>()) z->ResetZipline();
    if (ComputerInput* c = GetComponent<ComputerInput>()) {
        // Disabling releases the held controls through OnDisable; stopping the coroutines keeps
        // the jump and item loops from pressing them again.
        c->SetEnabled(false);
        c->StopAllCoroutines();
    }
    // A respawn still waiting when the round ends must not happen.
    CancelInvoke();
}

void Player::Respawn() {
    if (RoundHost* host = RoundHost::Current()) host->Respawn(*this);
}

void Player::SpawnBlood(Vector3 pos, float rot) {
    if (invincible) return;
    // The pooled effect sprays along its own right axis, so it turns to the hit's direction.
    GameObject* blood = GamePoolManager::ActivateObject("Blood", {pos.x, pos.y, -5}, Quaternion::AngleZ(rot));
    if (!blood) return;
    // Parented to the character so the spray moves along with it.
    blood->GetTransform().SetParent(&GetTransform());
    if (ParticleSystem* ps = blood->GetComponentInChildren<ParticleSystem>()) ps->Play();
}

// The cap is a fixed 100, not startHealth: 90 plus 25 gives 100.
void Player::AddHealth(int health) { curHealth = std::min(curHealth + health, 100); }

}  // namespace hh
