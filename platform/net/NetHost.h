#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/NetAddress.h"
#include "platform/net/NetSim.h"

namespace hh {

// A peer of a NetHost: stays valid until that peer's Disconnected event (or DisconnectNow), then
// reads as gone even if the transport reuses its place for someone else.
using NetPeerId = std::uint32_t;
constexpr NetPeerId kNoPeer = 0;

enum class NetDelivery { Reliable, Unreliable };

// The limits below are the first line of defence against floods: a host accepts at most
// maxPeers connections, refuses packets above maxPacketBytes unread, keeps at most
// maxWaitingBytes of unassembled data per peer and asks its peers to stay within its bandwidth.
struct NetHostConfig {
    // Where to listen; a port of 0 takes any free port (Port() tells which). Only hosts listen:
    // with listen false the host only connects out, from a port the system picks.
    NetAddress bind{NetAddress::anyIp, 0};
    bool listen = true;
    std::size_t maxPeers = 12;
    std::size_t channels = 2;
    std::size_t maxPacketBytes = 4096;
    std::size_t maxWaitingBytes = 256 * 1024;
    std::uint32_t incomingBytesPerSecond = 256 * 1024;
    std::uint32_t outgoingBytesPerSecond = 256 * 1024;
    // A peer that acknowledges nothing for this long is disconnected; it also bounds a connect.
    std::uint32_t peerTimeoutMs = 5000;
    NetSimSettings sim;
    // The link simulator's own generator: its draws never touch the game's.
    std::uint64_t simSeed = 1;
};

struct NetEvent {
    enum class Type { None, Connected, Disconnected, Received };
    Type type = Type::None;
    NetPeerId peer = kNoPeer;
    std::uint8_t channel = 0;
    // The value given to Connect or Disconnect by the other side.
    std::uint32_t data = 0;
    std::vector<std::uint8_t> bytes;
};

struct NetPeerInfo {
    NetAddress address;
    // The transport's own round trip estimate; it does not see the link simulator.
    std::uint32_t transportRttMs = 0;
    std::uint64_t payloadBytesSent = 0;
    std::uint64_t payloadBytesReceived = 0;
};

// ENet under a small interface that keeps ENet's types out of everything above it. Single
// threaded: every call on one host comes from the same thread.
class NetHost {
public:
    static std::unique_ptr<NetHost> Create(const NetHostConfig& config, std::string& error);
    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    // Starts connecting; the Connected or Disconnected event tells how it went.
    NetPeerId Connect(NetAddress address, std::uint32_t data = 0);
    // Queues a message. False for a peer that is gone, a channel out of range or a message above
    // maxPacketBytes; a message the link simulator drops still reads as sent.
    bool Send(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, NetDelivery delivery);
    // Sends what is due and waits up to timeoutMs for the next event. False when none came.
    bool Service(NetEvent& event, int timeoutMs);
    // Sends what is queued now, without waiting.
    void Flush();
    // Ends the connection once everything sent to the peer so far has gone out; a Disconnected
    // event follows when the peer acknowledges (or times out).
    void Disconnect(NetPeerId peer, std::uint32_t data = 0);
    // Drops the peer at once, with one notice to it and no Disconnected event here.
    void DisconnectNow(NetPeerId peer, std::uint32_t data = 0);

    std::uint16_t Port() const;
    NetAddress LocalAddress() const;
    std::optional<NetPeerInfo> Peer(NetPeerId peer) const;
    std::size_t ConnectedPeers() const;
    // Bytes of whole datagrams, the transport's own headers, acknowledgements and pings included.
    std::uint64_t DatagramBytesSent();
    std::uint64_t DatagramBytesReceived();
    // Messages the link simulator holds back.
    std::size_t HeldMessages() const;

private:
    struct Impl;
    explicit NetHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace hh
