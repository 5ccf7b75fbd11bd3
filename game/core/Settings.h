#pragma once
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/KeyBindings.h"
#include "platform/app/FramePacer.h"
#include "platform/core/Math.h"

namespace hh {

class MapData;

// The player's choices between runs, bound one by one to keys of the preferences store, plus the
// few flags that live only for this process. Static only; the persisted properties are made
// together on first use (none of them in a global constructor), each reading its key once.
class Settings {
public:
    // The ints a stored setting may hold: a span or a short list. Anything else read from the
    // store is logged once and replaced by the setting's default.
    class Allowed {
    public:
        static Allowed Any();
        static Allowed Between(int lo, int hi);
        static Allowed OneOf(std::vector<int> values);
        // lo..hi, or one of the values beside it.
        static Allowed BetweenOr(int lo, int hi, std::vector<int> values);
        bool Contains(int v) const;
        // "0..4", "1, 2 or 4": how the log line names the allowed values.
        std::string Describe() const;

    private:
        int lo = 0, hi = 0;
        std::vector<int> values;
        bool any = false;
        bool ranged = false;
    };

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
        Allowed allowed;

        PropertyInt(std::string key, int defaultValue, Allowed range = Allowed::Any());
        int LoadValue(int defaultValue) override;
        void SaveValue() override;
    };

    // A stored float outside lo..hi, or not a number, reads as the default with a log line.
    class PropertyFloat : public Property<float> {
    public:
        float lo, hi;

        PropertyFloat(std::string key, float defaultValue, float min = -std::numeric_limits<float>::max(),
                      float max = std::numeric_limits<float>::max());
        float LoadValue(float defaultValue) override;
        void SaveValue() override;
    };

    // Stored as int 1 or 0; any other stored int reads as false, with a log line.
    class PropertyBool : public Property<bool> {
    public:
        PropertyBool(std::string key, bool defaultValue);
        bool LoadValue(bool defaultValue) override;
        void SaveValue() override;
    };

