/*
 * Exercises saving, keeping, pruning, listing and deleting replays against real folders on disk.
 * The fixture gives each test a fresh temporary folder and a log capture; matches are played
 * through a ReplayWriter bound to a ReplayStore, and the tests then look at the folder and read
 * the files back. A write hook is told of the steps of a write and can fail one by returning an
 * errno value, or let it go on by returning 0. Some tests fork a child that dies in the middle of
 * a write, so that the parent can check what is left on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "game/replay/ReplayStore.h"
#include "game/replay/ReplayWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/game/replay/ReplaySamples.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;
namespace rf = replayformat;
using Step = ReplayStore::WriteStep;

// The same second as SampleHeader's start date. Expected file names follow from it: 2900 s later
// is 23:01:40, which gives replay-20231114-230140.
constexpr std::int64_t kMonday = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

class ReplayStoreTest : public ::testing::Test {
protected:
    std::string root;
    std::string dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "hh-replays-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // Only named here, not created: the store has to make the folder itself, and one test puts
        // a plain file in its place.
        dir = root + "/Replays";
        Log::BeginCapture();
    }
    void TearDown() override {
        // The hook is static and outlives the test body, and several hooks refer to locals of that
        // body, so it has to go before anything else can write.
        ReplayStore::SetWriteFaultHook({});
        Log::EndCapture();
        std::error_code ec;
        // The folder must be writable again before its contents can be removed. The error_code
        // overloads keep a failed cleanup from throwing.
        fs::permissions(root, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    ReplayStore Store() const { return ReplayStore(dir, SampleExpect()); }

    // A short match of two rounds, played to its end unless `finish` is false.
    static std::string Record(const ReplayStore& store, std::int64_t startDate, std::uint32_t frames = 200,
                              bool finish = true) {
        // The start date decides both the file name and the input seed, so matches with different
        // dates differ in content too. Without Finish the file stays as the last round's end left
        // it, with no winner, and reads as cut short.
        ReplayHeader h = SampleHeader(4);
        h.startDate = startDate;
        ReplayWriter w(store, h);
        Play(w, frames, HumanLike(static_cast<std::uint64_t>(startDate)));
        if (finish) {
            w.SetWinner(2);
            w.Finish();
        }
        return w.Name();
    }
    // Two rounds on two maps, a state hash every second.
    static void Play(ReplayWriter& w, std::uint32_t frames, const InputPattern& pattern) {
        std::vector<ReplayInput> records(w.Data().header.players.size());
        for (std::uint32_t f = 0; f < frames; ++f) {
            if (f == 0) w.BeginRound(0, 0, "Docks");
            // With 200 frames the second round starts at frame 100. At least two frames are
            // needed, or both rounds would start at frame 0.
            if (f == frames / 2) {
                w.EndRound("round 1 map \"Docks\" order 3,0,1,2 time 1.00 s kills 0 deaths 0 items 0");
                w.BeginRound(1, 4, "Museum");
            }
            for (std::size_t p = 0; p < records.size(); ++p) records[p] = pattern(f, p);
            w.AddFrame(records);
            if (f % 60 == 59) w.AddStateHash(f, 0xABCDull * f);
        }
        w.EndRound("round 2 map \"Museum\" order 2,0,1,3 time 2.00 s kills 0 deaths 0 items 0");
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        // Looks at this folder alone and skips directories, so Kept/ does not show up among the
        // names in its parent. Dot files are included, which is how temporary files get noticed. A
        // folder that does not exist gives an empty list.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) names.push_back(it->path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare them with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A missing file gives a marker text, so a comparison fails with a readable message.
    static std::string Contents(const std::string& path) { return Files::ReadAll(path).value_or("<missing>"); }
};

// Checkpoints come at 10 s of game time (with the state hash of the frame that ended them), at
// each round's end and at the match's end; until the end the file reads as cut short.
TEST_F(ReplayStoreTest, TheWriterCheckpointsAtTenSecondsAtRoundEndsAndAtTheEnd) {
    ReplayStore store = Store();
    int writes = 0;
    ReplayStore::SetWriteFaultHook([&](Step s, const std::string&) {
        // Counting completed renames counts whole checkpoints; returning 0 lets the write go on.
        writes += s == Step::Renamed;
        return 0;
    });
    ReplayHeader h = SampleHeader(2);
    ReplayWriter w(store, h);
    const InputPattern pattern = HumanLike(21);
    std::vector<ReplayInput> records(2);
    auto frames = [&](std::uint32_t to) {
        // Goes on from the writer's own frame count, so `to` is a total and not a number of frames
        // to add.
        for (std::uint32_t f = w.Frames(); f < to; ++f) {
            records = {pattern(f, 0), pattern(f, 1)};
            w.AddFrame(records);
            if (f % 60 == 59) w.AddStateHash(f, f * 31ull);
        }
    };
    w.BeginRound(0, 2, "Glacier");
    frames(600);
    EXPECT_EQ(writes, 0);
    // The writer has a name from the start, but there is no file under it before the first
    // checkpoint.
    EXPECT_FALSE(store.PathOf(w.Name()));
    // The 601st frame sets off the write, not the 600th: the hash of frame 599 is added after that
    // frame, and a write inside its AddFrame would miss it.
    frames(601);
    ASSERT_EQ(writes, 1);
    ReplayReadResult r = store.Open(w.Name());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(r.cutShortLine, "cut short at 0:10");
    EXPECT_EQ(r.replay.hashes.size(), 10u) << "frame 599's hash is in the checkpoint of the first 10 s";

    // Frame 1000 is short of the next ten-second mark, so the one new write comes from the round's
    // end. 1000 / 60 is 16.67 s, shown rounded down as 0:16.
    frames(1000);
    w.EndRound("trial map \"Glacier\" time 16.67 s");
    EXPECT_EQ(writes, 2);
    r = store.Open(w.Name());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.cutShortLine, "cut short at 0:16");
    ASSERT_EQ(r.replay.resultLines.size(), 1u);
    // The line carries the number of frames played so far, one past the round's last frame, 999.
    EXPECT_EQ(r.replay.resultLines[0].frame, 1000u);

    w.SetWinner(1);
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(writes, 3);
    r = store.Open(w.Name());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_FALSE(r.cutShort);
    EXPECT_EQ(r.replay, w.Data());
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(writes, 3) << "a finished match is not written again";
    EXPECT_EQ(r.replay.summary.maps, (std::vector<ReplayMap>{{2, "Glacier"}}));
    EXPECT_EQ(w.Name(), "replay-20231114-221320.hhreplay");
}

// Thirty-one matches are recorded: two are kept, and the pruning that goes with recording leaves
// the newest twenty of the rest. A file with a name of the player's own is neither counted among
// the twenty nor deleted.
TEST_F(ReplayStoreTest, TheNewestTwentyStayAndAKeptReplayIsNeverDeletedByAge) {
    ReplayStore store = Store();
    std::vector<std::string> recorded;
    for (int i = 0; i < 3; ++i) recorded.push_back(Record(store, kMonday + i));
    ASSERT_TRUE(store.Keep(recorded[0]));
    ASSERT_TRUE(store.Keep(recorded[2]));
    // A copy of the second match under another name. Its start date is older than that of the
    // matches recorded after it, so only its name can save it from pruning.
    ASSERT_TRUE(Files::WriteAtomic(dir + "/my best jump.hhreplay", Contents(store.PathOf(recorded[1]).value())));
    for (int i = 3; i < 30; ++i) recorded.push_back(Record(store, kMonday + 100 * i));
    // Two matches in the same second get names of their own.
    recorded.push_back(Record(store, kMonday + 100 * 29));
    EXPECT_EQ(recorded.back(), "replay-20231114-230140-2.hhreplay");

    // Entries 11 to 30 of the 31 recorded; the copy comes on top, so the folder holds 21 files.
    std::vector<std::string> newest(recorded.end() - 20, recorded.end());
    newest.push_back("my best jump.hhreplay");
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(Names(dir), newest);
    EXPECT_EQ(Names(store.KeptDirectory()), (std::vector<std::string>{recorded[0], recorded[2]}));

    // Being kept is the folder it is in, so a fresh start knows it; start-up prunes nothing more.
    ReplayStore again = Store();
    again.StartUp();
    EXPECT_EQ(Names(dir), newest);
    const auto list = again.List();
    // The 21 files in the folder and the 2 in Kept/.
    EXPECT_EQ(list.size(), 23u);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const ReplayListing& l) { return l.kept; }), 2);
    EXPECT_EQ(list.front().name, recorded.back()) << "newest first";
}

TEST_F(ReplayStoreTest, KeepUnkeepAndDeleteTakeOnlyReplayNames) {
    ReplayStore store = Store();
    const std::string name = Record(store, kMonday);
    const std::string bytes = Contents(store.PathOf(name).value());
    ASSERT_TRUE(store.Keep(name));
    EXPECT_TRUE(store.Keep(name)) << "keeping a kept replay changes nothing";
    EXPECT_EQ(Contents(store.KeptDirectory() + "/" + name), bytes);
    // Keeping moves the file: no copy stays behind in the main folder.
    EXPECT_EQ(Names(dir), std::vector<std::string>{});
    ASSERT_TRUE(store.Unkeep(name));
    EXPECT_EQ(Contents(dir + "/" + name), bytes);
    // Starts a new capture, so that the log check below sees what the deletions wrote.
    Log::BeginCapture();
    ASSERT_TRUE(store.Delete(name));
    EXPECT_FALSE(store.PathOf(name));
    std::string error;
    EXPECT_FALSE(store.Delete(name, &error));
    EXPECT_EQ(error, "Cannot delete replay " + name + ": there is no such replay");
    EXPECT_TRUE(Log::Contains(error));

    ASSERT_TRUE(Files::WriteAtomic(root + "/prefs.json", "{}"));
    // A name with a folder in it, a leading dot, another extension or no characters at all is
    // refused. The first one would lead to the prefs.json just written, which has to be unchanged
    // after the loop.
    for (const char* bad : {"../prefs.json", "../prefs.hhreplay", ".hidden.hhreplay", "Kept/x.hhreplay", "x.txt", ""}) {
        SCOPED_TRACE(bad);
        Log::BeginCapture();
        EXPECT_FALSE(store.Keep(bad, &error));
        EXPECT_FALSE(store.Unkeep(bad, &error));
        EXPECT_FALSE(store.Delete(bad, &error));
        EXPECT_NE(error.find("not a replay file name"), std::string::npos) << error;
        // One log line for each of the three refusals.
        EXPECT_EQ(Log::EndCapture().size(), 3u);
    }
    EXPECT_EQ(Contents(root + "/prefs.json"), "{}");

    // A damaged file is kept as well as any: keeping never reads it.
    ASSERT_TRUE(Files::WriteAtomic(dir + "/replay-20200101-000000.hhreplay", "HHREPLAY and then nothing good"));
    EXPECT_TRUE(store.Keep("replay-20200101-000000.hhreplay"));
}

// The match being recorded cannot be deleted from under it, and keeping it mid-match moves the
// next checkpoints into Kept/ instead of leaving a second copy behind.
TEST_F(ReplayStoreTest, AReplayBeingRecordedIsMarkedCannotBeDeletedAndCanBeKept) {
    ReplayStore store = Store();
    ReplayWriter w(store, SampleHeader(2));
    std::vector<ReplayInput> idle(2, 0);
    w.BeginRound(0, 0, "Docks");
    // 700 frames pass the ten-second mark, so one checkpoint is on disk and there is a file to
    // list and to keep.
    for (int f = 0; f < 700; ++f) w.AddFrame(idle);
    ASSERT_TRUE(store.PathOf(w.Name()));
    const auto list = store.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].recording);
    std::string error;
    EXPECT_FALSE(store.Delete(w.Name(), &error));
    EXPECT_NE(error.find("still being recorded"), std::string::npos);
    ASSERT_TRUE(store.Keep(w.Name()));
    // The final write has to find the file in its new place. Were it to go to the old path, the
    // main folder would hold a second copy and the check below would fail.
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(Names(dir), std::vector<std::string>{});
    const ReplayReadResult r = store.Open(w.Name());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_FALSE(r.cutShort);
    EXPECT_EQ(r.replay.inputs.Frames(), 700u);
}

// One way for a write to fail: the hook returns `error` at `step`, and `notice` is the text the
// player should see, with the system's own wording for that error.
struct WriteFault {
    const char* name;
    bool namedPath;  // as on a system without O_TMPFILE
    Step step;
    int error;
    const char* notice;
};

// A full disk or a folder that cannot be written: one notice for the match, which goes on;
// the replays already there stay as they were and nothing temporary is left. Once writing works
// again, the next checkpoint stands.
TEST_F(ReplayStoreTest, AWriteThatFailsGivesOneNoticeAndTheMatchGoesOn) {
    // The steps cover failures before there is a file, while it is filled and after it has a name;
    // the last ones leave something that must be removed. A permission error at the nameless open
    // must be reported as it is, not answered by trying a named file.
    const std::vector<WriteFault> faults = {
        {"a full disk", false, Step::PartWritten, ENOSPC, "Replays can't be saved: No space left on device"},
        {"a full disk, named file", true, Step::PartWritten, ENOSPC, "Replays can't be saved: No space left on device"},
        {"a full disk at the sync", false, Step::BeforeSync, ENOSPC, "Replays can't be saved: No space left on device"},
        {"a folder that cannot be written", false, Step::AnonymousOpen, EACCES,
         "Replays can't be saved: Permission denied"},
        {"a folder that cannot be written, named file", true, Step::NamedOpen, EACCES,
         "Replays can't be saved: Permission denied"},
        {"a read-only disk at the rename", false, Step::BeforeRename, EROFS,
         "Replays can't be saved: Read-only file system"},
        {"a failure once the file is named", false, Step::Linked, EIO, "Replays can't be saved: Input/output error"},
    };
    ReplayStore store = Store();
    const std::string older = Record(store, kMonday);
    const std::string olderBytes = Contents(store.PathOf(older).value());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const WriteFault& fault = faults[i];
        SCOPED_TRACE(fault.name);
        bool reached = false;
        ReplayStore::SetWriteFaultHook([&](Step s, const std::string&) {
            // EOPNOTSUPP at the nameless open sends the store to the named file. This comes first,
            // so that the later steps are reached the named way.
            if (fault.namedPath && s == Step::AnonymousOpen) return EOPNOTSUPP;
            // Without this flag a step that is never reached would look like a write that went
            // well.
            if (s == fault.step) reached = true;
            return s == fault.step ? fault.error : 0;
        });
        ReplayHeader h = SampleHeader(4);
        // A start date of its own gives each fault a replay name of its own, apart from the older
        // match.
        h.startDate = kMonday + 1000 + static_cast<std::int64_t>(i);
        Log::BeginCapture();
        auto w = std::make_unique<ReplayWriter>(store, h);
        // 2500 frames bring several checkpoints, at ten-second marks and at both round ends, and
        // each of them fails. One notice and one log line for all of them is what is tested.
        Play(*w, 2500, HumanLike(i));
        EXPECT_TRUE(reached);
        EXPECT_EQ(w->TakeNotice(), fault.notice);
        EXPECT_EQ(w->TakeNotice(), std::nullopt) << "the notice is shown once";
        EXPECT_FALSE(w->Finish()) << "a failed write is never reported as written";
        EXPECT_TRUE(w->Failing());
        EXPECT_EQ(w->TakeNotice(), std::nullopt);
        const auto lines = Log::EndCapture();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].text.starts_with(fault.notice)) << lines[0].text;
        Log::BeginCapture();
        EXPECT_EQ(Names(dir), std::vector<std::string>{older}) << "no temporary file and no new replay is left";
        EXPECT_EQ(Contents(dir + "/" + older), olderBytes);

        ReplayStore::SetWriteFaultHook({});
        // The writer still holds the whole match. Finish was called before, though it failed, so
        // this checkpoint is written as a finished replay and not as one cut short.
        EXPECT_TRUE(w->Checkpoint());
        const ReplayReadResult r = store.Open(w->Name());
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_FALSE(r.cutShort);
        EXPECT_EQ(r.replay, w->Data());
        // Clears the folder for the next fault, which expects to find only the older replay. The
        // deletion is allowed because the match is over, even though its writer still exists.
        ASSERT_TRUE(store.Delete(w->Name()));
    }
}

// Here the error comes from the system itself, without a hook: the folder's path is taken by a
// plain file. The file must survive, and listing must give nothing instead of failing.
TEST_F(ReplayStoreTest, AReplaysFolderThatIsAFileGivesOneNotice) {
    ASSERT_TRUE(Files::WriteAtomic(dir, "not a folder"));
    ReplayStore store = Store();
    ReplayWriter w(store, SampleHeader(2));
    Play(w, 1300, HumanLike(3));
    EXPECT_EQ(w.TakeNotice(), "Replays can't be saved: Not a directory");
    EXPECT_FALSE(w.Finish());
    EXPECT_EQ(w.TakeNotice(), std::nullopt);
    EXPECT_EQ(Contents(dir), "not a folder");
    EXPECT_TRUE(store.List().empty());
}

// A child process writes checkpoint after checkpoint and is killed with SIGKILL at moments
// spread over its writes: the replays before it stay byte for byte, its own file is always
// a whole checkpoint, and after the next start-up nothing temporary is left in sight.
TEST_F(ReplayStoreTest, AKillDuringCheckpointWritesLeavesOlderReplaysWholeAndNoTemporaryFile) {
    ReplayStore store = Store();
    // One replay for each folder, since the second is moved to Kept/ below; a kill must harm
    // neither.
    const std::vector<std::string> older = {Record(store, kMonday), Record(store, kMonday + 60, 2000)};
    ASSERT_TRUE(store.Keep(older[1]));
    const std::vector<std::string> olderBytes = {Contents(store.PathOf(older[0]).value()),
                                                 Contents(store.PathOf(older[1]).value())};
    // A fixed seed repeats the same series of delays, though where a kill lands still depends on
    // scheduling.
    std::mt19937 rng(23);
    int sawFile = 0;
    for (int run = 0; run < 24; ++run) {
        const bool named = run % 2 == 1;
        SCOPED_TRACE("run " + std::to_string(run) + (named ? ", named temporary file" : ""));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Odd runs take the way of the named temporary file. The hook is set after the fork,
            // so it exists in the child alone and the parent's store is not affected.
            if (named)
                ReplayStore::SetWriteFaultHook(
                    [](Step s, const std::string&) { return s == Step::AnonymousOpen ? EOPNOTSUPP : 0; });
            ReplayHeader h = SampleHeader(4);
            h.startDate = kMonday + 3600;
            ReplayWriter w(store, h);
            const InputPattern pattern = HumanLike(static_cast<std::uint64_t>(run));
            std::vector<ReplayInput> records(4);
            w.BeginRound(0, 1, "Rooftops");
            // Far more frames than can be played before the kill. Should the loop end all the
            // same, the exit code 0 fails the check for SIGKILL in the parent.
            for (std::uint32_t f = 0; f < 10'000'000; ++f) {
                for (std::size_t p = 0; p < 4; ++p) records[p] = pattern(f, p);
                w.AddFrame(records);
                if (f % 60 == 59) {
                    w.AddStateHash(f, f);
                    // A checkpoint every 60 frames, much more often than in a match, so that a
                    // kill is likely to fall into a write.
                    w.Checkpoint();
                }
            }
            // _exit and not return: the child must not run the fixture's teardown, which would
            // delete the folder the parent is using, nor go on with the other tests.
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child was still writing when it was killed";

        EXPECT_EQ(Contents(dir + "/" + older[0]), olderBytes[0]);
        EXPECT_EQ(Contents(store.KeptDirectory() + "/" + older[1]), olderBytes[1]);
        const std::string mine = "replay-20231114-231320.hhreplay";
        // A kill before the first checkpoint leaves no file, so its absence is not an error here;
        // the count after the loop makes sure that it was not absent every time.
        if (store.PathOf(mine)) {
            ++sawFile;
            const ReplayReadResult r = store.Open(mine);
            ASSERT_TRUE(r.Ok()) << r.error;
            EXPECT_TRUE(r.cutShort);
            // Each run uses the same start date, so the file has to go or the next child would not
            // get this name.
            ASSERT_TRUE(store.Delete(mine));
        }
        // A new store on the same folder stands for the next start of the game.
        ReplayStore(dir, SampleExpect()).StartUp();
        EXPECT_EQ(Names(dir), std::vector<std::string>{older[0]});
        EXPECT_EQ(Names(store.KeptDirectory()), std::vector<std::string>{older[1]});
    }
    EXPECT_GT(sawFile, 0) << "some kills came after the first checkpoint";
}

// The moments a kill can leave a named temporary file behind, each hit in turn.
TEST_F(ReplayStoreTest, StartUpRemovesWhatAKillAtEachStepLeft) {
    // The flag chooses the named way. PartWritten, BeforeSync and BeforeRename come up in both
    // ways, Linked only in the nameless one and NamedOpen only in the named one.
    const std::vector<std::pair<Step, bool>> steps = {
        {Step::PartWritten, false}, {Step::BeforeSync, false}, {Step::Linked, false},    {Step::BeforeRename, false},
        {Step::NamedOpen, true},    {Step::PartWritten, true}, {Step::BeforeSync, true}, {Step::BeforeRename, true},
    };
    ReplayStore store = Store();
    const std::string older = Record(store, kMonday);
    // Nothing has been kept yet, so the folder has to be made before a leftover can be planted in
    // it. Start-up must clean this folder as well.
    ASSERT_TRUE(Files::CreateDirectories(store.KeptDirectory()));
    ASSERT_TRUE(Files::WriteAtomic(store.KeptDirectory() + "/.replay-1.hhreplay.hhtmp-Ab12Cd", "left over"));
    for (auto [step, named] : steps) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ReplayStore::SetWriteFaultHook([step, named](Step s, const std::string&) {
                // Ends the child the first time the step comes up, which is in the write at the
                // end of its first round. No replay is in place by then, only what the step left.
                if (s == step) _exit(40);
                return named && s == Step::AnonymousOpen ? EOPNOTSUPP : 0;
            });
            Record(store, kMonday + 7200);
            // Reached only if the step never came up; the code differs from 40, so the parent
            // notices.
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(WEXITSTATUS(status), 40) << "the write reached the step";
    }
    // Only a file that had a name can be left: the named way's four, and the nameless file's
    // between its linking and its rename. One that never had a name went with its process.
    auto temporary = [](const std::vector<std::string>& names) {
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& n) { return Files::IsTemporaryFileName(n); });
    };
    // The children all record a match of the same date and nothing is cleaned up between them, so
    // the six files also show that temporary names do not collide. The seventh file is the older
    // replay.
    EXPECT_EQ(temporary(Names(dir)), 6);
    EXPECT_EQ(Names(dir).size(), 7u);
    ReplayStore(dir, SampleExpect()).StartUp();
    EXPECT_EQ(Names(dir), std::vector<std::string>{older});
    EXPECT_EQ(Names(store.KeptDirectory()), std::vector<std::string>{});
}

// Where the system offers nameless temporary files, nothing of a write in progress is in sight,
// so a kill at that moment leaves nothing to clean up.
TEST_F(ReplayStoreTest, AWriteInProgressHasNoNameWhereTheSystemAllowsIt) {
    ReplayStore store = Store();
    std::vector<Step> steps;
    std::vector<std::string> seenMidWrite;
    ReplayStore::SetWriteFaultHook([&](Step s, const std::string&) {
        steps.push_back(s);
        // The listing is taken in the middle of the write, when part of the data is on disk but
        // the file should have no name yet.
        if (s == Step::PartWritten) seenMidWrite = Names(dir);
        return 0;
    });
    // Write takes any bytes, as the x's show; only the file name has to be that of a replay.
    ASSERT_TRUE(store.Write("replay-20240101-000000.hhreplay", std::string(5000, 'x')));
    if (std::find(steps.begin(), steps.end(), Step::NamedOpen) != steps.end())
        GTEST_SKIP() << "this file system has no O_TMPFILE; the named way is tested above";
    // The full order of a nameless write: data is synced before the file gets a temporary name,
    // and the rename to the final name comes last, so a reader never meets half a file under the
    // replay's name.
    EXPECT_EQ(steps, (std::vector<Step>{Step::AnonymousOpen, Step::PartWritten, Step::BeforeSync, Step::Linked,
                                        Step::BeforeRename, Step::Renamed}));
    EXPECT_EQ(seenMidWrite, std::vector<std::string>{});
    EXPECT_EQ(Contents(dir + "/replay-20240101-000000.hhreplay"), std::string(5000, 'x'));
}

// What the Replays screen shows, for every kind of file it can meet.
TEST_F(ReplayStoreTest, TheListShowsDateKindMapsPlayersWinnerLengthKeptAndStatus) {
    ReplayStore store = Store();
    // 3000 frames are 50 s and 1500 are 25 s; the second match has no winner and no end.
    const std::string finished = Record(store, kMonday, 3000);
    const std::string killed = Record(store, kMonday + 10, 1500, false);
    ASSERT_TRUE(store.Keep(killed));
    const std::string bytes = Contents(dir + "/" + finished);

    std::string damaged = bytes;
    // One flipped bit with the length unchanged: this has to read as damaged, unlike the next
    // file, which merely loses its end.
    damaged[40] = static_cast<char>(damaged[40] ^ 1);
    ASSERT_TRUE(Files::WriteAtomic(dir + "/replay-20240101-000000.hhreplay", damaged));
    ASSERT_TRUE(Files::WriteAtomic(dir + "/replay-20240101-000001.hhreplay", bytes.substr(0, bytes.size() - 200)));
    // Decoded, changed and encoded again, so the file itself is intact and only its version keeps
    // it from playing.
    ReplayData other = store.Open(finished).replay;
    other.header.gameVersion = "9.9.9";
    ASSERT_TRUE(Files::WriteAtomic(dir + "/replay-20240101-000002.hhreplay", rf::Encode(other)));
    ASSERT_TRUE(Files::WriteAtomic(dir + "/notes.txt", "not listed"));

    // Five entries: three made by hand, the finished match and the kept one; notes.txt is left
    // out. The copies hold the finished match's start date and still come first, so the order
    // follows the dates in the file names.
    const auto list = store.List();
    ASSERT_EQ(list.size(), 5u);
    using S = ReplayListing::Status;
    EXPECT_EQ(list[0].status, S::Unplayable);
    EXPECT_EQ(list[0].statusLine,
              "Replay replay-20240101-000002.hhreplay was recorded by game version 9.9.9; this is game version 0.1.0");
    EXPECT_EQ(list[1].status, S::CutShort);
    EXPECT_EQ(list[1].statusLine, "cut short at 0:40");
    // The lost 200 bytes cost the last ten seconds: 2400 of 3000 frames are left, and 2400 / 60
    // gives the 0:40 above.
    EXPECT_EQ(list[1].frames, 2400u) << "what there is to play of a truncated file";
    EXPECT_EQ(list[2].status, S::Damaged);
    EXPECT_TRUE(list[2].statusLine.starts_with("Replay replay-20240101-000000.hhreplay is damaged: "))
        << list[2].statusLine;

    const ReplayListing& k = list[3];
    EXPECT_EQ(k.name, killed);
    EXPECT_TRUE(k.kept);
    EXPECT_EQ(k.status, S::CutShort);
    EXPECT_EQ(k.statusLine, "cut short at 0:25");
    // No winner was set before the match broke off, which shows as slot -1 and an empty name.
    EXPECT_EQ(k.winnerSlot, -1);
    EXPECT_EQ(k.winnerName, "");

    const ReplayListing& f = list[4];
    EXPECT_EQ(f.name, finished);
    EXPECT_FALSE(f.kept);
    EXPECT_FALSE(f.recording);
    EXPECT_EQ(f.status, S::Readable);
    EXPECT_EQ(f.statusLine, "");
    EXPECT_EQ(f.startDate, kMonday);
    EXPECT_EQ(f.kind, ReplayKind::Race);
    EXPECT_EQ(f.maps, (std::vector<ReplayMap>{{0, "Docks"}, {4, "Museum"}}));
    EXPECT_EQ(f.players, SampleHeader(4).players);
    EXPECT_EQ(f.winnerSlot, 2);
    // Record names slot 2 as the winner, and SampleHeader calls that slot Thief.
    EXPECT_EQ(f.winnerName, "Thief");
    EXPECT_EQ(f.frames, 3000u);
    EXPECT_EQ(f.rounds, 2u);
    EXPECT_EQ(f.fileBytes, bytes.size());
}

}  // namespace
}  // namespace hh::test
