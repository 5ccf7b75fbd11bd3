#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Input.h"

namespace hh {

// Registers TouchManager, TouchButton, ButtonManager and ButtonPlatformLabel with the content
// registry.
void RegisterControlsComponents();

// A key by its name in content ("W", "Space", "PadLeftShoulder", "Pad1LeftShoulder" for one
// controller); nullopt for a name we do not know.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace hh
