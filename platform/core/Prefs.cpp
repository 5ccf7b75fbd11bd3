#include "platform/core/Prefs.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {
bool loaded = false;
constexpr const char* kFileName = "prefs.json";
}  // namespace

std::map<std::string, Prefs::Value, std::less<>>& Prefs::Store() {
    static std::map<std::string, Value, std::less<>> store;
    return store;
}

std::string Prefs::FilePath() { return Files::Join(Files::PersistentDataPath(), kFileName); }

void Prefs::Reload() {
    loaded = false;
    Store().clear();
}

void Prefs::EnsureLoaded() {
    if (loaded) return;
    loaded = true;
    auto& store = Store();
    store.clear();
    const std::string path = FilePath();
    if (!Files::Exists(path)) return;
    auto text = Files::ReadAll(path, 16u << 20);
    bool ok = false;
    if (text) {
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            ok = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                const auto& v = it.value();
                // Values are {"i": n}, {"f": x} or {"s": "..."}, so a type survives a round trip.
                if (v.is_object() && v.size() == 1) {
                    if (v.contains("i") && v["i"].is_number_integer()) {
                        auto n = v["i"].get<long long>();
                        if (n >= INT32_MIN && n <= INT32_MAX) {
                            store[it.key()] = static_cast<int>(n);
                            continue;
                        }
                    } else if (v.contains("f") && v["f"].is_number()) {
                        store[it.key()] = v["f"].get<float>();
                        continue;
                    } else if (v.contains("s") && v["s"].is_string()) {
                        store[it.key()] = v["s"].get<std::string>();
                        continue;
                    }
                }
                Log::Error("Preference '" + it.key() + "' has an unreadable value; using its default");
            }
        }
    }
    if (!ok) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
        std::string aside = path + ".corrupt-" + std::to_string(stamp);
        Files::Copy(path, aside);
        Log::Error("Preferences file " + path + " is unreadable; using defaults (copy kept as " + aside + ")");
        store.clear();
    }
}

void Prefs::Write() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : Store()) {
        if (auto* i = std::get_if<int>(&v)) j[k] = {{"i", *i}};
        else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", std::isfinite(*f) ? *f : 0.0f}};
        else j[k] = {{"s", std::get<std::string>(v)}};
    }
    Files::WriteAtomic(FilePath(), j.dump(1));
}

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

void Prefs::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    Store().insert_or_assign(std::string(key), value);
    Write();
}

void Prefs::SetFloat(std::string_view key, float value) {
    EnsureLoaded();
    Store().insert_or_assign(std::string(key), value);
    Write();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    EnsureLoaded();
    Store().insert_or_assign(std::string(key), std::string(value));
    Write();
}

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return Store().find(key) != Store().end();
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = Store().find(key);
    if (it == Store().end()) return;
    Store().erase(it);
    Write();
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    Store().clear();
    Write();
}

void Prefs::Save() {}

}  // namespace hh
