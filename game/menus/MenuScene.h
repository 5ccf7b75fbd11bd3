#pragma once
#include <memory>

#include "platform/core/Math.h"

namespace hh {

struct Template;

// Scene 0: the main menu. The persistent objects are made before it by whoever registers it.
void BuildMenuScene(Color sky);
// Scene 2: 100 coins draw a random character.
void BuildUnlockScene(Color sky);

// A character figure without a body of its own: "PlayerGraphics" holding "CharacterBody" and
// "ArmPivot" with "CharacterArm" and "HoldingSpot", facing right.
std::shared_ptr<Template> MenuFigureTemplate();

}  // namespace hh
