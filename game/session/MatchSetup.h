#pragma once
// What a match starts from: everything its outcome depends on besides each game frame's input
// records. A replay's header carries it, and online play starts the same match on every machine
// from it. Taken from the process just before the match's first game scene is built, and put
// back at the same point, so the same inputs then play the same match again.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"
#include "platform/core/Engine.h"

namespace hh {

// Which loop drove the recorded run: the replay must be played by the same one, since the
// headless runners do a little between frames (the first camera follows the leader, a stuck
// round may be helped along, a won match goes on as a new one).
enum class MatchDriver { Play, HeadlessRounds, HeadlessTrial };

struct MatchSetup {
    ReplayKind kind = ReplayKind::Race;
    MatchDriver driver = MatchDriver::Play;
    // The shared generator as the match began: its seed and the numbers drawn since (the menus
    // draw from it too).
    std::uint64_t seed = 0;
    std::uint64_t randomDraws = 0;
    // The game clocks as the match began.
    Engine::ClockState clock;
    int players = 4;
    int humans = 0;
    int playUpTo = 3;
    int difficulty = 1;
    int turnSensitivity = 2;
    // The humans' roster indexes (the computer players draw theirs from the generator).
    std::vector<int> humanCharacters;
    // A match across machines: up to four humans, no ready-up, and the human slots a computer
    // steers from the start (bit n for slot n: a soak run's machine sends its choices as a
    // human's inputs, while every machine runs that computer player to stay alike).
    bool online = false;
    int steered = 0;
    // The slots this machine's cameras followed (online only): where a camera looks can change
    // how the match plays, so each machine's replay looks where that machine did.
    std::vector<int> views;
    // The stored kills with each weapon ("Wea_<weapon>"): the kill that earns a camouflage
    // throws its badge into the world, so they change how a match plays.
    std::map<std::string, int> weaponKills;
    // A time trial: the map (its ID) and version, watching the ghost, the character the watched
    // ghost wears (-1 the player's own), the record it raced (0: none) and which ghost it raced
    // (a CRC-32 of the stored path, 0 for none).
    std::string trialMap;
    int trialMapVersion = 0;
    bool viewGhost = false;
    int ghostViewCharacter = -1;
    float trialRecord = 0;
    std::uint32_t ghostIdentity = 0;
    // The headless rounds runner: rounds, round limit and help after (simulated seconds).
    int rounds = 1;
    float roundLimit = 300;
    float assistAfter = 0;
    // The headless trial runner: its time limit and game-frame limit.
    float trialTimeLimit = 300;
    long long trialFrames = -1;

    bool operator==(const MatchSetup&) const = default;
};

// This process's match settings as they stand (the generator included).
MatchSetup CaptureMatchSetup(MatchDriver driver);

// The header's part of it; ToHeader leaves the players, dates and identities to the caller.
void WriteSetup(const MatchSetup& setup, ReplayHeader& header);
// Nothing, with the reason in *error, for a header this game cannot start a match from.
std::optional<MatchSetup> ReadSetup(const ReplayHeader& header, std::string* error);

// Whether this game has what the setup names: the time trial's map at its version, the humans'
// characters. False with the reason in *error. Needs the persistent objects (made if missing).
bool SetupPlayable(const MatchSetup& setup, std::string* error);

// Puts the process into the setup's starting state for the next load of the game scene: the
// settings that change play (in memory only: nothing is stored), the time trial's choice, and a
// new match's start (the match manager's state, the pool of effects, the physics gravity). The
// generator and the physics world are put back by BeginMatchScene, at the scene's build.
void ApplyMatchSetup(const MatchSetup& setup);
// At the start of the game scene's build for a new match: the generator as the setup says, and a
// fresh physics world. Recording calls it with nothing, to make the world fresh the same way.
void BeginMatchScene(const MatchSetup* setup);

// The settings a replay changes, so a player's own come back after watching one.
class MatchSettingsKeeper {
public:
    MatchSettingsKeeper();
    ~MatchSettingsKeeper();
    MatchSettingsKeeper(const MatchSettingsKeeper&) = delete;
    MatchSettingsKeeper& operator=(const MatchSettingsKeeper&) = delete;

private:
    MatchSetup saved;
    int character1 = 0, character2 = 0;
    bool mobile = false;
};

// The content hash recorded with every replay and expected of every replay played: set once at
// start-up from the files the game loaded.
void SetContentHash(std::uint64_t hash);
std::uint64_t ContentHash();
// FNV-1a over the relative path and bytes of every file under each folder, in byte order of the
// paths: the maps, characters and items the game loaded.
std::uint64_t ComputeContentHash(const std::vector<std::string>& folders);

// The game's version as replays record it.
std::string GameVersion();

}  // namespace hh
