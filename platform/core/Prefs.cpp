/*
 * Holds typed values in one in-memory map, filled from a JSON file at first access and written
 * back whole once changed. Value reads and changes call EnsureLoaded first; a change marks the map
 * dirty, and Flush turns a dirty map into the file. The map, the flags and the path are shared by
 * all calls with no lock, so calls must not overlap. A scratch spell keeps a copy of the map and
 * its dirty flag, and holds Flush back until it ends.
 */
#include "platform/core/Prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {
constexpr const char* kFileName = "prefs.json";
// Also true after a missing or unreadable file, so the disk is tried once until Reload clears it.
bool loaded = false;
// Changes not yet in the file.
bool dirty = false;
// Limits a run of failed writes to one error line; a successful write or Reload clears it.
bool writeFailed = false;
// An unreadable file that could not be moved aside: no save may replace it until it is.
bool damagedInPlace = false;
// Saves go where the values came from, even if the data directory changes meanwhile.
std::string loadedPath;
// The values and their state before a scratch spell began.
struct Scratch {
    std::map<std::string, Prefs::Value, std::less<>> values;
    bool dirty = false;
};
// Holding a copy is itself the sign that a spell is running.
std::optional<Scratch> scratch;
}  // namespace

namespace {
// The file's own text for a value, cut short, so a log line quotes what the file holds (in
// ASCII, so no cut falls inside a character and no control byte reaches a terminal).
std::string Quoted(const nlohmann::json& v) {
    std::string text = v.dump(-1, ' ', true);
    // A text of 48 characters stays whole; one of 60 becomes its first 45 and three dots.
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

// One stored value: {"i": n}, {"f": x} or {"s": "..."}, so a type survives a round trip. A number
// the type cannot hold is out of range, never wrapped or rounded into another value.
std::optional<Prefs::Value> Parse(const nlohmann::json& v, const std::string& key) {
    // The empty result makes EnsureLoaded skip the key, so getters answer with the caller's
    // default.
    const auto bad = [&](const std::string& why) -> std::optional<Prefs::Value> {
        Log::Error("Preference '" + key + "' " + why + "; using its default");
        return std::nullopt;
    };
    // Exactly one member is required: {"i": 1, "f": 2} is refused rather than one of the two being
    // picked.
    if (!v.is_object() || v.size() != 1) return bad("has an unreadable value " + Quoted(v));
    // A number written as 2.0 is not an integer to the parser, so {"i": 2.0} ends at the last
    // refusal.
    if (v.contains("i") && v["i"].is_number_integer()) {
        const nlohmann::json& n = v["i"];
        // An unsigned number read as signed would wrap: 18446744073709551615 is not -1.
        const bool fits = n.is_number_unsigned() ? n.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                                 : n.get<std::int64_t>() >= INT32_MIN && n.get<std::int64_t>() <= INT32_MAX;
        if (!fits) return bad("value " + Quoted(n) + " is out of range for a whole number");
        // The range check makes both casts exact, for an unsigned number too, as it is at most
        // 2147483647.
        return static_cast<int>(n.get<std::int64_t>());
    }
    // Integers are accepted here as well: {"f": 3} loads as 3.0.
    if (v.contains("f") && v["f"].is_number()) {
        const double d = v["f"].get<double>();
        // Compared as a double, because converting a double beyond float's range is undefined:
        // 1e39 is refused here.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return bad("value " + Quoted(v["f"]) + " is out of range for a number");
        return static_cast<float>(d);
    }
    if (v.contains("s") && v["s"].is_string()) return v["s"].get<std::string>();
    return bad("has an unreadable value " + Quoted(v));
}
}  // namespace

// The transparent comparator lets find take a string_view without building a string for each
// lookup.
std::map<std::string, Prefs::Value, std::less<>>& Prefs::Store() {
    static std::map<std::string, Value, std::less<>> store;
    return store;
}

std::string Prefs::FilePath() { return Files::Join(Files::PersistentDataPath(), kFileName); }

void Prefs::Reload() {
    // Must come before the resets, since the write needs the map and loadedPath that they clear.
    if (dirty && !Flush()) Log::Error("Dropping preferences that could not be saved to " + loadedPath);
    loaded = false;
    dirty = false;
    writeFailed = false;
    damagedInPlace = false;
    loadedPath.clear();
    Store().clear();
}

void Prefs::EnsureLoaded() {
    if (loaded) return;
    loaded = true;
    auto& store = Store();
    store.clear();
    const std::string path = FilePath();
    loadedPath = path;
    if (!Files::Exists(path)) return;
    auto text = Files::ReadAll(path, 16u << 20);
    bool ok = false;
    if (text) {
        // Parsing without exceptions turns malformed text into a discarded value, which is not an
        // object and so leaves ok false.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            ok = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                // A bad entry costs only its own key; the others still load.
                if (std::optional<Value> v = Parse(it.value(), it.key())) store[it.key()] = std::move(*v);
            }
        }
    }
    // Reached when the read failed, the text is not JSON, or its top level is not an object.
    if (!ok) {
        std::string error;
        if (auto aside = Files::KeepAside(path, &error)) {
            Log::Error("Preferences file " + path + " is unreadable; using defaults (the file is kept as " + *aside + ")");
        } else {
            damagedInPlace = true;
            Log::Error("Preferences file " + path + " is unreadable; using defaults (it could not be moved aside: " +
                       error + "; it is not overwritten until it can be)");
        }
        store.clear();
    }
}

