#include "game/core/RoundHost.h"

#include "game/core/ScriptObj.h"
#include "platform/core/GameObject.h"

namespace hh {

namespace {
// Asked for many times a frame (race progress, shots, deaths), and a search of the holder's many
// components costs a cross-cast each. The host found is kept while it is still on the current
// holder and not destroyed: components are only ever added after it, so it is still the first.
Handle<Component> lastHostComponent;
RoundHost* lastHost = nullptr;
}  // namespace

RoundHost* RoundHost::Current() {
    GameObject* holder = ScriptObj::Instance.Get();
    if (!holder) return nullptr;
    const Component* last = lastHostComponent.Get();
    if (last && last->GetGameObject() == holder && !last->IsDestroyed()) return lastHost;
    lastHost = holder->GetComponent<RoundHost>();
    lastHostComponent = lastHost ? dynamic_cast<Component*>(lastHost) : nullptr;
    return lastHost;
}

}  // namespace hh
