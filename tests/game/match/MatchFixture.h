#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/core/PlayerStats.h"
#include "game/core/CharacterItem.h"
#include "game/match/GameScene.h"
#include "game/match/Gamemanager.h"
#include "game/maps/Map.h"
#include "game/core/MapData.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/maps/TransportObj.h"
#include "game/player/Player.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "game/controls/Tutorial.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Ui.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {

// The game's clock and physics, an empty preferences store, the shipped character templates,
// a roster of six characters, and small flat test maps: Alpha, Bravo (half gravity), Charlie.
// Every match here is computer players only, so no ready-up waits for a key.
class MatchTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = UseFreshDataDir("match");
        Settings::Reload();
        // The how-to-play panel has tests of its own; these start at the ready-up behind it.
        Prefs::SetInt(Tutorial::kSeenKey, 1);

        StartTestEngine({.seed = 5});
        Input::Reset();
        Time::SetTimeScale(1);
        Physics2D::Install();
        Audio::Install(true);
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterAudioComponents();
        RegisterUiComponents();
        RegisterAnimationComponents();
        RegisterGameComponents();
        Resources::Clear();
        ContentLoader::Clear();
        Audio::LoadFolder(std::string(HH_CONTENT_DIR) + "/sounds");
        ResetMatchStatics();
        // Stand-in sprites and the small roster make the content layer talk; the tests check
        // what they need to themselves.
        Log::BeginCapture();

        Settings::amountOfPlayers().value = 4;
        Settings::realPlayers().value = 0;
        Settings::playUpTo().value = 3;
        Roster(6);
    }
    void TearDown() override {
        Engine::Shutdown();
        Log::EndCapture();
        Audio::Shutdown();
        Resources::Clear();
        ContentLoader::Clear();
        ResetMatchStatics();
        Time::SetTimeScale(1);
        Input::Reset();
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }

    // These are static members, which outlive the engine and the scene; left alone, one test's
    // wins, finishing order or current map would reach the next.
    static void ResetMatchStatics() {
        StaticObj::created = false;
        Gamemanager::firstPlay = true;
        Gamemanager::playerRoundWins.clear();
        Gamemanager::totalPlayerRoundWins.clear();
        Gamemanager::playerFinshOrder.clear();
        Gamemanager::characters.clear();
        Gamemanager::curMap.reset();
        PlayerStats::Reset();
    }

    // Characters "c0" .. with playerIDs 0 .., all Standard, with stand-in sprites.
    static void Roster(int count) {
        for (int i = 0; i < count; ++i) {
            char id[16];
            // Sprites go by three digits and characters by plain number: for i = 3 the sprites are
            // Players/003, Arms/003 and Heads/003, and the character is Characters/c3 with
            // playerID 3.
            std::snprintf(id, sizeof id, "%03d", i);
            Resources::Register<Sprite>(std::string("Players/") + id, Sprite::Missing(std::string("body") + id));
            Resources::Register<Sprite>(std::string("Arms/") + id, Sprite::Missing(std::string("arm") + id));
            Resources::Register<Sprite>(std::string("Heads/") + id, Sprite::Missing(std::string("head") + id));
            auto item = std::make_shared<CharacterItem>();
            item->name = "c" + std::to_string(i);
            item->playerName = item->name;
            item->playerID = i;
            Resources::Register<CharacterItem>("Characters/" + item->name, item);
        }
    }

    // Everything a shipped map needs, as the game loads it: the generated art (so sprite names
    // resolve), the character templates, the maps, and the items and effects their boxes use.
    static ContentLoadResult LoadShippedMaps() {
        static NullRenderDevice device;
        LoadSpriteAtlases(device, HH_CONTENT_DIR);
        std::vector<std::string> files{std::string(HH_SOURCE_DIR) + "/content/characters/characters.json"};
        for (const char* folder : {"/content/maps", "/content/items", "/content/effects"})
            for (const auto& e : std::filesystem::directory_iterator(std::string(HH_SOURCE_DIR) + folder))
                if (e.path().extension() == ".json") files.push_back(e.path().string());
        return ContentLoader::LoadFiles(files);
    }

    // The shown buttons of a panel sit inside it, and it ends a margin below the lowest one
    // rather than leaving an empty band where a hidden button would go.
    static void ExpectPanelFitsItsButtons(GameObject* panel, int shownButtons) {
        ASSERT_NE(panel, nullptr);
        const bool wasShown = panel->ActiveSelf();
        panel->SetActive(true);
        const Rect outer = panel->GetComponent<RectTransform>()->GetCanvasRect();
        float lowest = outer.y + outer.height;
        int shown = 0;
        for (Button* b : panel->GetComponentsInChildren<Button>()) {
            const Rect r = b->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
            ++shown;
            EXPECT_GE(r.x, outer.x) << b->GetGameObject()->name;
            EXPECT_LE(r.x + r.width, outer.x + outer.width) << b->GetGameObject()->name;
            EXPECT_GE(r.y, outer.y) << b->GetGameObject()->name << " hangs below the panel";
            lowest = std::min(lowest, r.y);
        }
        EXPECT_EQ(shown, shownButtons);
        EXPECT_LT(lowest - outer.y, 60.0f) << "an empty band under the last button";
        panel->SetActive(wasShown);
    }

    // The loading and finishing helpers below assert: their assertions end only the helper, so
    // each call stands in ASSERT_NO_FATAL_FAILURE, and a test whose setup failed stops there
    // rather than reading a match that is not there.
    static void LoadCharacters() {
        ContentLoadResult r =
            ContentLoader::LoadFile(std::string(HH_SOURCE_DIR) + "/content/characters/characters.json");
        ASSERT_TRUE(r.Ok());
    }

    // Flat 80 m maps: the cast starts on 1..5.5, heads for a far waypoint, and the getaway's
    // finish area is at 70, out of reach of a few seconds of hopping.
    static void LoadTestMaps() {
        ASSERT_NO_FATAL_FAILURE(LoadCharacters());
        ContentLoadResult r = ContentLoader::LoadText(R"({
          "templates": [
            {"path": "Maps/Parts/TestCourse", "name": "Course",
             "children": [
               {"name": "Ground", "position": [30, -1], "components": [{"type": "BoxCollider2D", "size": [120, 2]}]},
               {"name": "Waypoints", "components": [{"type": "WaypointManager"}], "children": [
                 {"name": "W0", "position": [0, 0.6], "components": [{"type": "Waypoint", "x": [false, true], "spawnable": true}]},
                 {"name": "W1", "position": [40, 0.6], "components": [{"type": "Waypoint", "x": [false, true], "spawnable": true}]},
                 {"name": "W2", "position": [70, 0.6], "components": [{"type": "Waypoint", "x": [false, true]}]}]},
               {"name": "Start", "position": [-6, 0.15],
                "components": [{"type": "SPMoveTogether", "endPos": "StartEnd", "duration": 0.25, "playerSpacing": 1.5,
                                "soundParent": "StartEnd"}]},
               {"name": "StartEnd", "position": [1, 0.15]},
               {"name": "Getaway", "position": [70, 0], "components": [{"type": "TransportEventObj", "safeTimeZone": 1}],
                "children": [{"name": "FinishArea", "tag": "Finish", "position": [0, 0.8],
                              "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1.6]}]}]}]},
            {"path": "Maps/Alpha", "children": [{"instance": "Maps/Parts/TestCourse"}],
             "components": [{"type": "Map", "startPlayers": "Course/Start", "waypointManager": "Course/Waypoints",
                             "endTransport": "Course/Getaway"}]},
            {"path": "Maps/Bravo", "children": [{"instance": "Maps/Parts/TestCourse"}],
             "components": [{"type": "Map", "startPlayers": "Course/Start", "waypointManager": "Course/Waypoints",
                             "endTransport": "Course/Getaway", "gravityMultiplier": 0.5}]},
            {"path": "Maps/Charlie", "children": [{"instance": "Maps/Parts/TestCourse"}],
             "components": [{"type": "Map", "startPlayers": "Course/Start", "waypointManager": "Course/Waypoints",
                             "endTransport": "Course/Getaway"}]},
            {"path": "Maps/MapRegistry",
             "components": [{"type": "MapManager", "maps": ["Maps/Alpha", "Maps/Bravo", "Maps/Charlie"]}]}],
          "records": [
            {"type": "MapData", "path": "Maps/Alpha", "mapName": "Alpha", "mapObj": "Maps/Alpha", "getawayName": "Van"},
            {"type": "MapData", "path": "Maps/Bravo", "mapName": "Bravo", "mapObj": "Maps/Bravo", "getawayName": "Boat"},
            {"type": "MapData", "path": "Maps/Charlie", "mapName": "Charlie", "mapObj": "Maps/Charlie", "getawayName": "Train"}]})",
                                                      "test-maps.json");
        ASSERT_TRUE(r.Ok());
    }

    static void Frames(int n) { Engine::Get().Step(n); }
    // Adding 0.5 rounds to the nearest frame: 1.1 s gives 66.5, cut to 66. Without it a product
    // just under a whole number would lose a frame.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    static Gamemanager* Gm() {
        GameObject* holder = ScriptObj::Instance.Get();
        return holder ? holder->GetComponent<Gamemanager>() : nullptr;
    }
    // A new match in a freshly loaded game scene.
    static void StartMatch() {
        RegisterGameScenes();
        Engine::Get().LoadSceneNow(1);
    }
    // Frames until the start sequence has released the characters.
    static bool RunUntilRacing(int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Gamemanager* g = Gm(); g && g->IsRacing()) return true;
            Frames(1);
        }
        return false;
    }
    // Frames until old has gone with its scene and a new match manager runs.
    static bool RunUntilReloaded(const Handle<Gamemanager>& old, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!old && Gm()) return true;
            Frames(1);
        }
        return false;
    }
    // Player id boards the current map's getaway.
    static void Finish(int id) {
        Gamemanager* g = Gm();
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->GetPlayer(id), nullptr) << "no player " << id;
        ASSERT_NE(g->GetCurMapObj(), nullptr);
        g->Finish(g->GetPlayer(id), g->GetCurMapObj()->endTransport.Get());
    }
};

}  // namespace hh::test
