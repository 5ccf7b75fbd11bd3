#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace hh {

// A getaway: decides who may board, remembers the first to board and opens the safe window in
// which later arrivals still count as finishers.
class TransportObj : public Component {
public:
    float safeTimeZone = 1;
    // Only players carrying a pick-up object may board; the others die at the door.
    bool needObject = false;
    // Where boarders are attached and what the cameras watch at the round's end; none means the
    // transport itself holds the boarders and the cameras watch the first one.
    Handle<GameObject> targetTransform;

    // False (and the player dies) when the getaway refuses the player.
    bool PlayerFinished(Transform* player);
    Transform* GetTargetTransform() const;
    Transform* GetFirstPlayer() const;

    virtual void HandleFinish(Transform* player, bool firstPlayer) = 0;

private:
    Handle<GameObject> firstPlayer;
};

// The getaway the maps use: its reactions (doors closing, the van driving off) are event lists
// configured in the map data.
class TransportEventObj : public TransportObj {
public:
    using PlayerFinishedEvent = EventList<Transform*>;

    bool ignoreSubsequentPlayers = true;
    PlayerFinishedEvent onPlayerFinished;
    Event onSafeZone;

    void HandleFinish(Transform* player, bool firstPlayer) override;
};

// Content types "TransportEventObj" (fields safeTimeZone, needObject, targetTransform,
// ignoreSubsequentPlayers, onPlayerFinished, onSafeZone).
void RegisterTransportComponents();

}  // namespace hh
