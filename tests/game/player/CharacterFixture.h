/*
 * Runs each character test inside a freshly started engine, so a test body only has to place a
 * floor and a character, queue key changes and step frames. Set-up starts the engine before it
 * installs the input hook and registers the component types, and loads the character templates
 * last, because Spawn looks them up by path. Queued keys wait in one list that the input hook
 * empties, so a press has no effect until a frame is stepped.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/controls/ControlsComponents.h"
#include "game/core/Settings.h"
#include "game/race/Waypoint.h"
#include "game/race/WaypointManager.h"
#include "game/player/ComputerInput.h"
#include "game/player/Player.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "platform/audio/Audio.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {

// The game's clock (60 frames and 50 physics steps a second), a physics world, an empty
// preferences store, and the shipped character templates.
class CharacterTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = UseFreshDataDir("character");
        Settings::Reload();

        StartTestEngine({.seed = 11});
        Input::Reset();
        // Key changes asked for between frames arrive with the next frame's input.
        Engine::Get().SetInputHook([this] {
            Input::BeginFrame();
            for (auto [k, down] : nextKeys) Input::SetKey(k, down);
            nextKeys.clear();
        });
        Time::SetTimeScale(1);
        Physics2D::Install();
        Audio::Install(true);
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterAudioComponents();
        RegisterPlayerComponents();
        RegisterControlsComponents();
        // One known sound stands for the whole folder: if it is found, the sounds are not loaded
        // again.
        if (!Audio::Find("Jump")) Audio::LoadFolder(std::string(HH_CONTENT_DIR) + "/sounds");
        ContentLoader::Clear();
        loaded = ContentLoader::LoadFile(std::string(HH_SOURCE_DIR) + "/content/characters/characters.json");
    }
    void TearDown() override {
        Engine::Shutdown();
        Audio::Shutdown();
        ContentLoader::Clear();
        Time::SetTimeScale(1);
        Input::Reset();
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
        // This flag and the time scale are static, so a value changed by one test would otherwise
        // carry over into the next.
        Settings::mobileOverride = false;
    }

    ContentLoadResult loaded;
    std::vector<std::pair<KeyCode, bool>> nextKeys;

    void Press(KeyCode k) { nextKeys.push_back({k, true}); }
    void Release(KeyCode k) { nextKeys.push_back({k, false}); }

    static void Frames(int n) { Engine::Get().Step(n); }
    // Rounds to the nearest frame: 0.3 s gives 18.5, cut to 18, where a product just under 18
    // would otherwise lose a frame.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // One of "PlayerObjs/Player1", "PlayerObjs/Player2", "PlayerObjs/Computer".
    static GameObject* Spawn(const char* templatePath, Vector2 at, int playerID = 0) {
        auto t = Resources::Load<Template>(templatePath);
        EXPECT_TRUE(t) << templatePath;
        // The EXPECT above records the failure but does not stop the test, so callers can receive
        // null.
        if (!t) return nullptr;
        GameObject* o = Instantiate(*t, at);
        o->GetComponent<Player>()->playerID = playerID;
        return o;
    }
    // A static box with its top face at y = top.
    static GameObject* Block(const char* name, float left, float right, float top, float bottom = -20) {
        GameObject* g = GameObject::Create(name);
        // For left -30, right 30 and top 0, the centre is (0, -10) and the size 60 by 20.
        g->GetTransform().SetPosition({(left + right) / 2, (top + bottom) / 2});
        g->AddComponent<BoxCollider2D>()->SetSize({right - left, top - bottom});
        return g;
    }
    // Degrees, anticlockwise positive: a left lean reads above zero, a right lean below.
    static float Angle(GameObject* o) { return o->GetTransform().GetAngle(); }
};

}  // namespace hh::test
