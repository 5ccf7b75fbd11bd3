#pragma once
#include <optional>
#include <string>
#include <utility>

namespace hh {

// Support commands that show what the time trial has stored, using the game's own readers.
// Both print to stdout, log problems as errors, and return a process exit code:
// 0 fine, 1 a file could not be read (or a stored run is not its record's), 2 nothing to inspect
// (missing directory or file).

// Every map's records and the history files found; an empty dataDir means the default data directory.
int RunRecordsCommand(const std::string& dataDir);
// A history file's sample count, duration and first samples.
int RunGhostCommand(const std::string& file);

// "hist-<mapID>-<mapVersion>.data" (a file name, no directory) -> (mapID, mapVersion).
std::optional<std::pair<std::string, int>> ParseHistoryFileName(const std::string& name);

}  // namespace hh
