/*
 * Binds the player's choices to the preferences store and repairs stored values a match could not
 * use. A property loads its key while it is constructed; after that, reads come from memory and
 * SetValue writes through to the store. The persisted properties sit in one static Members object,
 * made on the first accessor call, whose constructor corrects bad counts. The button layouts stay
 * outside it and go to Prefs at each call.
 */
#include "game/match/base/Settings.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace hh {

Settings::PropertyInt::PropertyInt(std::string key, int defaultValue) : Property<int>(std::move(key)) {
    // Loaded here and not in the base constructor, where a virtual call could not reach this
    // class's LoadValue. The base has already set name, which the load needs.
    value = LoadValue(defaultValue);
}
int Settings::PropertyInt::LoadValue(int defaultValue) { return Prefs::GetInt(name, defaultValue); }
void Settings::PropertyInt::SaveValue() { Prefs::SetInt(name, value); }

Settings::PropertyFloat::PropertyFloat(std::string key, float defaultValue) : Property<float>(std::move(key)) {
    value = LoadValue(defaultValue);
}
float Settings::PropertyFloat::LoadValue(float defaultValue) { return Prefs::GetFloat(name, defaultValue); }
void Settings::PropertyFloat::SaveValue() { Prefs::SetFloat(name, value); }

Settings::PropertyBool::PropertyBool(std::string key, bool defaultValue) : Property<bool>(std::move(key)) {
    value = LoadValue(defaultValue);
}
// The default takes the same 1 or 0 form as a stored value, so one comparison serves both.
bool Settings::PropertyBool::LoadValue(bool defaultValue) { return Prefs::GetInt(name, defaultValue ? 1 : 0) == 1; }
void Settings::PropertyBool::SaveValue() { Prefs::SetInt(name, value ? 1 : 0); }

Settings::PropertyIntMapping::PropertyIntMapping(std::string key, int defaultValue, std::vector<int> values)
    : Property<int>(std::move(key)), mapping(std::move(values)) {
    value = LoadValue(defaultValue);
}
int Settings::PropertyIntMapping::LoadValue(int defaultValue) { return Prefs::GetInt(name, defaultValue); }
void Settings::PropertyIntMapping::SaveValue() { Prefs::SetInt(name, value); }

int Settings::PropertyIntMapping::GetIndex(int val) const {
    // The first match wins: in {3, 4, 5} the value 4 gives 1, and 7 gives -1.
    for (size_t i = 0; i < mapping.size(); ++i)
        if (mapping[i] == val) return static_cast<int>(i);
    return -1;
}

void Settings::PropertyIntMapping::IncrementIndex() {
    // An empty mapping would make the remainder below divide by zero.
    if (mapping.empty()) return;
    int n = static_cast<int>(mapping.size());
    // The -1 for an unknown value turns into index 0 by the same sum that steps and wraps: in {3,
    // 4, 5}, 5 is at index 2, and (2 + 1) % 3 leads back to 3.
    SetValue(mapping[static_cast<size_t>((GetIndex(value) + 1) % n)]);
}

// PropertyLoopedArray is a template in the header and reaches the store through this pair, which
// keeps Prefs out of the header.
int Settings::LoadInt(const std::string& key, int defaultValue) { return Prefs::GetInt(key, defaultValue); }
void Settings::SaveInt(const std::string& key, int value) { Prefs::SetInt(key, value); }

// Only reports; the caller puts the fallback in place. maxIndex is inclusive, so three entries are
// logged as 0..2.
void Settings::LogFallback(const std::string& key, int stored, int maxIndex, int fallback) {
    Log::Error("Stored " + key + " " + std::to_string(stored) + " is outside 0.." + std::to_string(maxIndex) +
               "; using " + std::to_string(fallback));
}

// Declaration order is creation order.
struct Settings::Members {
    PropertyInt amountOfPlayers{"settings-numPlayers", 4};
    PropertyInt realPlayers{"settings-realPlayers", 1};
    PropertyIntMapping playUpTo{"settings-playUpTo", 3, {3, 4, 5}};
    // The default here is an index, so 1 means Normal, while playUpTo's default of 3 is the value
    // itself.
    PropertyLoopedArray<std::string> difficulty{"settings-difficulty", 1, {"Easy", "Normal", "Hard"}};
    PropertyInt turnSensitivity{"settings-turnSensitivity", 1};
    std::array<PropertyInt, 2> playerCharacters{PropertyInt{"settings-playerCharacter1", 0},
                                                PropertyInt{"settings-playerCharacter2", 0}};
    PropertyBool music{"settings-music", true};
    PropertyBool soundEffects{"settings-soundEffects", true};

