#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/contentgen/Atlas.h"

namespace hh::gen {

// Each sprite group fills its own atlas.
// Also fills points with each held weapon's muzzle, in world units from the frame's pivot, so
// weapon templates can place their muzzle child where the barrel ends.
void DrawItems(Atlas& atlas, nlohmann::ordered_json& points);
void DrawWorld(Atlas& atlas);
void DrawScenery(Atlas& atlas);
void DrawUi(Atlas& atlas);
// Nine-slice borders (pixels from each edge that must not stretch) of the stretchable UI frames.
nlohmann::ordered_json UiSlices();
void DrawFx(Atlas& atlas);
// The museum map's own sprites (floors, gallery, props, getaway, map card).
void DrawMuseum(Atlas& atlas);
// The Gold Rush map's canyon, mine and getaway, in their own atlas.
void DrawGoldRush(Atlas& atlas);
// The computer players' name tag, tinted in the player's colour in game.
void DrawPlayerTags(Atlas& atlas);

// Game-controller button glyphs (face buttons, shoulders, triggers, d-pad, Start), in their own atlas.
void DrawPadGlyphs(Atlas& atlas);

// Writes every sound effect into dir; appends the paths (relative to the output root) to written.
bool MakeSounds(const std::string& dir, std::vector<std::string>& written);
// Renders the songs described in the music file into dir.
bool MakeMusic(const std::string& musicJson, const std::string& dir, std::vector<std::string>& written);

}  // namespace hh::gen
