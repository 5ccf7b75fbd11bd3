/*
 * Runs one ENet host for NetHost: messages go in through Send, and arrivals and connection changes
 * come out one at a time through Service. With the link simulator off, Send hands its bytes to
 * ENet straight away; with it on, they wait in a queue ordered by due time, which Service and
 * Flush empty as the times pass. Callers hold peer ids made of a place and a generation, and
 * Lookup turns an id back into an ENet peer or refuses a stale one. No thread is started here, so
 * held messages move only while the owner keeps calling Service or Flush.
 */
#include "platform/net/NetHost.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <queue>
#include <random>

namespace hh {
namespace {

// ENet's global set-up is shared by every host of the process.
std::mutex enetMutex;
int enetUsers = 0;

// The first user starts ENet. A failed start leaves the count at 0, so a later call tries again. A
// success must be paired with one ReleaseEnet, which Impl's destructor makes.
bool AcquireEnet() {
    std::lock_guard<std::mutex> lock(enetMutex);
    if (enetUsers == 0 && enet_initialize() != 0) return false;
    ++enetUsers;
    return true;
}

void ReleaseEnet() {
    std::lock_guard<std::mutex> lock(enetMutex);
    if (--enetUsers == 0) enet_deinitialize();
}

// Fractional milliseconds on a steady clock, so a change of the system's date neither releases
// held messages early nor stalls a deadline.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// ENet wants the address in network byte order but the port in host order, so only the address is
// swapped.
ENetAddress ToEnet(NetAddress a) {
    ENetAddress e{};
    e.host = htonl(a.ip);
    e.port = a.port;
    return e;
}

NetAddress FromEnet(const ENetAddress& e) { return {ntohl(e.host), e.port}; }

// A peer id: its place in ENet's peer array (plus one, so 0 stays "none") and a generation that
// changes whenever the place changes hands.
constexpr std::uint32_t kIndexBits = 12;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
// The masks come to 0xFFF for the place and 0xFFFFF for the generation. Create's limit of 256
// peers keeps place plus one well inside 12 bits.
constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

}  // namespace

struct NetHost::Impl {
    ENetHost* host = nullptr;
    NetHostConfig config;
    // One entry per ENet peer slot, stored unmasked; only the low 20 bits go into an id.
    std::vector<std::uint32_t> generation;
    struct Counters {
        std::uint64_t sent = 0, received = 0;
    };
    std::vector<Counters> counters;
    std::uint64_t datagramSent = 0, datagramReceived = 0;

    // Link simulator.
    std::mt19937_64 simRandom;
    struct Held {
        double dueMs;
        std::uint64_t order;
        NetPeerId peer;
        std::uint8_t channel;
        bool reliable;
        bool disconnect;  // a Disconnect queued behind the messages before it
        std::uint32_t data;
        std::vector<std::uint8_t> bytes;
        // With std::greater this puts the earliest due message on top. Equal times fall back to
        // the order of queueing, which keeps reliable messages in sequence when their due times
        // were raised to the same value.
        bool operator>(const Held& o) const { return dueMs != o.dueMs ? dueMs > o.dueMs : order > o.order; }
    };
    std::priority_queue<Held, std::vector<Held>, std::greater<Held>> held;
    std::uint64_t heldOrder = 0;
    // Reliable messages keep their order per peer and channel, as the transport delivers them.
    std::map<std::pair<NetPeerId, std::uint8_t>, double> lastReliableDue;

    // The host goes before ENet is released, as this may be the last user. The release happens
    // even without a host, so an Impl may only be built after AcquireEnet succeeded.
    ~Impl() {
        if (host) enet_host_destroy(host);
        ReleaseEnet();
    }

    ENetPeer* Lookup(NetPeerId id) const {
        if (id == kNoPeer) return nullptr;
        // An id whose low bits are 0 wraps round to a huge index here, and the range check below
        // refuses it.
        std::uint32_t index = (id & kIndexMask) - 1;
        if (index >= host->peerCount || (generation[index] & kGenerationMask) != id >> kIndexBits) return nullptr;
        ENetPeer* p = &host->peers[index];
        if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE) return nullptr;
        // The slot must still carry this very id. Forget clears it, so a dropped peer is not found
        // even where its state has yet to settle.
        if (reinterpret_cast<std::uintptr_t>(p->data) != id) return nullptr;
        return p;
    }

    // Gives a slot a new id and clears its byte counts. The first peer in slot 0 gets generation 1
    // and id 0x1001; Forget moves the generation to 2, so the next peer there gets 3 and id
    // 0x3001. Generation 0 is skipped when the 20 bits wrap.
    NetPeerId Adopt(ENetPeer* p) {
        std::size_t index = static_cast<std::size_t>(p - host->peers);
        std::uint32_t gen = ++generation[index] & kGenerationMask;
        if (gen == 0) gen = generation[index] = 1;
        NetPeerId id = (gen << kIndexBits) | static_cast<std::uint32_t>(index + 1);
        p->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        counters[index] = {};
        // Equal minimum and maximum make the timeout depend on elapsed time alone, not on the
        // number of resends.
        enet_peer_timeout(p, ENET_PEER_TIMEOUT_LIMIT, config.peerTimeoutMs, config.peerTimeoutMs);
        return id;
    }

