#pragma once
#include "platform/core/Math.h"

namespace hh {

// Scene 0 until the main menu exists: a title card; Enter starts a match with one human, 2 with
// two. The persistent objects are made before it by whoever registers the scene.
void BuildMenuStandInScene(Color sky);

}  // namespace hh
