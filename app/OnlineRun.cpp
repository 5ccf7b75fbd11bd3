#include "app/OnlineRun.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "game/match/HeadlessRunner.h"
#include "game/net/OnlinePlay.h"
#include "game/session/OnlineMatch.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/net/NetAddress.h"

namespace hh {

namespace {

// How long a machine whose rounds are over waits to hear the host end the match: the host may
// still be waiting for inputs this machine sends.
constexpr double kEndWaitMs = 15000;
constexpr double kMeasureMs = 1000;

void Nap() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

// The player's line about how the session ended, on stderr where a terminal shows it.
void SayEnd() {
    const LocalText text = OnlinePlay::EndText();
    if (!text.Empty()) std::fprintf(stderr, "%s\n", text.English().c_str());
}

int EndCode(NetEndKind kind) {
    switch (kind) {
        case NetEndKind::Refused:
        case NetEndKind::Unreachable: return kExitNoGame;
        case NetEndKind::HostLeft:
        case NetEndKind::Desync:
        case NetEndKind::Dropped: return kExitMatchCut;
        default: return 0;
    }
}

NetSessionConfig ConfigFor(const LaunchOptions& o) {
    const int humans = o.host && o.app.headless ? 0 : (o.humans >= 0 ? o.humans : 1);
    NetSessionConfig c = OnlinePlay::DefaultConfig(humans);
    c.computerSteered = o.computer;
    c.sim = o.netSim;
    // The simulated losses differ from machine to machine; the match does not depend on them.
    c.simSeed = o.config.seed * 2654435761u + static_cast<std::uint64_t>(getpid());
    c.bind = NetAddress{NetAddress::anyIp, o.hostPort};
    return c;
}

// Hosts or joins; false with the reason said.
bool OpenSession(const LaunchOptions& o) {
    std::string error;
    const NetSessionConfig c = ConfigFor(o);
    if (o.host) {
        OnlineMatch::Get().SetHostPlan(o.config.seed, o.runRounds ? o.rounds.rounds : 0, o.rounds.roundLimit);
        if (OnlinePlay::Host(c, error)) return true;
        std::fprintf(stderr, "cannot host on port %u: %s\n", static_cast<unsigned>(o.hostPort), error.c_str());
        return false;
    }
    std::optional<NetAddress> address = ResolveAddress(o.joinAddress, kNetDefaultPort, error);
    if (!address) {
        std::fprintf(stderr, "cannot join %s: %s\n", o.joinAddress.c_str(), error.c_str());
        return false;
    }
    if (OnlinePlay::Join(c, *address, error)) return true;
    std::fprintf(stderr, "cannot join %s: %s\n", o.joinAddress.c_str(), error.c_str());
    return false;
}

// The lobby from the command line: a join is ready at once; a headless host starts once its
// machines are all there and ready. Until the match runs, the session ends, or a stop signal.
void RunLobby(const LaunchOptions& o) {
    bool readySent = false;
    double allSince = -1;
    while (!Application::StopSignal()) {
        OnlinePlay::Update();
        NetSession* s = OnlinePlay::Session();
        if (!s || s->Phase() == NetPhase::Running || s->Phase() == NetPhase::Ended) return;
        if (s->Phase() == NetPhase::Lobby && OnlinePlay::JoinSession() && !readySent) {
            OnlinePlay::SetReady(true);
            readySent = true;
        }
        LockstepHost* host = OnlinePlay::HostSession();
        const bool all = host && host->Machines() >= o.machines && OnlinePlay::CanStart();
        if (!all) allSince = -1;
        else if (allSince < 0) allSince = OnlinePlay::NowMs();
        // A moment with everyone there, so the round trips the input delay comes from are measured.
        if (all && OnlinePlay::NowMs() - allSince >= kMeasureMs) {
            std::string error;
            if (!OnlinePlay::StartMatch(error)) {
                std::fprintf(stderr, "the match cannot start: %s\n", error.c_str());
                OnlinePlay::Leave();
                return;
            }
        }
        Nap();
    }
}

// After this machine's last round: the host ends the match for everyone, a join waits to hear
// it (its inputs may still be on their way to the host).
void EndOnlineMatch() {
    NetSession* s = OnlinePlay::Session();
    if (!s) return;
    if (LockstepHost* host = OnlinePlay::HostSession(); host && host->Phase() == NetPhase::Running)
        host->EndMatch(OnlineMatch::Get().FramesRun());
    const double until = OnlinePlay::NowMs() + kEndWaitMs;
    while (s->Phase() != NetPhase::Ended && OnlinePlay::NowMs() < until && !Application::StopSignal()) {
        OnlinePlay::Update();
        Nap();
    }
    if (s->Phase() != NetPhase::Ended) OnlinePlay::Leave();
    // What is still queued (or held by the link simulator) goes out before the process does.
    const double drain = OnlinePlay::NowMs() + 3000;
    for (int i = 0; i < 20 || (s->Transport().HeldMessages() > 0 && OnlinePlay::NowMs() < drain); ++i) {
        OnlinePlay::Update();
        Nap();
    }
}

}  // namespace

int RunOnlineHeadless(const LaunchOptions& o) {
    if (!OpenSession(o)) return kExitNoGame;
    RunLobby(o);
    if (const int sig = Application::StopSignal()) {
        OnlinePlay::Leave();
        return 128 + sig;
    }
    NetSession* s = OnlinePlay::Session();
    if (!s || s->Phase() != NetPhase::Running) {
        SayEnd();
        return s ? (EndCode(s->End().kind) ? EndCode(s->End().kind) : kExitNoGame) : kExitNoGame;
    }
    OnlineMatch& match = OnlineMatch::Get();
    match.SetRunnerLoadsScene(true);
    match.FrameReady();  // begins the match: its start applied before the runner builds the scene
    if (!match.InMatch()) {
        SayEnd();
        return kExitNoGame;
    }
    const MatchSetup& setup = *match.Setup();
    HeadlessOptions ho;
    ho.online = true;
    ho.players = setup.players;
    ho.humans = setup.humans;
    // A host that names no rounds plays on until it ends the match.
    ho.rounds = s->Start().settings.rounds > 0 ? s->Start().settings.rounds : 100000;
    ho.roundLimit = s->Start().settings.roundLimitSeconds > 0 ? s->Start().settings.roundLimitSeconds : 300.0f;
    ho.seed = setup.seed;
    ho.waitForFrame = [&match] { return match.WaitForFrame(); };
    const int rc = RunHeadlessRounds(ho);
    if (rc >= 128) {
        OnlinePlay::Leave();
        return rc;
    }
    // Every round played here: what the host does after that cannot cut the match short.
    const bool played = s->Phase() == NetPhase::Running;
    EndOnlineMatch();
    NetEndKind kind = s->End().kind;
    if (played && kind == NetEndKind::HostLeft) kind = NetEndKind::Finished;
    if (kind != NetEndKind::Finished) SayEnd();
    if (const int code = EndCode(kind)) return code;
    Log::Info("The online match ran " + std::to_string(match.FramesRun()) + " game frames; " +
              std::to_string(match.FramesWaited()) + " of them waited for inputs");
    return rc;
}

std::optional<int> StartOnlineWindowed(const LaunchOptions& o) {
    if (!OpenSession(o)) return kExitNoGame;
    // From the command line the run is the match: when it is over, the game quits.
    OnlinePlay::SetMatchEndListener([](const NetEnd&) { Application::Quit(); });
    OnlineMatch::Get().SetAutoStart(o.host ? std::max(1, o.machines) : 0);
    OnlineMatch::Get().SetAutoReady(true);
    return std::nullopt;
}

int OnlineWindowedExit(int rc) {
    NetSession* s = OnlinePlay::Session();
    if (!s) return rc;
    if (s->Phase() != NetPhase::Ended) OnlinePlay::Leave();
    SayEnd();
    const int code = EndCode(s->End().kind);
    OnlinePlay::Clear();
    return rc != 0 ? rc : code;
}

}  // namespace hh