    void Forget(ENetPeer* p) {
        std::size_t index = static_cast<std::size_t>(p - host->peers);
        ++generation[index];
        p->data = nullptr;
    }

    // Reads the stored id without Lookup's state checks. Service needs that for a disconnect
    // event, where ENet has already reset the peer and Lookup would refuse it.
    NetPeerId IdOf(const ENetPeer* p) const { return static_cast<NetPeerId>(reinterpret_cast<std::uintptr_t>(p->data)); }

    // The last step for both direct and held messages. The peer is looked up again because it may
    // have gone while the message was held, and one still connecting is refused too.
    bool SendNow(NetPeerId id, std::uint8_t channel, const std::vector<std::uint8_t>& bytes, bool reliable) {
        ENetPeer* p = Lookup(id);
        if (!p || p->state != ENET_PEER_STATE_CONNECTED) return false;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        if (enet_peer_send(p, channel, packet) < 0) {
            // ENet takes over the packet only when the send succeeds; after a failure it is still
            // ours to free.
            enet_packet_destroy(packet);
            return false;
        }
        counters[static_cast<std::size_t>(p - host->peers)].sent += bytes.size();
        return true;
    }

    double Uniform01() { return std::uniform_real_distribution<double>(0.0, 1.0)(simRandom); }

    // With a delay of 10 and a jitter of 20 the draw runs from -10 to 30, and anything below zero
    // becomes 0.
    double OneWayMs() {
        const NetSimSettings& s = config.sim;
        double j = s.jitterMs > 0 ? std::uniform_real_distribution<double>(-s.jitterMs, s.jitterMs)(simRandom) : 0.0;
        return std::max(0.0, s.delayMs + j);
    }

    void ReleaseDue() {
        if (held.empty()) return;
        double now = NowMs();
        while (!held.empty() && held.top().dueMs <= now) {
            Held h = held.top();
            held.pop();
            if (h.disconnect) {
                if (ENetPeer* p = Lookup(h.peer)) enet_peer_disconnect_later(p, h.data);
            } else {
                SendNow(h.peer, h.channel, h.bytes, h.reliable);
            }
        }
        // With nothing held, the recorded times have all passed and can no longer push a new
        // message back, so dropping them also clears out entries of peers that left.
        if (held.empty()) lastReliableDue.clear();
    }

    double NextDue() const { return held.empty() ? INFINITY : held.top().dueMs; }

    // Moves ENet's 32-bit totals into 64-bit sums and zeroes them, so they don't overflow and no
    // byte is counted twice.
    void Account() {
        datagramSent += host->totalSentData;
        datagramReceived += host->totalReceivedData;
        host->totalSentData = 0;
        host->totalReceivedData = 0;
    }
};

