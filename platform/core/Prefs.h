#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace hh {

// A per-application key-value store of ints, floats and strings, kept in the data directory.
// Every write reaches disk at once through a temporary file and an atomic rename, so a crash
// or kill never loses or garbles earlier values. A corrupt file is kept aside as a copy.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are immediate; Save exists for callers that want to say so.
    static void Save();

    // Forgets the loaded values so the next access reads the file again (tests, data-dir change).
    static void Reload();
    static std::string FilePath();

    using Value = std::variant<int, float, std::string>;

private:
    static std::map<std::string, Value, std::less<>>& Store();
    static void EnsureLoaded();
    static void Write();
};

}  // namespace hh
