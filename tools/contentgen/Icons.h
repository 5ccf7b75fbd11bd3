#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/Canvas.h"

namespace hh::gen {

// The sizes desktops look for in the hicolor icon theme, smallest first; the card is drawn at
// the last one.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 96, 128, 256};

// A square canvas scaled to size: area-averaged when shrinking, bilinear when growing.
Canvas Resample(const Canvas& src, int size);

// Writes out/icons/<N>x<N>/hopheist.png for every desktop size from one square card, only ever
// shrinking it: a card smaller than a size is refused (with a log line) rather than blown up.
bool WriteDesktopIcons(const Canvas& card, const std::string& out, std::vector<std::string>& written);

}  // namespace hh::gen
