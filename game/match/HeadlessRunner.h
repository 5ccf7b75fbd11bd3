#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/match/GameScene.h"

namespace hh {

// hopheist --headless --seed N --players 4 --humans 0 --rounds K [--round-limit SECONDS]
struct HeadlessOptions {
    std::uint64_t seed = 0;
    // Players in the match: 2 or 4 (1 is the time trial, which has no computer players).
    int players = 4;
    // Only 0: nobody can press a key in a headless run.
    int humans = 0;
    // Rounds to play; a match that ends on the way is followed by a new one.
    int rounds = 1;
    // Simulated seconds from the release after which a round nobody finished fails the run.
    float roundLimit = 300;
    // 0: the computer players race on their own. Above 0: once a round has run this many
    // simulated seconds without a finisher, the leading character is put into the getaway
    // (for content checks while the computer players cannot finish a map yet).
    float assistAfter = 0;
    // Above 0: a line with every player's race progress this often (simulated seconds).
    float progressEvery = 0;
    GameSceneConfig scene;
    // Where the round lines go; stdout when empty.
    std::function<void(const std::string&)> print;
    // Asked between frames: true ends the run there, as it stands, with 0 (a replay that ran out
    // of frames or stopped matching).
    std::function<bool()> stop;
    // An online match: the match's settings, humans and generator were put in place by its
    // start (ApplyMatchSetup), so the runner takes them as they are, humans included.
    bool online = false;
    // Asked before every game frame: waits until the frame may run (its inputs have come); false
    // ends the run there with 0, as `stop` does (the match ended under it).
    std::function<bool()> waitForFrame;
};

class Gamemanager;

// The line a finished round prints, for round number `round` of a run:
//   round 2 map "Docks" order 3,0,1,2 time 81.40 s kills 2 deaths 27 items 23
std::string RoundLine(int round, const Gamemanager& gm);
// With nobody to watch, the first camera follows whoever leads (between frames, while racing).
void FollowLeader(Gamemanager& gm);
// Puts the leading racer into the getaway's finish area (--assist-after).
void HelpLeader(Gamemanager& gm);

// Plays whole rounds in the game scene with computer players only, one line per round:
//   round 2 map "Docks" order 3,0,1,2 time 81.40 s
// The time is simulated seconds from the release to the first finish. Needs a running engine
// with the game's content loaded and the fixed frame time of headless runs. Returns 0 when
// every round was finished, 1 when one was not (reported as such), 2 for bad options, and
// 128 + the signal when a stop signal caught by Application ended the run between frames.
int RunHeadlessRounds(const HeadlessOptions& options);

}  // namespace hh
