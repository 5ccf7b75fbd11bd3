#include "tools/contentgen/Generators.h"
namespace hh::gen {
void DrawItems(Atlas&) {}
void DrawWorld(Atlas&) {}
void DrawScenery(Atlas&) {}
void DrawUi(Atlas&) {}
void DrawFx(Atlas&) {}
bool MakeSounds(const std::string&, std::vector<std::string>&) { return true; }
bool MakeMusic(const std::string&, const std::string&, std::vector<std::string>&) { return true; }
}
