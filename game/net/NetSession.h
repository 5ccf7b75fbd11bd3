#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/net/InputTimeline.h"
#include "game/net/NetMessages.h"
#include "platform/core/Translation.h"
#include "platform/net/NetHost.h"

namespace hh {

// The default port a host listens on.
constexpr std::uint16_t kNetDefaultPort = 27800;
constexpr double kNetFrameMs = 1000.0 / 60.0;
// Input messages go out 30 times a second, two new frames each (with the frames not yet
// acknowledged): the transport's own bytes per datagram cost more than the inputs themselves.
constexpr double kNetSendIntervalMs = 1000.0 / 30.0;
// A match nobody steers by hand runs as fast as its inputs come: this many frames of input
// delay let the machines work on in step while inputs are on their way.
constexpr int kNetUnpacedInputDelay = 10;

// Game frames local input waits before it counts, for a path of the given one-way time between
// two machines: long enough for a steady link never to wait. 2 frames on a local network, 6 at
// 150 ms round trip between a host and one machine.
int InputDelayForOneWayMs(double oneWayMs);
// The input delay of a match nobody steers by hand, for the worst round trip to the host: a
// machine runs at most this many frames a round trip, so it grows with the path (about 600
// frames a second), from kNetUnpacedInputDelay to 240.
int UnpacedInputDelay(double worstRttMs);

struct NetSessionConfig {
    std::string gameVersion;
    std::uint64_t contentHash = 0;
    std::string buildId;
    std::string machineName;
    // One roster index per human on this machine: none (a dedicated host, a spectator), 1 or 2.
    std::vector<std::uint16_t> characters;
    // This machine's humans are steered by the computer (soak runs and tests), not by hand.
    bool computerSteered = false;
    // A host listens here (tests: 127.0.0.1, port 0 for any free one).
    NetAddress bind{NetAddress::anyIp, kNetDefaultPort};
    NetSimSettings sim;
    std::uint64_t simSeed = 1;
    // A machine not heard from for this long is gone: the host hands its players to the
    // computer, and a machine whose host went silent ends the match.
    double silenceMs = 5000.0;
    // A frame waiting this long for inputs is reported with the slots it waits for.
    double stallReportMs = 500.0;
    // A match that keeps to real time sends inputs this often; one that does not, whenever it
    // has new ones.
    double sendIntervalMs = kNetSendIntervalMs;
    // In the lobby, where the round trips choose the input delay; a running match pings a
    // quarter as often, only to show them.
    double pingIntervalMs = 250.0;
    int maxSpectators = 4;
};

enum class NetPhase { Connecting, Lobby, Running, Ended };

enum class NetEndKind {
    None,
    Finished,     // the host ended the match
    HostLeft,     // the host left or went silent
    Desync,       // two machines' states differ
    Dropped,      // the host dropped this machine, or this host dropped the rest
    Refused,      // the host would not let this machine join
    Unreachable,  // no host answered
    Left,         // this machine left
};

struct NetEnd {
    NetEndKind kind = NetEndKind::None;
    RefuseReason refuse = RefuseReason::Full;
    std::uint32_t frame = 0;  // Desync: the frame whose states differ
    int machine = 0;          // Desync: the machine whose state differs from the host's
    std::string text;         // one line for the log
    std::string detail;       // Refused for another version: the host's version
};

// "Waiting for Player 3…", "Waiting for Players 2, 4…": the screen text for a stalled frame,
// naming the players (slot + 1).
LocalText WaitingText(const std::vector<int>& slots);

// The transport every machine of a match runs on, host or not: two channels, messages no larger
// than the format allows, peers dropped after the session's silence, and the link simulator.
// The host and a joining machine add where they listen and how many peers they take.
NetHostConfig SessionTransport(const NetSessionConfig& config);

// What a machine of an online match runs: the lobby, then the match in lockstep. The game calls
// Update often (every drawn frame at least) with a steady clock in milliseconds; every outcome
// depends only on the frames TakeFrame hands out, never on when they came.
//
// Running a match: once TakeFrame gives frame F, the game runs it and then, if
// NeedsLocalInput(), hands the local humans' inputs sampled now to SubmitLocalInputs: they
// count for frame F + InputDelay().
class NetSession {
public:
    virtual ~NetSession();
    virtual void Update(double nowMs) = 0;
    virtual void Leave() = 0;

