/*
 * Feeds small JSON texts through ContentLoader and checks what can then be read back from
 * Resources or instantiated from it: maps, characters, power-ups, sprites and the process-wide
 * holder. Much of the state involved is global (the resource table, the registered types, the
 * Instance pointers, the holder flag), so the fixture resets it around each test. Types have to be
 * registered before a text is loaded, and a template has to be loaded before it can be
 * instantiated. Tests that expect complaints capture the log around the load or call and compare
 * the lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "game/core/MobileAdsManager.h"
#include "game/core/CharacterItem.h"
#include "game/core/ContentRecords.h"
#include "game/maps/MapManager.h"
#include "game/core/PowerUpItem.h"
#include "game/core/StaticObj.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// A running engine, an empty data directory and the match's content types registered.
class MatchContentTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = UseFreshDataDir("maps");
        // The fixed seed keeps the engine's random draws the same from run to run.
        StartTestEngine({.seed = 7});
        Resources::Clear();
        ContentLoader::Clear();
        RegisterContentRecords();
        MapManager::RegisterComponent();
        StaticObj::RegisterComponents();
        // This flag is static and outlives a test, so it is reset here and in TearDown; left true,
        // it would make a test's first holder look like a second one.
        StaticObj::created = false;
    }
    void TearDown() override {
        // The engine stops first, while the resources its objects were built from are still
        // registered; the data directory is deleted last.
        Engine::Shutdown();
        Resources::Clear();
        ContentLoader::Clear();
        StaticObj::created = false;
        Prefs::Reload();
        std::filesystem::remove_all(dir);
    }
    // Gives null after recording a failure when nothing usable is at the path. It uses EXPECT
    // because a gtest ASSERT returns without a value and cannot stand in a function that returns a
    // pointer.
    static GameObject* Make(std::string_view path) {
        auto t = Resources::Load<Template>(path);
        EXPECT_TRUE(t && *t) << path;
        return t && *t ? Instantiate(*t) : nullptr;
    }
    // Maps A, B, C with their templates, and registries listing them in two orders.
    static void LoadMaps() {
        // Each map's template and its MapData record share a path such as "Maps/A"; they do not
        // clash because a lookup also names the type. Only Alley sets a version and a getaway
        // name.
        auto r = ContentLoader::LoadText(R"({
          "templates": [
            {"path": "Maps/A"}, {"path": "Maps/B"}, {"path": "Maps/C"},
            {"path": "Scenes/Registry", "components": [{"type": "MapManager", "maps": ["Maps/A", "Maps/B", "Maps/C"]}]},
            {"path": "Scenes/Reversed", "components": [{"type": "MapManager", "maps": ["Maps/C", "Maps/B", "Maps/A"]}]}],
          "records": [
            {"type": "MapData", "path": "Maps/A", "mapName": "Alley", "mapVersion": 2, "mapObj": "Maps/A", "getawayName": "Van"},
            {"type": "MapData", "path": "Maps/B", "mapName": "Bank", "mapObj": "Maps/B"},
            {"type": "MapData", "path": "Maps/C", "mapName": "Canal", "mapObj": "Maps/C"}]})",
                                         "maps.json");
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(r.Ok());
    }
    static std::shared_ptr<MapData> Map(const char* path) { return Resources::Load<MapData>(path); }
};

TEST_F(MatchContentTest, MapRotationWrapsBothWaysAndIdsFollowPositions) {
    ASSERT_NO_FATAL_FAILURE(LoadMaps());
    auto a = Map("Maps/A"), b = Map("Maps/B"), c = Map("Maps/C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->mapName, "Alley");
    EXPECT_EQ(a->mapVersion, 2);
    EXPECT_EQ(a->getawayName, "Van");
    // The record's name is the last part of its path, "Maps/A" giving "A", and is separate from
    // mapName.
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(a->mapObj, Resources::Load<Template>("Maps/A"));

    GameObject* registry = Make("Scenes/Registry");
    MapManager* m = registry->GetComponent<MapManager>();
    // GetMapID is not told which registry to use, so the IDs below depend on which one is
    // Instance.
    ASSERT_EQ(MapManager::Instance.Get(), m);
    // An ID is the zero-based position as text: in A, B, C, map A is "0" and C is "2".
    EXPECT_EQ(a->GetMapID(), "0");
    EXPECT_EQ(c->GetMapID(), "2");

    EXPECT_EQ(m->GetNextMap(a), b);
    // Stepping on from C at position 2 wraps to 0, and stepping back from A at 0 wraps to 2.
    EXPECT_EQ(m->GetNextMap(c), a);
    EXPECT_EQ(m->GetPreviousMap(a), c);
    EXPECT_EQ(m->GetPreviousMap(b), a);
    // A map outside the list must give null, not a neighbour: a failed search taken as -1 and
    // stepped by one would land on position 0, map A.
    MapData stranger;
    EXPECT_EQ(m->GetNextMap(&stranger), nullptr);
    EXPECT_EQ(m->GetPreviousMap(&stranger), nullptr);
    EXPECT_EQ(m->GetNextMap(std::shared_ptr<MapData>()), nullptr);

    // A second registry while the first lives changes nothing.
    GameObject* second = Make("Scenes/Reversed");
    EXPECT_EQ(MapManager::Instance.Get(), m);
    EXPECT_EQ(a->GetMapID(), "0");

    // Once the first is gone, the next one made takes over; IDs depend on position only.
    Engine::Get().DestroyImmediate(registry);
    // With both registries gone, the one made next is the only one that can be Instance.
    Engine::Get().DestroyImmediate(second);
    MapManager* r = Make("Scenes/Reversed")->GetComponent<MapManager>();
    EXPECT_EQ(MapManager::Instance.Get(), r);
    // The list is now C, B, A, so C is at 0 and A at 2, and the map after A wraps to C.
    EXPECT_EQ(c->GetMapID(), "0");
    EXPECT_EQ(a->GetMapID(), "2");
    EXPECT_EQ(r->GetNextMap(a), c);
}

TEST_F(MatchContentTest, RandomFirstMapReachesEveryMapAndAnEmptyListAnswersNone) {
    ASSERT_NO_FATAL_FAILURE(LoadMaps());
    MapManager* m = Make("Scenes/Registry")->GetComponent<MapManager>();
    std::map<MapData*, int> seen;
    // With three maps, 300 even draws give about 100 each with a standard deviation near 8, so the
    // bound of 60 below allows for chance but catches a clearly lopsided choice.
    for (int i = 0; i < 300; ++i) ++seen[m->GetRandomMap().get()];
    // The keys are raw pointers, so a null answer would count as a key of its own.
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [map, n] : seen) EXPECT_GT(n, 60) << map->mapName;

    m->maps.clear();
    // Capturing starts just before the call, so the single line counted is the one logged for the
    // empty list.
    Log::BeginCapture();
    EXPECT_EQ(m->GetRandomMap(), nullptr);
    EXPECT_EQ(Log::EndCapture().size(), 1u);
}

TEST_F(MatchContentTest, RecordReadersTakeNamesNumbersAndDefaults) {
    auto r = ContentLoader::LoadText(R"({
      "templates": [{"path": "Items/Pistol"}],
      "records": [
        {"type": "CharacterItem", "path": "Characters/Robbie", "playerName": "Robbie", "playerID": 3,
         "category": "Map_Player", "specialUnlocks": "Twitter", "summary": "A crook."},
        {"type": "CharacterItem", "path": "Characters/Plain", "category": 5},
        {"type": "PowerUpItem", "path": "PowerUps/Pistol", "weapon": true, "powerUpObj": "Items/Pistol",
         "offset": [0.1, -0.2], "amountOfUses": 6, "iconPerUse": 2, "automatic": true, "coolDown": 0.25}]})",
                                     "records.json");
    ASSERT_TRUE(r.Ok());
    auto robbie = Resources::Load<CharacterItem>("Characters/Robbie");
    ASSERT_NE(robbie, nullptr);
    EXPECT_EQ(robbie->name, "Robbie");
    EXPECT_EQ(robbie->playerID, 3);
    EXPECT_EQ(robbie->category, CharacterItem::cats::Map_Player);
    EXPECT_EQ(robbie->specialUnlocks, CharacterItem::special::Twitter);
    EXPECT_EQ(robbie->summary, "A crook.");
    auto plain = Resources::Load<CharacterItem>("Characters/Plain");
    // The record gives only a category, so the player name is the default.
    EXPECT_EQ(plain->playerName, "Player");
    // A category may be written as a number as well as a name; 5 reads as Animals.
    EXPECT_EQ(plain->category, CharacterItem::cats::Animals);

    auto pistol = Resources::Load<PowerUpItem>("PowerUps/Pistol");
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->name, "Pistol") << "the asset name is the item's name";
    EXPECT_TRUE(pistol->weapon);
    EXPECT_EQ(pistol->powerUpObj, Resources::Load<Template>("Items/Pistol"));
    // Two numbers fill x and y, and z stays 0.
    EXPECT_EQ(pistol->offset, Vector3(0.1f, -0.2f, 0));
    EXPECT_EQ(pistol->amountOfUses, 6);
    // Six uses at two per icon divide evenly, which the reader requires; the Knife record in the
    // next test breaks that rule.
    EXPECT_EQ(pistol->iconPerUse, 2);
    EXPECT_FLOAT_EQ(pistol->coolDown, 0.25f);
    EXPECT_FALSE(pistol->destroyable);
}

TEST_F(MatchContentTest, BadRecordsAreOneLineEachWithSafeValues) {
    Log::BeginCapture();
    // Each record carries exactly one mistake, so lines and records can be matched one to one. The
    // misspelt key in the third is the unknown field under test.
    auto r = ContentLoader::LoadText(R"({"records": [
        {"type": "CharacterItem", "path": "Characters/A", "category": "Robots"},
        {"type": "CharacterItem", "path": "Characters/B", "playerID": -2},
        {"type": "CharacterItem", "path": "Characters/C", "categroy": "Special"},
        {"type": "PowerUpItem", "path": "PowerUps/Knife", "amountOfUses": 5, "iconPerUse": 2},
        {"type": "PowerUpItem", "path": "PowerUps/Mine", "logIcon": "Sprites/none"},
        {"type": "MapData", "path": "Maps/Lost", "mapName": "Lost"}]})",
                                     "bad-records.json");
    auto lines = Log::EndCapture();
    // A faulty record still counts as a record, hence six of each.
    EXPECT_EQ(r.records, 6);
    EXPECT_EQ(r.errors, 6);
    std::vector<std::string> expect = {
        "object 'Characters/A': field 'CharacterItem.category': unknown value 'Robots'",
        "object 'Characters/B': field 'CharacterItem.playerID': must not be negative",
        "object 'Characters/C': field 'CharacterItem.categroy': unknown field",
        "object 'PowerUps/Knife': field 'PowerUpItem.iconPerUse': must be at least 1 and divide amountOfUses (5)",
        "object 'PowerUps/Mine': field 'PowerUpItem.logIcon': no resource named 'Sprites/none'",
        "object 'Maps/Lost': field 'MapData.mapObj': is missing"};
    // This must be fatal, since the loop indexes lines by the length of expect.
    ASSERT_EQ(lines.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_NE(lines[i].text.find("bad-records.json: " + expect[i]), std::string::npos) << lines[i].text;
    // A bad field does not discard its record: the object can still be loaded, with a fallback in
    // place of the bad value.
    EXPECT_EQ(Resources::Load<CharacterItem>("Characters/A")->category, CharacterItem::cats::Standard);
    EXPECT_EQ(Resources::Load<CharacterItem>("Characters/B")->playerID, 0);
    // 5 uses do not divide by 2, so the value falls back to 1, which divides any count.
    EXPECT_EQ(Resources::Load<PowerUpItem>("PowerUps/Knife")->iconPerUse, 1);
    EXPECT_EQ(Resources::Load<PowerUpItem>("PowerUps/Mine")->logIcon, nullptr);
}

TEST_F(MatchContentTest, SpriteRecordsFillRosterFoldersFromAtlasFrames) {
    // The frame has no texture; only its identity matters here.
    auto frame = Sprite::Create(nullptr, {0, 0, 32, 32}, {0.5f, 0.5f}, 32, "0_body");
    Resources::Register<Sprite>("Sprites/0_body", frame);
    Log::BeginCapture();
    auto r = ContentLoader::LoadText(R"({"records": [
        {"type": "Sprite", "path": "Players/000", "sprite": "Sprites/0_body"},
        {"type": "Sprite", "path": "Arms/000", "sprite": "Sprites/0_arm"}]})",
                                     "sheets.json");
    auto lines = Log::EndCapture();
    // The record adds a second path to the same sprite object and makes no copy.
    EXPECT_EQ(Resources::Load<Sprite>("Players/000"), frame);
    // Unlike the faulty records of the previous test, a sprite record whose frame is missing
    // leaves nothing at its path.
    EXPECT_EQ(Resources::Load<Sprite>("Arms/000"), nullptr);
    EXPECT_EQ(r.errors, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("object 'Arms/000': field 'Sprite.sprite': no resource named 'Sprites/0_arm'"),
              std::string::npos)
        << lines[0].text;
}

TEST_F(MatchContentTest, OnlyTheFirstProcessWideHolderStaysAndItOutlivesSceneLoads) {
    ASSERT_TRUE(ContentLoader::LoadText(R"({"templates": [
        {"path": "Persistent/Objects", "name": "Keepers", "children": [{"name": "Music"}]},
        {"path": "Scenes/Holder", "components": [{"type": "StaticObj", "obj": "Persistent/Objects"}]}]})",
                                        "holder.json")
                    .Ok());
    Engine& e = Engine::Get();
    PhysicsSettings2D world;
    world.gravity = {0, -20};
    // Gravity has to be in place before the first holder is made, because the holder takes its
    // default from it.
    Physics2D::Install(world);
    // Both scenes make a holder, so loading the second one produces a rival to the survivor.
    e.RegisterScene(0, "menu", [] { Make("Scenes/Holder"); });
    e.RegisterScene(1, "game", [] { Make("Scenes/Holder"); });
    e.LoadSceneNow(0);
    GameObject* first = GameObject::Find("Holder");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(StaticObj::created);
    EXPECT_TRUE(first->SurvivesSceneLoad());
    EXPECT_NE(first->GetTransform().Find("Keepers/Music"), nullptr) << "the carried objects are its children";
    // Neither template above names this child; the holder adds it itself.
    Transform* mobile = first->GetTransform().Find("MobileManager");
    ASSERT_NE(mobile, nullptr);
    MobileAdsManager* ads = mobile->GetGameObject()->GetComponent<MobileAdsManager>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(MobileAdsManager::Instance.Get(), ads);
    EXPECT_FALSE(ads->IsRewardAdReady());
    EXPECT_EQ(StaticObj::defaultGravity, Vector2(0, -20)) << "the world's gravity when the first holder was made";

    // A map scaled the gravity; the next holder must not take that as the default.
    Physics2D::SetGravity({0, -10});
    e.LoadSceneNow(1);
    // The roots are counted after a step, so a holder whose destruction waits for the end of a
    // frame is gone by then.
    e.Step(1);
    std::vector<GameObject*> holders;
    for (GameObject* o : e.RootObjects())
        if (o->name == "Holder") holders.push_back(o);
    ASSERT_EQ(holders.size(), 1u) << "the second holder destroys itself";
    EXPECT_EQ(holders[0], first);
    // Still the first holder's -20, although the world's gravity was -10 when the second was made.
    EXPECT_EQ(StaticObj::defaultGravity, Vector2(0, -20));
}

}  // namespace
}  // namespace hh::test
