#include "game/core/HelperBehaviours.h"

#include "game/core/GamePoolManager.h"
#include "game/core/ScriptObj.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

void DestoryObj::SetPoolParent(Transform* parent) {
    poolParent = parent ? parent->GetGameObject() : nullptr;
    hadPoolParent = parent != nullptr;
}

Transform* DestoryObj::GetPoolParent() const {
    GameObject* p = poolParent.Get();
    return p ? &p->GetTransform() : nullptr;
}

void DestoryObj::OnEnable() {
    // A copy handed out again must get its full time, not the rest of an earlier countdown.
    CancelInvoke("destroy");
    Invoke("destroy", destroyTime, [this] { destroy(); });
}

void DestoryObj::destroy() {
    GameObject* go = GetGameObject();
    // Outside a game scene there is no pool to go back to.
    if (!poolObj || !ScriptObj::Instance) {
        Destroy(go);
        return;
    }
    Transform* parent = GetPoolParent();
    // Its pool was torn down while a user held it: nothing to return to, so it goes.
    if (hadPoolParent && !parent) {
        Destroy(go);
        return;
    }
    if (parent && GetTransform().GetParent() != parent) GetTransform().SetParent(parent);
    GamePoolManager::ReleaseObject(go);
}

void DeactivateObj::OnEnable() {
    CancelInvoke("deactivate");
    Invoke("deactivate", deactivateTime, [this] { GetGameObject()->SetActive(false); });
}

void DisableComponents::Enable(bool active, bool staticRigidbody) {
    for (auto& h : disableComponents)
        if (Component* c = h.Get()) c->SetEnabled(active);
    if (Rigidbody2D* rb = GetComponent<Rigidbody2D>())
        rb->SetBodyType(staticRigidbody ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic);
}

void HelperForceImpulse::Activate() {
    Rigidbody2D* rb = GetComponent<Rigidbody2D>();
    if (!rb) {
        Log::Error("HelperForceImpulse on '" + GetName() + "' has no rigid body to push");
        return;
    }
    rb->AddForce(forceImpulse, ForceMode2D::Impulse);
    rb->AddTorque(torqueImpulse, ForceMode2D::Impulse);
}

void EventDelay::Trigger() { StartCoroutine(DelayRoutine()); }

Task EventDelay::DelayRoutine() {
    co_await WaitForSeconds(delay);
    triggerEvent.Invoke();
}

void PlayAnimation::Play() {
    for (auto& h : animations)
        if (Animator* a = h.Get()) a->SetTrigger(startTriggerName);
}

void PlayAnimation::Stop() {
    for (auto& h : animations)
        if (Animator* a = h.Get()) a->SetTrigger(stopTriggerName);
}

}  // namespace hh
