#pragma once
#include "game/net/NetSession.h"

namespace hh {

// A machine that joins a host: it says hello, waits in the lobby, then sends its humans' inputs
// to the host (spectators only acknowledge) and runs the frames the host's inputs complete.
// Anything malformed or contradictory from the host ends the match here with one log line.
class LockstepJoin : public NetSession {
public:
    static std::unique_ptr<LockstepJoin> Create(const NetSessionConfig& config, NetAddress hostAddress,
                                                std::string& error);

    void Update(double nowMs) override;
    void SetReady(bool ready);
    // Tells the host and goes; its players go to the computer on the other machines.
    void Leave() override;
    void ReportStateHash(std::uint32_t frame, std::uint64_t hash) override;
    void SetPaused(bool paused, int localHuman) override;
    // The host's round trip as measured here.
    double HostRttMs() const { return rtt.EstimateMs(); }

private:
    LockstepJoin() = default;
    void OnReceive(const std::vector<std::uint8_t>& bytes, double nowMs);
    void OnMessage(const NetMessage& msg, double nowMs);
    void HostFault(const std::string& why);
    void Send(const NetMessage& msg);
    void SendInputs(double nowMs);

    NetAddress hostAddress;
    NetPeerId peer = kNoPeer;
    bool connected = false;
    MessageOrder order;
    MessageCounter counter;
    RttTracker rtt;
    double lastHeardMs = 0;
    double lastPingMs = -1e9;
    double lastSendMs = -1e9;
    bool started = false;
    std::uint32_t hostNext = 0;  // the host holds our inputs for every frame before this
    std::uint32_t sentAck = 0;
    std::uint32_t sentLocalNext = 0;  // the local inputs went out up to here
    bool heardSinceSend = false;
};

}  // namespace hh
