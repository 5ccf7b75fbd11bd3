#include "game/player/PlayerPowerUp.h"

#include "game/controls/TouchManager.h"
#include "game/match/base/PowerUpItem.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

namespace {
void FreeArm(GameObject* pivot) {
    if (!pivot) return;
    if (Rigidbody2D* rb = pivot->GetComponent<Rigidbody2D>()) rb->RemoveAllConstraints();
}
}  // namespace

void PlayerPowerUp::Start() { player = GetComponent<Player>(); }

bool PlayerPowerUp::UseRequested() const {
    const PowerUpItem& item = *curPowerUpItem;
    if (item.automatic) {
        if (Input::GetKey(powerUpKey)) return true;
        for (KeyCode k : padKeys)
            if (Input::GetKey(k)) return true;
        return TouchManager::IsDown(touchButton);
    }
    if (Input::GetKeyDown(powerUpKey)) return true;
    for (KeyCode k : padKeys)
        if (Input::GetKeyDown(k)) return true;
    return TouchManager::Down(touchButton);
}

void PlayerPowerUp::Update() {
    if (!curPowerUpItem) return;
    // A breakable item that was shot to pieces goes off by itself.
    if (curPowerUpItem->destroyable)
        if (Health* h = curPowerHealth.Get(); h && !h->Alive()) UsePowerUp();
    if (!curPowerUpItem) return;
    curCoolDown += Time::DeltaTime();
    if (curUse > 0 && UseRequested()) UsePowerUp();
}

void PlayerPowerUp::UsePowerUp() {
    if (!curPowerUpItem) return;
    Player* p = player.Get();
    if (p && p->IsDead()) return;
    if (curCoolDown < curPowerUpItem->coolDown || curUse <= 0) return;
    curUse -= 1;
    curCoolDown = 0;
    if (curUse == 0) {
        if (targetRot) FreeArm(armPivot.Get());
        if (curPowerUpItem->deactivateOut)
            if (PowerUp* held = powerUpObj.Get()) {
                if (Transform* bullet = held->GetTransform().Find("Bullet")) bullet->GetGameObject()->SetActive(false);
                if (Transform* camo = held->GetTransform().Find("Camo")) camo->GetGameObject()->SetActive(false);
            }
        if (curPowerUpItem->destroyable) {
            // The last shot still fires; the object goes half a second later.
            Invoke("RemoveUsedObject", 0.5f, [this] {
                if (GameObject* holder = powerUpHolder.Get())
                    if (holder->GetTransform().ChildCount() > 0)
                        Destroy(holder->GetTransform().GetChild(0)->GetGameObject());
                holdingItem = false;
            });
            curPowerUpItem.reset();
        }
    }
    if (PowerUp* held = powerUpObj.Get()) held->Use();
}

void PlayerPowerUp::ResetObj() {
    if (GameObject* holder = powerUpHolder.Get())
        if (holder->GetTransform().ChildCount() > 0) Destroy(holder->GetTransform().GetChild(0)->GetGameObject());
    curPowerUpItem.reset();
    powerUpObj.Reset();
    holdingItem = false;
}

void PlayerPowerUp::ClearCurPowerUp() {
    if (!curPowerUpItem || curUse <= 0) return;
    curUse = 0;
    FreeArm(armPivot.Get());
    ResetObj();
}

void PlayerPowerUp::DisablePowerUp() {
    if (!player) player = GetComponent<Player>();
    if (!player) {
        Log::Error("Cannot find our player");
        return;
    }
    SetEnabled(false);
}

}  // namespace hh