void Prefs::BeginScratch() {
    if (scratch) return;
    // Loading first matters: a copy taken before it would be empty, and EndScratch would put that
    // back over the loaded values.
    EnsureLoaded();
    scratch = Scratch{Store(), dirty};
}

void Prefs::EndScratch() {
    if (!scratch) return;
    Store() = std::move(scratch->values);
    // Changes pending before the spell are pending again, while those made inside it cause no
    // write.
    dirty = scratch->dirty;
    scratch.reset();
}

bool Prefs::InScratch() { return scratch.has_value(); }

Prefs::Values Prefs::CopyValues() {
    EnsureLoaded();
    return Store();
}

void Prefs::PutBackValues(const Values& values) {
    // Outside a spell, replacing the map without setting dirty would leave the file out of step.
    if (!scratch) return;
    Store() = values;
}

bool Prefs::Flush() {
    // In a spell this answers true with nothing written, and dirty keeps its value.
    if (!dirty || scratch) return true;
    std::string error;
    bool ok = true;
    if (damagedInPlace && Files::Exists(loadedPath)) {
        if (auto aside = Files::KeepAside(loadedPath, &error)) {
            Log::Info("The unreadable preferences file is kept as " + *aside);
        } else {
            ok = false;
            error = "Cannot move the unreadable " + loadedPath + " aside: " + error;
        }
    }
    if (ok) {
        // The path is free of the damaged file by now, so even if the write below fails, the next
        // try need not move anything.
        damagedInPlace = false;
        nlohmann::json j = nlohmann::json::object();
        // Writes the tagged form that Parse reads. JSON has no NaN or infinity and the library
        // would write null, which Parse refuses, so such a float goes out as 0 while memory keeps
        // it.
        for (auto& [k, v] : Store()) {
            if (auto* i = std::get_if<int>(&v)) j[k] = {{"i", *i}};
            else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", std::isfinite(*f) ? *f : 0.0f}};
            else j[k] = {{"s", std::get<std::string>(v)}};
        }
        ok = Files::TryWriteAtomic(loadedPath, j.dump(1), &error);
    }
    // Leaving dirty set is what makes the next Flush try again.
    if (!ok) {
        // Once per spell of failures: a flush runs every frame.
        if (!writeFailed) Log::Error(error + " (preferences kept in memory; saving again at the next flush)");
        writeFailed = true;
        return false;
    }
    if (writeFailed) Log::Info("Preferences saved to " + loadedPath + " after an earlier failure");
    dirty = false;
    writeFailed = false;
    return true;
}

bool Prefs::Save() { return Flush(); }

bool Prefs::FlushAtExit() {
    if (Flush()) return true;
    // Logged whatever writeFailed says, since Flush stays silent on a repeated failure.
    Log::Error("The preferences changed in this run were not saved to " + loadedPath + "; they are lost");
    return false;
}

// During a scratch spell this also counts the spell's own changes, which EndScratch discards.
bool Prefs::HasUnsavedChanges() { return dirty; }

bool Prefs::LastWriteFailed() { return writeFailed; }

void Prefs::Put(std::string_view key, Value value) {
    EnsureLoaded();
    auto& store = Store();
    auto it = store.find(key);
    if (it != store.end()) {
        // Setting an equal value every frame causes no write. The comparison includes the type, so
        // int 1 over float 1.0 is a change, and NaN never equals itself.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        store.emplace(std::string(key), std::move(value));
    }
    dirty = true;
}

std::optional<Prefs::Value> Prefs::Find(std::string_view key) {
    EnsureLoaded();
    auto it = Store().find(key);
    if (it == Store().end()) return std::nullopt;
    return it->second;
}

// A value of another type counts as missing, with no conversion: a stored 2.0f gives defaultValue
// here.
int Prefs::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = Store().find(key);
    if (it == Store().end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    EnsureLoaded();
    auto it = Store().find(key);
    if (it == Store().end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = Store().find(key);
    if (it == Store().end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }

// The variant cannot take a string_view implicitly, so the string is built here.
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return Store().find(key) != Store().end();
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = Store().find(key);
    // Deleting an absent key leaves dirty alone and so costs no write.
    if (it == Store().end()) return;
    Store().erase(it);
    dirty = true;
}

// The file stays; the next Flush outside a spell replaces its contents with an empty object.
void Prefs::DeleteAll() {
    EnsureLoaded();
    if (Store().empty()) return;
    Store().clear();
    dirty = true;
}

}  // namespace hh
