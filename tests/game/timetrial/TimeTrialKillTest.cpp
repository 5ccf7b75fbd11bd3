// A run that ends while the process is killed must leave the previous record and path readable:
// a child process stores new records and paths as fast as it can and is killed at random points.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

// A full-length path whose first sample's x says which run it was.
PlayerPathHistory MarkedRun(int mark) {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int i = 0; i < 2999; ++i)
        h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.01f,
                                            {static_cast<float>(mark % 1000), static_cast<float>(i % 500)}, 0, true, false));
    EXPECT_TRUE(h.SerializeArray());
    return h;
}

TEST(TimeTrialDurability, AKillWhileStoringLeavesARecordAndPathThatRead) {
    std::string tmpl = (fs::temp_directory_path() / "hh-timetrial-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    Files::SetPersistentDataPath(dir);
    Log::BeginCapture();
    TimeTrialStore::LoadRecords();
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 1, MarkedRun(0)));
    TimeTrialStore::SetRecord("0", 1, 100.0f);

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(200, 60000);
    int advanced = 0;  // rounds in which the child stored at least one run before it died
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child: runs finishing one after another, each a new record, until killed.
            for (int i = 1;; ++i) {
                TimeTrialStore::SavePlayerHistory("0", 1, MarkedRun(i));
                TimeTrialStore::SetRecord("0", 1, 100.0f - static_cast<float>(i) * 0.01f);
            }
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        // What the next start of the game sees.
        TimeTrialStore::LoadRecords();
        EXPECT_FALSE(fs::exists(TimeTrialStore::GetRecordPath() + ".corrupt")) << "the record file was damaged";
        ASSERT_TRUE(TimeTrialStore::HasRecord("0", 1));
        const float record = TimeTrialStore::GetRecord("0", 1);
        EXPECT_GT(record, 0.0f);
        EXPECT_LE(record, 100.0f);
        if (record < 100.0f) ++advanced;
        auto path = TimeTrialStore::LoadPlayerHistory("0", 1);
        ASSERT_TRUE(path.has_value()) << "the path file was damaged";
        EXPECT_TRUE(path->HasRecordedHistory());
        EXPECT_EQ(path->posScalePointsArray->size(), 2999u);
    }
    // Otherwise every kill came before the first write, and the test showed nothing.
    EXPECT_GT(advanced, 0);
    Log::EndCapture();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace hh
