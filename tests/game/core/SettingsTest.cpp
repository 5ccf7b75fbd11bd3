/*
 * Checks that settings load from the preferences store, fall back when a stored value is bad, and
 * write changes back. The fixture gives a test an empty data directory; the test then fills the
 * store, has Settings built again from it and reads the result through Settings' static accessors.
 * Two tables carry the bulk of the cases: one stores whole numbers through Prefs, the other writes
 * the store's JSON text by hand, so that it can hold types and sizes an int can't. Prefs and
 * Settings are shared by the whole process, so order matters: Prefs is reloaded first, then
 * Settings, which reads from it. Error lines are captured around the load and the reads, because
 * silence on good values is checked as well as the report on bad ones.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "game/core/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

// Each test gets an empty preferences store of its own and Settings made fresh from it.
class SettingsTest : public ::testing::Test {
protected:
    // The directory UseFreshDataDir handed out, kept so that TearDown can delete it.
    std::string dir;
    // The data directory has to change before Settings is reloaded, or the properties would be
    // made from whatever store was in use before.
    void SetUp() override {
        dir = UseFreshDataDir("settings");
        Settings::Reload();
    }
    // Settings is reloaded only after the directory is gone, so the properties left behind don't
    // carry this test's stored values. The mobile override is put back by hand, so that a test
    // which turns it on can't leave the next one running as mobile.
    void TearDown() override {
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
        Settings::mobileOverride = false;
    }
    // Writes the keys as a hand-edited or older store would hold them, then starts Settings again.
    static void Store(const std::vector<std::pair<const char*, int>>& keys) {
        // Goes to Prefs directly and not through the setters of Settings. Prefs keeps the number
        // as given, so a value such as difficulty 7 really reaches the store.
        for (auto& [k, v] : keys) Prefs::SetInt(k, v);
        // Prefs first: Settings::Reload makes its properties from what Prefs holds, so the other
        // order could build them from the state before the reload.
        Prefs::Reload();
        Settings::Reload();
    }
};

// The member defaults are the values of a fresh install, so a row names only what differs: {}
// expects every default, and Expect{.playUpTo = 4} expects the defaults but for that one. Changing
// a default in Settings means changing it here too.
struct Expect {
    int players = 4, humans = 1, playUpTo = 3, difficulty = 1;
    const char* difficultyLabel = "Normal";
    int turn = 1, character1 = 0, character2 = 0;
    bool music = true, soundEffects = true;
};

// One row of the load table. The stored ints go in before Settings is built, act then works on the
// loaded settings, and expect and storedAfter are compared at the end.
struct SettingsCase {
    const char* label;
    std::vector<std::pair<const char*, int>> stored;
    // Left null when loading alone is under test. It runs inside the log capture, so anything it
    // logs counts towards the expected lines.
    std::function<void()> act;
    Expect expect;
    // Ints the store must hold afterwards, read back from disk.
    std::vector<std::pair<const char*, int>> storedAfter;
    // A fragment of the one error line expected, or none for a silent load.
    const char* log;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.label; }

// Uses WithParamInterface because SettingsTest already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class SettingsCases : public SettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

// The order is load, act, compare the values in memory, then compare the store. The store comes
// last because checking it reloads Prefs.
TEST_P(SettingsCases, LoadActAndStore) {
    const SettingsCase& c = GetParam();
    // Capturing starts before the load, since a bad stored value is reported while Settings is
    // being rebuilt.
    Log::BeginCapture();
    Store(c.stored);
    if (c.act) c.act();
    auto lines = Log::EndCapture();

    const Expect& e = c.expect;
    EXPECT_EQ(Settings::amountOfPlayers().value, e.players);
    EXPECT_EQ(Settings::realPlayers().value, e.humans);
    EXPECT_EQ(Settings::playUpTo().value, e.playUpTo);
    EXPECT_EQ(Settings::difficulty().value, e.difficulty);
    // The label is looked up by the stored number, 0 for Easy, 1 for Normal and 2 for Hard, so
    // this also shows that a value which fell back still points into the label table.
    EXPECT_EQ(Settings::difficulty().GetArrayValue(), e.difficultyLabel);
    EXPECT_EQ(Settings::turnSensitivity().value, e.turn);
    EXPECT_EQ(Settings::playerCharacters()[0].value, e.character1);
    EXPECT_EQ(Settings::playerCharacters()[1].value, e.character2);
    EXPECT_EQ(Settings::music().value, e.music);
    EXPECT_EQ(Settings::soundEffects().value, e.soundEffects);

    // Without this reload the reads below could be answered from memory and would not show that
    // the values were written out.
    Prefs::Reload();
    // No row expects -999, so a key that was never stored fails here and can't pass for a match.
    for (auto& [k, v] : c.storedAfter) EXPECT_EQ(Prefs::GetInt(k, -999), v) << k;

    if (c.log) {
        // An ASSERT, because the checks after it index the first line and must not run on an empty
        // list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(c.log), std::string::npos) << lines[0].text;
    } else {
        // The streamed text is evaluated only when the expectation fails, which is when there is a
        // first line to show.
        EXPECT_TRUE(lines.empty()) << lines[0].text;
    }
}

// Positional rows give label, stored ints, action, expected settings, ints left in the store, and
// log fragment. Falling back changes only the value in memory: difficulty 7 reads as 1 while the
// store still holds 7. The lambda at the end turns labels into test names, so a label must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsCases,
    ::testing::Values(
        SettingsCase{"fresh_install", {}, nullptr, {}, {}, nullptr},
        SettingsCase{"stored_values_are_read",
                     {{"settings-numPlayers", 2}, {"settings-realPlayers", 2}, {"settings-playUpTo", 5},
                      {"settings-difficulty", 0}, {"settings-turnSensitivity", 3}, {"settings-playerCharacter1", 4},
                      {"settings-playerCharacter2", 6}, {"settings-music", 0}, {"settings-soundEffects", 0}},
                     nullptr,
                     {2, 2, 5, 0, "Easy", 3, 4, 6, false, false},
                     {},
                     nullptr},
        SettingsCase{"play_up_to_set_outside_mapping_increments_to_first",
                     {},
                     [] {
                         // 7 is not among the choices 3, 4 and 5, yet SetValue takes it without a
                         // log line. The step that follows finds no current position and goes to
                         // the first choice, 3. Had the 7 been refused, the value would still be
                         // the default 3 and the step would give 4.
                         Settings::playUpTo().SetValue(7);
                         Settings::playUpTo().IncrementIndex();
                     },
                     {},
                     {{"settings-playUpTo", 3}},
                     nullptr},
        SettingsCase{"play_up_to_wraps_5_to_3",
                     {{"settings-playUpTo", 5}},
                     [] { Settings::playUpTo().IncrementIndex(); },
                     {},
                     {{"settings-playUpTo", 3}},
                     nullptr},
        SettingsCase{"play_up_to_steps_3_to_4", {}, [] { Settings::playUpTo().IncrementIndex(); },
                     Expect{.playUpTo = 4}, {{"settings-playUpTo", 4}}, nullptr},
        SettingsCase{"difficulty_hard_increments_to_easy",
                     {{"settings-difficulty", 2}},
                     [] { Settings::difficulty().IncrementIndex(); },
                     Expect{.difficulty = 0, .difficultyLabel = "Easy"},
                     {{"settings-difficulty", 0}},
                     nullptr},
        SettingsCase{"bool_stored_as_2_reads_false", {{"settings-music", 2}}, nullptr, Expect{.music = false},
                     {{"settings-music", 2}}, "settings-music 2 is not 0 or 1"},
        SettingsCase{"set_value_writes_through_at_once",
                     {},
                     [] {
                         // Each value set here differs from its default (1, true and 0), so
                         // reading it back after the restart can't be mistaken for a fall-back.
                         Settings::difficulty().SetValue(2);
                         Settings::soundEffects().SetValue(false);
                         Settings::playerCharacters()[1].SetValue(9);
                         // A restart: the store is read from disk and the properties made again.
                         Prefs::Reload();
                         // Makes the properties again from the store; otherwise the checks would
                         // see the values SetValue left in memory and prove nothing about what was
                         // saved.
                         Settings::Reload();
                     },
                     Expect{.difficulty = 2, .difficultyLabel = "Hard", .character2 = 9, .soundEffects = false},
                     {{"settings-difficulty", 2}, {"settings-soundEffects", 0}, {"settings-playerCharacter2", 9}},
                     nullptr},
        // Hand-edited stores: fall back rather than index past the tables that use them.
        SettingsCase{"difficulty_above_range_falls_back_to_normal", {{"settings-difficulty", 7}}, nullptr, {},
                     {{"settings-difficulty", 7}}, "settings-difficulty 7"},
        SettingsCase{"negative_difficulty_falls_back_to_normal", {{"settings-difficulty", -1}}, nullptr, {}, {},
                     "settings-difficulty -1"},
        SettingsCase{"player_count_3_falls_back_to_4", {{"settings-numPlayers", 3}}, nullptr, {}, {},
                     "settings-numPlayers 3"},
        SettingsCase{"player_count_0_falls_back_to_4", {{"settings-numPlayers", 0}}, nullptr, {}, {},
                     "settings-numPlayers 0"},
        SettingsCase{"player_count_1_is_kept", {{"settings-numPlayers", 1}}, nullptr, Expect{.players = 1}, {},
                     nullptr},
        SettingsCase{"human_count_3_falls_back_to_1", {{"settings-realPlayers", 3}}, nullptr, {}, {},
                     "settings-realPlayers 3"},
        SettingsCase{"negative_character_falls_back_to_0", {{"settings-playerCharacter2", -4}}, nullptr, {}, {},
                     "settings-playerCharacter2 -4"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.label); });

// A hand-edited store: one key's raw value as the file holds it ({"i": n}, {"s": ...}), the value
// the setting reads, and its one log line. The file is never rewritten by reading.
struct BadStoredCase {
    const char* label;
    const char* key;
    // Pasted into the file text unquoted, so it must be valid JSON by itself, type tag included.
    const char* raw;
    // A function and not a stored value, because the table is built before the test has written
    // its file and reloaded Settings.
    std::function<int()> read;
    int expected;
    // Any fragment of the line will do, from the key and value alone to the whole message; null
    // demands that nothing is logged.
    const char* log;
};

void PrintTo(const BadStoredCase& c, std::ostream* os) { *os << c.label; }

class BadStoredSettings : public SettingsTest, public ::testing::WithParamInterface<BadStoredCase> {};

// Gives a failure message every captured line. It returns an empty string for no lines, so it can
// be streamed when the count is wrong in either direction, where indexing the first line could
// not.
std::string Joined(const std::vector<Log::Line>& lines) {
    std::string s;
    for (const auto& l : lines) s += l.text + "\n";
    return s;
}

// These readers bring each setting down to an int so that one function type serves the whole
// table; the on/off settings come out as 1 and 0.
int PlayUpTo() { return Settings::playUpTo().value; }
int Turn() { return Settings::turnSensitivity().value; }
int Players() { return Settings::amountOfPlayers().value; }
int Humans() { return Settings::realPlayers().value; }
int Difficulty() { return Settings::difficulty().value; }
int Character1() { return Settings::playerCharacters()[0].value; }
int Music() { return Settings::music().value; }
// The flag picks the layout: true is the one-player layout, whose keys end in 1, and false the
// two-player layout, whose keys end in 2. The two have different limits and defaults.
int Screen1() { return Settings::GetButtonLayout(true).screenPadding; }
int Screen2() { return Settings::GetButtonLayout(false).screenPadding; }
int Button1() { return Settings::GetButtonLayout(true).buttonPadding; }
int Button2() { return Settings::GetButtonLayout(false).buttonPadding; }
int Inverted1() { return Settings::GetButtonLayout(true).inverted; }
// Rounded and not cut off, since a float product just under a whole percent would otherwise come
// out one too low; a stored 0.5 gives 50.
int MusicVolumePercent() { return static_cast<int>(std::lround(Settings::musicVolume().value * 100)); }
int FrameLimit() { return Settings::frameLimit().value; }
int EffectsVolumePercent() { return static_cast<int>(std::lround(Settings::soundEffectsVolume().value * 100)); }
int ColourBlind() { return Settings::colourBlindColours().value; }
int ScreenShake() { return Settings::screenShake().value; }
int ReducedFlashes() { return Settings::reducedFlashes().value; }
int TextSize() { return Settings::textSize().value; }
int TapToLean() { return Settings::tapToLean().value; }
int GameSpeed() { return Settings::gameSpeed().value; }

// Puts one raw value in the file, loads it as a restart would, and checks four things: the value
// read, the log, the file's bytes and a neighbouring key.
TEST_P(BadStoredSettings, ReadTheDefaultWithOneLineAndKeepTheStore) {
    const BadStoredCase& c = GetParam();
    const std::string file = Prefs::FilePath();
    // For settings-playUpTo with {"i": 7} the file becomes {"settings-playUpTo": {"i": 7},
    // "settings-soundEffects": {"i": 0}}. The second key is a control: sound effects default to
    // on, so reading them as off shows that the bad entry did not cost the rest of the file.
    const std::string text = std::string("{\"") + c.key + "\": " + c.raw + ", \"settings-soundEffects\": {\"i\": 0}}";
    // The file can't be written into a directory that isn't there; the call does nothing if it
    // already exists.
    std::filesystem::create_directories(dir);
    // Stops the test here if the write fails, since many rows expect the default and a missing
    // file would give that value too.
    ASSERT_TRUE(Files::WriteAtomic(file, text));
    Prefs::Reload();

    // Prefs was reloaded before the capture began, so the expected line has to come while Settings
    // loads or the value is read. That holds even for numbers beyond an int, which the store
    // itself refuses.
    Log::BeginCapture();
    Settings::Reload();
    // Read inside the capture because GetButtonLayout goes to the store on every call, so a bad
    // padding or inverted flag can be reported at this point and not only during the reload.
    const int value = c.read();
    auto lines = Log::EndCapture();

    EXPECT_EQ(value, c.expected);
    if (c.log) {
        ASSERT_EQ(lines.size(), 1u) << Joined(lines);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(c.log), std::string::npos) << lines[0].text;
    } else {
        EXPECT_TRUE(lines.empty()) << Joined(lines);
    }
    // Compares the whole text, so even a rewrite that only changed the formatting would fail. A
    // file that has vanished reads as an empty string and fails as well.
    EXPECT_EQ(Files::ReadAll(file).value_or(""), text) << "reading must not rewrite the store";
    EXPECT_FALSE(Settings::soundEffects().value) << "the other keys still read";
}

// Expected when a whole-number or on/off setting is stored under another type tag. A float is
// refused even when its value is whole, as 4.0 is for play-up-to. The volumes are floats and have
// a message of their own.
constexpr const char* kWrongType = "is not a whole number";

// Limits are tested on both sides: one-player screen padding keeps 461 and turns 462 into 130.
// On/off settings have two fall-backs: a number other than 0 and 1 reads as off, while a wrong
// type reads as the default. Screen shake defaults to on, so its -1 gives 0 but its float gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BadStoredSettings,
    ::testing::Values(
        // The end-of-round check subtracts 1 from it: the smallest int overflowed there.
        BadStoredCase{"play_up_to_int_min", "settings-playUpTo", R"({"i": -2147483648})", PlayUpTo, 3,
                      "settings-playUpTo -2147483648 is not 3, 4 or 5; using 3"},
        BadStoredCase{"play_up_to_7", "settings-playUpTo", R"({"i": 7})", PlayUpTo, 3, "settings-playUpTo 7"},
        BadStoredCase{"play_up_to_5_is_kept", "settings-playUpTo", R"({"i": 5})", PlayUpTo, 5, nullptr},
        BadStoredCase{"play_up_to_text", "settings-playUpTo", R"({"s": "abc"})", PlayUpTo, 3, kWrongType},
        BadStoredCase{"play_up_to_float", "settings-playUpTo", R"({"f": 4.0})", PlayUpTo, 3, kWrongType},
        // Beyond the stored int's range the store itself refuses the value, naming the key.
        BadStoredCase{"play_up_to_beyond_int", "settings-playUpTo", R"({"i": 3000000000})", PlayUpTo, 3,
                      "settings-playUpTo"},
        // An unsigned 64-bit number is out of range too, not a wrapped -1.
        BadStoredCase{"play_up_to_unsigned_64", "settings-playUpTo", R"({"i": 18446744073709551615})", PlayUpTo, 3,
                      "'settings-playUpTo' value 18446744073709551615 is out of range"},
        BadStoredCase{"turn_sensitivity_int_min", "settings-turnSensitivity", R"({"i": -2147483648})", Turn, 1,
                      "settings-turnSensitivity -2147483648 is not 0..5; using 1"},
        BadStoredCase{"turn_sensitivity_below_0", "settings-turnSensitivity", R"({"i": -1})", Turn, 1,
                      "settings-turnSensitivity -1"},
        BadStoredCase{"turn_sensitivity_above_5", "settings-turnSensitivity", R"({"i": 6})", Turn, 1,
                      "settings-turnSensitivity 6"},
        BadStoredCase{"turn_sensitivity_0_is_kept", "settings-turnSensitivity", R"({"i": 0})", Turn, 0, nullptr},
        BadStoredCase{"turn_sensitivity_5_is_kept", "settings-turnSensitivity", R"({"i": 5})", Turn, 5, nullptr},
        BadStoredCase{"turn_sensitivity_text", "settings-turnSensitivity", R"({"s": "3"})", Turn, 1, kWrongType},
        BadStoredCase{"player_count_text", "settings-numPlayers", R"({"s": "abc"})", Players, 4, kWrongType},
        BadStoredCase{"human_count_0", "settings-realPlayers", R"({"i": 0})", Humans, 1,
                      "settings-realPlayers 0 is not 1 or 2; using 1"},
        BadStoredCase{"difficulty_text", "settings-difficulty", R"({"s": "Hard"})", Difficulty, 1, kWrongType},
        BadStoredCase{"character_beyond_int", "settings-playerCharacter1", R"({"i": 2147483648})", Character1, 0,
                      "settings-playerCharacter1"},
        BadStoredCase{"music_text", "settings-music", R"({"s": "off"})", Music, 1, kWrongType},
        BadStoredCase{"screen_padding_one_player_at_max", "settings-playerScreenPadding1", R"({"i": 461})", Screen1,
                      461, nullptr},
        BadStoredCase{"screen_padding_one_player_past_max", "settings-playerScreenPadding1", R"({"i": 462})", Screen1,
                      130, "settings-playerScreenPadding1 462 is not 0..461; using 130"},
        BadStoredCase{"screen_padding_two_players_past_max", "settings-playerScreenPadding2", R"({"i": 142})",
                      Screen2, 20, "settings-playerScreenPadding2 142 is not 0..141"},
        BadStoredCase{"screen_padding_negative", "settings-playerScreenPadding2", R"({"i": -1})", Screen2, 20,
                      "settings-playerScreenPadding2 -1"},
        // The panel adds both paddings and a button width: the largest int overflowed there.
        BadStoredCase{"button_padding_int_max", "settings-playerButtonPadding1", R"({"i": 2147483647})", Button1, 20,
                      "settings-playerButtonPadding1 2147483647 is not 0..475"},
        BadStoredCase{"button_padding_two_players_past_max", "settings-playerButtonPadding2", R"({"i": 156})",
                      Button2, 20, "settings-playerButtonPadding2 156 is not 0..155"},
        BadStoredCase{"button_padding_text", "settings-playerButtonPadding2", R"({"s": "wide"})", Button2, 20,
                      kWrongType},
        BadStoredCase{"inverted_2_is_not_inverted", "settings-playerButtonInverted1", R"({"i": 2})", Inverted1, 0,
                      "settings-playerButtonInverted1 2 is not 0 or 1"},
        BadStoredCase{"music_volume_half_is_kept", "settings-musicVolume", R"({"f": 0.5})", MusicVolumePercent, 50,
                      nullptr},
        BadStoredCase{"music_volume_above_1", "settings-musicVolume", R"({"f": 1.5})", MusicVolumePercent, 100,
                      "settings-musicVolume 1.5 is not 0..1; using 1"},
        BadStoredCase{"effects_volume_negative", "settings-soundEffectsVolume", R"({"f": -0.25})",
                      EffectsVolumePercent, 100, "settings-soundEffectsVolume -0.25 is not 0..1"},
        BadStoredCase{"effects_volume_0_is_kept", "settings-soundEffectsVolume", R"({"f": 0})", EffectsVolumePercent,
                      0, nullptr},
        BadStoredCase{"music_volume_text", "settings-musicVolume", R"({"s": "loud"})", MusicVolumePercent, 100,
                      "is not a number"},
        // The window's frame limit: the display's rate, off, or 20..1000 a second.
        BadStoredCase{"frame_limit_off_is_kept", "settings-frameLimit", R"({"i": 0})", FrameLimit, 0, nullptr},
        BadStoredCase{"frame_limit_20_is_kept", "settings-frameLimit", R"({"i": 20})", FrameLimit, 20, nullptr},
        BadStoredCase{"frame_limit_1000_is_kept", "settings-frameLimit", R"({"i": 1000})", FrameLimit, 1000, nullptr},
        BadStoredCase{"frame_limit_19", "settings-frameLimit", R"({"i": 19})", FrameLimit, -1,
                      "settings-frameLimit 19 is not -1, 0 or 20..1000; using -1"},
        BadStoredCase{"frame_limit_minus_2", "settings-frameLimit", R"({"i": -2})", FrameLimit, -1,
                      "settings-frameLimit -2"},
        BadStoredCase{"frame_limit_1001", "settings-frameLimit", R"({"i": 1001})", FrameLimit, -1,
                      "settings-frameLimit 1001"},
        BadStoredCase{"frame_limit_text", "settings-frameLimit", R"({"s": "60"})", FrameLimit, -1, kWrongType},
        // The accessibility options.
        BadStoredCase{"colour_blind_on_is_kept", "settings-colourBlindColours", R"({"i": 1})", ColourBlind, 1, nullptr},
        BadStoredCase{"colour_blind_2", "settings-colourBlindColours", R"({"i": 2})", ColourBlind, 0,
                      "settings-colourBlindColours 2 is not 0 or 1; using off"},
        BadStoredCase{"colour_blind_text", "settings-colourBlindColours", R"({"s": "yes"})", ColourBlind, 0,
                      kWrongType},
        BadStoredCase{"screen_shake_off_is_kept", "settings-screenShake", R"({"i": 0})", ScreenShake, 0, nullptr},
        BadStoredCase{"screen_shake_float", "settings-screenShake", R"({"f": 1.0})", ScreenShake, 1, kWrongType},
        BadStoredCase{"screen_shake_minus_1", "settings-screenShake", R"({"i": -1})", ScreenShake, 0,
                      "settings-screenShake -1 is not 0 or 1"},
        BadStoredCase{"reduced_flashes_on_is_kept", "settings-reducedFlashes", R"({"i": 1})", ReducedFlashes, 1,
                      nullptr},
        BadStoredCase{"reduced_flashes_text", "settings-reducedFlashes", R"({"s": "on"})", ReducedFlashes, 0,
                      kWrongType},
        BadStoredCase{"text_size_150_is_kept", "settings-textSize", R"({"i": 150})", TextSize, 150, nullptr},
        BadStoredCase{"text_size_125_is_kept", "settings-textSize", R"({"i": 125})", TextSize, 125, nullptr},
        BadStoredCase{"text_size_200", "settings-textSize", R"({"i": 200})", TextSize, 100,
                      "settings-textSize 200 is not 100, 125 or 150; using 100"},
        BadStoredCase{"text_size_as_a_fraction", "settings-textSize", R"({"f": 1.5})", TextSize, 100, kWrongType},
        BadStoredCase{"text_size_beyond_int", "settings-textSize", R"({"i": 99999999999})", TextSize, 100,
                      "settings-textSize"},
        BadStoredCase{"tap_to_lean_on_is_kept", "settings-tapToLean", R"({"i": 1})", TapToLean, 1, nullptr},
        BadStoredCase{"tap_to_lean_7", "settings-tapToLean", R"({"i": 7})", TapToLean, 0,
                      "settings-tapToLean 7 is not 0 or 1"},
        BadStoredCase{"game_speed_75_is_kept", "settings-gameSpeed", R"({"i": 75})", GameSpeed, 75, nullptr},
        BadStoredCase{"game_speed_90_is_kept", "settings-gameSpeed", R"({"i": 90})", GameSpeed, 90, nullptr},
        BadStoredCase{"game_speed_50", "settings-gameSpeed", R"({"i": 50})", GameSpeed, 100,
                      "settings-gameSpeed 50 is not 100, 90 or 75; using 100"},
        BadStoredCase{"game_speed_0", "settings-gameSpeed", R"({"i": 0})", GameSpeed, 100, "settings-gameSpeed 0"},
        BadStoredCase{"game_speed_text", "settings-gameSpeed", R"({"s": "slow"})", GameSpeed, 100, kWrongType}),
    [](const ::testing::TestParamInfo<BadStoredCase>& info) { return std::string(info.param.label); });

// Each accessibility option starts at the game as it always played, is written through at once,
// and reads back after a restart; the two lists cycle as their buttons step through them.
TEST_F(SettingsTest, AccessibilityOptionsDefaultStoreAndReadBack) {
    // These reads come before anything is set, while the store is still empty, so they see the
    // defaults.
    EXPECT_FALSE(Settings::colourBlindColours().value);
    EXPECT_TRUE(Settings::screenShake().value);
    EXPECT_FALSE(Settings::reducedFlashes().value);
    EXPECT_EQ(Settings::textSize().value, 100);
    EXPECT_FALSE(Settings::tapToLean().value);
    EXPECT_EQ(Settings::gameSpeed().value, 100);

    Settings::colourBlindColours().SetValue(true);
    Settings::screenShake().SetValue(false);
    Settings::reducedFlashes().SetValue(true);
    Settings::tapToLean().SetValue(true);
    // Text size starts at 100 and the third step wraps back to it. The fourth leaves 125, which is
    // not the default, so the read after the restart shows that it was stored.
    const int sizes[] = {125, 150, 100, 125};
    for (int expected : sizes) {
        Settings::textSize().IncrementIndex();
        EXPECT_EQ(Settings::textSize().value, expected);
    }
    // Speed goes down through its list, 100, 90, 75, and then wraps. Five steps end on 75, again
    // away from the default.
    const int speeds[] = {90, 75, 100, 90, 75};
    for (int expected : speeds) {
        Settings::gameSpeed().IncrementIndex();
        EXPECT_EQ(Settings::gameSpeed().value, expected);
    }
    Prefs::Reload();
    Settings::Reload();
    EXPECT_TRUE(Settings::colourBlindColours().value);
    EXPECT_FALSE(Settings::screenShake().value);
    EXPECT_TRUE(Settings::reducedFlashes().value);
    EXPECT_EQ(Settings::textSize().value, 125);
    EXPECT_TRUE(Settings::tapToLean().value);
    EXPECT_EQ(Settings::gameSpeed().value, 75);
    // Looks at the stored numbers themselves: switches are kept as 0 or 1, and the two lists keep
    // the chosen value, 125 or 75, and not its position in the list. The fall-back of -1 matches
    // no entry, so a missing key fails.
    for (auto [key, v] : {std::pair{"settings-colourBlindColours", 1}, {"settings-screenShake", 0},
                          {"settings-reducedFlashes", 1}, {"settings-textSize", 125}, {"settings-tapToLean", 1},
                          {"settings-gameSpeed", 75}})
        EXPECT_EQ(Prefs::GetInt(key, -1), v) << key;
}

// The game speed is for one human (and the time trial); two humans always play at full speed.
TEST_F(SettingsTest, GameSpeedAppliesToOneHumanAndTheTimeTrialOnly) {
    // A speed other than the default is needed: at 100 every case below would give the same
    // answer.
    Store({{"settings-gameSpeed", 75}});
    struct Case {
        int players, humans, speed;
    };
    // The last case is the least obvious: one player with two humans still set is a time trial, so
    // the human count is ignored and 75 applies. With two or four players, a second human brings
    // the speed back to 100.
    for (Case c : {Case{4, 1, 75}, Case{2, 1, 75}, Case{1, 1, 75}, Case{4, 2, 100}, Case{2, 2, 100}, Case{1, 2, 75}}) {
        // Assigns the values in memory, which is all MatchGameSpeed is asked about here, without
        // going through SetValue and its write to the store.
        Settings::amountOfPlayers().value = c.players;
        Settings::realPlayers().value = c.humans;
        EXPECT_EQ(Settings::MatchGameSpeed(), c.speed) << c.players << " players, " << c.humans << " humans";
    }
}

// The layout is read from the store on each call, so without a memory of what was already reported
// a bad value would log a line at every read.
TEST_F(SettingsTest, ABadTouchLayoutValueIsReportedOnceHoweverOftenItIsRead) {
    Prefs::SetInt("settings-playerButtonPadding2", 9999);
    Log::BeginCapture();
    // 9999 is over the two-player limit of 155, so all three reads give the default 20, but only
    // the first adds a line.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(Settings::GetButtonLayout(false).buttonPadding, 20);
    // A different bad value under the same key is reported again: what is remembered is the value,
    // not just the key. That makes two lines after four reads.
    Prefs::SetInt("settings-playerButtonPadding2", -5);
    EXPECT_EQ(Settings::GetButtonLayout(false).buttonPadding, 20);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u) << "once per bad value\n" << Joined(lines);
    EXPECT_NE(lines[0].text.find("9999"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("-5"), std::string::npos) << lines[1].text;
}

TEST_F(SettingsTest, TimeTrialIsAOnePlayerRound) {
    EXPECT_FALSE(Settings::IsTimeTrial());
    // Only the player count is changed, from its default of 4; the number of humans plays no part
    // in setting this up.
    Settings::amountOfPlayers().SetValue(1);
    EXPECT_TRUE(Settings::IsTimeTrial());
}

TEST_F(SettingsTest, MobileOverrideMakesAnyPlatformMobile) {
    // The platform's own answer is noted first and compared at the end, so the test holds on
    // desktop and mobile builds alike.
    bool platform = Settings::IsMobile();
    Settings::mobileOverride = true;
    EXPECT_TRUE(Settings::IsMobile());
    Settings::mobileOverride = false;
    EXPECT_EQ(Settings::IsMobile(), platform);
}

TEST_F(SettingsTest, ButtonLayoutsHaveTheirDefaultsAndAreReadAgainEveryTime) {
    auto one = Settings::GetButtonLayout(true);
    auto two = Settings::GetButtonLayout(false);
    EXPECT_EQ(one.screenPadding, 130);
    EXPECT_EQ(one.buttonPadding, 20);
    EXPECT_FALSE(one.inverted);
    EXPECT_EQ(two.screenPadding, 20);
    EXPECT_EQ(two.buttonPadding, 20);
    EXPECT_FALSE(two.inverted);

    // The last argument of the setters picks the layout as it does in GetButtonLayout, so false
    // changes the two-player one.
    Settings::SetButtonLayoutScreenPadding(77, false);
    Settings::SetButtonLayoutButtonPadding(5, false);
    Settings::SetButtonLayoutInverted(true, false);
    // The layout held in this variable is a copy from before the setters ran, so it has to be
    // fetched again to show the new values.
    two = Settings::GetButtonLayout(false);
    EXPECT_EQ(two.screenPadding, 77);
    EXPECT_EQ(two.buttonPadding, 5);
    EXPECT_TRUE(two.inverted);
    EXPECT_EQ(Settings::GetButtonLayout(true).screenPadding, 130) << "the two layouts are separate keys";
    EXPECT_EQ(Prefs::GetInt("settings-playerScreenPadding2"), 77);

    // Stored past the setter, which takes a bool and so could never write a 2.
    Prefs::SetInt("settings-playerButtonInverted1", 2);
    EXPECT_FALSE(Settings::GetButtonLayout(true).inverted) << "only 1 means inverted";
}

// Loading turns away negative character indexes but has no upper limit, since the roster's size is
// known only to the caller of CheckPlayerCharacters. The upper end is therefore checked in this
// separate step, which has to run after each load.
TEST_F(SettingsTest, CharacterIndexesPastTheRosterFallBackToTheFirst) {
    Store({{"settings-playerCharacter1", 4}, {"settings-playerCharacter2", 5}});
    Log::BeginCapture();
    // With five characters the valid indexes are 0 to 4, so the first player's 4 is just inside
    // and stays, while the second player's 5 is the first one outside and becomes 0.
    Settings::CheckPlayerCharacters(5);
    auto lines = Log::EndCapture();
    EXPECT_EQ(Settings::playerCharacters()[0].value, 4);
    EXPECT_EQ(Settings::playerCharacters()[1].value, 0);
    // One line, not two: the index that was in range must not be reported.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("settings-playerCharacter2 5"), std::string::npos) << lines[0].text;
}

}  // namespace
}  // namespace hh::test
