#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class MapData;

// The player's choices between runs, bound one by one to keys of the preferences store, plus the
// few flags that live only for this process. Static only; the persisted properties are made
// together on first use (none of them in a global constructor), each reading its key once.
class Settings {
public:
    // A value cached from one preferences key: read once when made, written on every change.
    template <class T>
    class Property {
    public:
        std::string name;
        T value{};

        virtual ~Property() = default;
        virtual T LoadValue(T defaultValue) = 0;
        virtual void SaveValue() = 0;

        T GetValue() const { return value; }
        void SetValue(T v) {
            value = v;
            SaveValue();
        }

    protected:
        explicit Property(std::string key) : name(std::move(key)) {}
    };

    class PropertyInt : public Property<int> {
    public:
        PropertyInt(std::string key, int defaultValue);
        int LoadValue(int defaultValue) override;
        void SaveValue() override;
    };

    // No key uses it, but content may.
    class PropertyFloat : public Property<float> {
    public:
        PropertyFloat(std::string key, float defaultValue);
        float LoadValue(float defaultValue) override;
        void SaveValue() override;
    };

    // Stored as int 1 or 0; any other stored int reads as false.
    class PropertyBool : public Property<bool> {
    public:
        PropertyBool(std::string key, bool defaultValue);
        bool LoadValue(bool defaultValue) override;
        void SaveValue() override;
    };

    // Stores the mapped value itself (4, not its index); cycles through mapping.
    class PropertyIntMapping : public Property<int> {
    public:
        std::vector<int> mapping;

        PropertyIntMapping(std::string key, int defaultValue, std::vector<int> values);
        int LoadValue(int defaultValue) override;
        void SaveValue() override;
        // A value that is not in the mapping moves to the first entry.
        void IncrementIndex();

    private:
        int GetIndex(int val) const;
    };

    // Stores an index into arrayValues. A stored index outside the array (a hand-edited store)
    // falls back to the default index, with a log line.
    template <class A>
    class PropertyLoopedArray : public Property<int> {
    public:
        std::vector<A> arrayValues;

        PropertyLoopedArray(std::string key, int defaultValue, std::vector<A> values)
            : Property<int>(std::move(key)), arrayValues(std::move(values)) {
            value = LoadValue(defaultValue);
            if (!InRange(value)) {
                LogFallback(name, value, static_cast<int>(arrayValues.size()) - 1, defaultValue);
                value = defaultValue;
            }
        }
        int LoadValue(int defaultValue) override { return LoadInt(name, defaultValue); }
        void SaveValue() override { SaveInt(name, value); }
        void IncrementIndex() {
            int n = static_cast<int>(arrayValues.size());
            if (n == 0) return;
            value = ((value + 1) % n + n) % n;
            SaveValue();
        }
        // The first entry for an index that was set outside the array.
        const A& GetArrayValue() const { return arrayValues[InRange(value) ? value : 0]; }

    private:
        bool InRange(int v) const { return v >= 0 && v < static_cast<int>(arrayValues.size()); }
    };

    class PlayerButtonLayout {
    public:
        int screenPadding;
        int buttonPadding;
        bool inverted;
        PlayerButtonLayout(int screenPadding_, int buttonPadding_, bool inverted_)
            : screenPadding(screenPadding_), buttonPadding(buttonPadding_), inverted(inverted_) {}
    };

    // End-of-match coin payouts.
    class Coins {
    public:
        static constexpr std::array<int, 4> placingAmounts{5, 3, 2, 1};
        static constexpr int coinsPerKill = 2;
        static constexpr int coinsPerGetaways = 7;
        static constexpr int positiveKD = 3;
        static constexpr int deathlessCoins = 5;
    };

    Settings() = default;

    // Humans and computer players together: 1 (time trial), 2 or 4; anything else stored reads as 4.
    static PropertyInt& amountOfPlayers();
    // Humans on this device: 1 or 2; anything else stored reads as 1.
    static PropertyInt& realPlayers();
    static PropertyIntMapping& playUpTo();
    static PropertyLoopedArray<std::string>& difficulty();
    static PropertyInt& turnSensitivity();
    // Roster indexes of the humans' characters; negative stored values read as 0, and indexes past
    // the roster once the roster is known (CheckPlayerCharacters).
    static std::array<PropertyInt, 2>& playerCharacters();
    static PropertyBool& music();
    static PropertyBool& soundEffects();

    static constexpr std::array<Color, 4> playerColors{
        Color{1.0f, 0.502f, 0.502f, 1.0f}, Color{0.702f, 1.0f, 0.502f, 1.0f}, Color{0.502f, 0.671f, 1.0f, 1.0f},
        Color{0.965f, 0.773f, 0.431f, 1.0f}};

    // Process-only flags, false at every start.
    static inline bool viewGhost = false;
    static inline bool mobileOverride = false;
    static inline std::shared_ptr<MapData> timeTrialMap;

    static bool IsTimeTrial();
    static bool IsMobile();
    static std::string GetPersistentPath();

    static PlayerButtonLayout GetButtonLayout(bool onePlayer);
    static void SetButtonLayoutScreenPadding(int padding, bool onePlayer);
    static void SetButtonLayoutButtonPadding(int padding, bool onePlayer);
    static void SetButtonLayoutInverted(bool inv, bool onePlayer);

    // A stored character index the roster does not have reads as 0, with a log line each.
    static void CheckPlayerCharacters(int rosterSize);

    // Makes the properties again from the store (after the data directory or the store changed).
    // References taken before stay valid and see the new values.
    static void Reload();

private:
    struct Members;
    static Members& Get();
    static int LoadInt(const std::string& key, int defaultValue);
    static void SaveInt(const std::string& key, int value);
    static void LogFallback(const std::string& key, int stored, int maxIndex, int fallback);
};

}  // namespace hh
