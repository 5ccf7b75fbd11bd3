/*
 * Registers the first live component as Instance; later ones leave it alone.
 */
#include "game/core/MobileAdsManager.h"

namespace hh {

void MobileAdsManager::Awake() {
    if (MobileAdsManager* live = Instance.Get(); live && live != this) return;
    Instance = this;
}

}  // namespace hh
