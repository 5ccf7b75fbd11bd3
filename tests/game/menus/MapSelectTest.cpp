/*
 * Opens the time trial's map screen over a hand-made registry and roster and checks what it shows
 * and which settings its buttons leave behind. The usual path is StoreCases, which writes records
 * and runs and reloads them, then Open, which builds the screen, then a carousel move and a button
 * call. Anything the screen should see, in the store or in the registry, has to be in place before
 * Open. The registry, the roster and the Settings values are statics, so SetUp fills them and
 * TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controls/ItemSelectUI.h"
#include "game/core/CharacterItem.h"
#include "game/core/MapData.h"
#include "game/maps/MapManager.h"
#include "game/menus/MapScreen.h"
#include "game/menus/MapSelect.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Text.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

// The label's text is compared with its colour markup included, so this prefix must match the
// screen's letter for letter.
constexpr const char* kBest = "<color=yellow>Best time:</color> ";

// The screen as the menu builds it, over a rotation whose every map stands for one state of the
// store, and a roster whose third character is the ghost.
class MapSelectTest : public ControlsTest {
protected:
    // One map with its stored state and what the screen should show for it. Its position in the
    // list doubles as its map ID, both in the registry and in the store.
    struct MapCase {
        const char* name;
        int version;
        // Records stored before the screen opens, as (version, time).
        std::vector<std::pair<int, float>> records;
        // The current version's stored run: none, a run, or a damaged file.
        enum class Path { None, Run, Damaged } path;
        // The time as the screen formats it, or "None" when the map's current version has no
        // record.
        const char* bestTime;
        // True when the current version has both a record and a run that loads.
        bool ghost;
        // True when a version other than the current one has a record.
        bool history;
    };
    // Glacier is at version 2 with a record for version 1 alone, so it shows "None" and no ghost
    // although a run is stored, and it offers the history. Bank Job's 65.25 seconds is one minute
    // and 5.25 seconds, written "1:05.250".
    static inline const std::vector<MapCase> cases = {
        {"Docks", 1, {}, MapCase::Path::None, "None", false, false},
        {"Rooftops", 1, {{1, 42.5f}}, MapCase::Path::Run, "42.500", true, false},
        {"Glacier", 2, {{1, 42.5f}}, MapCase::Path::Run, "None", false, true},
        {"Bank Job", 3, {{1, 70.0f}, {3, 65.25f}}, MapCase::Path::Run, "1:05.250", true, true},
        {"Harbour", 1, {{1, 30.0f}}, MapCase::Path::None, "30.000", false, false},
        {"Quarry", 1, {{1, 30.0f}}, MapCase::Path::Damaged, "30.000", false, false},
    };

    MapManager* registry = nullptr;
    PlayerSpriteManager* roster = nullptr;
    MapSelect* screen = nullptr;
    GameObject* characters = nullptr;
    // Counts calls of the screen's onPlay, which stands in for starting the trial.
    int plays = 0;

    void SetUp() override {
        ControlsTest::SetUp();
        Settings::mobileOverride = false;
        Settings::timeTrialMap = nullptr;
        Settings::viewGhost = false;
        Settings::ghostViewCharacter = -1;
        TimeTrialStore::LoadRecords();
        GameObject* r = GameObject::Create("Registry");
        // Never woken: the rotation is the test's, not the content's.
        r->SetActive(false);
        registry = r->AddComponent<MapManager>();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto m = std::make_shared<MapData>();
            m->mapName = cases[i].name;
            m->mapVersion = cases[i].version;
            // StoreCases writes under the same index as text, which is how a record finds its map.
            m->SetMapID(std::to_string(i));
            registry->maps.push_back(m);
        }
        MapManager::Instance = registry;
        GameObject* p = GameObject::Create("Roster");
        p->SetActive(false);
        roster = p->AddComponent<PlayerSpriteManager>();
        // The IDs 7 and 8 differ from their positions 0 and 1, so code that confused a player ID
        // with a roster index would fail. The ghost character is last, at index 2.
        for (int id : {7, 8, MapSelect::ghostPlayerID}) {
            auto c = std::make_shared<CharacterItem>();
            c->playerID = id;
            roster->characters.push_back(c);
        }
        PlayerSpriteManager::Instance = roster;
        characters = GameObject::Create("CharacterScreen", Root());
        // Starts hidden, so a test can tell that Next was what opened it.
        characters->SetActive(false);
    }
    // The instances point at objects of this test's scene, so they are reset before the base
    // fixture tears down. The settings are put back because later tests share them.
    void TearDown() override {
        MapManager::Instance.Reset();
        PlayerSpriteManager::Instance.Reset();
        Settings::timeTrialMap = nullptr;
        Settings::viewGhost = false;
        Settings::ghostViewCharacter = -1;
        ControlsTest::TearDown();
    }

    // Builds a serialized run with one sample per tenth of a second. The added 0.05 puts each
    // sample in the middle of its tenth, at 0.05, 0.15 and so on, away from the edges where float
    // rounding could shift it.
    static PlayerPathHistory Run(int samples) {
        PlayerPathHistory h;
        h.ClearRecording();
        for (int i = 0; i < samples; ++i)
            h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.05f, {1.0f + i, 1.0f}, 0.0f, true, i == 0));
        EXPECT_TRUE(h.SerializeArray());
        return h;
    }

    // Writes each case's records and run to the store. It contains a fatal assertion, which ends
    // just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void StoreCases() {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const MapCase& c = cases[i];
            const std::string id = std::to_string(i);
            // The stored run is the current record's own: as long as its time says.
            int samples = 12;
            for (auto [version, time] : c.records) {
                TimeTrialStore::SetRecord(id, version, time);
                // The slot index counts from zero, so one more gives the number of samples needed
                // to reach the record's time. A case with no record for its current version, such
                // as Glacier, keeps the default of 12.
                if (version == c.version) samples = PlayerPathHistory::SlotIndex(time) + 1;
            }
            if (c.path == MapCase::Path::Run) TimeTrialStore::SavePlayerHistory(id, c.version, Run(samples));
            if (c.path == MapCase::Path::Damaged) {
                // Puts unreadable text at the path where the run belongs, so the file exists but
                // loading it fails.
                ASSERT_TRUE(Files::WriteAtomic(TimeTrialStore::GetHistoryPath(id, c.version), "not a path at all"));
            }
        }
        // As the next start of the game reads them.
        TimeTrialStore::LoadRecords();
    }

    // Call this after the store and the registry are ready. The play callback is attached before
    // the screen is activated, and the two frames let it start and settle.
    void Open() {
        screen = BuildMapScreen(Root(), nullptr, characters);
        screen->onPlay = [this] { ++plays; };
        screen->GetGameObject()->SetActive(true);
        Frames(2);
    }
    Text* TextNamed(const char* name) { return screen->GetTransform().Find(name)->GetGameObject()->GetComponent<Text>(); }
    // Searches through the screen's transform, which also finds hidden children. The expected
    // answer here is often false, so the lookup must not depend on the child being active.
    bool Shown(const char* name) { return screen->GetTransform().Find(name)->GetGameObject()->ActiveSelf(); }
};

TEST_F(MapSelectTest, EachMapShowsItsNameBestTimeHistoryAndGhostFromTheStore) {
    ASSERT_NO_FATAL_FAILURE(StoreCases());
    // Capturing starts before the screen opens, so messages logged while it is being built are
    // caught as well as those from moving the carousel.
    Log::BeginCapture();
    Open();
    ASSERT_EQ(screen->Carousel()->ItemCount(), static_cast<int>(cases.size())) << "one tile per map of the rotation";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MapCase& c = cases[i];
        screen->Carousel()->MoveToItem(static_cast<int>(i));
        EXPECT_EQ(TextNamed("MapName")->text, c.name);
        EXPECT_EQ(TextNamed("MapTime")->text, std::string(kBest) + c.bestTime) << c.name;
        EXPECT_EQ(Shown("ViewGhost"), c.ghost) << c.name;
        EXPECT_EQ(Shown("MapHistoryButton"), c.history) << c.name;
    }
    EXPECT_TRUE(Log::Contains("Map \"Harbour\" has a record but no stored run; no ghost to watch"));
    EXPECT_TRUE(Log::Contains("Map \"Quarry\" has a stored run that does not load"));
    Log::EndCapture();
}

TEST_F(MapSelectTest, HistoryListsEveryVersionInStoredOrderAndEscapeClosesItAlone) {
    ASSERT_NO_FATAL_FAILURE(StoreCases());
    Open();
    screen->Carousel()->MoveToItem(3);
    screen->ShowHistory();
    Transform* panel = screen->GetTransform().Find("MapHistory");
    ASSERT_TRUE(panel->GetGameObject()->ActiveSelf());
    Transform* box = panel->GetChild(0);
    EXPECT_EQ(box->GetChild(0)->GetGameObject()->GetComponent<Text>()->text, "Best times: Bank Job");
    // 70 seconds reads 1:10.000. Version 1 comes first although its time is slower, so the list is
    // not sorted by time.
    EXPECT_EQ(box->GetChild(1)->GetGameObject()->GetComponent<Text>()->text, "VERSION 1:\t1:10.000\nVERSION 3:\t1:05.250\n");
    // Escape closes the panel alone: the screen's own Back, behind it, does not take it too.
    Frames(1);
    Tap(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(screen->GetGameObject()->ActiveSelf());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), screen->Carousel()->GetGameObject())
        << "the carousel has the focus again";
}

TEST_F(MapSelectTest, NextChoosesTheMapUnderTheCursorAndOpensTheCharacterScreen) {
    // Set beforehand so that the check below proves Next clears it, and does not merely find it
    // false.
    Settings::viewGhost = true;
    Open();
    screen->Carousel()->MoveToItem(1);
    screen->Next();
    EXPECT_EQ(Settings::timeTrialMap, registry->maps[1]);
    EXPECT_FALSE(Settings::viewGhost);
    EXPECT_FALSE(screen->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(characters->ActiveSelf());
    EXPECT_EQ(plays, 0) << "the character screen starts the trial";
}

TEST_F(MapSelectTest, WatchingAGhostWearsTheGhostWithoutTouchingTheStoredCharacter) {
    ASSERT_NO_FATAL_FAILURE(StoreCases());
    Settings::playerCharacters()[0].SetValue(1);
    ASSERT_TRUE(Prefs::Save());
    // Keeps the saved preferences as text. Comparing the whole file after watching shows that
    // neither the ghost's index nor anything else was written to it.
    const std::string before = Files::ReadAll(Files::Join(dir, "prefs.json")).value_or("");
    Open();
    screen->Carousel()->MoveToItem(1);
    screen->ViewGhost();
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(Settings::viewGhost);
    EXPECT_EQ(Settings::timeTrialMap, registry->maps[1]);
    EXPECT_EQ(Settings::ghostViewCharacter, 2) << "the roster index of the ghost character";
    EXPECT_EQ(Settings::playerCharacters()[0].value, 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(Files::ReadAll(Files::Join(dir, "prefs.json")).value_or(""), before);
    // A roster without the ghost character: the ghost is still shown, in the player's own.
    roster->characters.pop_back();
    screen->ViewGhost();
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(Settings::ghostViewCharacter, -1);
}

TEST_F(MapSelectTest, NoGhostViewWithoutARecordOrWithoutARunThatLoads) {
    ASSERT_NO_FATAL_FAILURE(StoreCases());
    Open();
    // Map 0 has no record, map 4 has a record but no run, and map 5 has a run that does not load.
    for (int map : {0, 4, 5}) {
        screen->Carousel()->MoveToItem(map);
        screen->ViewGhost();
        EXPECT_FALSE(Settings::viewGhost) << cases[static_cast<std::size_t>(map)].name;
    }
    EXPECT_EQ(plays, 0);
}

TEST_F(MapSelectTest, AnEmptyRotationShowsNoTilesAndChoosesNothing) {
    // Must come before Open, because the tiles are made from the rotation when the screen is
    // built.
    registry->maps.clear();
    Open();
    EXPECT_EQ(screen->Carousel()->ItemCount(), 0);
    // With nothing under the cursor both calls must do nothing, so the screen stays open and no
    // map is set.
    screen->Next();
    screen->ViewGhost();
    EXPECT_EQ(Settings::timeTrialMap, nullptr);
    EXPECT_TRUE(screen->GetGameObject()->ActiveSelf());
    EXPECT_EQ(plays, 0);
}

}  // namespace
}  // namespace hh::test
