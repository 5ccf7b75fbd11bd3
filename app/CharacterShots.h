#pragma once
#include <string>

namespace hh {

// `hopheist character-shots DIR`: photographs every character of the roster on a plain stage
// into DIR/CharacterScreenshots. Needs a window (a display, or Xvfb). 0 when every picture was
// written.
int RunCharacterShotsCommand(const char* argv0, const std::string& dir);

}  // namespace hh
