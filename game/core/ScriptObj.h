#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

// Marks the game scene's script holder: the object that carries the match manager, the pool,
// the sound manager and the weapon statistics. Every load of the game scene registers its own
// holder, so the latest one wins.
class ScriptObj : public Component {
public:
    static inline Handle<GameObject> Instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace hh
