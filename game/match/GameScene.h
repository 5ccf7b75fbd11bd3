#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace hh {

// What the game scene is made of that lives in content: the character templates and the map
// registry. The defaults are the names the shipped content uses.
struct GameSceneConfig {
    // Human player 1, human player 2, every computer player.
    std::array<std::string, 3> playerTemplates{"PlayerObjs/Player1", "PlayerObjs/Player2", "PlayerObjs/Computer"};
    // A template with a MapManager listing the maps in rotation order.
    std::string mapRegistry = "Maps/MapRegistry";
    // Plain sky behind every map.
    Color sky{0.55f, 0.80f, 0.97f, 1.0f};
};

// The process-wide holder with the map registry, the roster and the touch table; made once,
// later calls do nothing.
void EnsurePersistentObjects(const GameSceneConfig& config = {});

// Scene 1: the script holder with the match manager and pool, both cameras, the split-screen
// bar and the interface with its panels. The match manager then makes the map and characters.
void BuildGameScene(const GameSceneConfig& config = {});

// Registers scene 1 with the engine: the persistent objects, then BuildGameScene.
void RegisterGameScene(const GameSceneConfig& config = {});

// Runs first in every build of scene 1, once the scene before is gone and before anything of the
// new one exists: where a match's starting state is taken for its replay, or put back for one.
// Empty for none.
void SetGameSceneBuildHook(std::function<void()> hook);

}  // namespace hh
