#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/match/HeadlessRunner.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/net/NetSim.h"

namespace hh {

// The art showcase's scene index, beside the game's own scenes.
constexpr int kShowcaseScene = 100;

// Everything the flags of `hopheist [options]` choose.
struct LaunchOptions {
    AppOptions app;
    EngineConfig config;
    // Frames to run before quitting; -1 runs until the window closes.
    long long frames = -1;
    std::string screenshot;
    // The scene to start in: the menu unless --scene names another.
    int sceneIndex = 0;
    std::string dataDir;
    bool touch = false;
    // A script of input events (ScriptedInput's format); empty for none.
    std::string inputScript;
    bool printScene = false;
    // Where --audio-out records the mix as a WAV file; empty for none.
    std::string audioOut;
    // Where --video-out writes the run as a video; empty for none. --size sets its size.
    std::string videoOut;
    int videoWidth = 1280;
    int videoHeight = 720;
    bool videoSizeGiven = false;
    bool runRounds = false;
    HeadlessOptions rounds;
    // --time-trial MAP: a map ID or name; empty for no trial.
    std::string timeTrialMap;
    bool viewGhost = false;
    // The computer races the trial (the only way headless).
    bool computer = false;
    // --record FILE: the run's match (or a headless runner's whole run) recorded to FILE.
    std::string recordTo;
    // hopheist replay FILE: the replay to play instead of a run of the game.
    std::string replayFile;
    // Online play: --host PORT (hostPort above 0 or the flag given), --join ADDR[:PORT],
    // --machines N (joining machines a headless host waits for), --humans H (this machine's
    // humans; -1 when not given), --net-sim SETTINGS.
    bool host = false;
    std::uint16_t hostPort = 0;
    std::string joinAddress;
    int machines = 0;
    int humans = -1;
    NetSimSettings netSim;
    bool netSimGiven = false;
};

// Reads the flags into options. Returns nullopt when the game should run, or the exit code
// when it should not: 0 after --help or --version, 2 after a message on stderr for a bad or
// out-of-range flag.
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& options);

// The --help text, written from the same table the parser reads.
std::string CommandLineHelp();

}  // namespace hh
