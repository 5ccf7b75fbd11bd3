/*
 * Runs two held items that help their holder: a timed invincibility with a floating shield, and a
 * heal. Sheild's Use sets the player's flag, builds the shield object and schedules Deactivate,
 * which clears the flag, destroys the shield and calls ResetObj on the holder. In between, Update
 * moves the shield by the clock. Medkit acts at once and keeps no state.
 */
#include "game/weapons/Sheild.h"

#include <cmath>

#include "game/player/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

// ---- Sheild ----

void Sheild::Start() { player = GetComponentInParent<Player>(); }

void Sheild::Use() {
    Player* p = player.Get();
    if (!p) p = GetComponentInParent<Player>();
    if (!p) return;
    player = p;
    p->invincible = true;
    // Only the picture is hidden; the item must stay alive, since its own timer ends the
    // protection.
    if (GetTransform().ChildCount() > 0)
        if (auto* r = GetTransform().GetChild(0)->GetGameObject()->GetComponent<SpriteRenderer>()) r->SetEnabled(false);

    // Three steps up from the item, which on a character is "PlayerGraphics". A shallower holder
    // is protected without a visible shield.
    Transform* g = GetTransform().GetParent();
    for (int i = 0; i < 2 && g; ++i) g = g->GetParent();
    if (g) {
        GameObject* shield = GameObject::Create("Sheild", g);
        Transform& t = shield->GetTransform();
        const Vector2 up = g->Up();
        t.SetPositionAndAngle(g->GetPosition() + Vector3{up.x, up.y, 0}, g->GetAngle());
        auto* r = shield->AddComponent<SpriteRenderer>();
        r->sprite = sheildSprite;
        r->SetSortingLayerName("Player");
        r->sortingOrder = 2;
        sheildObj = shield;
    }
    Invoke("Deactivate", useTime, [this] { Deactivate(); });
}

void Sheild::Update() {
    GameObject* shield = sheildObj.Get();
    if (!shield) return;
    const float t = static_cast<float>(Time::GetTimeDouble());
    const float b = std::sin(1.25f * (t + 0.5f));
    // The sway stays within 0.05 units of (0, 1), because b scales a point on a circle by at most
    // 1.
    shield->GetTransform().SetLocalPosition({0.05f * b * std::sin(2 * t), 1 + 0.05f * b * std::cos(2 * t), 0});
}

// If the player is gone there is no flag to clear, and the shield is left to OnDestroy.
void Sheild::Deactivate() {
    Player* p = player.Get();
    if (!p) return;
    p->invincible = false;
    if (GameObject* shield = sheildObj.Get()) Destroy(shield);
    sheildObj.Reset();
    if (PlayerPowerUp* holder = p->GetComponent<PlayerPowerUp>()) holder->ResetObj();
}

void Sheild::OnDestroy() {
    // The held shield can go with its character (death, the round's end); its bubble goes too.
    if (GameObject* shield = sheildObj.Get()) Destroy(shield);
}

// ---- Medkit ----

void Medkit::Use() {
    Player* p = GetComponentInParent<Player>();
    if (!p) return;
    p->AddHealth(healthIncrease);
    if (healthParticles && *healthParticles) {
        // The particles start two levels above the item, or at the item when it hangs less deep,
        // but are attached to the player.
        Transform* pivot = GetTransform().GetParent() ? GetTransform().GetParent()->GetParent() : nullptr;
        const Vector3 at = pivot ? pivot->GetPosition() : GetTransform().GetPosition();
        Instantiate(*healthParticles, at, 0, &p->GetTransform());
    }
    if (AudioSource* s = GetComponent<AudioSource>()) s->Play();
}

}  // namespace hh
