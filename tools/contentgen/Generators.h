#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/Atlas.h"

namespace hh::gen {

// Each sprite group fills its own atlas.
void DrawItems(Atlas& atlas);
void DrawWorld(Atlas& atlas);
void DrawScenery(Atlas& atlas);
void DrawUi(Atlas& atlas);
void DrawFx(Atlas& atlas);

// Writes every sound effect into dir; appends the paths (relative to the output root) to written.
bool MakeSounds(const std::string& dir, std::vector<std::string>& written);
// Renders the songs described in the music file into dir.
bool MakeMusic(const std::string& musicJson, const std::string& dir, std::vector<std::string>& written);

}  // namespace hh::gen
