#include "game/core/ScriptObj.h"

#include "platform/core/GameObject.h"

namespace hh {

void ScriptObj::Awake() { Instance = GetGameObject(); }

void ScriptObj::OnDestroy() {
    // A newer holder may already have taken over; only clear our own registration.
    if (Instance.Get() == GetGameObject()) Instance.Reset();
}

}  // namespace hh
