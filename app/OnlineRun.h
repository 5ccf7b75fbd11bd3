#pragma once
#include <optional>

#include "app/CommandLine.h"

namespace hh {

// Exit codes of an online run beyond the usual ones: the match ended before its end (the host
// left, the machines went out of step, this machine was dropped), and the game could not be
// joined or hosted at all (refused, no host answered, the port taken).
constexpr int kExitMatchCut = 3;
constexpr int kExitNoGame = 4;

// hopheist --headless --host PORT --machines N [--rounds K] or --headless --join ADDR: the lobby,
// the match as the headless round runner plays it, and the end. Needs the engine with the game
// scenes registered and the online match installed.
int RunOnlineHeadless(const LaunchOptions& o);

// A windowed --host or --join: the session is set up and the run quits once the match has
// ended. Nothing when it is under way, or the exit code when it could not start.
std::optional<int> StartOnlineWindowed(const LaunchOptions& o);
// The exit code of a windowed online run whose loop returned `rc`.
int OnlineWindowedExit(int rc);

}  // namespace hh
