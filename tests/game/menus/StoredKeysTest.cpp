// The keys the game keeps besides its settings (the balance, the welcome gift, the tutorial,
// unlocked characters, kills per weapon) are checked as the settings are: a value of the wrong
// type or outside its range reads as a safe default with one log line, and reading never
// rewrites the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "game/controls/Tutorial.h"
#include "game/core/Settings.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/weapons/WeaponStats.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

struct StoredKeyCase {
    const char* label;
    const char* key;
    const char* raw;  // the value as prefs.json holds it
    std::function<int()> read;
    int expected;
    const char* log;  // a fragment of the one error line, or nullptr for a silent read
};

void PrintTo(const StoredKeyCase& c, std::ostream* os) { *os << c.label; }

class StoredKeys : public ::testing::TestWithParam<StoredKeyCase> {
protected:
    std::string dir;
    void SetUp() override {
        dir = UseFreshDataDir("keys");
        CoinUpdate::coins = 0;
    }
    void TearDown() override {
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
};

// The balance a first start leaves: the gift is paid to a new player only.
int CoinsAfterFirstStart() {
    MainMenu::CheckFirstStart("1.0");
    return Prefs::GetInt("Coins", 0);
}
int TutorialSeen() { return Tutorial::Seen(); }
int Unlocked7() { return CharacterUnlock::IsUnlocked(7); }
int PistolKills() { return WeaponStats::StoredKills("Pistol"); }

TEST_P(StoredKeys, ReadTheDefaultWithOneLineAndKeepTheStore) {
    const StoredKeyCase& c = GetParam();
    const std::string file = Prefs::FilePath();
    const std::string text = std::string("{\"") + c.key + "\": " + c.raw + "}";
    ASSERT_TRUE(Files::WriteAtomic(file, text));
    Prefs::Reload();

    Log::BeginCapture();
    Settings::Reload();
    const int value = c.read();
    EXPECT_EQ(c.read(), value) << "a second read changes nothing";
    auto lines = Log::EndCapture();

    EXPECT_EQ(value, c.expected);
    if (c.log) {
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0].text);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(c.log), std::string::npos) << lines[0].text;
    } else {
        EXPECT_TRUE(lines.empty()) << lines.front().text;
    }
    EXPECT_EQ(Files::ReadAll(file).value_or(""), text) << "reading must not rewrite the store";
}

constexpr const char* kWrongType = "is not a whole number";

INSTANTIATE_TEST_SUITE_P(
    Table, StoredKeys,
    ::testing::Values(
        // A new player is one with no NewUser at all; any stored value means the gift was paid.
        StoredKeyCase{"new_user_1", "NewUser", R"({"i": 1})", CoinsAfterFirstStart, 0, nullptr},
        StoredKeyCase{"new_user_absent_gets_the_gift", "Coins", R"({"i": 10})", CoinsAfterFirstStart, 85, nullptr},
        StoredKeyCase{"new_user_text", "NewUser", R"({"s": "yes"})", CoinsAfterFirstStart, 0, kWrongType},
        StoredKeyCase{"new_user_2", "NewUser", R"({"i": 2})", CoinsAfterFirstStart, 0, "Stored NewUser 2 is not 1"},
        StoredKeyCase{"new_user_int_min", "NewUser", R"({"i": -2147483648})", CoinsAfterFirstStart, 0,
                      "Stored NewUser -2147483648 is not 1"},
        StoredKeyCase{"new_user_float", "NewUser", R"({"f": 1.0})", CoinsAfterFirstStart, 0, kWrongType},
        StoredKeyCase{"tutorial_seen", "TutorialSeen", R"({"i": 1})", TutorialSeen, 1, nullptr},
        StoredKeyCase{"tutorial_not_seen", "TutorialSeen", R"({"i": 0})", TutorialSeen, 0, nullptr},
        StoredKeyCase{"tutorial_text", "TutorialSeen", R"({"s": "yes"})", TutorialSeen, 0, kWrongType},
        StoredKeyCase{"tutorial_negative", "TutorialSeen", R"({"i": -1})", TutorialSeen, 0,
                      "Stored TutorialSeen -1 is not 0 or 1; using 0"},
        StoredKeyCase{"unlocked", "Characters_7", R"({"i": 1})", Unlocked7, 1, nullptr},
        StoredKeyCase{"locked", "Characters_7", R"({"i": 0})", Unlocked7, 0, nullptr},
        StoredKeyCase{"unlock_2", "Characters_7", R"({"i": 2})", Unlocked7, 0, "Stored Characters_7 2 is not 0 or 1"},
        StoredKeyCase{"unlock_int_min", "Characters_7", R"({"i": -2147483648})", Unlocked7, 0,
                      "Stored Characters_7 -2147483648"},
        StoredKeyCase{"unlock_text", "Characters_7", R"({"s": "1"})", Unlocked7, 0, kWrongType},
        StoredKeyCase{"unlock_float", "Characters_7", R"({"f": 1.0})", Unlocked7, 0, kWrongType},
        StoredKeyCase{"kills", "Wea_Pistol", R"({"i": 12})", PistolKills, 12, nullptr},
        StoredKeyCase{"kills_int_max", "Wea_Pistol", R"({"i": 2147483647})", PistolKills, 2147483647, nullptr},
        StoredKeyCase{"kills_negative", "Wea_Pistol", R"({"i": -4})", PistolKills, 0,
                      "Stored Wea_Pistol -4 is not 0 or more; using 0"},
        StoredKeyCase{"kills_int_min", "Wea_Pistol", R"({"i": -2147483648})", PistolKills, 0,
                      "Stored Wea_Pistol -2147483648"},
        StoredKeyCase{"kills_text", "Wea_Pistol", R"({"s": "many"})", PistolKills, 0, kWrongType},
        StoredKeyCase{"kills_float", "Wea_Pistol", R"({"f": 3.5})", PistolKills, 0, kWrongType},
        // Past the int range the store refuses the value itself, quoting it as the file has it.
        StoredKeyCase{"kills_unsigned_64", "Wea_Pistol", R"({"i": 18446744073709551615})", PistolKills, 0,
                      "'Wea_Pistol' value 18446744073709551615 is out of range"}),
    [](const ::testing::TestParamInfo<StoredKeyCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hh::test
