/*
 * Finds the running round's host by looking it up on the registered script holder.
 */
#include "game/match/base/RoundHost.h"

#include "game/match/base/ScriptObj.h"
#include "platform/core/GameObject.h"

namespace hh {

RoundHost* RoundHost::Current() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<RoundHost>() : nullptr;
}

}  // namespace hh
