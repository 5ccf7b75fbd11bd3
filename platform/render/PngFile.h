#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hh {

// Writes an RGBA picture (row 0 at the top, 4 bytes a pixel) as a PNG, replacing the file
// atomically. False, with a log line, when it cannot be encoded or written.
bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace hh
