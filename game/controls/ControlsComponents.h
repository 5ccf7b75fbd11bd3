#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Input.h"

namespace hh {

// Registers TouchManager, TouchButton, ButtonManager and ButtonPlatformLabel with the content
// registry.
void RegisterControlsComponents();

// A key by its name in content ("W", "Space", "PadLeftShoulder" on any controller,
// "Pad1LeftShoulder" on the controller player 2 claimed); nullopt for a name we do not know,
// "Pad2..." included: only two players claim controllers.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace hh
