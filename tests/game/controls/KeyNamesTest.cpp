#include <gtest/gtest.h>

#include <optional>

#include "game/controls/ControlsComponents.h"
#include "platform/core/Input.h"

namespace hh::test {
namespace {

// Content names a player's controller by the player it plays for; there are two.
TEST(KeyNames, ControllerButtonsByPlayer) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    const Case cases[] = {
        {"PadLeftShoulder", KeyCode::PadLeftShoulder},
        {"Pad0LeftShoulder", PadButton(0, KeyCode::PadLeftShoulder)},
        {"Pad1RightTrigger", PadButton(1, KeyCode::PadRightTrigger)},
        {"Pad1DpadRight", PadButton(1, KeyCode::PadDpadRight)},
        {"Pad2A", std::nullopt},
        {"Pad1Jump", std::nullopt},
        {"Pad", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCodeFromName(c.name), c.key);
    }
}

}  // namespace
}  // namespace hh::test
