/*
 * Checks how key bindings are read from the store, changed one at a time and reset, and that what
 * a change stores is read back the same. Two tables drive most of it: one writes raw store entries
 * and reloads, the other calls Rebind on the defaults and then reloads as a new start would. Both
 * compare every action's key and the captured log, so a side effect on another action shows up
 * too. Prefs and Settings are shared by the whole process, so each test works in its own data
 * folder and reloads them around itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/core/KeyBindings.h"
#include "game/core/Settings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

using A = KeyBindings::Action;

class KeyBindingsTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = UseFreshDataDir("keys");
        // Settings outlives a single test, so it is reloaded once the new folder is in place;
        // otherwise bindings changed by the test before could still be in force.
        Settings::Reload();
    }
    void TearDown() override {
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
    // A store as a hand edit or an older version left it: raw JSON values by key.
    void WriteStore(const std::string& entries) {
        std::filesystem::create_directories(dir);
        // An ASSERT in a helper only leaves the helper, so callers wrap this in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. Empty entries give "{}", a valid store
        // with nothing in it.
        ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), "{" + entries + "}"));
        Prefs::Reload();
    }
    // Every action's key, with the given ones changed from the defaults.
    static std::map<A, KeyCode> Defaults(std::map<A, KeyCode> changed = {}) {
        std::map<A, KeyCode> all;
        for (int i = 0; i < KeyBindings::Count; ++i) all[static_cast<A>(i)] = KeyBindings::Default(static_cast<A>(i));
        // Changes overwrite the defaults already filled in, so a table row names only the actions
        // that differ and the rest are still checked against their defaults.
        for (auto [a, k] : changed) all[a] = k;
        return all;
    }
    static void ExpectKeys(const KeyBindings& b, const std::map<A, KeyCode>& want) {
        // EXPECT rather than ASSERT, so one run reports each wrong action by name instead of
        // stopping at the first.
        for (auto [a, k] : want) EXPECT_EQ(b.Get(a), k) << KeyBindings::Describe(a);
    }
};

// Puts captured lines into failure messages, where a wrong line count alone would not say what was
// logged.
std::string Joined(const std::vector<Log::Line>& lines) {
    std::string s;
    for (const auto& l : lines) s += l.text + "\n";
    return s;
}

// The table fills these fields by position, so a new field belongs at the end or every row must
// change.
struct StoredCase {
    const char* label;
    std::string entries;
    std::map<A, KeyCode> changed;
    // One error line each, in order; none for a silent load.
    std::vector<std::string> logs;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of a dump of
// the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.label; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class StoredBindings : public KeyBindingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredBindings, ReadValidKeysAndFallBackPerActionWithALine) {
    const StoredCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteStore(c.entries));
    // Taken before the reload, so the comparison at the end covers everything that loading does to
    // the file.
    const std::string before = Files::ReadAll(Prefs::FilePath()).value_or("");
    Log::BeginCapture();
    Settings::Reload();
    // Fetched while the capture is still open, so the errors are caught whether they are logged by
    // the reload or by the first access.
    const KeyBindings& b = Settings::keyBindings();
    auto lines = Log::EndCapture();

    ExpectKeys(b, Defaults(c.changed));
    // The count has to match before the loop, which uses one index for both lists. It also makes
    // an unexpected extra line a failure.
    ASSERT_EQ(lines.size(), c.logs.size()) << Joined(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, LogLevel::Error);
        // Only a part of the line has to match, which is why some rows leave out the opening
        // "Stored".
        EXPECT_NE(lines[i].text.find(c.logs[i]), std::string::npos) << lines[i].text;
    }
    EXPECT_EQ(Files::ReadAll(Prefs::FilePath()).value_or(""), before) << "reading must not rewrite the store";
}

// Defaults are W, E, R for player 1, I, O, P for player 2 and Escape for pause. Duplicates are
// judged against the keys in force, not against the defaults alone: in swapped_pairs E is fine for
// lean left because lean right is stored as W, while in duplicate_of_a_default lean right still
// has E, so lean left returns to W. In a_fallback_that_collides_again that return to W then
// clashes with player 2's stored W, which goes back to I, giving two lines in that order.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredBindings,
    ::testing::Values(
        StoredCase{"nothing_stored", "", {}, {}},
        StoredCase{"valid_keys",
                   R"("settings-key-p1-leanLeft": {"s": "Q"}, "settings-key-p2-useItem": {"s": "RightShift"},
                      "settings-key-pause": {"s": "Tab"}, "settings-key-p2-leanRight": {"s": "F5"})",
                   {{A::P1LeanLeft, KeyCode::Q}, {A::P2UseItem, KeyCode::RightShift}, {A::Pause, KeyCode::Tab},
                    {A::P2LeanRight, KeyCode::F5}},
                   {}},
        // What a swap in the menu leaves: two actions that traded keys, across players too.
        StoredCase{"swapped_pairs",
                   R"("settings-key-p1-leanLeft": {"s": "E"}, "settings-key-p1-leanRight": {"s": "W"},
                      "settings-key-p1-useItem": {"s": "P"}, "settings-key-p2-useItem": {"s": "R"})",
                   {{A::P1LeanLeft, KeyCode::E}, {A::P1LeanRight, KeyCode::W}, {A::P1UseItem, KeyCode::P},
                    {A::P2UseItem, KeyCode::R}},
                   {}},
        StoredCase{"unknown_name", R"("settings-key-p1-leanLeft": {"s": "Qq"})", {},
                   {"Stored settings-key-p1-leanLeft \"Qq\" is not a key we know; using W"}},
        StoredCase{"names_are_exact", R"("settings-key-p1-leanRight": {"s": "e"})", {},
                   {"settings-key-p1-leanRight \"e\" is not a key we know; using E"}},
        StoredCase{"a_controller_button", R"("settings-key-p2-leanLeft": {"s": "PadA"})", {},
                   {"settings-key-p2-leanLeft \"PadA\" is not a key we know; using I"}},
        StoredCase{"empty_name", R"("settings-key-pause": {"s": ""})", {},
                   {"settings-key-pause \"\" is not a key we know; using Escape"}},
        StoredCase{"an_int", R"("settings-key-p1-useItem": {"i": 18})", {},
                   {"Stored settings-key-p1-useItem is not a key name; using R"}},
        StoredCase{"a_float", R"("settings-key-p2-useItem": {"f": 1.5})", {},
                   {"settings-key-p2-useItem is not a key name; using P"}},
        StoredCase{"fullscreen_key", R"("settings-key-p1-useItem": {"s": "F11"})", {},
                   {"settings-key-p1-useItem \"F11\" cannot be bound: F11 switches fullscreen; using R"}},
        StoredCase{"screenshot_key_for_pause", R"("settings-key-pause": {"s": "F12"})", {},
                   {"settings-key-pause \"F12\" cannot be bound: F12 saves a screenshot; using Escape"}},
        StoredCase{"escape_for_a_lean", R"("settings-key-p2-leanLeft": {"s": "Escape"})", {},
                   {"settings-key-p2-leanLeft \"Escape\" cannot be bound"}},
        StoredCase{"a_menu_key_for_pause", R"("settings-key-pause": {"s": "Return"})", {},
                   {"settings-key-pause \"Return\" cannot be bound: Enter chooses in the pause menu"}},
        StoredCase{"space_leans", R"("settings-key-p1-leanLeft": {"s": "Space"})", {{A::P1LeanLeft, KeyCode::Space}},
                   {}},
        StoredCase{"duplicate_of_a_default", R"("settings-key-p1-leanLeft": {"s": "E"})", {},
                   {"settings-key-p1-leanLeft \"E\" is also the key of Player 1 lean right; using W"}},
        // Both stored: the first gives way, the second keeps the key.
        StoredCase{"duplicate_of_another_stored_key",
                   R"("settings-key-p1-useItem": {"s": "Q"}, "settings-key-p2-useItem": {"s": "Q"})",
                   {{A::P2UseItem, KeyCode::Q}},
                   {"settings-key-p1-useItem \"Q\" is also the key of Player 2 use item; using R"}},
        // The first fallback takes a key a second stored value had: that one falls back too.
        StoredCase{"a_fallback_that_collides_again",
                   R"("settings-key-p1-leanLeft": {"s": "E"}, "settings-key-p2-leanLeft": {"s": "W"})", {},
                   {"settings-key-p1-leanLeft \"E\" is also the key of Player 1 lean right; using W",
                    "settings-key-p2-leanLeft \"W\" is also the key of Player 1 lean left; using I"}}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.label); });

struct RebindCase {
    const char* label;
    A action;
    KeyCode key;
    bool bound;
    // A::Count stands for "no other action moved"; a refused change reports it as well.
    A swapped;
    // A fragment to look for in the message shown to the player, not the whole text.
    const char* message;
    std::map<A, KeyCode> changed;
};
void PrintTo(const RebindCase& c, std::ostream* os) { *os << c.label; }

class Rebinds : public KeyBindingsTest, public ::testing::WithParamInterface<RebindCase> {};

TEST_P(Rebinds, BindSwapOrRefuseAndAStartAfterReadsTheSame) {
    const RebindCase& c = GetParam();
    KeyBindings& b = Settings::keyBindings();
    const KeyBindings::Change change = b.Rebind(c.action, c.key);
    EXPECT_EQ(change.bound, c.bound);
    EXPECT_EQ(change.swapped, c.swapped);
    EXPECT_NE(change.message.Str().find(c.message), std::string::npos) << change.message.Str();
    // After a refusal the expected changes are empty, so this also proves that neither action of a
    // refused swap was touched.
    ExpectKeys(b, Defaults(c.changed));
    // A fresh folder starts without stored keys, so a key found here could only come from the
    // refused call. The check is left out for bound rows, where rebinding to the same key makes no
    // promise about storing.
    if (!c.bound) {
        EXPECT_FALSE(Prefs::HasKey(KeyBindings::PrefKey(c.action))) << "a refusal stores nothing";
    }

    // Plays the next start: the store is read again first and the bindings are then built from it.
    // Reloading Settings alone could work from values Prefs still holds in memory.
    Prefs::Reload();
    Log::BeginCapture();
    Settings::Reload();
    auto lines = Log::EndCapture();
    EXPECT_TRUE(lines.empty()) << "what the menu stores always reads back\n" << Joined(lines);
    ExpectKeys(Settings::keyBindings(), Defaults(c.changed));
}

// Each row starts from the defaults. A key that is already taken is traded: lean left asking for E
// gets it and lean right receives W, the key lean left gave up. The trade happens only if the
// other action may hold the key it would receive, so pause asking for W is refused because lean
// left cannot take Escape. Asking for the key an action already has counts as bound, with nothing
// changed.
INSTANTIATE_TEST_SUITE_P(
    Table, Rebinds,
    ::testing::Values(
        RebindCase{"a_free_key", A::P1LeanLeft, KeyCode::Q, true, A::Count, "Player 1 lean left is now Q",
                   {{A::P1LeanLeft, KeyCode::Q}}},
        RebindCase{"the_same_key", A::P1LeanLeft, KeyCode::W, true, A::Count, "stays on W", {}},
        RebindCase{"a_key_of_the_same_player_swaps", A::P1LeanLeft, KeyCode::E, true, A::P1LeanRight,
                   "Player 1 lean right moved to W", {{A::P1LeanLeft, KeyCode::E}, {A::P1LeanRight, KeyCode::W}}},
        RebindCase{"a_key_of_the_other_player_swaps", A::P1UseItem, KeyCode::P, true, A::P2UseItem,
                   "Player 2 use item moved to R", {{A::P1UseItem, KeyCode::P}, {A::P2UseItem, KeyCode::R}}},
        RebindCase{"pause_on_a_free_key", A::Pause, KeyCode::Tab, true, A::Count, "Pause is now Tab",
                   {{A::Pause, KeyCode::Tab}}},
        RebindCase{"fullscreen_key", A::P2LeanRight, KeyCode::F11, false, A::Count, "F11 switches fullscreen", {}},
        RebindCase{"screenshot_key", A::Pause, KeyCode::F12, false, A::Count, "F12 saves a screenshot", {}},
        RebindCase{"escape_for_an_item", A::P1UseItem, KeyCode::Escape, false, A::Count, "Escape pauses", {}},
        RebindCase{"a_menu_key_for_pause", A::Pause, KeyCode::Space, false, A::Count, "Space chooses in the pause menu",
                   {}},
        RebindCase{"arrows_for_pause", A::Pause, KeyCode::UpArrow, false, A::Count, "arrow keys", {}},
        // Pause on W would hand Escape to a lean, which it may not have.
        RebindCase{"a_swap_the_other_cannot_take", A::Pause, KeyCode::W, false, A::Count,
                   "W is Player 1 lean left, which cannot take Escape", {}},
        RebindCase{"a_controller_button", A::P1LeanLeft, KeyCode::PadA, false, A::Count, "not a key on the keyboard",
                   {}}),
    [](const ::testing::TestParamInfo<RebindCase>& info) { return std::string(info.param.label); });

TEST_F(KeyBindingsTest, ResetPutsEveryDefaultBackAndStoresIt) {
    KeyBindings& b = Settings::keyBindings();
    // E belongs to lean right, so this moves two actions: lean left to E and lean right to W. The
    // reset must therefore also undo a change that was never asked for directly.
    b.Rebind(A::P1LeanLeft, KeyCode::E);
    b.Rebind(A::Pause, KeyCode::Tab);
    ASSERT_FALSE(b.AreDefaults());
    b.ResetToDefaults();
    EXPECT_TRUE(b.AreDefaults());
    Prefs::Reload();
    Settings::Reload();
    EXPECT_TRUE(Settings::keyBindings().AreDefaults());
    // The default is written out under its own key rather than merely left unset.
    EXPECT_EQ(Prefs::GetString("settings-key-p1-leanRight"), "E");
    // Players are counted from 0 here, so 1 is player 2. The order is lean left, lean right, use
    // item.
    const auto p2 = Settings::keyBindings().PlayerKeys(1);
    EXPECT_EQ(p2[0], KeyCode::I);
    EXPECT_EQ(p2[1], KeyCode::O);
    EXPECT_EQ(p2[2], KeyCode::P);
}

}  // namespace
}  // namespace hh::test
