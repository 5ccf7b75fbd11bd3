#pragma once
// Keyboard keys by name: the names content and the preferences store use ("W", "LeftShift",
// "UpArrow"), kept stable across versions so a stored binding never changes meaning, and the
// labels players read on screen ("Left Shift", "Up").
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Input.h"
#include "platform/core/Translation.h"

namespace hh {

// A keyboard key by its stored name; nullopt for a name we do not know or a controller button.
std::optional<KeyCode> KeyboardKeyFromName(std::string_view name);
// The stored name of a keyboard key; empty for None and for controller buttons.
std::string KeyboardKeyName(KeyCode k);
// What the key is called, in English, for log lines; "-" for None.
std::string KeyLabel(KeyCode k);
// What the key is called on screen, in the language in use ("Leertaste"); letters, digits,
// F-keys and signs read the same in every language.
LocalText KeyText(KeyCode k);
// A key on the keyboard (not None, not a controller button).
bool IsKeyboardKey(KeyCode k);

}  // namespace hh