NetHost::NetHost(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
NetHost::~NetHost() = default;

std::unique_ptr<NetHost> NetHost::Create(const NetHostConfig& config, std::string& error) {
    if (config.channels < 1 || config.channels > 8 || config.maxPeers < 1 || config.maxPeers > 256) {
        error = "bad network host limits";
        return nullptr;
    }
    if (!AcquireEnet()) {
        error = "the network library could not start";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    impl->simRandom.seed(config.simSeed);
    ENetAddress bind = ToEnet(config.bind);
    impl->host = enet_host_create(config.listen ? &bind : nullptr, config.maxPeers, config.channels,
                                  config.incomingBytesPerSecond, config.outgoingBytesPerSecond);
    if (!impl->host) {
        error = config.listen ? "cannot listen on " + config.bind.ToString() + " (is the port in use?)"
                              : "cannot open a network socket";
        return nullptr;  // Impl's destructor releases ENet
    }
    impl->host->maximumPacketSize = config.maxPacketBytes;
    impl->host->maximumWaitingData = config.maxWaitingBytes;
    impl->generation.assign(impl->host->peerCount, 0);
    impl->counters.assign(impl->host->peerCount, {});
    return std::unique_ptr<NetHost>(new NetHost(std::move(impl)));
}

NetPeerId NetHost::Connect(NetAddress address, std::uint32_t data) {
    ENetAddress a = ToEnet(address);
    ENetPeer* p = enet_host_connect(impl->host, &a, impl->config.channels, data);
    if (!p) return kNoPeer;
    // The id is given before the connection stands, so a failed attempt can be reported as
    // Disconnected under the same id.
    return impl->Adopt(p);
}

bool NetHost::Send(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, NetDelivery delivery) {
    if (!impl->Lookup(peer) || channel >= impl->config.channels || bytes.size() > impl->config.maxPacketBytes ||
        bytes.empty())
        return false;
    const bool reliable = delivery == NetDelivery::Reliable;
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (!impl->config.sim.Active()) return impl->SendNow(peer, channel, copy, reliable);

    const NetSimSettings& s = impl->config.sim;
    double wait = impl->OneWayMs();
    // Unreliable messages roll once and vanish. Reliable ones gain time per loss: at a delay of 60
    // each adds 150 ms, at most 1200 ms after eight.
    if (!reliable) {
        if (impl->Uniform01() < s.loss) return true;
    } else {
        // Each loss costs a resend one round trip later; a hopeless link still gets through in
        // the end, as the transport would until its timeout.
        for (int tries = 0; tries < 8 && impl->Uniform01() < s.loss; ++tries) wait += 2.0 * s.delayMs + 30.0;
    }
    double due = NowMs() + wait;
    if (reliable) {
        // A new entry starts at 0 and so holds nothing back. If the last message is due at 500 and
        // this one draws 470, it is moved to 500 and follows by queue order.
        double& last = impl->lastReliableDue[{peer, channel}];
        due = std::max(due, last);
        last = due;
    }
    impl->held.push({due, impl->heldOrder++, peer, channel, reliable, false, 0, std::move(copy)});
    return true;
}

bool NetHost::Service(NetEvent& event, int timeoutMs) {
    const double deadline = NowMs() + std::max(0, timeoutMs);
    while (true) {
        impl->ReleaseDue();
        double now = NowMs();
        double wait = std::min(deadline, impl->NextDue()) - now;
        // Rounded up, because a remaining 0.3 ms cut to 0 would make the loop spin until the time
        // came.
        auto waitMs = static_cast<enet_uint32>(wait > 0 ? std::ceil(wait) : 0);
        ENetEvent e{};
        int r = enet_host_service(impl->host, &e, waitMs);
        impl->Account();
        if (r < 0) return false;
        if (r > 0) {
            event = NetEvent{};
            event.channel = e.channelID;
            event.data = e.data;
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    event.type = NetEvent::Type::Connected;
                    // An outgoing peer got its id in Connect and must keep it; an incoming one has
                    // none yet.
                    event.peer = e.peer->data ? impl->IdOf(e.peer) : impl->Adopt(e.peer);
                    return true;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (!e.peer->data) break;
                    event.type = NetEvent::Type::Disconnected;
                    event.peer = impl->IdOf(e.peer);
                    impl->Forget(e.peer);
                    return true;
                case ENET_EVENT_TYPE_RECEIVE: {
                    const bool known = e.peer->data != nullptr;
                    if (known) {
                        event.type = NetEvent::Type::Received;
                        event.peer = impl->IdOf(e.peer);
                        event.bytes.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                        impl->counters[static_cast<std::size_t>(e.peer - impl->host->peers)].received += e.packet->dataLength;
                    }
                    // A receive event passes ownership of the packet to us, so it is freed even
                    // when the peer has no id and the bytes are ignored.
                    enet_packet_destroy(e.packet);
                    if (known) return true;
                    break;
                }
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
        // Tested after a pass, so a timeout of 0 still polls ENet once. Ignored events lead back
        // here rather than ending the wait early.
        if (NowMs() >= deadline) {
            impl->ReleaseDue();
            enet_host_flush(impl->host);
            impl->Account();
            return false;
        }
    }
}

void NetHost::Flush() {
    impl->ReleaseDue();
    enet_host_flush(impl->host);
    impl->Account();
}

void NetHost::Disconnect(NetPeerId peer, std::uint32_t data) {
    ENetPeer* p = impl->Lookup(peer);
    if (!p) return;
    if (!impl->config.sim.Active() || impl->held.empty()) {
        enet_peer_disconnect_later(p, data);
        return;
    }
    // The disconnect takes the latest due time among the peer's reliable messages on any channel,
    // and its later queue number puts it behind them.
    double due = NowMs();
    for (auto& [key, last] : impl->lastReliableDue)
        if (key.first == peer) due = std::max(due, last);
    impl->held.push({due, impl->heldOrder++, peer, 0, true, true, data, {}});
}

void NetHost::DisconnectNow(NetPeerId peer, std::uint32_t data) {
    ENetPeer* p = impl->Lookup(peer);
    if (!p) return;
    enet_peer_disconnect_now(p, data);
    // ENet raises no event for this kind of disconnect, so the id has to be retired here.
    impl->Forget(p);
}

std::uint16_t NetHost::Port() const { return impl->host->address.port; }

NetAddress NetHost::LocalAddress() const { return FromEnet(impl->host->address); }

std::optional<NetPeerInfo> NetHost::Peer(NetPeerId peer) const {
    ENetPeer* p = impl->Lookup(peer);
    if (!p) return std::nullopt;
    const auto& c = impl->counters[static_cast<std::size_t>(p - impl->host->peers)];
    return NetPeerInfo{FromEnet(p->address), p->roundTripTime, c.sent, c.received};
}

std::size_t NetHost::ConnectedPeers() const { return impl->host->connectedPeers; }

std::uint64_t NetHost::DatagramBytesSent() {
    impl->Account();
    return impl->datagramSent;
}

std::uint64_t NetHost::DatagramBytesReceived() {
    impl->Account();
    return impl->datagramReceived;
}

// Disconnects waiting in the queue are counted too.
std::size_t NetHost::HeldMessages() const { return impl->held.size(); }

}  // namespace hh
