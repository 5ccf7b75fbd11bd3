#pragma once
// A match played across machines, on this machine: the session (OnlinePlay) brings the inputs,
// this plays them. It starts the match from the host's starting state, runs a game frame only
// once that frame's inputs of every slot are there, gives the session this machine's humans'
// inputs, reports a state hash every second, hands a departed human's slot to the computer at
// the frame the host announced, and shows what the match waits for. Whatever happens on the
// network, the game frames every machine runs are the same frames with the same inputs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/net/InputTimeline.h"
#include "game/net/NetSession.h"
#include "game/net/NetFrameClock.h"
#include "game/session/MatchSetup.h"
#include "platform/core/Engine.h"

namespace hh {

class MatchSettingsKeeper;

class OnlineMatch final : public EngineSystem {
public:
    // The running engine's, installed on first use.
    static OnlineMatch& Get();
    ~OnlineMatch() override;

    // Once at start-up: this build's identity as a hello states it (the version and the content
    // hash, each of which a test may override through the environment: HH_TEST_GAME_VERSION,
    // HH_TEST_CONTENT_HASH), the host's start, and the window loop's frame gate.
    static void Install(bool headless);

    // A host started from here plays with this seed and, for `rounds` above 0, as the headless
    // round runner does (that many rounds, each up to roundLimit seconds).
    void SetHostPlan(std::uint64_t seed, int rounds, float roundLimit);

    // Whether the next game frame may run: services the network, starts a match the session
    // began (loading the game scene unless a headless runner does), holds back a frame whose
    // inputs have not all come. True whenever no online match runs.
    bool FrameReady();
    // Headless: waits, servicing the network, until the next game frame may run. False once the
    // match is over for this machine (ended, left, out of step) or when none runs.
    bool WaitForFrame();
    // From the command line, without the menus: a host starts once this many machines have
    // joined and are ready, and a join says it is ready as soon as it is in the lobby.
    void SetAutoStart(int machines) { autoStart_ = machines; }
    void SetAutoReady(bool ready) { autoReady_ = ready; }
    // A headless runner loads the game scene itself: the match only needs its start applied.
    void SetRunnerLoadsScene(bool runner) { runnerLoadsScene_ = runner; }

    // A match is being played (begun and not yet handed back).
    bool InMatch() const { return begun_ && !handedBack_; }
    std::uint32_t FramesRun() const { return framesRun_; }
    // The match's starting state as this machine applied it.
    const MatchSetup* Setup() const { return setup_ ? &*setup_ : nullptr; }
    // Game frames that had to wait for inputs, of all run so far.
    std::uint64_t FramesWaited() const { return waited_; }

    void AfterLateUpdate() override;
    const char* Name() const override { return "OnlineMatch"; }

private:
    OnlineMatch();
    bool Begin();
    void Supply();
    void SendLocalInputs();
    void ShowNotice();
    // The pause key pauses or resumes the match for every machine.
    void PauseKey(NetSession& session, bool framesStopped);
    void EndOfMatch(double nowMs);
    bool StartAsHost(const NetMatchSettings& settings, std::string& error);

    bool headless_ = false;
    bool runnerLoadsScene_ = false;
    int autoStart_ = 0;
    bool autoReady_ = false;
    bool readySent_ = false;
    bool lobbyEndSaid_ = false;
    void Lobby();
    std::uint64_t hostSeed_ = 0;
    int hostRounds_ = 0;
    float hostRoundLimit_ = 300;

    bool begun_ = false;
    bool handedBack_ = false;
    std::optional<MatchSetup> setup_;
    std::unique_ptr<MatchSettingsKeeper> keeper_;
    // The frame the gate let through, from the gate to the frame's end.
    std::optional<NetFrame> running_;
    bool supplied_ = false;
    std::array<bool, kNetSlots> handedOver_{};
    std::vector<PlayerInput> lastSampled_;
    std::uint32_t framesRun_ = 0;
    std::uint64_t waited_ = 0;
    bool waitedFlag_ = false;
    NetFrameClock clock_;
    bool clockStarted_ = false;
    double endedAtMs_ = -1;
    bool ended_ = false;
    // The match is over in the game (its last round's line is in): the host ends it a moment
    // later, so every machine shows the result.
    std::optional<std::uint32_t> overAt_;
    int roundsOver_ = 0;
    bool roundOverSeen_ = false;
    std::int64_t desyncFrame_ = -1;
};

}  // namespace hh
