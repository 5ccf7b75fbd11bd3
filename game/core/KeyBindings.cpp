/*
 * Holds the key of each action, for two players and the pause, and keeps those keys distinct. The
 * constructor starts from the defaults and lays the stored preferences over them, dropping what is
 * unreadable, refused or in conflict. Rebind and ResetToDefaults change the keys in memory and
 * write them back through Store. Refusal is the one rule for which key an action may take, used
 * both on loading and on rebinding.
 */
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

// Rows are indexed by Action, so their order must match the enum: each player's rows in slot
// order, then Pause. The defaults must differ from each other and pass Refusal, since the
// constructor falls back on them without a further check. Changing a prefKey orphans the bindings
// saved under it.
constexpr ActionDef kActions[KeyBindings::Count] = {
    {"settings-key-p1-leanLeft", TrNoop("Player 1 lean left"), KeyCode::W},
    {"settings-key-p1-leanRight", TrNoop("Player 1 lean right"), KeyCode::E},
    {"settings-key-p1-useItem", TrNoop("Player 1 use item"), KeyCode::R},
    {"settings-key-p2-leanLeft", TrNoop("Player 2 lean left"), KeyCode::I},
    {"settings-key-p2-leanRight", TrNoop("Player 2 lean right"), KeyCode::O},
    {"settings-key-p2-useItem", TrNoop("Player 2 use item"), KeyCode::P},
    {"settings-key-pause", TrNoop("Pause"), KeyCode::Escape},
};

// An action out of range reads the nearest row instead of running off the table.
const ActionDef& Def(KeyBindings::Action a) { return kActions[std::clamp(static_cast<int>(a), 0, KeyBindings::Count - 1)]; }

void LogFallback(KeyBindings::Action a, const std::string& what) {
    Log::Error("Stored " + KeyBindings::PrefKey(a) + " " + what + "; using " + KeyboardKeyName(KeyBindings::Default(a)));
}

}  // namespace

// Player 1, slot 2 gives 1 * 3 + 2 = 5, the second player's use item. Numbers outside the range
// are clamped, so player 3 gets the second player's keys too.
KeyBindings::Action KeyBindings::ForPlayer(int player, int slot) {
    return static_cast<Action>(std::clamp(player, 0, 1) * kPlayerActions + std::clamp(slot, 0, kPlayerActions - 1));
}

std::string KeyBindings::PrefKey(Action a) { return Def(a).prefKey; }
KeyCode KeyBindings::Default(Action a) { return Def(a).defaultKey; }
std::string KeyBindings::Describe(Action a) { return Def(a).description; }
LocalText KeyBindings::ActionText(Action a) { return Tr(Def(a).description); }

// An empty text means the key is allowed. Pause returns from its own switch, so Escape stays open
// to it and is refused only to the other actions, which in turn may use Space, Enter or the
// arrows.
LocalText KeyBindings::Refusal(Action a, KeyCode key) {
    if (!IsKeyboardKey(key)) return Tr("That is not a key on the keyboard");
    const LocalText label = KeyText(key);
    if (key == KeyCode::F11) return Tr("F11 switches fullscreen");
    if (key == KeyCode::F12) return Tr("F12 saves a screenshot");
    if (a == Pause) {
        switch (key) {
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
            case KeyCode::Space: return Tr("{0} chooses in the pause menu", label);
            case KeyCode::Backspace: return Tr("Backspace goes back in the pause menu");
            case KeyCode::UpArrow:
            case KeyCode::DownArrow:
            case KeyCode::LeftArrow:
            case KeyCode::RightArrow: return Tr("The arrow keys move through the pause menu");
            default: return {};
        }
    }
    if (key == KeyCode::Escape) return Tr("Escape pauses and goes back");
    return {};
}

KeyBindings::KeyBindings() {
    std::array<bool, Count> stored{};
    for (int i = 0; i < Count; ++i) {
        const auto a = static_cast<Action>(i);
        // Set before anything is read, so every continue below leaves the action with a working
        // key. The preference itself is not rewritten here.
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
        if (const LocalText why = Refusal(a, *k); !why.Empty()) {
            LogFallback(a, "\"" + name + "\" cannot be bound: " + why.English());
            continue;
        }
        keys[static_cast<std::size_t>(i)] = *k;
        // Marks keys that came from the preferences; only these can be sent back in the conflict
        // passes.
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
                // Takes effect at once, so of two stored actions on the same key the earlier gives
                // way and the later can keep it.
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

// Writes the key held now, so the array must be updated before this is called. The name has to be
// one KeyboardKeyFromName reads back.
void KeyBindings::Store(Action a) { Prefs::SetString(PrefKey(a), KeyboardKeyName(Get(a))); }

// On a refusal bound stays false, the message says why, and neither the keys nor the preferences
// change.
KeyBindings::Change KeyBindings::Rebind(Action a, KeyCode key) {
    Change c;
    if (a < 0 || a >= Count) return c;
    if (const LocalText why = Refusal(a, key); !why.Empty()) {
        c.message = Tr("{0}; pick another key", why);
        return c;
    }
    const KeyCode old = Get(a);
    const LocalText label = KeyText(key);
    if (old == key) {
        c.bound = true;
        c.message = Tr("{0} stays on {1}", ActionText(a), label);
        return c;
    }
    // Swapping rather than refusing: the player chose this key for this action, and the other
    // action still has a key, the one just freed, and is told so.
    for (int j = 0; j < Count; ++j) {
        const auto other = static_cast<Action>(j);
        if (j == a || Get(other) != key) continue;
        // The freed key must suit the other action too: moving Pause from Escape to W fails while
        // lean left holds W, because lean left cannot take Escape. Checked before any write, so
        // both keep their keys.
        if (const LocalText why = Refusal(other, old); !why.Empty()) {
            c.message = Tr("{0} is {1}, which cannot take {2}", label, ActionText(other), KeyText(old));
            return c;
        }
        keys[static_cast<std::size_t>(j)] = old;
        Store(other);
        c.swapped = other;
        c.message = Tr("{0} moved to {1}", ActionText(other), KeyText(old));
        // Keys are distinct, so no second holder needs looking for.
        break;
    }
    keys[static_cast<std::size_t>(a)] = key;
    Store(a);
    c.bound = true;
    // Count in swapped means no other action moved; after a swap the message about the other
    // action stands.
    if (c.swapped == Count) c.message = Tr("{0} is now {1}", ActionText(a), label);
    return c;
}

// Stores the defaults explicitly rather than removing the entries, so a later change of a default
// does not reach these players.
void KeyBindings::ResetToDefaults() {
    for (int i = 0; i < Count; ++i) {
        const auto a = static_cast<Action>(i);
        keys[static_cast<std::size_t>(i)] = Default(a);
        Store(a);
    }
}

// Compares the keys in use, not the preferences, so a stored key that was dropped on loading
// counts as default.
bool KeyBindings::AreDefaults() const {
    for (int i = 0; i < Count; ++i)
        if (Get(static_cast<Action>(i)) != Default(static_cast<Action>(i))) return false;
    return true;
}

}  // namespace hh
