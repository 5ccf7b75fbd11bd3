#pragma once
// The one online session this process runs, as the menus see it: host or join, the lobby, the
// start, leaving, and the texts a player reads about it. Once the session's match runs, the game
// side (game/session/OnlineMatch) plays it and hands control back through the end listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/net/LockstepHost.h"
#include "game/net/LockstepJoin.h"
#include "platform/core/Translation.h"

namespace hh {

class OnlinePlay {
public:
    // What this build is, as a hello tells the host: set once at start-up by the game.
    static void SetIdentity(std::string gameVersion, std::uint64_t contentHash, std::string buildId);
    static const std::string& GameVersionOf() { return version_; }

    // This machine as it would join or host: its identity, its name, one roster index per
    // human (the stored choices of players 1 and 2), the default port.
    static NetSessionConfig DefaultConfig(int humans);

    // False with one line for the player in error (the port is taken, a bad address).
    static bool Host(const NetSessionConfig& config, std::string& error);
    static bool Join(const NetSessionConfig& config, NetAddress host, std::string& error);

    static bool Active() { return session_ != nullptr; }
    static NetSession* Session() { return session_.get(); }
    static LockstepHost* HostSession() { return host_; }
    static LockstepJoin* JoinSession() { return join_; }

    // Services the network: the game calls it before every game frame and the menus may call it
    // as often as they like. Milliseconds of the process's steady clock.
    static void Update();
    static double NowMs();

    // A joining machine says whether it is ready; the host always is.
    static void SetReady(bool ready);
    static bool CanStart();
    // The host starts the match with the stored match settings (players, play up to, difficulty,
    // turn speed); `rounds` and `roundLimitSeconds` above 0 play that many rounds of at most that
    // long, as the headless round runner does. False with the reason in error.
    static bool StartMatch(std::string& error, int rounds = 0, int roundLimitSeconds = 0);
    // Leaves the lobby or the match; the session stays, ended, until Clear.
    static void Leave();
    // Forgets the session (after its end was shown).
    static void Clear();

    // One line about the session for the screen, or empty: connecting, who a stalled frame
    // waits for, who paused, how it ended.
    static LocalText StatusText();
    // How the session ended, for the player; empty while it goes on.
    static LocalText EndText();

    // Called once when a match that ran ends (its last round, the host leaving, a desync, this
    // machine dropped), after its end was on screen a moment. None: the menu scene loads.
    static void SetMatchEndListener(std::function<void(const NetEnd&)> listener) { endListener_ = std::move(listener); }
    static const std::function<void(const NetEnd&)>& MatchEndListener() { return endListener_; }

    // The game's side of a start: it adds the seed and the match's starting state to the lobby's
    // settings and starts the host's match. Installed once by the game.
    using StartHook = std::function<bool(const NetMatchSettings&, std::string& error)>;
    static void SetStartHook(StartHook hook) { startHook_ = std::move(hook); }

private:
    static inline std::unique_ptr<NetSession> session_;
    static inline LockstepHost* host_ = nullptr;
    static inline LockstepJoin* join_ = nullptr;
    static inline std::string version_ = "0";
    static inline std::uint64_t contentHash_ = 0;
    static inline std::string buildId_;
    static inline std::function<void(const NetEnd&)> endListener_;
    static inline StartHook startHook_;
};

// "1:10": a game frame's time into the match.
std::string MatchClock(std::uint32_t frame);

}  // namespace hh
