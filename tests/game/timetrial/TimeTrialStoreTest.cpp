/*
 * Tests how TimeTrialStore keeps map records and ghost paths on disk: saving, reloading, clearing,
 * and what it does with damaged, mismatched or unwritable files. The store is static, with one
 * table in memory and its files in the fixture's directory, so a test typically writes through the
 * store or plants raw bytes with Files::WriteAtomic, calls LoadRecords to replace the table with
 * what is on disk, and then checks the answers, the files and the log. Two parameterised suites
 * cover which paths fit a record and what a failed store leaves. Faults come from a process-wide
 * hook in Files, which stays set until it is replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/game/timetrial/TimeTrialDataDir.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using MapRecord = TimeTrialStore::MapRecord;
using Records = std::vector<MapRecord>;

// Shared helpers for the tests below. OnDisk looks at the file behind the store's back, so a
// change made in memory but not written shows up as a difference.
class TimeTrialStoreTest : public TimeTrialDataDir {
protected:
    // Builds a frozen path of exactly `samples` samples. Sample i is timed at i * 0.1 + 0.05, the
    // middle of slot i, so float rounding cannot push two samples into one slot or leave one
    // empty. The constant x marks whose run it is when two are compared.
    static PlayerPathHistory Run(int samples, float x) {
        PlayerPathHistory h;
        h.ClearRecording();
        for (int i = 0; i < samples; ++i)
            h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.05f, {x, 1.0f}, 45.0f, true, i == 0));
        // Freezing the recording into arrays has to succeed, because SavePlayerHistory refuses a
        // path that is still only being recorded.
        EXPECT_TRUE(h.SerializeArray());
        return h;
    }

    // The table as a fresh application run would see it.
    static TimeTrialStore::RecordTable OnDisk() {
        // Decodes the bytes itself instead of calling LoadRecords, which would replace the store's
        // table and could move the file aside. A missing file fails the expectation and then
        // decodes as no bytes, so the test goes on to report instead of dereferencing an empty
        // optional.
        auto bytes = Files::ReadAll(TimeTrialStore::GetRecordPath());
        EXPECT_TRUE(bytes.has_value());
        std::string error;
        auto t = TimeTrialStore::DecodeRecordFile(bytes.value_or(""), error);
        EXPECT_TRUE(t.has_value()) << error;
        return t.value_or(TimeTrialStore::RecordTable{});
    }

    // Names of the kept-aside copies of a file.
    std::vector<std::string> KeptCopies(const std::string& name) const {
        // Matches on the prefix alone, since what follows ".corrupt-" differs from copy to copy.
        // The results are bare file names and must be joined with dir before reading.
        std::vector<std::string> out;
        for (const std::string& e : DirEntries())
            if (e.starts_with(name + ".corrupt-")) out.push_back(e);
        return out;
    }

    // Sorted because directory_iterator gives no particular order, and callers compare the whole
    // list.
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TimeTrialStoreTest, FirstRunWritesRecordAndHistory) {
    EXPECT_FALSE(Files::Exists(TimeTrialStore::GetRecordPath())) << "loading an absent table writes nothing";
    EXPECT_FALSE(TimeTrialStore::HasRecord("0", 1));
    EXPECT_FALSE(TimeTrialStore::LoadPlayerHistory("0", 1).has_value());

    // 425 samples fill slots 0 to 424, which reach up to 42.5 s, so the path is within the
    // tolerance for the record set below and loads again instead of being set aside.
    PlayerPathHistory h = Run(425, 3.0f);
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 1, h));
    TimeTrialStore::SetRecord("0", 1, 42.5f);

    EXPECT_EQ(OnDisk(), (TimeTrialStore::RecordTable{{"0", {{42.5f, 1}}}}));
    EXPECT_EQ(TimeTrialStore::GetHistoryPath("0", 1), dir + "/hist-0-1.data");
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"hist-0-1.data", "mapRecords.data"})) << "no temporary files left";

    // Reloading drops the table SetRecord left in memory, so the answers below come from the file.
    TimeTrialStore::LoadRecords();
    EXPECT_TRUE(Log::Contains("Retrieving record file"));
    EXPECT_TRUE(TimeTrialStore::HasRecord("0", 1));
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 1), 42.5f);
    auto loaded = TimeTrialStore::LoadPlayerHistory("0", 1);
    EXPECT_TRUE(Log::Contains("Retrieving history file"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->version, 1);
    EXPECT_EQ(loaded->posScalePointsArray, h.posScalePointsArray);
    EXPECT_EQ(loaded->rotationPointsArray, h.rotationPointsArray);
    EXPECT_EQ(loaded->respawnPointsArray, h.respawnPointsArray);
    EXPECT_FALSE(loaded->posScalePoints.has_value()) << "recording lists are never stored";
}

// A stored path is raced as its record's run only when it can be that run: one sample per 0.1 s
// slot up to the slot the record ended in, or up to four short (slow frames skip slots).
struct FitCase {
    const char* what;
    int samples;
    float record;
    bool fits;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's description in
// place of the struct's raw bytes. It must stay in the same namespace as FitCase.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class StoredRunFitsRecord : public TimeTrialStoreTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(StoredRunFitsRecord, ARunThatIsNotTheRecordsIsSetAsideWithALogLine) {
    const FitCase& c = GetParam();
    const PlayerPathHistory run = Run(c.samples, 1.0f);
    // The rule is checked directly first, then through loading, so a failure tells whether the
    // rule or its use in LoadPlayerHistory is wrong.
    EXPECT_EQ(TimeTrialStore::GhostFitsRecord(run, c.record), c.fits);
    // As an older build's save, or a file copied in, could leave them.
    TimeTrialStore::SetRecord("0", 1, c.record);
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 1, run));
    TimeTrialStore::LoadRecords();
    const auto loaded = TimeTrialStore::LoadPlayerHistory("0", 1);
    EXPECT_EQ(loaded.has_value(), c.fits);
    EXPECT_EQ(Files::Exists(TimeTrialStore::GetHistoryPath("0", 1)), c.fits);
    EXPECT_EQ(Log::Contains("is not the run of the"), !c.fits);
    // A path that fits stays where it was, so there is no copy to look for.
    if (c.fits) return;
    const std::vector<std::string> kept = KeptCopies(TimeTrialStore::HistoryFileName("0", 1));
    // An assertion that stops the test, because kept[0] is read next.
    ASSERT_EQ(kept.size(), 1u) << "the run is kept, not deleted";
    EXPECT_TRUE(Log::Contains("Kept the mismatched run as " + Files::Join(dir, kept[0])));
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 1), c.record) << "the record itself stands";
}

// A record of 116.73 s ends in slot 1167 counting from 0, so a full path has 1168 samples and the
// shortest accepted has 1164. 1163 and 1169 are the first counts outside on either side. A 0.05 s
// finish ends in slot 0 and needs a single sample.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredRunFitsRecord,
    ::testing::Values(FitCase{"a 91.0 s run beside an older 116.73 s record", 910, 116.73f, false},
                      FitCase{"one sample for every slot of the record", 1168, 116.73f, true},
                      FitCase{"four samples short", 1164, 116.73f, true},
                      FitCase{"five samples short", 1163, 116.73f, false},
                      FitCase{"a sample more than the record lasted", 1169, 116.73f, false},
                      FitCase{"a finish in the first slot", 1, 0.05f, true}));

// Whatever fails while a new record is stored, what is left on disk is a record with its own run
// or with none, and the caller is told.
struct StoreFailureCase {
    // One fault and its expected outcome. `result` is what StoreRun returns, `newRecord` says
    // whether the new time stands in memory and on disk, and `left` says which path a reload then
    // finds. withPath false passes a null path to StoreRun.
    const char* what;
    std::string failingFile;  // "" for no fault
    Files::FileStep failingStep;
    bool withPath;
    TimeTrialStore::Stored result;
    bool newRecord;
    enum Left { OldRun, NewRun, NoRun } left;
    const char* logLine;
};
void PrintTo(const StoreFailureCase& c, std::ostream* os) { *os << c.what; }

class StoreRunFailure : public TimeTrialStoreTest, public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(StoreRunFailure, LeavesARecordWithItsOwnRunOrNone) {
    using F = StoreFailureCase;
    const F& c = GetParam();
    // Both lengths match their times: 60.05 s ends in slot 600, giving 601 samples, and 45.05 s
    // ends in slot 450, giving 451. Were they wrong, loading would set the path aside and hide
    // what the store had left.
    const PlayerPathHistory oldRun = Run(601, 1.0f), newRun = Run(451, 2.0f);
    ASSERT_EQ(TimeTrialStore::StoreRun("0", 1, 60.05f, &oldRun), TimeTrialStore::Stored::RecordAndPath);
    // Returning true makes that step fail. The step and the file name must both match, because the
    // table and the path go through the same write steps. The hook is installed after the first
    // StoreRun so that the old pair is complete.
    Files::SetFaultHook([&](Files::FileStep step, const std::string& path) {
        return !c.failingFile.empty() && step == c.failingStep && fs::path(path).filename() == c.failingFile;
    });
    EXPECT_EQ(TimeTrialStore::StoreRun("0", 1, 45.05f, c.withPath ? &newRun : nullptr), c.result);
    // Removed before the reload, so the checks below see what the failure left and are not
    // themselves disturbed by the fault.
    Files::SetFaultHook({});
    if (*c.logLine) {
        EXPECT_TRUE(Log::Contains(c.logLine)) << c.logLine;
    }
    const float expected = c.newRecord ? 45.05f : 60.05f;
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 1), expected) << "in memory";
    // A write that failed halfway must also have removed its temporary file.
    for (const std::string& e : DirEntries()) EXPECT_FALSE(Files::IsTemporaryFileName(e)) << e;

    TimeTrialStore::LoadRecords();
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 1), expected) << "on disk";
    const auto run = TimeTrialStore::LoadPlayerHistory("0", 1);
    // Checked after LoadPlayerHistory because loading is what moves a mismatched path aside;
    // before it, a bad pair would still look like an ordinary file.
    EXPECT_TRUE(KeptCopies(TimeTrialStore::HistoryFileName("0", 1)).empty()) << "a mismatched pair was left";
    // The runs differ in both x and length, so equal position arrays identify which one was
    // loaded.
    switch (c.left) {
        case F::OldRun:
            ASSERT_TRUE(run.has_value());
            EXPECT_EQ(run->posScalePointsArray, oldRun.posScalePointsArray);
            break;
        case F::NewRun:
            ASSERT_TRUE(run.has_value());
            EXPECT_EQ(run->posScalePointsArray, newRun.posScalePointsArray);
            break;
        case F::NoRun: EXPECT_FALSE(run.has_value()); break;
    }
}

using FS = Files::FileStep;
using SR = TimeTrialStore::Stored;
// The faults follow the order of a store: the old path is moved away, the table is written, then
// the new path is written. Failing at the move or at the table must leave the old time with its
// old path, which means the moved path comes back in the second case. Once the table is written
// the new time stands, so a failure on the new path leaves a record without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreRunFailure,
    ::testing::Values(
        StoreFailureCase{"all goes well", "", FS::TempOpened, true, SR::RecordAndPath, true, StoreFailureCase::NewRun, ""},
        StoreFailureCase{"a run too long to keep: the old one goes with its record", "", FS::TempOpened, false,
                         SR::RecordOnly, true, StoreFailureCase::NoRun, ""},
        StoreFailureCase{"the old run cannot be moved", "hist-0-1.data", FS::BeforeMove, true, SR::Nothing, false,
                         StoreFailureCase::OldRun, "Cannot move the previous run"},
        StoreFailureCase{"the record table cannot be written", "mapRecords.data", FS::BeforeSync, true, SR::Nothing,
                         false, StoreFailureCase::OldRun, "the stored record stays as it was"},
        StoreFailureCase{"the new run cannot be written", "hist-0-1.data", FS::BeforeSync, true, SR::RecordOnly, true,
                         StoreFailureCase::NoRun, "is saved without its run"}));

TEST_F(TimeTrialStoreTest, VersionBumpKeepsTheOldRecordAsHistory) {
    TimeTrialStore::SetRecord("0", 1, 42.5f);
    // Ten samples are far too few for 42.5 s, but version 1's path is not loaded here; the test
    // just checks that its file survives.
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 1, Run(10, 1.0f)));

    // HasRecord wants the exact version, while HasHistory asks whether the map has a record of
    // some other version.
    EXPECT_FALSE(TimeTrialStore::HasRecord("0", 2));
    EXPECT_TRUE(TimeTrialStore::HasHistory("0", 2));
    EXPECT_FALSE(TimeTrialStore::LoadPlayerHistory("0", 2).has_value()) << "a new version starts without a ghost";

    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 2, Run(20, 2.0f)));
    TimeTrialStore::SetRecord("0", 2, 40.0f);
    // The new version is added after the old one, and a path file is named by map and version, so
    // neither replaces the other.
    EXPECT_EQ(TimeTrialStore::GetMapHistory("0"), (Records{{42.5f, 1}, {40.0f, 2}}));
    EXPECT_EQ(OnDisk().at("0"), (Records{{42.5f, 1}, {40.0f, 2}}));
    EXPECT_TRUE(Files::Exists(TimeTrialStore::GetHistoryPath("0", 1)));
    EXPECT_TRUE(Files::Exists(TimeTrialStore::GetHistoryPath("0", 2)));
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 2), 40.0f);
    EXPECT_TRUE(TimeTrialStore::HasHistory("0", 2));
}

TEST_F(TimeTrialStoreTest, SetRecordReplacesTheCurrentVersionInPlace) {
    TimeTrialStore::SetRecord("3", 1, 50.0f);
    TimeTrialStore::SetRecord("3", 2, 45.0f);
    // Version 1 is overwritten where it stands: 50 becomes 41 at the front of the list and version
    // 2 keeps its place behind it.
    TimeTrialStore::SetRecord("3", 1, 41.0f);
    EXPECT_EQ(OnDisk().at("3"), (Records{{41.0f, 1}, {45.0f, 2}}));
}

TEST_F(TimeTrialStoreTest, HasHistoryRules) {
    EXPECT_FALSE(TimeTrialStore::HasHistory("5", 1)) << "unknown map";
    TimeTrialStore::SetRecord("5", 1, 10.0f);
    EXPECT_FALSE(TimeTrialStore::HasHistory("5", 1)) << "only the current version";
    EXPECT_TRUE(TimeTrialStore::HasHistory("5", 2)) << "only another version";
    // Clearing removes the record but leaves the map in the table with an empty list, a different
    // state from the unknown map at the start, yet with the same answer.
    TimeTrialStore::ClearRecored("5", 1);
    EXPECT_FALSE(TimeTrialStore::HasHistory("5", 1)) << "empty list";
}

TEST_F(TimeTrialStoreTest, ClearingTheOnlyRecordLeavesAnEmptyList) {
    TimeTrialStore::SetRecord("0", 1, 42.5f);
    TimeTrialStore::ClearRecored("0", 1);
    EXPECT_FALSE(TimeTrialStore::HasRecord("0", 1));
    EXPECT_EQ(OnDisk(), (TimeTrialStore::RecordTable{{"0", {}}}));
    // An empty list, not an absent one: a map that was cleared is still known, whereas
    // GetMapHistory gives no value for a map that is not in the table.
    EXPECT_EQ(TimeTrialStore::GetMapHistory("0"), Records{});
}

TEST_F(TimeTrialStoreTest, ClearingWithoutACurrentRecordWritesNothing) {
    // With nothing to remove the table is not saved, so no file appears.
    TimeTrialStore::ClearRecored("0", 1);
    EXPECT_FALSE(Files::Exists(TimeTrialStore::GetRecordPath()));
}

TEST_F(TimeTrialStoreTest, MissingEntriesAnswerWithDefaultsAndErrors) {
    // Zero stands for a missing record, and TimeTrialManager::IsNewRecord likewise takes a record
    // of 0 as none yet. HasRecord is the way to ask without logging an error.
    EXPECT_EQ(TimeTrialStore::GetRecord("0", 1), 0.0f);
    EXPECT_TRUE(Log::Contains("Record not found"));
    EXPECT_FALSE(TimeTrialStore::GetMapHistory("0").has_value());
    EXPECT_TRUE(Log::Contains("Map has no history!"));
}

TEST_F(TimeTrialStoreTest, UnreadableRecordFileIsSetAsideAndTheTableStaysUsable) {
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), "not a serialized table"));
    TimeTrialStore::LoadRecords();
    EXPECT_TRUE(TimeTrialStore::Records().empty());
    EXPECT_TRUE(Log::Contains("is damaged"));
    const std::vector<std::string> kept = KeptCopies("mapRecords.data");
    ASSERT_EQ(kept.size(), 1u);
    // The bytes must come through the move unchanged, so that the damaged data can still be
    // examined.
    EXPECT_EQ(Files::ReadAll(Files::Join(dir, kept[0])), "not a serialized table");
    EXPECT_TRUE(Log::Contains("Kept the unreadable file as " + Files::Join(dir, kept[0])));

    // The damaged file is out of the way, so the next record starts a fresh table in its place.
    TimeTrialStore::SetRecord("1", 4, 12.0f);
    EXPECT_EQ(OnDisk(), (TimeTrialStore::RecordTable{{"1", {{12.0f, 4}}}}));
}

// Two damaged record files in one second (and a damaged ghost) each keep a copy of their own.
TEST_F(TimeTrialStoreTest, EveryDamagedFileKeepsItsOwnCopy) {
    // The first load moves its file away, so the second write creates a new one under the same
    // name. Both copies are made within moments of each other, and a name clash would lose one of
    // them.
    for (const char* bytes : {"first damage", "second damage"}) {
        ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), bytes));
        TimeTrialStore::LoadRecords();
        EXPECT_TRUE(TimeTrialStore::Records().empty());
    }
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetHistoryPath("0", 1), "damaged ghost"));
    EXPECT_FALSE(TimeTrialStore::LoadPlayerHistory("0", 1).has_value());
    EXPECT_FALSE(Files::Exists(TimeTrialStore::GetHistoryPath("0", 1)));

    std::vector<std::string> contents;
    for (const std::string& name : KeptCopies("mapRecords.data"))
        contents.push_back(Files::ReadAll(Files::Join(dir, name)).value_or(""));
    // KeptCopies orders by file name, which need not follow the order of the damage, so the
    // contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
    const std::vector<std::string> ghosts = KeptCopies(TimeTrialStore::HistoryFileName("0", 1));
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(Files::ReadAll(Files::Join(dir, ghosts[0])), "damaged ghost");
}

// A damaged record file that cannot be moved aside is not replaced by the next save.
TEST_F(TimeTrialStoreTest, ADamagedRecordFileThatCannotBeMovedIsNotOverwritten) {
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), "damaged"));
    Files::SetFaultHook([](Files::FileStep s, const std::string&) { return s == Files::FileStep::KeepAside; });
    TimeTrialStore::LoadRecords();
    EXPECT_TRUE(Log::Contains("Cannot move"));
    EXPECT_FALSE(Log::Contains("Kept the unreadable file"));
    // The time is accepted in memory, but the save behind it must give up while the damaged file
    // is still in the way.
    TimeTrialStore::SetRecord("0", 1, 30.0f);
    EXPECT_EQ(Files::ReadAll(TimeTrialStore::GetRecordPath()), "damaged");
    EXPECT_FALSE(TimeTrialStore::SaveRecords());

    Files::SetFaultHook({});
    // SaveRecords tries the move again, and now that it succeeds the table is written. It holds
    // the 30 s set while saving was blocked, so that record was not lost.
    EXPECT_TRUE(TimeTrialStore::SaveRecords());
    EXPECT_EQ(OnDisk(), (TimeTrialStore::RecordTable{{"0", {{30.0f, 1}}}}));
    const std::vector<std::string> kept = KeptCopies("mapRecords.data");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Files::ReadAll(Files::Join(dir, kept[0])), "damaged");
}

TEST_F(TimeTrialStoreTest, RecordsWithUnusableTimesAreDropped) {
    const float nan = std::nanf("");
    // The encoder writes these times as given, which makes it possible to build a well-formed file
    // with bad values in it. Loading judges entries one by one: NaN and -1 go, and the 30 s
    // between them stays.
    std::string bytes = TimeTrialStore::EncodeRecordFile({{"0", {{nan, 1}, {30.0f, 2}, {-1.0f, 3}}}});
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), bytes));
    TimeTrialStore::LoadRecords();
    EXPECT_EQ(TimeTrialStore::GetMapHistory("0"), (Records{{30.0f, 2}}));
    EXPECT_TRUE(Log::Contains("invalid time"));
}

TEST_F(TimeTrialStoreTest, HistoryFilesThatAreNotGhostsGiveNoGhost) {
    // A valid serialized file of the wrong kind: it holds a record table, so the type check has to
    // reject it where a parse error would not arise.
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetHistoryPath("0", 1), TimeTrialStore::EncodeRecordFile({})));
    EXPECT_FALSE(TimeTrialStore::LoadPlayerHistory("0", 1).has_value());
    EXPECT_TRUE(Log::Contains("expected PlayerPathHistory"));
}

TEST_F(TimeTrialStoreTest, UnfrozenHistoryIsNotSaved) {
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("0", 1, Run(5, 1.0f)));
    // Recording is started but SerializeArray is not called, so there are no arrays to store. The
    // refused save must leave the earlier five-sample file as it was.
    PlayerPathHistory recordingOnly;
    recordingOnly.ClearRecording();
    EXPECT_FALSE(TimeTrialStore::SavePlayerHistory("0", 1, recordingOnly));
    // No record is set for this map, so there is no time to hold the path against and five samples
    // load.
    auto kept = TimeTrialStore::LoadPlayerHistory("0", 1);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->posScalePointsArray->size(), 5u);
}

TEST_F(TimeTrialStoreTest, DeletePlayerHistory) {
    ASSERT_TRUE(TimeTrialStore::SavePlayerHistory("2", 3, Run(5, 1.0f)));
    TimeTrialStore::DeletePlayerHistory("2", 3);
    EXPECT_FALSE(Files::Exists(TimeTrialStore::GetHistoryPath("2", 3)));
    TimeTrialStore::DeletePlayerHistory("2", 3);  // absent: nothing happens
}

TEST_F(TimeTrialStoreTest, ReadsTablesWrittenByThePlatformSerializer) {
    // Written by mono's BinaryFormatter from a table with removed keys and lists with spare capacity.
    auto bytes = Files::ReadAll(std::string(HH_SOURCE_DIR) + "/tests/timetrial/fuzz/seeds/records/mono-mixed.data");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), *bytes));
    TimeTrialStore::LoadRecords();
    const auto& t = TimeTrialStore::Records();
    EXPECT_EQ(t.size(), 11u);
    EXPECT_EQ(t.at("0"), (Records{{42.5f, 1}, {40.0f, 2}}));
    // An empty list read from the file keeps its map in the table.
    EXPECT_EQ(t.at("1"), Records{});
    // Versions may have gaps, and a time as small as 0.001 s is valid because it is above zero.
    EXPECT_EQ(t.at("10"), (Records{{65.25f, 1}, {600.0f, 2}, {0.001f, 5}}));
    // A key outside ASCII arrives as UTF-8 bytes, and a negative version is kept as it is.
    EXPECT_EQ(t.at("\xC3\xBC-map"), (Records{{1.5f, -1}}));
}

TEST_F(TimeTrialStoreTest, SharedEmptyListsSurviveTheNextRecord) {
    // Written by mono: empty lists share the runtime's single empty array. The table must be read,
    // and the next record written must keep every other map's list.
    auto bytes =
        Files::ReadAll(std::string(HH_SOURCE_DIR) + "/tests/timetrial/fuzz/seeds/records/mono-shared-empty.data");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetRecordPath(), *bytes));
    TimeTrialStore::LoadRecords();
    const TimeTrialStore::RecordTable expected = {{"0", {}}, {"1", {{42.5f, 1}}}, {"2", {}}, {"3", {}}};
    EXPECT_EQ(TimeTrialStore::Records(), expected);
    EXPECT_FALSE(fs::exists(TimeTrialStore::GetRecordPath() + ".corrupt"));
    TimeTrialStore::SetRecord("2", 1, 30.0f);
    // Just map 2 may change. If the empty lists were still one shared object after reading, the
    // new time would turn up under maps 0 and 3 as well.
    TimeTrialStore::RecordTable after = expected;
    after["2"] = {{30.0f, 1}};
    EXPECT_EQ(OnDisk(), after);
}

}  // namespace
}  // namespace hh
