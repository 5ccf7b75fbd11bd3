#pragma once
#include <string>

#include "game/match/GameScene.h"
#include "platform/core/Translation.h"

namespace hh {

// Every game component type and record type, for content data to name: each folder's one
// registration entry point, called from here only. Call once after the engine's own registrations.
void RegisterGameComponents();
// Reads the content data files under <contentDir>/data and builds every template once to
// check it. Returns the number of faults found (each already logged with file, object, field).
int LoadGameContent(const std::string& contentDir);
// LoadGameContent, then the persistent objects, leaving out of the match rotation every map that
// cannot be played. "" when nothing is wrong; otherwise a short account for the player to read
// (each fault has its own log line too). A headless run with any fault must not play.
LocalText CheckGameContent(const std::string& contentDir);
// A scene that shows the content's faults on screen, so a broken install is not an empty window.
inline constexpr int kContentFaultScene = 99;
void RegisterContentFaultScene(const LocalText& message);
// Registers scene 0 (the menu), scene 1 (the game) and scene 2 (the unlock) with the engine;
// the persistent objects are made before any of them is built.
void RegisterGameScenes(const GameSceneConfig& config = {});

}  // namespace hh
