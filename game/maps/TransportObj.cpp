/*
 * Admits players to a getaway: PlayerFinished turns away those lacking a required object, passes
 * the rest to HandleFinish, which fires the configured events, and then remembers the first
 * boarder as the fallback target.
 */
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
            // Something without a Player component is refused too, but nothing is killed.
            if (p) p->EnteredDeathArea();
            return false;
        }
    }
    const bool first = !firstPlayer;
    // Runs before firstPlayer is stored, so during the first boarding GetFirstPlayer does not yet
    // return this player.
    HandleFinish(player, first);
    if (first) firstPlayer = player->GetGameObject();
    return true;
}

// Null when no target is set and nobody has boarded yet.
Transform* TransportObj::GetTargetTransform() const {
    if (GameObject* t = targetTransform.Get()) return &t->GetTransform();
    return GetFirstPlayer();
}

Transform* TransportObj::GetFirstPlayer() const {
    GameObject* p = firstPlayer.Get();
    return p ? &p->GetTransform() : nullptr;
}

void TransportEventObj::HandleFinish(Transform* player, bool first) {
    // A later boarder skipped here still gets true from PlayerFinished.
    if (ignoreSubsequentPlayers && !first) return;
    onPlayerFinished.Invoke(player);
    // Only the first boarding starts the countdown, so later boarders cannot extend it.
    if (first) Invoke("SafeZone", safeTimeZone, [this] { onSafeZone.Invoke(); });
}

void RegisterTransportComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<TransportEventObj>("TransportEventObj", {
        Field("safeTimeZone", &TransportEventObj::safeTimeZone,
              [](const json& f, std::string_view k, ContentContext& ctx, float current) {
                  float t = ctx.Float(f, k, current);
                  // Zero is accepted as it is; -2 is reported and becomes 0.
                  if (t >= 0) return t;
                  ctx.Error(k, "must not be negative; using 0");
                  return 0.0f;
              }),
        Field("needObject", &TransportEventObj::needObject),
        Field("targetTransform", &TransportEventObj::targetTransform),
        Field("ignoreSubsequentPlayers", &TransportEventObj::ignoreSubsequentPlayers),
        // The boarding player is not handed on to these calls.
        Field("onPlayerFinished", &TransportEventObj::onPlayerFinished),
        Field("onSafeZone", &TransportEventObj::onSafeZone),
    });
}

}  // namespace hh
