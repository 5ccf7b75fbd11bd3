#pragma once
#include "platform/core/Math.h"

namespace hh {

// Scene 0: the main menu. The persistent objects are made before it by whoever registers it.
void BuildMenuScene(Color sky);
// Scene 2: 100 coins draw a random character.
void BuildUnlockScene(Color sky);

}  // namespace hh
