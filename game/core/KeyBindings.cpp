#include "game/core/KeyBindings.h"

#include <algorithm>

#include "game/core/KeyNames.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace hh {

namespace {

struct ActionDef {
    const char* prefKey;
    const char* description;
    KeyCode defaultKey;
};

constexpr ActionDef kActions[KeyBindings::Count] = {
    {"settings-key-p1-leanLeft", "Player 1 lean left", KeyCode::W},
    {"settings-key-p1-leanRight", "Player 1 lean right", KeyCode::E},
    {"settings-key-p1-useItem", "Player 1 use item", KeyCode::R},
    {"settings-key-p2-leanLeft", "Player 2 lean left", KeyCode::I},
    {"settings-key-p2-leanRight", "Player 2 lean right", KeyCode::O},
    {"settings-key-p2-useItem", "Player 2 use item", KeyCode::P},
    {"settings-key-pause", "Pause", KeyCode::Escape},
};

const ActionDef& Def(KeyBindings::Action a) { return kActions[std::clamp(static_cast<int>(a), 0, KeyBindings::Count - 1)]; }

void LogFallback(KeyBindings::Action a, const std::string& what) {
    Log::Error("Stored " + KeyBindings::PrefKey(a) + " " + what + "; using " + KeyboardKeyName(KeyBindings::Default(a)));
}

}  // namespace

KeyBindings::Action KeyBindings::ForPlayer(int player, int slot) {
    return static_cast<Action>(std::clamp(player, 0, 1) * kPlayerActions + std::clamp(slot, 0, kPlayerActions - 1));
}

std::string KeyBindings::PrefKey(Action a) { return Def(a).prefKey; }
KeyCode KeyBindings::Default(Action a) { return Def(a).defaultKey; }
std::string KeyBindings::Describe(Action a) { return Def(a).description; }

std::string KeyBindings::Refusal(Action a, KeyCode key) {
    if (!IsKeyboardKey(key)) return "That is not a key on the keyboard";
    const std::string label = KeyLabel(key);
    if (key == KeyCode::F11) return "F11 switches fullscreen";
    if (key == KeyCode::F12) return "F12 saves a screenshot";
    if (a == Pause) {
        switch (key) {
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
            case KeyCode::Space: return label + " chooses in the pause menu";
            case KeyCode::Backspace: return "Backspace goes back in the pause menu";
            case KeyCode::UpArrow:
            case KeyCode::DownArrow:
            case KeyCode::LeftArrow:
            case KeyCode::RightArrow: return "The arrow keys move through the pause menu";
            default: return {};
        }
    }
    if (key == KeyCode::Escape) return "Escape pauses and goes back";
    return {};
}

KeyBindings::KeyBindings() {
    std::array<bool, Count> stored{};
    for (int i = 0; i < Count; ++i) {
        const auto a = static_cast<Action>(i);
        keys[static_cast<std::size_t>(i)] = Default(a);
        const std::optional<Prefs::Value> v = Prefs::Find(PrefKey(a));
        if (!v) continue;
        const std::string* storedName = std::get_if<std::string>(&*v);
        if (!storedName) {
            LogFallback(a, "is not a key name");
            continue;
        }
        const std::string& name = *storedName;
        const std::optional<KeyCode> k = KeyboardKeyFromName(name);
        if (!k || !IsKeyboardKey(*k)) {
            LogFallback(a, "\"" + name + "\" is not a key we know");
            continue;
        }
        if (const std::string why = Refusal(a, *k); !why.empty()) {
            LogFallback(a, "\"" + name + "\" cannot be bound: " + why);
            continue;
        }
        keys[static_cast<std::size_t>(i)] = *k;
        stored[static_cast<std::size_t>(i)] = true;
    }
    // Two actions on one key: every stored one among them goes back to its default. Defaults
    // never share a key, so each pass settles at least one action and this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < Count; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (!stored[ui]) continue;
            for (int j = 0; j < Count; ++j) {
                const auto uj = static_cast<std::size_t>(j);
                if (j == i || keys[uj] != keys[ui]) continue;
                LogFallback(static_cast<Action>(i), "\"" + KeyboardKeyName(keys[ui]) + "\" is also the key of " +
                                                        Describe(static_cast<Action>(j)));
                keys[ui] = Default(static_cast<Action>(i));
                stored[ui] = false;
                changed = true;
                break;
            }
        }
    }
}

std::array<KeyCode, KeyBindings::kPlayerActions> KeyBindings::PlayerKeys(int player) const {
    std::array<KeyCode, kPlayerActions> out{};
    for (int s = 0; s < kPlayerActions; ++s) out[static_cast<std::size_t>(s)] = Get(ForPlayer(player, s));
    return out;
}

void KeyBindings::Store(Action a) { Prefs::SetString(PrefKey(a), KeyboardKeyName(Get(a))); }

KeyBindings::Change KeyBindings::Rebind(Action a, KeyCode key) {
    Change c;
    if (a < 0 || a >= Count) return c;
    if (const std::string why = Refusal(a, key); !why.empty()) {
        c.message = why + "; pick another key";
        return c;
    }
    const KeyCode old = Get(a);
    const std::string label = KeyLabel(key);
    if (old == key) {
        c.bound = true;
        c.message = Describe(a) + " stays on " + label;
        return c;
    }
    // Swapping rather than refusing: the player chose this key for this action, and the other
    // action still has a key, the one just freed, and is told so.
    for (int j = 0; j < Count; ++j) {
        const auto other = static_cast<Action>(j);
        if (j == a || Get(other) != key) continue;
        if (const std::string why = Refusal(other, old); !why.empty()) {
            c.message = label + " is " + Describe(other) + ", which cannot take " + KeyLabel(old);
            return c;
        }
        keys[static_cast<std::size_t>(j)] = old;
        Store(other);
        c.swapped = other;
        c.message = Describe(other) + " moved to " + KeyLabel(old);
        break;
    }
    keys[static_cast<std::size_t>(a)] = key;
    Store(a);
    c.bound = true;
    if (c.swapped == Count) c.message = Describe(a) + " is now " + label;
    return c;
}

void KeyBindings::ResetToDefaults() {
    for (int i = 0; i < Count; ++i) {
        const auto a = static_cast<Action>(i);
        keys[static_cast<std::size_t>(i)] = Default(a);
        Store(a);
    }
}

bool KeyBindings::AreDefaults() const {
    for (int i = 0; i < Count; ++i)
        if (Get(static_cast<Action>(i)) != Default(static_cast<Action>(i))) return false;
    return true;
}

}  // namespace hh
