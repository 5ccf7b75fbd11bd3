#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = UseFreshDataDir("prefs");
    }
    void TearDown() override {
        Prefs::Reload();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PrefsTest, ValuesPersistAcrossReloadWithTheirTypes) {
    Prefs::SetInt("Coins", 42);
    Prefs::SetFloat("vol", 0.25f);
    Prefs::SetString("gameVersion", "1.2.3");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 42);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("vol"), 0.25f);
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.2.3");
    EXPECT_EQ(Prefs::GetInt("gameVersion", 5), 5) << "a key of another type reads as absent";
    EXPECT_FALSE(Prefs::HasKey("startVersion"));
    Prefs::DeleteKey("Coins");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins", -1), -1);
}

TEST_F(PrefsTest, CorruptFileGivesDefaultsKeepsACopyAndLogsOnce) {
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), "{\"Coins\": {\"i\": 12}, garbage"));
    Prefs::Reload();
    Log::BeginCapture();
    EXPECT_EQ(Prefs::GetInt("Coins", 0), 0);
    EXPECT_EQ(Prefs::GetInt("NewUser", 0), 0);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    int copies = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find("prefs.json.corrupt-") == 0) ++copies;
    EXPECT_EQ(copies, 1);
}

TEST_F(PrefsTest, BadValuesAreSkippedOneByOne) {
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(),
                                   R"({"a": {"i": 1}, "b": {"i": "x"}, "c": 5, "d": {"i": 99999999999}})"));
    Prefs::Reload();
    Log::BeginCapture();
    EXPECT_EQ(Prefs::GetInt("a", 0), 1);
    EXPECT_EQ(Prefs::GetInt("b", 7), 7);
    EXPECT_EQ(Prefs::GetInt("c", 7), 7);
    EXPECT_EQ(Prefs::GetInt("d", 7), 7);
    EXPECT_EQ(Log::EndCapture().size(), 3u);
}

TEST_F(PrefsTest, KillDuringWritesNeverLosesEarlierValues) {
    Prefs::SetInt("Coins", 100);
    Prefs::SetString("startVersion", "0.1.0");
    for (int round = 0; round < 5; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) Prefs::SetInt("Wea_Pistol", i);
        }
        usleep(static_cast<useconds_t>(2000 + round * 3000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Prefs::Reload();
        Log::BeginCapture();
        EXPECT_EQ(Prefs::GetInt("Coins"), 100);
        EXPECT_EQ(Prefs::GetString("startVersion"), "0.1.0");
        EXPECT_TRUE(Log::EndCapture().empty()) << "the file must never be torn";
    }
}

}  // namespace
}  // namespace hh::test
