#include "game/maps/TransportObj.h"

#include "game/player/Player.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace hh {

bool TransportObj::PlayerFinished(Transform* player) {
    if (!player) return false;
    if (needObject) {
        Player* p = player->GetGameObject()->GetComponent<Player>();
        if (!p || !p->IsCarryingObject()) {
            if (p) p->EnteredDeathArea();
            return false;
        }
    }
    const bool first = !firstPlayer;
    HandleFinish(player, first);
    if (first) firstPlayer = player->GetGameObject();
    return true;
}

Transform* TransportObj::GetTargetTransform() const {
    if (GameObject* t = targetTransform.Get()) return &t->GetTransform();
    return GetFirstPlayer();
}

Transform* TransportObj::GetFirstPlayer() const {
    GameObject* p = firstPlayer.Get();
    return p ? &p->GetTransform() : nullptr;
}

void TransportEventObj::HandleFinish(Transform* player, bool first) {
    if (ignoreSubsequentPlayers && !first) return;
    onPlayerFinished.Invoke(player);
    if (first) Invoke("SafeZone", safeTimeZone, [this] { onSafeZone.Invoke(); });
}

void RegisterTransportComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<TransportEventObj>(
        "TransportEventObj", [](TransportEventObj& t, const json& f, ContentContext& ctx) {
            t.safeTimeZone = ctx.Float(f, "safeTimeZone", t.safeTimeZone);
            if (t.safeTimeZone < 0) {
                ctx.Error("safeTimeZone", "must not be negative; using 0");
                t.safeTimeZone = 0;
            }
            t.needObject = ctx.Bool(f, "needObject", t.needObject);
            Handle<TransportEventObj> self(&t);
            ctx.ObjectRef(f, "targetTransform", [self](GameObject* o) {
                if (TransportEventObj* s = self.Get()) s->targetTransform = o;
            });
            t.ignoreSubsequentPlayers = ctx.Bool(f, "ignoreSubsequentPlayers", t.ignoreSubsequentPlayers);
            // Content calls name their own arguments; the boarding player is not handed on. The
            // calls are filled in once the whole tree is built, so the list is kept alive here.
            if (ctx.Has(f, "onPlayerFinished")) {
                auto calls = std::make_shared<Event>();
                ctx.Events(f, "onPlayerFinished", *calls);
                t.onPlayerFinished.AddListener([calls](Transform*) { calls->Invoke(); });
            }
            ctx.Events(f, "onSafeZone", t.onSafeZone);
        });
}

}  // namespace hh
