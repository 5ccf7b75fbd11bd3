/*
 * Checks the preference store from its setters down to prefs.json: when it writes, what survives a
 * refused write or a killed process, and what becomes of damaged content. Values change in memory
 * and reach the file at a flush, so the tests compare both sides and use Prefs::Reload to read the
 * file anew. The fault hook of Files is called at named steps of the file work; returning true
 * makes that step fail, returning false lets it go on, so a hook can also count writes or end the
 * process. All of this is static state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;
using FileStep = Files::FileStep;

// Names the step in failure traces. There is no default case, so a compiler that checks switches
// over enums can point out a step added later.
const char* StepName(FileStep s) {
    switch (s) {
        case FileStep::TempOpened: return "TempOpened";
        case FileStep::PartWritten: return "PartWritten";
        case FileStep::BeforeSync: return "BeforeSync";
        case FileStep::BeforeRename: return "BeforeRename";
        case FileStep::Renamed: return "Renamed";
        case FileStep::KeepAside: return "KeepAside";
        case FileStep::BeforeMove: return "BeforeMove";
    }
    return "?";
}

class PrefsTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = UseFreshDataDir("prefs"); }
    // The hook goes first: it may still refer to a local of the finished test body, such as the
    // counter given to CountWrites, and must not run again. Reload then keeps this test's values
    // from being read by the next one.
    void TearDown() override {
        Files::SetFaultHook({});
        Prefs::Reload();
        fs::remove_all(dir);
    }
    // The file as the next run would parse it ("" when absent).
    static std::string OnDisk() { return Files::ReadAll(Prefs::FilePath()).value_or(""); }
    // With exceptions turned off, broken or empty text gives a discarded value instead of
    // throwing. Each preference is an object whose single key tells its type, such as {"i": 49}
    // for a whole number or {"s": "1.0"} for a string.
    static nlohmann::json OnDiskJson() { return nlohmann::json::parse(OnDisk(), nullptr, false); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no set order; sorting lets a test compare the whole listing and
        // so notice a stray temporary file.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts the atomic writes that reach their first step, failing none.
    static void CountWrites(int& writes) {
        // The counter is held by reference and has to outlive the last write made under this hook.
        Files::SetFaultHook([&writes](FileStep s, const std::string&) {
            if (s == FileStep::TempOpened) ++writes;
            return false;
        });
    }
};

TEST_F(PrefsTest, ValuesPersistAcrossReloadWithTheirTypes) {
    Prefs::SetInt("Coins", 42);
    Prefs::SetFloat("vol", 0.25f);
    Prefs::SetString("gameVersion", "1.2.3");
    ASSERT_TRUE(Prefs::Flush());
    // Without the reload the getters could answer from memory and prove nothing about the file.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 42);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("vol"), 0.25f);
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.2.3");
    EXPECT_EQ(Prefs::GetInt("gameVersion", 5), 5) << "a key of another type reads as absent";
    EXPECT_FALSE(Prefs::HasKey("startVersion"));
    Prefs::DeleteKey("Coins");
    ASSERT_TRUE(Prefs::Flush());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins", -1), -1);
}

TEST_F(PrefsTest, SettersAreReadAtOnceAndReachTheFileAtTheFlush) {
    int writes = 0;
    CountWrites(writes);
    // Fifty changes to one key end up as a single write that carries only the last value, 49.
    for (int i = 0; i < 50; ++i) Prefs::SetInt("Wea_Pistol", i);
    Prefs::SetString("gameVersion", "1.0");
    EXPECT_EQ(Prefs::GetInt("Wea_Pistol"), 49);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(Files::Exists(Prefs::FilePath()));
    EXPECT_TRUE(Prefs::HasUnsavedChanges());

    EXPECT_TRUE(Prefs::Flush());
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    EXPECT_EQ(OnDiskJson()["Wea_Pistol"]["i"], 49);
    EXPECT_EQ(OnDiskJson()["gameVersion"]["s"], "1.0");

    EXPECT_TRUE(Prefs::Flush());
    // Neither call alters the stored state: the key already holds 49 and the other key does not
    // exist. The flush after them therefore has nothing to write and the count stays at 1.
    Prefs::SetInt("Wea_Pistol", 49);
    Prefs::DeleteKey("absent");
    EXPECT_FALSE(Prefs::HasUnsavedChanges()) << "setting what is already there changes nothing";
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_EQ(writes, 1);
}

// The engine writes what changed once per frame, after a load between frames and at shutdown.
TEST_F(PrefsTest, TheEngineFlushesOncePerFrameAtSceneLoadsAndAtShutdown) {
    struct Spender : Component {
        void Update() override {
            for (int i = 0; i < 10; ++i) Prefs::SetInt("Coins", Prefs::GetInt("Coins") + 1);
        }
    };
    // The engine starts before the counter is installed, so a write made during start-up would not
    // upset the counts below.
    StartTestEngine();
    int writes = 0;
    CountWrites(writes);
    Handle<Spender> spender(GameObject::Create("s")->AddComponent<Spender>());
    // Three frames of ten increments each give 30 coins but three writes, one per frame.
    Engine::Get().Step(3);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(OnDiskJson()["Coins"]["i"], 30);

    spender->SetEnabled(false);
    Engine::Get().Step(3);
    EXPECT_EQ(writes, 3) << "a frame without changes writes nothing";

    Engine::Get().RegisterScene(0, "Menu", [] { Prefs::SetString("startVersion", "0.1"); });
    Prefs::SetInt("NewUser", 1);
    // No frame is stepped here, so the fourth write comes from the load itself. It holds both the
    // value set just before the load and the one set by the scene's callback.
    Engine::Get().LoadSceneNow(0);
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(OnDiskJson()["NewUser"]["i"], 1);
    EXPECT_EQ(OnDiskJson()["startVersion"]["s"], "0.1") << "the new scene's set-up is saved with it";

    // A frame that loads a scene still writes once, with the changes of both scenes.
    GameObject::Create("s")->AddComponent<Spender>();
    // LoadScene only asks for the load, which happens within the next Step. That frame's Update
    // raises Coins from 30 to 40, then the scene's callback replaces the empty startVersion with
    // "0.1". A separate write before the load would bring the count to 6 instead of 5.
    Engine::Get().LoadScene(0);
    Prefs::SetString("startVersion", "");
    Engine::Get().Step(1);
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(OnDiskJson()["Coins"]["i"], 40);
    EXPECT_EQ(OnDiskJson()["startVersion"]["s"], "0.1");

    Prefs::SetString("gameVersion", "9");
    // No frame runs after the last change, so only the shutdown can bring it to the file.
    Engine::Shutdown();
    EXPECT_EQ(writes, 6);
    EXPECT_EQ(OnDiskJson()["gameVersion"]["s"], "9");
}

// A data directory whose parent is a regular file cannot be written, not even by root.
TEST_F(PrefsTest, AFailedWriteIsLoggedOnceKeptAndSavedOnceTheDiskIsBack) {
    const std::string blocker = Files::Join(dir, "blocker");
    ASSERT_TRUE(Files::WriteAtomic(blocker, "a file where a folder should be"));
    const std::string badDir = Files::Join(blocker, "data");
    Files::SetPersistentDataPath(badDir);
    // The path has changed under the store; reloading makes it start from the new location, where
    // there is no file yet.
    Prefs::Reload();

    Log::BeginCapture();
    Prefs::SetInt("Coins", 250);
    Prefs::SetString("startVersion", "0.1.0");
    // Every attempt fails for the same reason, whether through Flush or Save, and all three share
    // one log line.
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_FALSE(Prefs::Save());
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u) << "one line for the spell of failures, not one per flush";
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(badDir), std::string::npos) << lines[0].text;
    EXPECT_TRUE(Prefs::LastWriteFailed());
    EXPECT_TRUE(Prefs::HasUnsavedChanges());
    EXPECT_EQ(Prefs::GetInt("Coins"), 250) << "the values stay readable meanwhile";

    // The folder appears; the next flush writes everything.
    fs::remove(blocker);
    // With the blocking file gone, its name can become a folder and the path is usable.
    ASSERT_TRUE(Files::CreateDirectories(badDir));
    // Only Coins changes again. That startVersion is also found after the reload shows that values
    // from the failed attempts were still waiting to be saved.
    Prefs::SetInt("Coins", 260);
    Log::BeginCapture();
    EXPECT_TRUE(Prefs::Flush());
    lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info) << "the recovery is noted: " << lines[0].text;
    EXPECT_FALSE(Prefs::LastWriteFailed());
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 260);
    EXPECT_EQ(Prefs::GetString("startVersion"), "0.1.0");
}

// A write refused at any step leaves the previous file whole and no temporary file behind.
TEST_F(PrefsTest, AWriteRefusedAtAnyStepKeepsTheOldFileAndRetries) {
    Prefs::SetInt("Coins", 100);
    ASSERT_TRUE(Prefs::Flush());
    const std::string before = OnDisk();
    int coins = 100;
    // Renamed is left out because the new file has already taken the old one's place by then; the
    // kill test below covers that step.
    for (FileStep step : {FileStep::TempOpened, FileStep::PartWritten, FileStep::BeforeSync, FileStep::BeforeRename}) {
        SCOPED_TRACE(StepName(step));
        // Guards against a flush that fails for some other reason before it gets to the step under
        // test.
        bool reached = false;
        Files::SetFaultHook([&](FileStep s, const std::string&) {
            if (s == step) reached = true;
            return s == step;
        });
        // Each round tries to save 101 over a file holding 100. The round ends by putting 100
        // back, so the comparison with the bytes in `before` holds for the next step too.
        Prefs::SetInt("Coins", ++coins);
        Log::BeginCapture();
        EXPECT_FALSE(Prefs::Flush());
        EXPECT_FALSE(Prefs::Flush());
        // Two failures, one line. A flush succeeded since the previous round, so this is a new
        // spell and is logged again.
        EXPECT_EQ(Log::EndCapture().size(), 1u);
        EXPECT_TRUE(reached);
        EXPECT_EQ(OnDisk(), before);
        EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});

        Files::SetFaultHook({});
        Log::BeginCapture();
        // Nothing is set again before this flush: the refused value must have stayed pending. The
        // capture keeps the recovery line out of the test output.
        EXPECT_TRUE(Prefs::Flush());
        Log::EndCapture();
        EXPECT_EQ(OnDiskJson()["Coins"]["i"], coins);
        // Back to the first file for the next step.
        Prefs::SetInt("Coins", 100);
        ASSERT_TRUE(Prefs::Flush());
        coins = 100;
    }
}

// The process dies at each step of a save in turn: the next start reads either the old file
// or, once the rename happened, the new one, never a torn one; the start-up sweep then removes
// the temporary file the dead save left.
TEST_F(PrefsTest, KillAtEachStepOfASaveNeverLosesEarlierValues) {
    Prefs::SetInt("Coins", 100);
    Prefs::SetString("startVersion", "0.1.0");
    ASSERT_TRUE(Prefs::Flush());
    // The child's exit status tells how it ended: 40 plus the step's number when it died where
    // intended, 1 when the save finished without meeting that step.
    constexpr int kDiedAtStep = 40;
    for (FileStep step :
         {FileStep::TempOpened, FileStep::PartWritten, FileStep::BeforeSync, FileStep::BeforeRename, FileStep::Renamed}) {
        SCOPED_TRACE(StepName(step));
        // The child works on its own copy of memory but on the same folder. The parent's store
        // knows nothing of the child's changes and has to be reloaded before it is checked.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Files::SetFaultHook([step](FileStep s, const std::string&) {
                // _exit skips exit handlers, static destructors and the flushing of streams, so
                // the child does no orderly clean-up and does not run the test program's own exit
                // work a second time.
                if (s == step) _exit(kDiedAtStep + static_cast<int>(s));
                return false;
            });
            Prefs::SetInt("Coins", 5);
            Prefs::SetInt("Wea_Pistol", 7);
            Prefs::Flush();
            _exit(1);  // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kDiedAtStep + static_cast<int>(step)) << "the save reached the step and died there";

        // Only at Renamed has the new file replaced the old one. Both new values must then be
        // visible together, 5 and 7; at the earlier steps neither may be.
        const bool published = step == FileStep::Renamed;
        Prefs::Reload();
        // The file is read at the first access after a reload, so the capture has to surround the
        // getters to catch a complaint about its content.
        Log::BeginCapture();
        EXPECT_EQ(Prefs::GetInt("Coins"), published ? 5 : 100);
        EXPECT_EQ(Prefs::GetInt("Wea_Pistol", -1), published ? 7 : -1);
        EXPECT_EQ(Prefs::GetString("startVersion"), "0.1.0");
        EXPECT_TRUE(Log::EndCapture().empty()) << "the file must never be torn";

        Log::BeginCapture();
        // The rename uses up the temporary file, leaving nothing to sweep; death at an earlier
        // step leaves exactly one.
        EXPECT_EQ(Files::RemoveLeftoverTemporaryFiles(dir), published ? 0 : 1);
        Log::EndCapture();
        EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});

        // Undoes the values a published save left behind, so that each step starts from the same
        // file whatever the order of the list.
        Prefs::SetInt("Coins", 100);
        Prefs::DeleteKey("Wea_Pistol");
        ASSERT_TRUE(Prefs::Flush());
    }
}

TEST_F(PrefsTest, CorruptFileGivesDefaultsIsKeptAsideAndLogsOnce) {
    // The first entry is well formed but the text as a whole is not JSON. Nothing is salvaged from
    // it: Coins reads as the default 0, not 12.
    const std::string damaged = "{\"Coins\": {\"i\": 12}, garbage";
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), damaged));
    Prefs::Reload();
    Log::BeginCapture();
    EXPECT_EQ(Prefs::GetInt("Coins", 0), 0);
    // A second read must not load or report the damaged file again.
    EXPECT_EQ(Prefs::GetInt("NewUser", 0), 0);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    std::vector<std::string> copies;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("prefs.json.corrupt-") == 0) copies.push_back(e.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Files::ReadAll(copies[0]), damaged);
    EXPECT_NE(lines[0].text.find("kept as " + copies[0]), std::string::npos) << lines[0].text;

    Prefs::SetInt("Coins", 3);
    ASSERT_TRUE(Prefs::Flush());
    EXPECT_EQ(Files::ReadAll(copies[0]), damaged) << "the save leaves the kept copy alone";
}

TEST_F(PrefsTest, KeptCopiesNeverReplaceEarlierOnesWithinTheSameSecond) {
    // Earlier copies under every name the next few seconds would give.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::vector<std::string> earlier;
    // Seven names are taken, from now - 1 to now + 5, so the copies made below meet an existing
    // name even if the clock ticks a few times meanwhile.
    for (auto t = now - 1; t <= now + 5; ++t) {
        earlier.push_back(Prefs::FilePath() + ".corrupt-" + std::to_string(t));
        ASSERT_TRUE(Files::WriteAtomic(earlier.back(), "earlier " + std::to_string(t)));
    }
    // The second round has one more copy to respect, the one kept by the first.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), "damaged " + std::to_string(round)));
        Prefs::Reload();
        Log::BeginCapture();
        EXPECT_EQ(Prefs::GetInt("Coins", -1), -1);
        Log::EndCapture();
    }
    for (size_t i = 0; i < earlier.size(); ++i)
        EXPECT_EQ(Files::ReadAll(earlier[i]), "earlier " + std::to_string(now - 1 + static_cast<long>(i)));
    std::vector<std::string> kept;
    // The copies are found by content, since the name chosen when the usual one is taken is not
    // part of what is tested.
    for (auto& e : fs::directory_iterator(dir))
        if (auto text = Files::ReadAll(e.path().string()); text && text->starts_with("damaged ")) kept.push_back(*text);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged 0", "damaged 1"}));
}

// When the damaged file cannot be moved, the log says so and no save replaces it until it is.
TEST_F(PrefsTest, ADamagedFileThatCannotBeMovedIsNotOverwritten) {
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), "damaged"));
    // Only the move aside is refused; the steps of an ordinary save would go through. The old
    // content can therefore survive only because the store itself holds back the save.
    Files::SetFaultHook([](FileStep s, const std::string&) { return s == FileStep::KeepAside; });
    Prefs::Reload();
    Log::BeginCapture();
    // Setting a value is accepted even though the file could not be dealt with; it stays in memory
    // until the flush below succeeds.
    Prefs::SetInt("Coins", 9);
    EXPECT_FALSE(Prefs::Flush());
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.find("kept as"), std::string::npos) << "no copy exists: " << lines[0].text;
    EXPECT_NE(lines[0].text.find("could not be moved aside"), std::string::npos) << lines[0].text;
    EXPECT_EQ(OnDisk(), "damaged");
    EXPECT_TRUE(Prefs::LastWriteFailed());

    Files::SetFaultHook({});
    Log::BeginCapture();
    // With the hook gone the same flush both moves the damaged file away and writes the new one,
    // without a reload in between.
    EXPECT_TRUE(Prefs::Flush());
    Log::EndCapture();
    EXPECT_EQ(OnDiskJson()["Coins"]["i"], 9);
    int copies = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("prefs.json.corrupt-") == 0) {
            EXPECT_EQ(Files::ReadAll(e.path().string()), "damaged");
            ++copies;
        }
    // The earlier refused attempt must not have left a copy of its own.
    EXPECT_EQ(copies, 1);
}

TEST_F(PrefsTest, BadValuesAreSkippedOneByOne) {
    // One file mixes good entries with bad ones, so a bad neighbour must not cost the good ones
    // their values. The range cases sit close to the limits: f is one below the smallest 32-bit
    // int, while h and k are exactly the largest and the smallest and must be accepted. The 1e300
    // in g fits a double but not a float, whose largest value is about 3.4e38.
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(),
                                   R"({"a": {"i": 1}, "b": {"i": "x"}, "c": 5, "d": {"i": 99999999999},)"
                                   R"( "e": {"i": 18446744073709551615}, "f": {"i": -2147483649}, "g": {"f": 1e300},)"
                                   R"( "h": {"i": 2147483647}, "k": {"i": -2147483648}})"));
    Prefs::Reload();
    Log::BeginCapture();
    EXPECT_EQ(Prefs::GetInt("a", 0), 1);
    // The fallback 7 appears nowhere in the file, so getting it back shows that the default was
    // used.
    EXPECT_EQ(Prefs::GetInt("b", 7), 7);
    EXPECT_EQ(Prefs::GetInt("c", 7), 7);
    EXPECT_EQ(Prefs::GetInt("d", 7), 7);
    EXPECT_EQ(Prefs::GetInt("e", 7), 7) << "an unsigned 64-bit number does not wrap to -1";
    EXPECT_EQ(Prefs::GetInt("f", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("g", 7), 7) << "a number past the float range is not infinity";
    EXPECT_EQ(Prefs::GetInt("h", 7), 2147483647);
    EXPECT_EQ(Prefs::GetInt("k", 7), -2147483648);
    std::vector<std::string> lines;
    for (const auto& l : Log::EndCapture()) lines.push_back(l.text);
    // Each line quotes the value as the file has it.
    const std::vector<std::string> expected = {
        "Preference 'b' has an unreadable value {\"i\":\"x\"}; using its default",
        "Preference 'c' has an unreadable value 5; using its default",
        "Preference 'd' value 99999999999 is out of range for a whole number; using its default",
        "Preference 'e' value 18446744073709551615 is out of range for a whole number; using its default",
        "Preference 'f' value -2147483649 is out of range for a whole number; using its default",
        "Preference 'g' value 1e+300 is out of range for a number; using its default",
    };
    // Comparing the full list also proves that a, h and k logged nothing and that no bad entry was
    // reported twice.
    EXPECT_EQ(lines, expected);
}

// Only the names atomic writes give their temporary files are swept; look-alikes stay.
TEST_F(PrefsTest, TheStartUpSweepRemovesOurTemporaryFilesOnly) {
    // The form swept is a dot, the target's name, ".hhtmp-" and six letters or digits at the very
    // end. Each entry in the second list breaks this form in some way.
    const std::vector<std::string> ours = {".prefs.json.hhtmp-Ab12Cd", ".mapRecords.data.hhtmp-zz9ZZ0"};
    const std::vector<std::string> others = {
        "prefs.json",
        "notes.hhtmp-Ab12Cd",            // no leading dot
        ".hhtmp-Ab12Cd",                 // no target name
        ".prefs.json.hhtmp-Ab12C",       // five characters
        ".prefs.json.hhtmp-Ab_2Cd",      // not mkstemp's alphabet
        ".prefs.json.hhtmp-Ab12Cd.bak",  // something after the name
        ".prefs.json.tmpAb12Cd",         // the looser pattern of earlier builds, not claimed
        "hist-0-1.data",
    };
    for (auto& n : ours) ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, n), "partial"));
    // Each file holds its own name as content, so the check after the sweep shows that it is both
    // present and unchanged.
    for (auto& n : others) ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, n), n));
    // The name fits the pattern but belongs to a folder, which must stay. The file put in "sub"
    // fits as well and must also stay, because the sweep looks only at the top level of the
    // directory it is given.
    const std::string folder = Files::Join(dir, ".x.hhtmp-Ab12Cd");
    ASSERT_TRUE(Files::CreateDirectories(Files::Join(dir, "sub")));
    ASSERT_TRUE(Files::CreateDirectories(folder));
    ASSERT_TRUE(Files::WriteAtomic(Files::Join(dir, "sub/.prefs.json.hhtmp-Ab12Cd"), "deeper"));

    Log::BeginCapture();
    EXPECT_EQ(Files::RemoveLeftoverTemporaryFiles(dir), 2);
    EXPECT_TRUE(Log::Contains("interrupted save"));
    Log::EndCapture();
    for (auto& n : ours) EXPECT_FALSE(Files::Exists(Files::Join(dir, n))) << n;
    for (auto& n : others) EXPECT_EQ(Files::ReadAll(Files::Join(dir, n)), n) << n;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(Files::Exists(Files::Join(dir, "sub/.prefs.json.hhtmp-Ab12Cd")));
}

}  // namespace
}  // namespace hh::test