    // Stores the mapped value itself (4, not its index); cycles through mapping. A stored value
    // outside the mapping reads as the default, with a log line.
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
        }
        int LoadValue(int defaultValue) override {
            return LoadInt(name, defaultValue, Allowed::Between(0, static_cast<int>(arrayValues.size()) - 1));
        }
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

    // One of a short list of texts. Anything else stored (another type, a text not in the list)
    // reads as the default, with a log line.
    class PropertyString : public Property<std::string> {
    public:
        std::vector<std::string> allowed;
        // How the log line names the default ("the system's language"); the default itself when empty.
        std::string defaultName;

        PropertyString(std::string key, std::string defaultValue, std::vector<std::string> values,
                       std::string describeDefault = {});
        std::string LoadValue(std::string defaultValue) override;
        void SaveValue() override;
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
    // Round wins that end a match: 3, 4 or 5.
    static PropertyIntMapping& playUpTo();
    // Index into Easy, Normal, Hard: 0..2.
    static PropertyLoopedArray<std::string>& difficulty();
    // minTurnSensitivity..maxTurnSensitivity. A human's lean rate is 40 + (setting - 2) * 10
    // degrees per second per unit of turn speed: 0 leans at half the computer players' rate, 2 at
    // theirs, 5 at 1.75 times it (with the characters' turn speed 3.5, 70 to 245 degrees a
    // second, so one 0.02 s step overshoots the 50-degree lean by under 5 degrees). At -2 the
    // character cannot lean at all, and below that it leans the wrong way.
    static PropertyInt& turnSensitivity();
    static constexpr int minTurnSensitivity = 0;
    static constexpr int maxTurnSensitivity = 5;
    // Roster indexes of the humans' characters; negative stored values read as 0, and indexes past
    // the roster once the roster is known (CheckPlayerCharacters).
    static std::array<PropertyInt, 2>& playerCharacters();
    static PropertyBool& music();
    static PropertyBool& soundEffects();
    // Volumes under the on/off switches above, 0..1 (default 1): "settings-musicVolume" for the
    // music, "settings-soundEffectsVolume" for every other sound.
    static PropertyFloat& musicVolume();
    static PropertyFloat& soundEffectsVolume();
    // "window-fullscreen": the key the window remembers its mode by, so the settings switch,
    // F11 and the next start all agree.
    static PropertyBool& fullscreen();
    // "settings-frameLimit", frames a second a window draws: frameLimitDisplay follows the
    // display, 0 is no limit, minFrameLimit..maxFrameLimit that rate; anything else reads as
    // frameLimitDisplay.
    static PropertyInt& frameLimit();
    static constexpr int frameLimitDisplay = kFrameLimitDisplay;
    static constexpr int minFrameLimit = kMinFrameLimit;
    static constexpr int maxFrameLimit = kMaxFrameLimit;
    // "settings-language": the code of the language the player chose ("de", "pt_BR"), one of
    // Languages(); "" until they choose, and the game follows the system's languages.
    static PropertyString& language();
    // The humans' keyboard keys and the pause key.
    static KeyBindings& keyBindings();
    // "settings-instantReplay" (0/1, default 1): a won round's last seconds play again in slow
    // motion before its result. Only the display sees it: the match runs the same either way.
    static PropertyBool& instantReplay();

    // The accessibility options, each stored and applied like the settings above.
    // "settings-colourBlindColours" (0/1, default 0): player colours from colourBlindPlayerColors.
    static PropertyBool& colourBlindColours();
    // "settings-screenShake" (0/1, default 1): shots and blasts shake the game cameras.
    static PropertyBool& screenShake();
    // "settings-reducedFlashes" (0/1, default 0): the damage overlay rises slowly to a third of
    // its full strength instead of flashing.
    static PropertyBool& reducedFlashes();
    // "settings-textSize": every interface text at 100, 125 or 150 per cent of its size.
    static PropertyIntMapping& textSize();
    // "settings-tapToLean" (0/1, default 0): a tap of a lean button stands for pressing and holding
    // it, the next tap for letting go.
    static PropertyBool& tapToLean();
    // "settings-gameSpeed": 100, 90 or 75 per cent of real time for a one-human match or a time
    // trial; game frames still each step 1/60 s of game time, the window just runs them slower.
    static PropertyIntMapping& gameSpeed();
    // The speed a match of the stored player counts runs at: the setting with one human or in a
    // time trial, 100 with two humans (the setting does not apply to them).
    static int MatchGameSpeed();

    // The four player colours by player ID: the game's own, and a set whose four stay apart for
    // players who see colours differently (protanopia, deuteranopia, tritanopia).
    static constexpr std::array<Color, 4> standardPlayerColors{
        Color{1.0f, 0.502f, 0.502f, 1.0f}, Color{0.702f, 1.0f, 0.502f, 1.0f}, Color{0.502f, 0.671f, 1.0f, 1.0f},
        Color{0.965f, 0.773f, 0.431f, 1.0f}};
    static constexpr std::array<Color, 4> colourBlindPlayerColors{
        Color{0.97f, 0.30f, 0.45f, 1.0f}, Color{0.12f, 0.98f, 0.92f, 1.0f}, Color{0.56f, 0.47f, 1.0f, 1.0f},
        Color{1.0f, 0.95f, 0.10f, 1.0f}};
    // Reads as the array it replaces (playerColors[id], playerColors.size()), but asks the stored
    // choice at every read: everything that shows a player's colour reads it here, so the switch
    // reaches all of them.
    class PlayerColorTable {
    public:
        Color operator[](std::size_t id) const;
        static constexpr std::size_t size() { return 4; }
    };
    static constexpr PlayerColorTable playerColors{};
    // The shape that stands for a player ID beside its colour (markers, progress heads), so no
    // player is told apart by colour alone: circle, square, triangle, diamond.
    static constexpr std::array<const char*, 4> playerShapes{"circle", "square", "triangle", "diamond"};
    static const char* PlayerShape(int id);
    // A player's colour wherever it marks them (names, head plates, the panels): any ID reads, a
    // fifth player wrapping round to the first colour.
    static Color PlayerColor(int playerID) {
        const int n = static_cast<int>(playerColors.size());
        return playerColors[static_cast<std::size_t>(((playerID % n) + n) % n)];
    }

    // Process-only flags, false at every start.
    static inline bool viewGhost = false;
    static inline bool mobileOverride = false;
    static inline std::shared_ptr<MapData> timeTrialMap;
    // The roster index player 0 wears while a stored ghost is watched (-1: their own). Never
    // stored, so watching a ghost leaves the player's own character choice as it was.
    static inline int ghostViewCharacter = -1;

    static bool IsTimeTrial();
    static bool IsMobile();
    static std::string GetPersistentPath();

    // Touch layouts, in canvas units of the 1280-wide reference canvas; a human's panel is the
    // whole width W = 1280 with one human and half of it (640) with two. Button padding lies in
    // 0..W/2 - 165 (the layout editor's slider maximum), screen padding in 0..(W - 357)/2, where
    // 357 is two jump buttons and the power button: so all three stay on the panel and no sum of
    // paddings can overflow. Inverted is 0 or 1 (other ints read as not inverted). A stored value
    // outside its range reads as its default, logged once per key and value; the store keeps it.
    static PlayerButtonLayout GetButtonLayout(bool onePlayer);
    static int MaxButtonPadding(bool onePlayer);
    static int MaxScreenPadding(bool onePlayer);
    static void SetButtonLayoutScreenPadding(int padding, bool onePlayer);
    static void SetButtonLayoutButtonPadding(int padding, bool onePlayer);
    static void SetButtonLayoutInverted(bool inv, bool onePlayer);

    // A stored character index the roster does not have reads as 0, with a log line each.
    static void CheckPlayerCharacters(int rosterSize);

    // Makes the properties again from the store (after the data directory or the store changed).
    // References taken before stay valid and see the new values.
    static void Reload();

    // Every other key the game reads goes through these, so each bad value gets the same check
    // and log line as the settings'. Neither writes the store: a hand-edited value stays for the
    // user to see until the game itself next writes that key.
    // The int stored under key if allowed, else defaultValue with one log line (also for a value
    // of another type; logOnce: once per key and value until Reload).
    static int LoadInt(const std::string& key, int defaultValue, const Allowed& allowed, bool logOnce = false);
    // The int stored under key, moved into lo..hi with one log line when it lies outside (logged
    // once per key and value until Reload); a value of another type reads as defaultValue.
    static int LoadClampedInt(const std::string& key, int defaultValue, int lo, int hi);

private:
    struct Members;
    static Members& Get();
    static void SaveInt(const std::string& key, int value);
};

}  // namespace hh