    // Hand-edited stores must not reach the match set-up with counts it would index past.
    Members() {
        // The corrections below assign value directly instead of calling SetValue, so the store
        // keeps what it held and the error is logged again at the next load. A stored 3, for
        // example, plays as 4 but stays 3 in the store.
        int players = amountOfPlayers.value;
        if (players != 1 && players != 2 && players != 4) {
            Log::Error("Stored settings-numPlayers " + std::to_string(players) + " is not 1, 2 or 4; using 4");
            amountOfPlayers.value = 4;
        }
        int humans = realPlayers.value;
        if (humans != 1 && humans != 2) {
            Log::Error("Stored settings-realPlayers " + std::to_string(humans) + " is not 1 or 2; using 1");
            realPlayers.value = 1;
        }
        // Only the lower bound can be checked here, as the roster's size is not known yet.
        for (PropertyInt& p : playerCharacters)
            if (p.value < 0) {
                Log::Error("Stored " + p.name + " " + std::to_string(p.value) + " is not a roster index; using 0");
                p.value = 0;
            }
    }
};

Settings::Members& Settings::Get() {
    // Built on the first call. The Members constructor must use its own fields and not the
    // accessors below, which would enter this initialisation again while it is running.
    static Members members;
    return members;
}

// Assigns member by member into the existing object, so its address does not change. Values that
// were set in memory without a save are replaced by what the store gives.
void Settings::Reload() { Get() = Members(); }

Settings::PropertyInt& Settings::amountOfPlayers() { return Get().amountOfPlayers; }
Settings::PropertyInt& Settings::realPlayers() { return Get().realPlayers; }
Settings::PropertyIntMapping& Settings::playUpTo() { return Get().playUpTo; }
Settings::PropertyLoopedArray<std::string>& Settings::difficulty() { return Get().difficulty; }
Settings::PropertyInt& Settings::turnSensitivity() { return Get().turnSensitivity; }
std::array<Settings::PropertyInt, 2>& Settings::playerCharacters() { return Get().playerCharacters; }
Settings::PropertyBool& Settings::music() { return Get().music; }
Settings::PropertyBool& Settings::soundEffects() { return Get().soundEffects; }

bool Settings::IsTimeTrial() { return amountOfPlayers().value == 1; }

bool Settings::IsMobile() { return Application::IsMobilePlatform() || mobileOverride; }

std::string Settings::GetPersistentPath() { return Files::PersistentDataPath(); }

namespace {
const char* Suffix(bool onePlayer) { return onePlayer ? "1" : "2"; }
}  // namespace

Settings::PlayerButtonLayout Settings::GetButtonLayout(bool onePlayer) {
    std::string s = Suffix(onePlayer);
    // Only the defaults differ between the players: without stored keys the first gets a screen
    // padding of 130 and the other 20.
    int screen = Prefs::GetInt("settings-playerScreenPadding" + s, onePlayer ? 130 : 20);
    int button = Prefs::GetInt("settings-playerButtonPadding" + s, 20);
    bool inverted = Prefs::GetInt("settings-playerButtonInverted" + s, 0) == 1;
    return PlayerButtonLayout(screen, button, inverted);
}

// Each of the three setters writes one key and leaves the layout's other two alone. Nothing is
// cached, so the next GetButtonLayout sees the change.
void Settings::SetButtonLayoutScreenPadding(int padding, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerScreenPadding") + Suffix(onePlayer), padding);
}

void Settings::SetButtonLayoutButtonPadding(int padding, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerButtonPadding") + Suffix(onePlayer), padding);
}

void Settings::SetButtonLayoutInverted(bool inv, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerButtonInverted") + Suffix(onePlayer), inv ? 1 : 0);
}

// Valid indexes run from 0 to rosterSize - 1: with 12 characters, 11 stays and 12 becomes 0. As in
// the Members constructor, the correction is made in memory only.
void Settings::CheckPlayerCharacters(int rosterSize) {
    for (PropertyInt& p : playerCharacters())
        if (p.value < 0 || p.value >= rosterSize) {
            Log::Error("Stored " + p.name + " " + std::to_string(p.value) + " is outside the roster of " +
                       std::to_string(rosterSize) + " characters; using 0");
            p.value = 0;
        }
}

}  // namespace hh
