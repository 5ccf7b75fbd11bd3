#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hh {

// A per-application key-value store of ints, floats and strings, kept in the data directory.
// Values live in memory and a read sees a set at once; changed values reach the file at the next
// Flush, which the engine calls at the end of every frame (a scene load inside the frame
// included), after a load between frames and at shutdown, so a frame costs at most one write
// however many setters ran. Each write goes through a temporary file and an atomic rename, so a
// crash or kill never garbles earlier values. A failed write keeps the changes and is tried again
// at the next Flush. An unreadable file is moved aside (timestamped) before anything replaces it.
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

    // Writes the changed values to the file now, if there are any. True when the file holds
    // everything (nothing was pending, or the write succeeded). A failure is logged once until a
    // write succeeds again; the changes stay pending for the next Flush.
    static bool Flush();
    // The same as Flush, for callers that want to say they are saving.
    static bool Save();
    // The last chance before the process ends (after the engine's own last Flush): one more
    // write, and when the changes still cannot reach the file, one line saying that they are
    // lost. True when the file holds everything.
    static bool FlushAtExit();
    // Changes made since the last successful write (a screen can warn before quitting).
    static bool HasUnsavedChanges();
    // The last write attempt failed and nothing has been written since.
    static bool LastWriteFailed();

    // A scratch spell (a replay playing its match again): setters change memory as ever, so the
    // game reads what it wrote, but nothing reaches the file, and EndScratch puts every value
    // back as it was when the spell began. Spells do not nest; a second Begin is ignored.
    static void BeginScratch();
    static void EndScratch();
    static bool InScratch();
    // Every value as it stands, and back to such a copy: a replay that starts a round again
    // goes back to the values the round began with. Only within a scratch spell.
    using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
    static Values CopyValues();
    static void PutBackValues(const Values& values);

    // Writes pending changes to the file they were loaded from, then forgets the loaded values
    // so the next access reads the file of the current data directory (tests, data-dir change).
    static void Reload();
    static std::string FilePath();

    using Value = std::variant<int, float, std::string>;
    // The stored value as it is, of whatever type; nullopt when the key is absent. For readers
    // that must tell a value of another type from a missing one.
    static std::optional<Value> Find(std::string_view key);

private:
    static std::map<std::string, Value, std::less<>>& Store();
    static void EnsureLoaded();
    static void Put(std::string_view key, Value value);
};

}  // namespace hh
