/*
 * Lets content reach the controls by name: it turns key names into key codes, and registers the
 * control components with the fields and methods that content may use. The two halves are
 * independent. A name is tried as "None", then as a keyboard key, then as a controller button, and
 * the first match wins. Registration takes effect on its first call and passes on to the
 * navigation, tutorial and layout editor registrations.
 */
#include "game/controls/ControlsComponents.h"

#include <string>
#include <utility>

#include "game/controls/ButtonLayoutEditor.h"
#include "game/controls/ButtonManager.h"
#include "game/controls/ItemSelectUI.h"
#include "game/controls/Navigation.h"
#include "game/controls/TouchManager.h"
#include "game/controls/Tutorial.h"
#include "game/core/KeyNames.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

namespace {
// Names stand here without their "Pad" prefix, which the lookup strips first. Matching is exact,
// case included.
constexpr std::pair<std::string_view, KeyCode> kPadNames[] = {
    {"A", KeyCode::PadA}, {"B", KeyCode::PadB}, {"X", KeyCode::PadX}, {"Y", KeyCode::PadY},
    {"Back", KeyCode::PadBack}, {"Guide", KeyCode::PadGuide}, {"Start", KeyCode::PadStart},
    {"LeftStick", KeyCode::PadLeftStick}, {"RightStick", KeyCode::PadRightStick},
    {"LeftShoulder", KeyCode::PadLeftShoulder}, {"RightShoulder", KeyCode::PadRightShoulder},
    {"DpadUp", KeyCode::PadDpadUp}, {"DpadDown", KeyCode::PadDpadDown}, {"DpadLeft", KeyCode::PadDpadLeft},
    {"DpadRight", KeyCode::PadDpadRight}, {"LeftTrigger", KeyCode::PadLeftTrigger},
    {"RightTrigger", KeyCode::PadRightTrigger},
};
}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name == "None") return KeyCode::None;
    // Keyboard names are shared with the stored key bindings.
    if (std::optional<KeyCode> k = KeyboardKeyFromName(name)) return k;
    // "PadX" is any controller's button, "Pad1X" that of the controller player 2 claimed.
    if (name.size() > 3 && name.substr(0, 3) == "Pad") {
        // "Pad1LeftShoulder" leaves "1LeftShoulder", then pad 1 and "LeftShoulder";
        // "PadLeftShoulder" has no digit, so pad stays -1 and the code for any controller is
        // returned. Just one digit is read: "Pad12A" looks up "2A" and finds nothing.
        std::string_view rest = name.substr(3);
        int pad = -1;
        if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
            pad = rest[0] - '0';
            rest = rest.substr(1);
            if (pad >= kPadSlots) return std::nullopt;
        }
        for (const auto& [n, k] : kPadNames)
            if (n == rest) return pad < 0 ? k : PadButton(pad, k);
    }
    // Also reached by a good prefix with no known button after it, such as "Pad1", whose rest is
    // empty.
    return std::nullopt;
}

void RegisterControlsComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call from inside a nested registration would return at once.
    done = true;
    RegisterNavigationComponents();
    ComponentRegistry::Register<TouchManager>("TouchManager");
    ComponentRegistry::Register<TouchButton>("TouchButton", {Field("buttonName", &TouchButton::buttonName)});
    ComponentRegistry::Register<ButtonManager>("ButtonManager");
    ComponentRegistry::Register<ButtonPlatformLabel>("ButtonPlatformLabel");
    ComponentRegistry::Register<ItemSelectUI>("ItemSelectUI", {Field("selectedSizeMultiplier", &ItemSelectUI::selectedSizeMultiplier)});

    ComponentRegistry::Method<TouchButton>("TouchButton", "SetDown", [](TouchButton& b, const nlohmann::json&) { b.SetDown(); });
    ComponentRegistry::Method<TouchButton>("TouchButton", "SetUp", [](TouchButton& b, const nlohmann::json&) { b.SetUp(); });
    // Arguments arrive as JSON. Anything but a boolean, null included, counts as true, so even the
    // string "false" shows the labels.
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "ShowButtons", [](ButtonManager& m, const nlohmann::json& a) {
        m.ShowButtons(a.is_boolean() ? a.get<bool>() : true);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "UpdateButtons", [](ButtonManager& m, const nlohmann::json& a) {
        m.UpdateButtons(a.is_boolean() ? a.get<bool>() : true);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "HideButtons", [](ButtonManager& m, const nlohmann::json&) { m.HideButtons(); });
    // Only a JSON integer picks the player; 1.0 is a float and falls back to player 0.
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "ShowReady", [](ButtonManager& m, const nlohmann::json& a) {
        m.ShowReady(a.is_number_integer() ? a.get<int>() : 0);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "AllReady", [](ButtonManager& m, const nlohmann::json&) { m.AllReady(); });
    RegisterTutorialComponents();
    RegisterButtonLayoutEditorComponents();
}

}  // namespace hh
