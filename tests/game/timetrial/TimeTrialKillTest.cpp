// A run that ends while the process is killed must leave a record and a path that belong
// together: the previous pair, the new pair, or a record whose path is missing, never one run's
// record with another run's path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/game/timetrial/TimeTrialDataDir.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using Step = Files::FileStep;

// A path of `samples` samples whose first sample's x says which run it was.
PlayerPathHistory MarkedRun(int mark, int samples) {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int i = 0; i < samples; ++i)
        h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.01f,
                                            {static_cast<float>(mark % 1000), static_cast<float>(i % 500)}, 0, true, false));
    EXPECT_TRUE(h.SerializeArray());
    return h;
}

// The time a run of that many samples finished at: inside its last slot.
float TimeOf(int samples) { return static_cast<float>(samples - 1) * 0.1f + 0.05f; }

int MarkOf(const PlayerPathHistory& h) {
    return static_cast<int>(std::lround(PlayerPathHistory::DeserializeHistory(h.posScalePointsArray->front(), 0).pos.x));
}

class TimeTrialDurability : public TimeTrialDataDir {
protected:
    // What the next start of the game sees: the leftovers removed, the table read, the record's path.
    struct Seen {
        std::optional<float> record;
        std::optional<int> runMark;
        std::optional<size_t> runSamples;
    };
    Seen NextStart() const {
        Files::RemoveLeftoverTemporaryFiles(dir);
        TimeTrialStore::LoadRecords();
        Seen s;
        if (TimeTrialStore::HasRecord("0", 1)) s.record = TimeTrialStore::GetRecord("0", 1);
        if (auto path = TimeTrialStore::LoadPlayerHistory("0", 1); path && path->HasRecordedHistory()) {
            s.runMark = MarkOf(*path);
            s.runSamples = path->posScalePointsArray->size();
        }
        return s;
    }

    std::vector<std::string> KeptAside() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
        return out;
    }
};

// Every step at which the store touches a file, in order, and what a kill there leaves.
TEST_F(TimeTrialDurability, AKillAtEveryStepOfStoringARunLeavesARecordWithItsOwnRunOrNone) {
    const std::string hist = TimeTrialStore::HistoryFileName("0", 1), table = "mapRecords.data";
    enum Pair { Old, OldNoRun, NewNoRun, New };
    struct Point {
        std::string file;
        Step step;
        Pair left;
    };
    const std::vector<Point> expected = {
        {hist, Step::BeforeMove, Old},         {table, Step::TempOpened, OldNoRun},
        {table, Step::PartWritten, OldNoRun},  {table, Step::BeforeSync, OldNoRun},
        {table, Step::BeforeRename, OldNoRun}, {table, Step::Renamed, NewNoRun},
        {hist, Step::TempOpened, NewNoRun},    {hist, Step::PartWritten, NewNoRun},
        {hist, Step::BeforeSync, NewNoRun},    {hist, Step::BeforeRename, NewNoRun},
        {hist, Step::Renamed, New},
    };
    constexpr int oldSamples = 1168, newSamples = 910;  // a 116.7 s record, then a 91.0 s run

    for (size_t kill = 0;; ++kill) {
        SCOPED_TRACE("kill at step " + std::to_string(kill));
        ASSERT_LE(kill, expected.size()) << "the store took more steps than expected";
        fs::remove_all(dir);
        fs::create_directories(dir);
        TimeTrialStore::LoadRecords();
        const PlayerPathHistory oldRun = MarkedRun(1, oldSamples);
        ASSERT_EQ(TimeTrialStore::StoreRun("0", 1, TimeOf(oldSamples), &oldRun),
                  TimeTrialStore::Stored::RecordAndPath);

        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(report[0]);
            size_t calls = 0;
            Files::SetFaultHook([&](Step step, const std::string& path) {
                if (calls++ != kill) return false;
                // Says where it died, then dies as a kill would: no clean-up of any kind.
                const std::string where = std::to_string(static_cast<int>(step)) + " " + fs::path(path).filename().string();
                (void)!::write(report[1], where.data(), where.size());
                ::raise(SIGKILL);
                return false;
            });
            const PlayerPathHistory newRun = MarkedRun(2, newSamples);
            TimeTrialStore::StoreRun("0", 1, TimeOf(newSamples), &newRun);
            ::_exit(0);
        }
        ::close(report[1]);
        char buf[256] = {};
        const ssize_t got = ::read(report[0], buf, sizeof buf - 1);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);

        const Seen seen = NextStart();
        EXPECT_TRUE(KeptAside().empty()) << "a file was found damaged or mismatched";
        if (WIFEXITED(status)) {
            // Past the last step: the store finished.
            EXPECT_EQ(kill, expected.size());
            EXPECT_EQ(seen.record, TimeOf(newSamples));
            EXPECT_EQ(seen.runMark, 2);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GT(got, 0);
        ASSERT_LT(kill, expected.size());
        const Point& p = expected[kill];
        EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), std::to_string(static_cast<int>(p.step)) + " " + p.file);
        const bool oldRecord = p.left == Old || p.left == OldNoRun;
        EXPECT_EQ(seen.record, TimeOf(oldRecord ? oldSamples : newSamples));
        const std::optional<int> run = p.left == Old ? std::optional(1) : p.left == New ? std::optional(2) : std::nullopt;
        EXPECT_EQ(seen.runMark, run);
        if (seen.runMark) {
            EXPECT_EQ(seen.runSamples, static_cast<size_t>(*seen.runMark == 1 ? oldSamples : newSamples));
        }
    }
}

// The same at random moments, with one record after another as fast as they can be stored.
TEST_F(TimeTrialDurability, AKillWhileStoringLeavesARecordAndPathThatRead) {
    // Run i has 2000 - i % 1000 samples, so each one's record and path tell which run they were.
    auto samplesOf = [](int mark) { return 2000 - mark % 1000; };
    const PlayerPathHistory first = MarkedRun(0, samplesOf(0));
    ASSERT_EQ(TimeTrialStore::StoreRun("0", 1, TimeOf(samplesOf(0)), &first), TimeTrialStore::Stored::RecordAndPath);

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(200, 60000);
    int advanced = 0;  // rounds in which the child stored at least one run before it died
    int withRun = 0;   // rounds that left the record with its run
    // At least 25 kills, and more while none has yet landed where the record moved on with its
    // run: on a loaded machine the child is slow and early kills find less done.
    for (int round = 0; round < 25 || ((advanced == 0 || withRun == 0) && round < 400); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 1;; ++i) {
                const PlayerPathHistory run = MarkedRun(i, samplesOf(i));
                TimeTrialStore::StoreRun("0", 1, TimeOf(samplesOf(i)), &run);
            }
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        const Seen seen = NextStart();
        EXPECT_TRUE(KeptAside().empty()) << "a file was found damaged or mismatched";
        ASSERT_TRUE(seen.record.has_value());
        if (*seen.record != TimeOf(samplesOf(0))) ++advanced;
        if (!seen.runMark) continue;
        ++withRun;
        EXPECT_EQ(TimeOf(samplesOf(*seen.runMark)), *seen.record) << "run " << *seen.runMark << " with another's record";
        EXPECT_EQ(*seen.runSamples, static_cast<size_t>(samplesOf(*seen.runMark)));
    }
    // Otherwise every kill came before the first write, or every one left no run, and the test showed nothing.
    EXPECT_GT(advanced, 0);
    EXPECT_GT(withRun, 0);
}

}  // namespace
}  // namespace hh