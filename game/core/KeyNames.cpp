/*
 * Translates keyboard keys to and from their stored names, and to the labels players and logs see.
 * Letters, digits and F-keys are computed from their place in a run of codes; every other named
 * key comes from one table that serves both directions, so a name KeyboardKeyName gives reads back
 * through KeyboardKeyFromName as the same key. The label functions try that table first and fall
 * back on the stored name.
 */
#include "game/core/KeyNames.h"

#include <utility>

#include "platform/core/Translation.h"

namespace hh {

namespace {

struct Named {
    KeyCode key;
    // Compared exactly, case included; changing one makes bindings already stored under it
    // unreadable.
    std::string_view name;
    // English label and translation key in one; a label of a single character is never sent for
    // translation.
    std::string_view label;
};

// Letters, digits and F-keys are named by their own character(s); these are the rest.
constexpr Named kNamed[] = {
    {KeyCode::Space, "Space", TrNoopC("key", "Space")},
    {KeyCode::Return, "Return", TrNoopC("key", "Enter")},
    {KeyCode::KeypadEnter, "KeypadEnter", TrNoopC("key", "Keypad Enter")},
    {KeyCode::Escape, "Escape", TrNoopC("key", "Escape")},
    {KeyCode::Backspace, "Backspace", TrNoopC("key", "Backspace")},
    {KeyCode::Tab, "Tab", TrNoopC("key", "Tab")},
    {KeyCode::LeftShift, "LeftShift", TrNoopC("key", "Left Shift")},
    {KeyCode::RightShift, "RightShift", TrNoopC("key", "Right Shift")},
    {KeyCode::LeftControl, "LeftControl", TrNoopC("key", "Left Ctrl")},
    {KeyCode::RightControl, "RightControl", TrNoopC("key", "Right Ctrl")},
    {KeyCode::LeftAlt, "LeftAlt", TrNoopC("key", "Left Alt")},
    {KeyCode::RightAlt, "RightAlt", TrNoopC("key", "Right Alt")},
    {KeyCode::UpArrow, "UpArrow", TrNoopC("key", "Up")},
    {KeyCode::DownArrow, "DownArrow", TrNoopC("key", "Down")},
    {KeyCode::LeftArrow, "LeftArrow", TrNoopC("key", "Left")},
    {KeyCode::RightArrow, "RightArrow", TrNoopC("key", "Right")},
    {KeyCode::Comma, "Comma", ","},
    {KeyCode::Period, "Period", "."},
    {KeyCode::Minus, "Minus", "-"},
    {KeyCode::Equals, "Equals", "="},
    {KeyCode::Slash, "Slash", "/"},
    {KeyCode::Semicolon, "Semicolon", ";"},
};

// Right only while A to Z, Alpha0 to Alpha9 and F1 to F12 each stand in unbroken order in KeyCode.
int Offset(KeyCode k, KeyCode first) { return static_cast<int>(k) - static_cast<int>(first); }

}  // namespace

bool IsKeyboardKey(KeyCode k) { return k != KeyCode::None && static_cast<int>(k) < static_cast<int>(KeyCode::KeyboardCount); }

std::optional<KeyCode> KeyboardKeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    // A lone "F" was already taken as the letter above, and no table name is two or three
    // characters starting with F, so returning early here hides none.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // "F01" is not a name we ever wrote.
        if (name[1] == '0' || n < 1 || n > 12) return std::nullopt;
        // "F12" makes n 1, then 12, and lands 11 codes after F1.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    for (const Named& n : kNamed)
        if (n.name == name) return n.key;
    return std::nullopt;
}

std::string KeyboardKeyName(KeyCode k) {
    if (!IsKeyboardKey(k)) return {};
    if (k >= KeyCode::A && k <= KeyCode::Z) return std::string(1, static_cast<char>('A' + Offset(k, KeyCode::A)));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + Offset(k, KeyCode::Alpha0)));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return "F" + std::to_string(Offset(k, KeyCode::F1) + 1);
    for (const Named& n : kNamed)
        if (n.key == k) return std::string(n.name);
    return {};
}

std::string KeyLabel(KeyCode k) {
    for (const Named& n : kNamed)
        if (n.key == k) return std::string(n.label);
    // Reached by keys outside the table: W gives "W", while None has no name and gives "-".
    const std::string name = KeyboardKeyName(k);
    return name.empty() ? "-" : name;
}

LocalText KeyText(KeyCode k) {
    // The length test keeps signs such as "," away from the translator; they go through KeyLabel
    // unchanged.
    for (const Named& n : kNamed)
        if (n.key == k && n.label.size() > 1) return TrC("key", n.label);
    return KeyLabel(k);
}

}  // namespace hh
