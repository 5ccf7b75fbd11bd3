/*
 * Loads the player's choices from the preferences store, checks them and hands them out as shared
 * objects. The first accessor call builds Members through Get, and each property's constructor
 * then runs its LoadValue, which falls back to a default and logs a line when the stored value has
 * the wrong type or lies outside its limits. Changes go the other way, from SetValue through
 * SaveValue to Prefs. The touch layouts are not cached: GetButtonLayout reads them again on each
 * call, so their log lines are limited by the set in Reported, which Reload empties.
 */
#include "game/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "game/core/Languages.h"
#include "platform/app/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace hh {

namespace {

// Keeps a key that was never written, which gives the default silently, apart from one of the
// wrong type, which is logged.
enum class StoredKind { Absent, Int, OtherType };

// Writes out only when it returns Int; in the other cases the caller's value stays as it was.
StoredKind KindOf(const std::string& key, int& out) {
    const std::optional<Prefs::Value> v = Prefs::Find(key);
    if (!v) return StoredKind::Absent;
    const int* i = std::get_if<int>(&*v);
    if (!i) return StoredKind::OtherType;
    out = *i;
    return StoredKind::Int;
}

// Keys read again on every use report a bad value once, not every round.
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

void LogFallback(const std::string& key, const std::string& what, const std::string& fallback, bool once = false) {
    // insert reports false for a line already seen. An out-of-range value is part of the text, so
    // a key that goes from one bad value to another is logged again. Without once nothing is
    // remembered, and the line appears on each call.
    if (once && !Reported().insert(key + " " + what).second) return;
    Log::Error("Stored " + key + " " + what + "; using " + fallback);
}

// "0.5", not "0.500000".
std::string Short(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

Settings::Allowed Settings::Allowed::Any() {
    Allowed a;
    a.any = true;
    return a;
}

// Both ends are allowed. The list stays empty, which is what tells Contains and Describe to use
// the span.
Settings::Allowed Settings::Allowed::Between(int lo, int hi) {
    Allowed a;
    a.lo = lo;
    a.hi = hi;
    return a;
}

Settings::Allowed Settings::Allowed::OneOf(std::vector<int> values) {
    Allowed a;
    a.values = std::move(values);
    return a;
}

// The ranged flag is needed because a non-empty list otherwise switches the span off in Contains
// and Describe.
Settings::Allowed Settings::Allowed::BetweenOr(int lo, int hi, std::vector<int> values) {
    Allowed a = Between(lo, hi);
    a.values = std::move(values);
    a.ranged = true;
    return a;
}

// The list is asked first, then the span if it counts. OneOf({1, 2, 4}) refuses 3 at the third
// test, while Between(0, 5) has no list and accepts 3 at the last.
bool Settings::Allowed::Contains(int v) const {
    if (any) return true;
    if (std::find(values.begin(), values.end(), v) != values.end()) return true;
    if (!values.empty() && !ranged) return false;
    return v >= lo && v <= hi;
}

std::string Settings::Allowed::Describe() const {
    if (any) return "any whole number";
    std::string range;
    // An upper end at the largest int means there is no real limit, so Between(0, max) reads "0 or
    // more" rather than showing the number.
    if (values.empty() || ranged)
        range = hi == std::numeric_limits<int>::max() ? std::to_string(lo) + " or more"
                                                       : std::to_string(lo) + ".." + std::to_string(hi);
    std::vector<std::string> parts;
    for (int v : values) parts.push_back(std::to_string(v));
    if (!range.empty()) parts.push_back(range);
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The last part is joined with " or ", earlier ones with a comma: the parts 1, 2, 4 become
        // "1, 2 or 4", and a span comes last, after the single values.
        if (i > 0) s += i + 1 == parts.size() ? " or " : ", ";
        s += parts[i];
    }
    return s;
}

// An absent key is normal and gives the default without a log line. The default itself is not
// checked against allowed, so the caller must pass one that fits.
int Settings::LoadInt(const std::string& key, int defaultValue, const Allowed& allowed, bool logOnce) {
    int stored = 0;
    switch (KindOf(key, stored)) {
        case StoredKind::Absent: return defaultValue;
        case StoredKind::OtherType:
            LogFallback(key, "is not a whole number", std::to_string(defaultValue), logOnce);
            return defaultValue;
        case StoredKind::Int: break;
    }
    if (allowed.Contains(stored)) return stored;
    LogFallback(key, std::to_string(stored) + " is not " + allowed.Describe(), std::to_string(defaultValue), logOnce);
    return defaultValue;
}

// Differs from LoadInt in keeping as much of a bad value as it can: with 0..5 and a default of 1,
// a stored 9 gives 5 here, where LoadInt would give 1. lo must not exceed hi, as std::clamp
// requires. A default is returned as it is, without clamping.
int Settings::LoadClampedInt(const std::string& key, int defaultValue, int lo, int hi) {
    int stored = 0;
    switch (KindOf(key, stored)) {
        case StoredKind::Absent: return defaultValue;
        case StoredKind::OtherType:
            LogFallback(key, "is not a whole number", std::to_string(defaultValue), true);
            return defaultValue;
        case StoredKind::Int: break;
    }
    if (stored >= lo && stored <= hi) return stored;
    const int clamped = std::clamp(stored, lo, hi);
    LogFallback(key, std::to_string(stored) + " is not " + Allowed::Between(lo, hi).Describe(), std::to_string(clamped),
                true);
    return clamped;
}

void Settings::SaveInt(const std::string& key, int value) { Prefs::SetInt(key, value); }

Settings::PropertyInt::PropertyInt(std::string key, int defaultValue, Allowed range)
    : Property<int>(std::move(key)), allowed(std::move(range)) {
    // Runs in the body because LoadValue reads name and allowed, which must be set by then. Inside
    // a constructor the virtual call reaches this class's own LoadValue. Assigning value directly,
    // not through SetValue, keeps loading from writing to the store.
    value = LoadValue(defaultValue);
}
int Settings::PropertyInt::LoadValue(int defaultValue) { return LoadInt(name, defaultValue, allowed); }
void Settings::PropertyInt::SaveValue() { SaveInt(name, value); }

Settings::PropertyFloat::PropertyFloat(std::string key, float defaultValue, float min, float max)
    : Property<float>(std::move(key)), lo(min), hi(max) {
    value = LoadValue(defaultValue);
}
float Settings::PropertyFloat::LoadValue(float defaultValue) {
    if (!Prefs::HasKey(name)) return defaultValue;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Asks twice with opposite defaults: if the store hands back the default because it has no
    // number to give, the two answers differ. A stored NaN also fails the comparison, as it equals
    // nothing, and isfinite turns away a stored infinity.
    const float low = Prefs::GetFloat(name, -inf);
    if (low != Prefs::GetFloat(name, inf) || !std::isfinite(low)) {
        LogFallback(name, "is not a number", std::to_string(defaultValue));
        return defaultValue;
    }
    // With the volumes' limits 0..1 and default 1, a stored 1.5 is logged as "1.5 is not 0..1" and
    // reads as 1.
    if (low < lo || low > hi) {
        LogFallback(name, Short(low) + " is not " + Short(lo) + ".." + Short(hi), Short(defaultValue));
        return defaultValue;
    }
    return low;
}
void Settings::PropertyFloat::SaveValue() { Prefs::SetFloat(name, value); }

Settings::PropertyBool::PropertyBool(std::string key, bool defaultValue) : Property<bool>(std::move(key)) {
    value = LoadValue(defaultValue);
}
bool Settings::PropertyBool::LoadValue(bool defaultValue) {
    // Any lets an int such as 7 through to the test below, which reads it as off even where the
    // default is on. An absent key or another type has already become the default here.
    const int stored = LoadInt(name, defaultValue ? 1 : 0, Allowed::Any());
    // Only 1 is on, as the store has always been read; other ints are a hand edit worth a line.
    if (stored != 0 && stored != 1) LogFallback(name, std::to_string(stored) + " is not 0 or 1", "off");
    return stored == 1;
}
void Settings::PropertyBool::SaveValue() { SaveInt(name, value ? 1 : 0); }

Settings::PropertyIntMapping::PropertyIntMapping(std::string key, int defaultValue, std::vector<int> values)
    : Property<int>(std::move(key)), mapping(std::move(values)) {
    value = LoadValue(defaultValue);
}
int Settings::PropertyIntMapping::LoadValue(int defaultValue) {
    return LoadInt(name, defaultValue, Allowed::OneOf(mapping));
}
void Settings::PropertyIntMapping::SaveValue() { SaveInt(name, value); }

// The -1 for a value that is not found matters to IncrementIndex, which adds 1 and so lands on
// entry 0.
int Settings::PropertyIntMapping::GetIndex(int val) const {
    for (size_t i = 0; i < mapping.size(); ++i)
        if (mapping[i] == val) return static_cast<int>(i);
    return -1;
}

void Settings::PropertyIntMapping::IncrementIndex() {
    // An empty mapping would make the remainder below divide by zero.
    if (mapping.empty()) return;
    int n = static_cast<int>(mapping.size());
    // Wraps round: with {3, 4, 5}, 5 has index 2, and (2 + 1) % 3 = 0 leads back to 3. SetValue
    // also stores the new value.
    SetValue(mapping[static_cast<size_t>((GetIndex(value) + 1) % n)]);
}

Settings::PropertyString::PropertyString(std::string key, std::string defaultValue, std::vector<std::string> values,
                                         std::string describeDefault)
    : Property<std::string>(std::move(key)), allowed(std::move(values)), defaultName(std::move(describeDefault)) {
    value = LoadValue(std::move(defaultValue));
}
std::string Settings::PropertyString::LoadValue(std::string defaultValue) {
    const std::optional<Prefs::Value> v = Prefs::Find(name);
    if (!v) return defaultValue;
    // Points into v, so v has to live as long as stored is used.
    const std::string* stored = std::get_if<std::string>(&*v);
    // Worked out before the checks because both log lines below need it.
    const std::string fallback = !defaultName.empty() ? defaultName : "'" + defaultValue + "'";
    if (!stored) {
        LogFallback(name, "is not a text", fallback);
        return defaultValue;
    }
    if (std::find(allowed.begin(), allowed.end(), *stored) != allowed.end()) return *stored;
    std::string all;
    for (std::size_t i = 0; i < allowed.size(); ++i)
        all += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
    LogFallback(name, "'" + *stored + "' is not " + all, fallback);
    return defaultValue;
}
void Settings::PropertyString::SaveValue() { Prefs::SetString(name, value); }

// Declaration order is creation order. Each range keeps the match set-up from indexing past
// its tables or overflowing on a hand-edited store.
struct Settings::Members {
    PropertyInt amountOfPlayers{"settings-numPlayers", 4, Allowed::OneOf({1, 2, 4})};
    PropertyInt realPlayers{"settings-realPlayers", 1, Allowed::OneOf({1, 2})};
    PropertyIntMapping playUpTo{"settings-playUpTo", 3, {3, 4, 5}};
    // The stored number is an index, so the default 1 means "Normal".
    PropertyLoopedArray<std::string> difficulty{"settings-difficulty", 1, {"Easy", "Normal", "Hard"}};
    PropertyInt turnSensitivity{"settings-turnSensitivity", 1, Allowed::Between(minTurnSensitivity, maxTurnSensitivity)};
    // The roster's size is known only once it is built: CheckPlayerCharacters takes the upper bound.
    std::array<PropertyInt, 2> playerCharacters{
        PropertyInt{"settings-playerCharacter1", 0, Allowed::Between(0, std::numeric_limits<int>::max())},
        PropertyInt{"settings-playerCharacter2", 0, Allowed::Between(0, std::numeric_limits<int>::max())}};
    PropertyBool music{"settings-music", true};
    PropertyBool soundEffects{"settings-soundEffects", true};
    PropertyFloat musicVolume{"settings-musicVolume", 1.0f, 0.0f, 1.0f};
    PropertyFloat soundEffectsVolume{"settings-soundEffectsVolume", 1.0f, 0.0f, 1.0f};
    PropertyBool fullscreen{"window-fullscreen", false};
    // The display and no-limit values are listed beside the span, so they are accepted wherever
    // the span lies.
    PropertyInt frameLimit{"settings-frameLimit", frameLimitDisplay,
                           Allowed::BetweenOr(minFrameLimit, maxFrameLimit, {frameLimitDisplay, 0})};
    KeyBindings keyBindings;
    PropertyBool instantReplay{"settings-instantReplay", true};
    PropertyString language{"settings-language", "", LanguageCodes(), "the system's language"};
    PropertyBool colourBlindColours{"settings-colourBlindColours", false};
    PropertyBool screenShake{"settings-screenShake", true};
    PropertyBool reducedFlashes{"settings-reducedFlashes", false};
    PropertyIntMapping textSize{"settings-textSize", 100, {100, 125, 150}};
    PropertyBool tapToLean{"settings-tapToLean", false};
    PropertyIntMapping gameSpeed{"settings-gameSpeed", 100, {100, 90, 75}};
};

// The function-local static is built on the first call, and building it reads the store, so the
// store must be ready before any accessor is used.
Settings::Members& Settings::Get() {
    static Members members;
    return members;
}

// Assigns into the existing object instead of replacing it, which keeps references handed out by
// the accessors valid. The new values are copied over without SaveValue, so the store is not
// written. Clearing Reported lets the once-only lines appear again for the newly read store.
void Settings::Reload() {
    Reported().clear();
    Get() = Members();
}

Settings::PropertyInt& Settings::amountOfPlayers() { return Get().amountOfPlayers; }
Settings::PropertyInt& Settings::realPlayers() { return Get().realPlayers; }
Settings::PropertyIntMapping& Settings::playUpTo() { return Get().playUpTo; }
Settings::PropertyLoopedArray<std::string>& Settings::difficulty() { return Get().difficulty; }
Settings::PropertyInt& Settings::turnSensitivity() { return Get().turnSensitivity; }
std::array<Settings::PropertyInt, 2>& Settings::playerCharacters() { return Get().playerCharacters; }
Settings::PropertyBool& Settings::music() { return Get().music; }
Settings::PropertyBool& Settings::soundEffects() { return Get().soundEffects; }
Settings::PropertyFloat& Settings::musicVolume() { return Get().musicVolume; }
Settings::PropertyFloat& Settings::soundEffectsVolume() { return Get().soundEffectsVolume; }
Settings::PropertyBool& Settings::fullscreen() { return Get().fullscreen; }
Settings::PropertyInt& Settings::frameLimit() { return Get().frameLimit; }
KeyBindings& Settings::keyBindings() { return Get().keyBindings; }
Settings::PropertyString& Settings::language() { return Get().language; }
Settings::PropertyBool& Settings::colourBlindColours() { return Get().colourBlindColours; }
Settings::PropertyBool& Settings::screenShake() { return Get().screenShake; }
Settings::PropertyBool& Settings::instantReplay() { return Get().instantReplay; }
Settings::PropertyBool& Settings::reducedFlashes() { return Get().reducedFlashes; }
Settings::PropertyIntMapping& Settings::textSize() { return Get().textSize; }
Settings::PropertyBool& Settings::tapToLean() { return Get().tapToLean; }
Settings::PropertyIntMapping& Settings::gameSpeed() { return Get().gameSpeed; }

// A time trial counts even when two humans are stored: with amountOfPlayers 1, realPlayers 2 and
// gameSpeed 75 the result is 75, but with amountOfPlayers 4 it is 100.
int Settings::MatchGameSpeed() {
    return IsTimeTrial() || realPlayers().value == 1 ? gameSpeed().value : 100;
}

// Looks up the table on each read, so a changed colour setting shows at once. The remainder keeps
// the index inside it: id 5 gives entry 1.
Color Settings::PlayerColorTable::operator[](std::size_t id) const {
    const auto& table = colourBlindColours().value ? colourBlindPlayerColors : standardPlayerColors;
    return table[id % table.size()];
}

// Negative IDs are raised to 0 before the cast, since a negative int would turn into a huge
// unsigned number. So -1 gives "circle", and 5 wraps to "square".
const char* Settings::PlayerShape(int id) {
    return playerShapes[static_cast<std::size_t>(std::max(id, 0)) % playerShapes.size()];
}

bool Settings::IsTimeTrial() { return amountOfPlayers().value == 1; }

// The override can only add mobile behaviour; leaving it false does not turn it off on a mobile
// platform.
bool Settings::IsMobile() { return Application::IsMobilePlatform() || mobileOverride; }

std::string Settings::GetPersistentPath() { return Files::PersistentDataPath(); }

namespace {
// Ends the layout keys, so the one-human and two-human layouts are stored apart and changing one
// leaves the other alone.
const char* Suffix(bool onePlayer) { return onePlayer ? "1" : "2"; }

// Canvas units of the reference canvas a human's panel spans, and the buttons' total width.
constexpr int kPanelWidthOnePlayer = 1280;
constexpr int kButtonsWidth = 357;

int PanelWidth(bool onePlayer) { return onePlayer ? kPanelWidthOnePlayer : kPanelWidthOnePlayer / 2; }

}  // namespace

// Gives 1280 / 2 - 165 = 475 with one human and 640 / 2 - 165 = 155 with two.
int Settings::MaxButtonPadding(bool onePlayer) { return PanelWidth(onePlayer) / 2 - 165; }
// Gives (1280 - 357) / 2 = 461 with one human and (640 - 357) / 2 = 141 with two, both rounded
// down.
int Settings::MaxScreenPadding(bool onePlayer) { return (PanelWidth(onePlayer) - kButtonsWidth) / 2; }

// The defaults must stay within the two maximums, because LoadInt returns them unchecked: 130
// against 461 and 20 against 141 for the screen padding, 20 against 475 and 155 for the button
// padding.
Settings::PlayerButtonLayout Settings::GetButtonLayout(bool onePlayer) {
    std::string s = Suffix(onePlayer);
    int screen = LoadInt("settings-playerScreenPadding" + s, onePlayer ? 130 : 20,
                         Allowed::Between(0, MaxScreenPadding(onePlayer)), true);
    int button = LoadInt("settings-playerButtonPadding" + s, 20, Allowed::Between(0, MaxButtonPadding(onePlayer)), true);
    // Any int passes here so that the test below can treat values other than 0 and 1 as not
    // inverted, logged once.
    int inverted = LoadInt("settings-playerButtonInverted" + s, 0, Allowed::Any(), true);
    if (inverted != 0 && inverted != 1)
        LogFallback("settings-playerButtonInverted" + s, std::to_string(inverted) + " is not 0 or 1", "not inverted",
                    true);
    return PlayerButtonLayout(screen, button, inverted == 1);
}

// Stores the padding as given; the limit applies when GetButtonLayout reads it. With two humans a
// padding of 200 is above 141, so it would be stored but read back as 20. Callers should stay
// within MaxScreenPadding.
void Settings::SetButtonLayoutScreenPadding(int padding, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerScreenPadding") + Suffix(onePlayer), padding);
}

void Settings::SetButtonLayoutButtonPadding(int padding, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerButtonPadding") + Suffix(onePlayer), padding);
}

void Settings::SetButtonLayoutInverted(bool inv, bool onePlayer) {
    Prefs::SetInt(std::string("settings-playerButtonInverted") + Suffix(onePlayer), inv ? 1 : 0);
}

// Call it once the roster is built and before the indexes are used to look up characters, since
// loading only rules out negative ones. With a roster of 10 the indexes 0..9 stay, and 10 or more
// becomes 0.
void Settings::CheckPlayerCharacters(int rosterSize) {
    for (PropertyInt& p : playerCharacters())
        if (p.value < 0 || p.value >= rosterSize) {
            Log::Error("Stored " + p.name + " " + std::to_string(p.value) + " is outside the roster of " +
                       std::to_string(rosterSize) + " characters; using 0");
            // Set directly rather than through SetValue, so the stored index stays as it was and
            // is checked again after the next load.
            p.value = 0;
        }
}

}  // namespace hh
