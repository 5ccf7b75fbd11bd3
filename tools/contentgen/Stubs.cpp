/*
 * Both generators report success at once and leave the caller's list untouched.
 */
#include "tools/contentgen/Generators.h"
namespace hh::gen {
bool MakeSounds(const std::string&, std::vector<std::string>&) { return true; }
bool MakeMusic(const std::string&, const std::string&, std::vector<std::string>&) { return true; }
}
