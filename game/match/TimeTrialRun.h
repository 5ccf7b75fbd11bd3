#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/match/GameScene.h"

namespace hh {

class MapData;

// The map a player named for a time trial: a map ID ("0") or a map name ("Docks", any case).
// Needs the persistent objects (the map registry). Null, with a log line naming the maps, when
// nothing matches.
std::shared_ptr<MapData> FindTimeTrialMap(const std::string& idOrName);

// Makes the next game-scene load a time trial on map, for this process only (the player's saved
// player count stays): one player, a human or the computer, and optionally the ghost alone.
void ChooseTimeTrial(const std::shared_ptr<MapData>& map, bool viewGhost, bool computer);

// hopheist --headless --time-trial MAP --computer [--view-ghost]
struct HeadlessTrialOptions {
    std::uint64_t seed = 0;
    std::string map;
    // Only true: nobody can press a key in a headless run.
    bool computer = true;
    bool viewGhost = false;
    // Simulated seconds from the release after which an unfinished run fails.
    float timeLimit = 300;
    // Above 0: the run stops after this many game frames (the scene's first included, as a
    // windowed run counts them) with the race's state line in the log, finished or not.
    long long frames = -1;
    GameSceneConfig scene;
    // Where the result line goes; stdout when empty.
    std::function<void(const std::string&)> print;
    // Asked between frames: true ends the run there, as it stands, with 0.
    std::function<bool()> stop;
};

class Gamemanager;
class TimeTrialManager;

// The run is over as far as its line goes: the runner reached the getaway, or a watched ghost
// finished its run.
bool TrialOver(const Gamemanager& gm, const TimeTrialManager& trial);
// The line a finished run prints (see RunHeadlessTrial).
std::string TrialLine(const TimeTrialManager& trial);

// A computer player races one time trial and the result is stored exactly as a human's run
// would be. Prints one line, for example
//   trial map "Docks" time 92.34 s record 95.10 s new record
//   trial map "Docks" time 92.34 s record 88.00 s beat by 4.34 s
// Needs a running engine with the game's content and the fixed frame time of headless runs.
// Returns 0 when the run ended (a watched ghost ends at its record), 1 when it did not finish or
// its new record could not be saved ("... new record (not saved)"), 2 for bad options or an
// unknown map.
int RunHeadlessTrial(const HeadlessTrialOptions& options);

struct GhostCourse;

// The course of a map as the ghost picture shows it: ground, finish areas and the race path, in
// world units, with offset the map root's position as a round places it. Instantiates the map
// for a moment; needs a running engine.
GhostCourse CollectGhostCourse(const MapData& map, Vector2& offset);

// hopheist ghost FILE --png OUT.png: draws the stored path over its map's course when the file
// name says which map it is, otherwise the path alone. Needs a running engine with the game's
// content. 0 written, 1 the file is not a readable path or the picture could not be written,
// 2 no such file, or no such directory for the picture (none is made).
int RunGhostPictureCommand(const std::string& file, const std::string& png);

}  // namespace hh
