/*
 * Runs the records and ghost inspection commands on files written into a temporary directory, and
 * checks their exit codes, printed text and log lines. The fixture makes the directory and starts
 * the log capture; a test then writes encoded or garbage files and captures standard output around
 * the command. The exit codes expected are 0 for a normal report, 1 for contents that cannot be
 * used and 2 for a path that does not exist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/timetrial/Inspector.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

class TimeTrialInspector : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template has to be a writable string, and its
        // changed text is the directory's path.
        std::string tmpl = (fs::temp_directory_path() / "hh-inspector-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        Log::BeginCapture();
    }
    void TearDown() override {
        Log::EndCapture();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // A fatal assertion only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test too.
        ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, name), bytes));
    }
    // Sample i stands at x = i, in the middle of its tenth of a second (sample 2 at 0.25 s), so
    // float rounding cannot push it into a neighbouring slot. Sample 2 is the only respawn, and a
    // ghost of fewer than three samples has none.
    static PlayerPathHistory Ghost(int samples) {
        PlayerPathHistory h;
        h.ClearRecording();
        for (int i = 0; i < samples; ++i)
            h.UpdatePlayerHistory(
                PlayerHistory(static_cast<float>(i) * 0.1f + 0.05f, {static_cast<float>(i), 0.0f}, 0.0f, true, i == 2));
        EXPECT_TRUE(h.SerializeArray());
        return h;
    }
    std::string dir;
};

TEST_F(TimeTrialInspector, ListsRecordsWithTheirHistoryFiles) {
    // Map "10" is given before "2" but is expected after it: maps are listed by number, not as
    // text.
    ASSERT_NO_FATAL_FAILURE(Write("mapRecords.data", TimeTrialStore::EncodeRecordFile({{"0", {{42.5f, 1}, {40.0f, 2}}}, {"10", {}}, {"2", {{9.5f, 3}}}})));
    // The name holds the map and then the version, so this belongs to map 0, version 2; 400
    // samples of 0.1 s make 40.0 s.
    ASSERT_NO_FATAL_FAILURE(Write("hist-0-2.data", TimeTrialStore::EncodeHistoryFile(Ghost(400))));
    // The second dash is a minus sign: map 5, version -1, which has no entry in the table.
    ASSERT_NO_FATAL_FAILURE(Write("hist-5--1.data", TimeTrialStore::EncodeHistoryFile(Ghost(3))));
    testing::internal::CaptureStdout();
    int rc = RunRecordsCommand(dir);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "Data directory: " + dir +
                       "\n"
                       "Record file mapRecords.data: 3 map(s)\n"
                       "Map 0\n"
                       "  VERSION 1:\t42.500 s\tno history file\n"
                       "  VERSION 2:\t40.000 s\thist-0-2.data: 400 samples, 40.0 s\n"
                       "Map 2\n"
                       "  VERSION 3:\t9.500 s\tno history file\n"
                       "Map 10\n"
                       "  no records\n"
                       "History files without a record:\n"
                       "  hist-5--1.data: 3 samples, 0.3 s\n");
}

TEST_F(TimeTrialInspector, DamagedFilesAreReportedWithExitCode1) {
    ASSERT_NO_FATAL_FAILURE(Write("mapRecords.data", "garbage"));
    ASSERT_NO_FATAL_FAILURE(Write("hist-0-1.data", "garbage"));
    testing::internal::CaptureStdout();
    int rc = RunRecordsCommand(dir);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("Record file mapRecords.data is damaged"), std::string::npos) << out;
    // The damaged table does not end the run; the history files are still looked at.
    EXPECT_NE(out.find("hist-0-1.data: damaged"), std::string::npos) << out;
    EXPECT_TRUE(Files::Exists(Files::Join(dir, "mapRecords.data"))) << "inspecting never moves files";
}

TEST_F(TimeTrialInspector, EmptyAndMissingDirectories) {
    testing::internal::CaptureStdout();
    // A directory without records is a normal state and gives 0, unlike a missing one.
    EXPECT_EQ(RunRecordsCommand(dir), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No record file yet"), std::string::npos);
    EXPECT_EQ(RunRecordsCommand(dir + "/missing"), 2);
    EXPECT_TRUE(Log::Contains("No such data directory"));
}

TEST_F(TimeTrialInspector, GhostShowsCountDurationAndFirstSamples) {
    ASSERT_NO_FATAL_FAILURE(Write("hist-0-1.data", TimeTrialStore::EncodeHistoryFile(Ghost(25))));
    testing::internal::CaptureStdout();
    int rc = RunGhostCommand(Files::Join(dir, "hist-0-1.data"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("Samples: 25\nDuration: 2.5 s\nRespawns: 1 at slots 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  #2  t=0.2 s  Pos: (2, 0), rot: 0, respawn: True, facing right\n"), std::string::npos) << out;
    // The listing ends with sample 9; the space after the number keeps the search from matching a
    // longer one.
    EXPECT_NE(out.find("#9 "), std::string::npos);
    EXPECT_EQ(out.find("#10 "), std::string::npos) << "only the first samples";
}

TEST_F(TimeTrialInspector, GhostOfAnUnusableFile) {
    EXPECT_EQ(RunGhostCommand(Files::Join(dir, "none.data")), 2);
    // A well-formed file of the other kind exists but holds no path, hence 1 and not 2.
    ASSERT_NO_FATAL_FAILURE(Write("records.data", TimeTrialStore::EncodeRecordFile({})));
    EXPECT_EQ(RunGhostCommand(Files::Join(dir, "records.data")), 1);
    EXPECT_TRUE(Log::Contains("not a readable path history"));
    // A history that never recorded anything can be read, yet has nothing to replay; this is told
    // on standard output, not looked for in the log.
    ASSERT_NO_FATAL_FAILURE(Write("nulls.data", TimeTrialStore::EncodeHistoryFile(PlayerPathHistory())));
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunGhostCommand(Files::Join(dir, "nulls.data")), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No replayable path"), std::string::npos);
}

}  // namespace
}  // namespace hh