    NetPhase Phase() const { return phase; }
    const NetEnd& End() const { return end; }
    // The lobby as last seen (the host's own view on the host).
    const LobbyStateMsg& Lobby() const { return lobby; }
    int MachineIndex() const { return machineIndex; }
    bool Spectating() const { return phase == NetPhase::Running && localSlots.empty(); }

    // Running.
    const StartMsg& Start() const { return start; }
    int InputDelay() const { return start.inputDelay; }
    // The match keeps to real time: false when every human in it is steered by the computer.
    bool Paced() const { return start.paced; }
    // When frame 0 is due: the game starts its frame clock here.
    double MatchStartMs() const { return matchStartMs; }
    // Slots of this machine's humans, in the order SubmitLocalInputs takes them.
    const std::vector<int>& LocalSlots() const { return localSlots; }
    std::uint32_t NextFrame() const { return nextFrame; }
    bool NeedsLocalInput() const;
    // One input per local human; ignored unless NeedsLocalInput().
    void SubmitLocalInputs(std::span<const PlayerInput> inputs);
    // The next frame's inputs once every slot has them; nothing while paused, before the match
    // start, or while waiting (which starts the stall timer). Once the host has finished the
    // match, the frames up to its end that this machine has every input for still come.
    std::optional<NetFrame> TakeFrame(double nowMs);
    // Slots the next frame has been waiting for since at least stallReportMs; empty otherwise.
    std::vector<int> WaitingFor(double nowMs) const;
    const InputTimeline& Timeline() const { return timeline; }
    // Hands a state hash of a frame to the host's comparison (every 60 frames).
    virtual void ReportStateHash(std::uint32_t frame, std::uint64_t hash) = 0;
    // Pauses or resumes for everyone; localHuman names who (0 or 1 of this machine's humans).
    virtual void SetPaused(bool paused, int localHuman) = 0;
    bool Paused() const { return paused; }
    // The slot of the player who paused last (or resumed).
    int PausedBy() const { return pausedBy; }
    // The hand-overs so far, as the host announced them.
    const std::vector<HandOverMsg>& HandOvers() const { return handOvers; }

    NetHost& Transport() { return *host; }

protected:
    NetSession() = default;
    void BeginMatch(const StartMsg& s, double startMs);
    void Finish(NetEndKind kind, std::string text, std::uint32_t frame = 0, int machine = 0);
    double PingIntervalMs() const { return phase == NetPhase::Running ? 4 * config.pingIntervalMs : config.pingIntervalMs; }
    // How often inputs go out in the match as it runs: paced, at the configured interval; not
    // paced, whenever there is something new.
    double SendIntervalMs() const { return start.paced ? config.sendIntervalMs : 0.0; }
    // With inputs flowing, messages go out as pairs of frames complete; this long without one
    // (a stall, a pause) sends what there is anyway.
    double SendFallbackMs() const { return 1.5 * SendIntervalMs(); }

    NetSessionConfig config;
    std::unique_ptr<NetHost> host;
    NetPhase phase = NetPhase::Connecting;
    NetEnd end;
    LobbyStateMsg lobby;
    int machineIndex = 0;

    StartMsg start;
    double matchStartMs = 0;
    InputTimeline timeline;
    std::vector<int> localSlots;
    std::uint32_t nextFrame = 0;
    std::uint32_t localNext = 0;  // the next frame local input goes to
    std::optional<double> waitingSince;
    bool paused = false;
    int pausedBy = 0;
    std::vector<HandOverMsg> handOvers;
};

// Round trip estimates from our own pings, which travel the same way (and through the same
// link simulator) as the inputs do: the worst of the last few, so jitter counts.
class RttTracker {
public:
    // A stamp to send, remembered so only answers to our own pings count.
    std::uint32_t NewStamp(double nowMs);
    // False for a stamp we never sent (or long ago).
    bool Answer(std::uint32_t stamp, double nowMs);
    double EstimateMs() const;
    bool HasSample() const { return count > 0; }

private:
    std::array<std::uint32_t, 8> sent{};
    std::array<double, 8> sentAt{};
    std::size_t sentNext = 0;
    std::array<double, 8> samples{};
    std::size_t count = 0;
    std::uint32_t counter = 0;
};

}  // namespace hh
