#pragma once
#include <deque>
#include <map>

#include "game/net/NetSession.h"

namespace hh {

// The host of an online match: machine 0. It admits machines to the lobby (refusing another
// version, other content, a full game or a started match), starts the match, collects every
// machine's inputs and sends each machine the other players' inputs, compares state hashes, and
// hands a machine's players to the computer when it leaves or goes silent. A machine that sends
// anything malformed or contradictory is dropped with one log line; the others play on.
class LockstepHost : public NetSession {
public:
    static std::unique_ptr<LockstepHost> Create(const NetSessionConfig& config, std::string& error);

    void Update(double nowMs) override;
    // Every machine that plays is ready (spectators need not be).
    bool CanStart() const;
    // The humans the match would seat now, and which of their slots (bit n for slot n) the
    // computer steers on their machines.
    int Humans() const;
    int ComputerSteeredSlots() const;
    // Humans take the first slots (the host's, then each machine's in the order they joined),
    // computer players the rest up to settings.players, wearing computerCharacters in turn.
    // `setup` is the rest of what the match starts from, for every machine alike. A match whose
    // every human is steered by the computer runs as fast as its inputs come, with a longer
    // input delay to keep the machines busy. False, with the reason in error, when there are
    // more humans than players or the start would not fit in a message.
    bool StartMatch(std::uint64_t seed, const NetMatchSettings& settings,
                    const std::vector<std::uint16_t>& computerCharacters, double nowMs, std::string& error,
                    std::vector<SetupValue> setup = {});
    // The match is over after `frames` game frames: the machines still missing inputs for them
    // get them (for up to a few seconds), then every machine hears that the match ended there.
    void EndMatch(std::uint32_t frames);
    // EndMatch was called and the machines have not all been told yet.
    bool Ending() const { return endingFrames.has_value(); }
    // The host leaves: every machine ends its match.
    void Leave() override;
    void ReportStateHash(std::uint32_t frame, std::uint64_t hash) override;
    void SetPaused(bool paused, int localHuman) override;

    std::uint16_t Port() const { return host->Port(); }
    // Machines in the lobby or the match, the host not counted.
    int Machines() const;
    // Machines dropped for what they sent.
    int DroppedForFaults() const { return droppedForFaults; }
    // The input delay the match would start with now.
    int LobbyInputDelay() const;

private:
    struct Machine {
        enum class State { AwaitingHello, Joined, Gone };
        State state = State::AwaitingHello;
        NetPeerId peer = kNoPeer;
        NetAddress address;
        std::uint8_t index = 0;
        HelloMsg hello;
        bool ready = false;
        bool computerSteered = false;
        bool spectator = false;
        MessageOrder order;
        MessageCounter counter;
        RttTracker rtt;
        double connectedMs = 0;
        double lastHeardMs = 0;
        double lastPingMs = -1e9;
        double lastSendMs = -1e9;
        std::vector<int> slots;
        std::uint32_t ackNext = 0;
        std::uint32_t sentYourNext = 0;
        // The frames the last message completed for the machine (CompleteFor).
        std::uint32_t sentComplete = 0;
        bool heardSinceSend = false;
        std::deque<StateHashMsg> pendingHashes;
    };

    LockstepHost() = default;
    Machine* Find(NetPeerId peer);
    void OnReceive(Machine& m, const std::vector<std::uint8_t>& bytes, double nowMs);
    void OnMessage(Machine& m, const NetMessage& msg, double nowMs);
    void OnHello(Machine& m, const HelloMsg& hello, double nowMs);
    void OnInputs(Machine& m, const InputsMsg& in);
    void CompareHash(Machine& m, const StateHashMsg& h);
    void Refuse(Machine& m, RefuseReason reason, std::string detail);
    // Drops a machine for what it sent: one log line, its players to the computer.
    void Fault(Machine& m, const std::string& why);
    // The machine is gone (left, silent, disconnected or dropped).
    void Gone(Machine& m, const std::string& logLine);
    void HandOverSlot(int slot);
    void Send(Machine& m, const NetMessage& msg);
    void SendToAll(const NetMessage& msg);
    void EndAll(EndReason reason, NetEndKind kind, std::string text, std::uint32_t frame = 0, int machine = 0);
    void SendLobby();
    void SendFrames(Machine& m, double nowMs);
    // The first frame some other player's input is missing for, as far as this host knows: what
    // a message to the machine could complete.
    std::uint32_t CompleteFor(const Machine& m) const;
    LobbyStateMsg BuildLobby() const;
    std::string Describe(const Machine& m) const;

    std::vector<Machine> machines;
    bool lobbyDirty = false;
    double lastLobbyMs = -1e9;
    std::map<std::uint32_t, std::uint64_t> ownHashes;
    int droppedForFaults = 0;
    std::optional<std::uint32_t> endingFrames;
    double endingSinceMs = 0;
    double lastUpdateMs = 0;
};

}  // namespace hh
