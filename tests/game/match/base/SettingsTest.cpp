/*
 * Checks how the match settings are loaded from the preferences store, what replaces a stored
 * number that is out of range, and when a change reaches the store. Most of it is a table: for
 * each row the fixture stores some ints and starts Settings from them, the row may act on a
 * setting, and then the settings, the store and the captured log are compared. The tests after the
 * table use the same fixture for derived answers, button layouts and the roster check. Settings is
 * static, so the fixture has to start it after switching to a new data directory and again on the
 * way out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "game/match/base/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

// Each test gets an empty preferences store of its own and Settings made fresh from it.
class SettingsTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = UseFreshDataDir("settings");
        // Has to follow UseFreshDataDir: Settings started earlier would hold values read from
        // whatever store was in use before.
        Settings::Reload();
    }
    void TearDown() override {
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
        // Reset here as well as in the test that sets it, so the static flag returns to false
        // however that test ends.
        Settings::mobileOverride = false;
    }
    // Writes the keys as a hand-edited or older store would hold them, then starts Settings again.
    static void Store(const std::vector<std::pair<const char*, int>>& keys) {
        for (auto& [k, v] : keys) Prefs::SetInt(k, v);
        // The store is reloaded before Settings, so the properties are built from what the store
        // gives back after a reload and not from values just set in memory.
        Prefs::Reload();
        Settings::Reload();
    }
};

// The defaults are the values of a fresh install, so a row names just what differs and {} means
// that nothing does. Designated initialisers must keep the order of declaration, for example
// character2 before soundEffects.
struct Expect {
    int players = 4, humans = 1, playUpTo = 3, difficulty = 1;
    const char* difficultyLabel = "Normal";
    int turn = 1, character1 = 0, character2 = 0;
    bool music = true, soundEffects = true;
};

// Rows are filled by position, so a new field in the middle would shift the values of every row in
// the table.
struct SettingsCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* label;
    std::vector<std::pair<const char*, int>> stored;
    // Runs once the stored values are loaded; nullptr skips it and the row checks the load alone.
    std::function<void()> act;
    Expect expect;
    // Ints the store must hold afterwards, read back from disk.
    std::vector<std::pair<const char*, int>> storedAfter;
    // A fragment of the one error line expected, or none for a silent load.
    const char* log;
};

// GoogleTest finds this by its name and argument type, and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.label; }

class SettingsCases : public SettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsCases, LoadActAndStore) {
    const SettingsCase& c = GetParam();
    // The capture covers the load and the action but ends before the getters below. A fallback
    // must therefore be logged while Settings starts; a line logged on the first read of a value
    // would be missed.
    Log::BeginCapture();
    Store(c.stored);
    if (c.act) c.act();
    auto lines = Log::EndCapture();

    const Expect& e = c.expect;
    EXPECT_EQ(Settings::amountOfPlayers().value, e.players);
    EXPECT_EQ(Settings::realPlayers().value, e.humans);
    EXPECT_EQ(Settings::playUpTo().value, e.playUpTo);
    EXPECT_EQ(Settings::difficulty().value, e.difficulty);
    EXPECT_EQ(Settings::difficulty().GetArrayValue(), e.difficultyLabel);
    EXPECT_EQ(Settings::turnSensitivity().value, e.turn);
    EXPECT_EQ(Settings::playerCharacters()[0].value, e.character1);
    EXPECT_EQ(Settings::playerCharacters()[1].value, e.character2);
    EXPECT_EQ(Settings::music().value, e.music);
    EXPECT_EQ(Settings::soundEffects().value, e.soundEffects);

    // Drops what is in memory, so the loop compares what was really saved. A missing key reads as
    // -999, which no row expects, and so fails.
    Prefs::Reload();
    for (auto& [k, v] : c.storedAfter) EXPECT_EQ(Prefs::GetInt(k, -999), v) << k;

    if (c.log) {
        // Stops the test here unless there is exactly one line, since the checks below index
        // lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(c.log), std::string::npos) << lines[0].text;
    } else {
        // The streamed text is evaluated only if the check fails, which is when lines[0] exists.
        EXPECT_TRUE(lines.empty()) << lines[0].text;
    }
}

// Expectations worth tracing: a stored playUpTo of 7 loads silently and increments to 3, which is
// also the default, so that row expects {}. A difficulty of 7 reads as 1, but the store still
// holds 7 afterwards: a fallback changes the value in use and is not written back. A music value
// of 2 is no error and reads as false.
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
        SettingsCase{"play_up_to_not_in_mapping_increments_to_first",
                     {{"settings-playUpTo", 7}},
                     [] { Settings::playUpTo().IncrementIndex(); },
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
        SettingsCase{"bool_stored_as_2_reads_false", {{"settings-music", 2}}, nullptr, Expect{.music = false}, {},
                     nullptr},
        SettingsCase{"set_value_writes_through_at_once",
                     {},
                     [] {
                         // Nothing is asked to save after these calls. Each SetValue has to hand
                         // its value to the store itself, or the restart below would bring back
                         // the defaults.
                         Settings::difficulty().SetValue(2);
                         Settings::soundEffects().SetValue(false);
                         // Indexes start at 0 but the keys at 1, so [1] is
                         // settings-playerCharacter2. The 9 survives the restart without a log
                         // line, because loading does not test a character against the roster's
                         // size.
                         Settings::playerCharacters()[1].SetValue(9);
                         // A restart: the store is read from disk and the properties made again.
                         Prefs::Reload();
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

TEST_F(SettingsTest, TimeTrialIsAOnePlayerRound) {
    // False with the default of 4 players; setting the count to 1 is all it takes to turn it true.
    EXPECT_FALSE(Settings::IsTimeTrial());
    Settings::amountOfPlayers().SetValue(1);
    EXPECT_TRUE(Settings::IsTimeTrial());
}

TEST_F(SettingsTest, MobileOverrideMakesAnyPlatformMobile) {
    // The answer without the override depends on the platform the test runs on, so it is recorded
    // first and compared at the end.
    bool platform = Settings::IsMobile();
    Settings::mobileOverride = true;
    EXPECT_TRUE(Settings::IsMobile());
    Settings::mobileOverride = false;
    EXPECT_EQ(Settings::IsMobile(), platform);
}

TEST_F(SettingsTest, ButtonLayoutsHaveTheirDefaultsAndAreReadAgainEveryTime) {
    // true picks the first player's layout, stored under keys ending in 1, and false the second's,
    // under keys ending in 2.
    auto one = Settings::GetButtonLayout(true);
    auto two = Settings::GetButtonLayout(false);
    EXPECT_EQ(one.screenPadding, 130);
    EXPECT_EQ(one.buttonPadding, 20);
    EXPECT_FALSE(one.inverted);
    EXPECT_EQ(two.screenPadding, 20);
    EXPECT_EQ(two.buttonPadding, 20);
    EXPECT_FALSE(two.inverted);

    Settings::SetButtonLayoutScreenPadding(77, false);
    Settings::SetButtonLayoutButtonPadding(5, false);
    Settings::SetButtonLayoutInverted(true, false);
    // Fetched again because the earlier result is a copy that the setters do not touch.
    two = Settings::GetButtonLayout(false);
    EXPECT_EQ(two.screenPadding, 77);
    EXPECT_EQ(two.buttonPadding, 5);
    EXPECT_TRUE(two.inverted);
    EXPECT_EQ(Settings::GetButtonLayout(true).screenPadding, 130) << "the two layouts are separate keys";
    EXPECT_EQ(Prefs::GetInt("settings-playerScreenPadding2"), 77);

    // Written past Settings, straight into the store, so the next call sees it only if the layout
    // is read anew.
    Prefs::SetInt("settings-playerButtonInverted1", 2);
    EXPECT_FALSE(Settings::GetButtonLayout(true).inverted) << "only 1 means inverted";
}

TEST_F(SettingsTest, CharacterIndexesPastTheRosterFallBackToTheFirst) {
    // Both values load without complaint, and the capture starts afterwards, so the one line
    // expected below comes from CheckPlayerCharacters.
    Store({{"settings-playerCharacter1", 4}, {"settings-playerCharacter2", 5}});
    Log::BeginCapture();
    // With 5 characters the valid indexes are 0 to 4: the stored 4 is kept, while 5 is one past
    // the end and becomes 0.
    Settings::CheckPlayerCharacters(5);
    auto lines = Log::EndCapture();
    EXPECT_EQ(Settings::playerCharacters()[0].value, 4);
    EXPECT_EQ(Settings::playerCharacters()[1].value, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("settings-playerCharacter2 5"), std::string::npos) << lines[0].text;
}

}  // namespace
}  // namespace hh::test
