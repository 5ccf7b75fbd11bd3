#pragma once
#include <string>

#include "game/match/GameScene.h"

namespace hh {

// Every game component type and record type, for content data to name: each folder's one
// registration entry point, called from here only. Call once after the engine's own registrations.
void RegisterGameComponents();
// Reads the content data files under <contentDir>/data and builds every template once to
// check it. Returns the number of faults found (each already logged with file, object, field).
int LoadGameContent(const std::string& contentDir);
// Registers scene 0 (the menu) and scene 1 (the game) with the engine; the persistent objects
// are made before either is built.
void RegisterGameScenes(const GameSceneConfig& config = {});

}  // namespace hh
