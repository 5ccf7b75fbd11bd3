/*
 * Makes the control components available to content data and turns key names from that data into
 * key codes. RegisterControlsComponents records the component types, the fields that content may
 * set and the methods it may call, and passes on to the navigation, tutorial and layout editor
 * registrations. KeyCodeFromName stands apart from this and keeps no state: it works out letters,
 * digits and F1 to F9 by offset and looks up the other names in the two tables.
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
#include "platform/content/ComponentRegistry.h"

namespace hh {

namespace {
// Names that cannot be worked out from a single character. Matching is exact, including upper and
// lower case.
constexpr std::pair<std::string_view, KeyCode> kKeyNames[] = {
    {"Space", KeyCode::Space}, {"Return", KeyCode::Return}, {"KeypadEnter", KeyCode::KeypadEnter},
    {"Escape", KeyCode::Escape}, {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
    {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl}, {"LeftAlt", KeyCode::LeftAlt}, {"RightAlt", KeyCode::RightAlt},
    {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow}, {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow}, {"Comma", KeyCode::Comma}, {"Period", KeyCode::Period},
    {"Minus", KeyCode::Minus}, {"Equals", KeyCode::Equals}, {"Slash", KeyCode::Slash},
};
// Controller names without their "Pad" prefix, which KeyCodeFromName strips along with any
// controller digit before it searches here. None starts with a digit, so that digit cannot be
// confused with a name.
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

// "None" is a known name and returns KeyCode::None, which a caller must tell apart from the
// nullopt of an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name == "None") return KeyCode::None;
    if (name.size() == 1) {
        const char c = name[0];
        // Relies on the letter codes being consecutive: "W" is A + 22. The digits work the same
        // way from Alpha0, and lower-case letters are not accepted.
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // "F5" becomes F1 + 4. The names F10 to F12 have three characters and are matched one by one
    // below.
    if (name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (name[1] - '1'));
    if (name == "F10") return KeyCode::F10;
    if (name == "F11") return KeyCode::F11;
    if (name == "F12") return KeyCode::F12;
    for (const auto& [n, k] : kKeyNames)
        if (n == name) return k;
    // "PadX" is any controller's button, "Pad1X" the second controller's.
    if (name.size() > 3 && name.substr(0, 3) == "Pad") {
        // "Pad1LeftShoulder" leaves "1LeftShoulder" here, then pad 1 and "LeftShoulder". Only one
        // digit is taken, so "Pad12A" would search for "2A" and find nothing.
        std::string_view rest = name.substr(3);
        int pad = -1;
        if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
            pad = rest[0] - '0';
            rest = rest.substr(1);
            // A controller number beyond the supported count makes the whole name unknown; it does
            // not fall back to any controller.
            if (pad >= kMaxPads) return std::nullopt;
        }
        for (const auto& [n, k] : kPadNames)
            if (n == rest) return pad < 0 ? k : PadButton(pad, k);
    }
    return std::nullopt;
}

void RegisterControlsComponents() {
    // Later calls return at once, so the registrations below, including the nested ones, run a
    // single time from here.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterNavigationComponents();
    ComponentRegistry::Register<TouchManager>("TouchManager");
    ComponentRegistry::Register<TouchButton>("TouchButton", [](TouchButton& b, const nlohmann::json& f,
                                                               ContentContext& ctx) {
        // The current value is passed as the default, so a button whose content leaves the field
        // out keeps the name it has. The carousel's size multiplier below works the same way.
        b.buttonName = ctx.String(f, "buttonName", b.buttonName);
    });
    ComponentRegistry::Register<ButtonManager>("ButtonManager");
    ComponentRegistry::Register<ButtonPlatformLabel>("ButtonPlatformLabel");
    ComponentRegistry::Register<ItemSelectUI>("ItemSelectUI", [](ItemSelectUI& c, const nlohmann::json& f, ContentContext& ctx) {
        c.selectedSizeMultiplier = ctx.Float(f, "selectedSizeMultiplier", c.selectedSizeMultiplier);
    });

    ComponentRegistry::Method<TouchButton>("TouchButton", "SetDown", [](TouchButton& b, const nlohmann::json&) { b.SetDown(); });
    ComponentRegistry::Method<TouchButton>("TouchButton", "SetUp", [](TouchButton& b, const nlohmann::json&) { b.SetUp(); });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "ShowButtons", [](ButtonManager& m, const nlohmann::json& a) {
        // Without a boolean argument the labels are shown; UpdateButtons below likewise falls back
        // to the one-player layout.
        m.ShowButtons(a.is_boolean() ? a.get<bool>() : true);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "UpdateButtons", [](ButtonManager& m, const nlohmann::json& a) {
        m.UpdateButtons(a.is_boolean() ? a.get<bool>() : true);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "HideButtons", [](ButtonManager& m, const nlohmann::json&) { m.HideButtons(); });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "ShowReady", [](ButtonManager& m, const nlohmann::json& a) {
        // An argument that is not an integer means player 0. An index without a group changes
        // nothing, because ToggleReady finds no group to act on.
        m.ShowReady(a.is_number_integer() ? a.get<int>() : 0);
    });
    ComponentRegistry::Method<ButtonManager>("ButtonManager", "AllReady", [](ButtonManager& m, const nlohmann::json&) { m.AllReady(); });
    RegisterTutorialComponents();
    RegisterButtonLayoutEditorComponents();
}

}  // namespace hh
