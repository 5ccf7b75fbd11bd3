/*
 * Runs real NetHost instances against each other over loopback and checks delivery, size limits,
 * peer ids, timeouts and the simulated link. Both ends live on one thread, so a test services them
 * in turn; Pair::Pump does this and files the events by side. Pair::Connect has to succeed before
 * the pair's ids mean anything, and it empties both lists, so later counts start at zero. Waits
 * end at a deadline, so a lost event fails an expectation instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/net/NetHost.h"

namespace hh::test {
namespace {

// Milliseconds from the steady clock, so a change of wall-clock time can't stretch or cut a
// deadline. Only differences between two readings mean anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Overrides the caller's bind address and listen flag; port 0 lets the system pick a free one,
// which the test then reads from Port(). A function that returns a value can't use ASSERT, so a
// failed Create is recorded here and null is returned.
std::unique_ptr<NetHost> Listen(NetHostConfig c = {}) {
    c.bind = NetAddress::Loopback(0);
    c.listen = true;
    std::string error;
    auto h = NetHost::Create(c, error);
    EXPECT_TRUE(h) << error;
    return h;
}

std::unique_ptr<NetHost> Client(NetHostConfig c = {}) {
    c.listen = false;
    c.maxPeers = 1;
    std::string error;
    auto h = NetHost::Create(c, error);
    EXPECT_TRUE(h) << error;
    return h;
}

// Services both hosts until `until` holds or the time runs out; events go to the lists.
struct Pair {
    std::unique_ptr<NetHost> server, client;
    // Each id belongs to the host that issued it: toServer goes with calls on client, toClient
    // with calls on server.
    NetPeerId toServer = kNoPeer, toClient = kNoPeer;
    std::vector<NetEvent> atServer, atClient;

    // Both queues are drained before the condition is tested, so several events can land in one
    // pass; an == test on a count has to name the last value it will reach. A condition that
    // returns false makes this a plain wait of ms.
    bool Pump(const std::function<bool()>& until, double ms = 3000) {
        double end = NowMs() + ms;
        while (NowMs() < end) {
            NetEvent ev;
            while (server->Service(ev, 0)) atServer.push_back(ev);
            while (client && client->Service(ev, 1)) atClient.push_back(ev);
            if (until()) return true;
        }
        return false;
    }
    static int Count(const std::vector<NetEvent>& evs, NetEvent::Type t) {
        int n = 0;
        for (const NetEvent& e : evs) n += e.type == t;
        return n;
    }
    // ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE or
    // check HasFatalFailure. The server learns its id for the client from its Connected event,
    // which also carries the 77 given to Connect.
    void Connect() {
        toServer = client->Connect(NetAddress::Loopback(server->Port()), 77);
        ASSERT_NE(toServer, kNoPeer);
        ASSERT_TRUE(Pump([&] {
            return Count(atServer, NetEvent::Type::Connected) == 1 && Count(atClient, NetEvent::Type::Connected) == 1;
        }));
        toClient = atServer.front().peer;
        EXPECT_EQ(atServer.front().data, 77u);
        atServer.clear();
        atClient.clear();
    }
};

// A pattern that depends on seed and position, wrapping at 256: seed 250 gives 250, 1, 8. The
// first byte is the seed itself, which Survivors uses to tell messages apart.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

TEST(NetHostTest, ListensOnAFreeLoopbackPortAndCarriesBothDeliveries) {
    Pair p{Listen(), Client()};
    ASSERT_NE(p.server->Port(), 0);
    EXPECT_EQ(p.server->LocalAddress().ip, NetAddress::loopbackIp);
    ASSERT_NO_FATAL_FAILURE(p.Connect());
    for (std::uint8_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(p.client->Send(p.toServer, 0, Bytes(100 + i, i), NetDelivery::Reliable));
        ASSERT_TRUE(p.client->Send(p.toServer, 1, Bytes(10, i), NetDelivery::Unreliable));
    }
    ASSERT_TRUE(p.Pump([&] { return Pair::Count(p.atServer, NetEvent::Type::Received) == 40; }));
    int reliable = 0;
    for (const NetEvent& e : p.atServer) {
        EXPECT_EQ(e.peer, p.toClient);
        if (e.channel == 0) {
            // The running count gives both the expected length and the seed, so a lost, repeated
            // or swapped reliable message fails here.
            EXPECT_EQ(e.bytes, Bytes(100 + reliable, static_cast<std::uint8_t>(reliable)));
            ++reliable;
        }
    }
    EXPECT_EQ(reliable, 20);
    auto info = p.server->Peer(p.toClient);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->address.ip, NetAddress::loopbackIp);
    // Reliable payloads add up to 20 * 100 + 190 = 2190 bytes and unreliable ones to 200, so 2390
    // in all.
    EXPECT_GT(info->payloadBytesReceived, 2000u);
    EXPECT_GT(p.server->DatagramBytesReceived(), info->payloadBytesReceived);
}

TEST(NetHostTest, RefusesOversizedMessagesOnBothEnds) {
    NetHostConfig big;
    big.maxPacketBytes = 64 * 1024;
    Pair p{Listen(), Client(big)};
    ASSERT_NO_FATAL_FAILURE(p.Connect());
    // The sender's own limit.
    EXPECT_FALSE(p.server->Send(p.toClient, 0, Bytes(4097, 1), NetDelivery::Reliable));
    EXPECT_FALSE(p.server->Send(p.toClient, 5, Bytes(10, 1), NetDelivery::Reliable));
    EXPECT_FALSE(p.server->Send(p.toClient, 0, {}, NetDelivery::Reliable));
    // A peer with a larger limit cannot push past the receiver's: the big one never arrives,
    // the small one after it does.
    ASSERT_TRUE(p.client->Send(p.toServer, 0, Bytes(20000, 3), NetDelivery::Reliable));
    ASSERT_TRUE(p.client->Send(p.toServer, 1, Bytes(8, 4), NetDelivery::Unreliable));
    ASSERT_TRUE(p.Pump([&] { return Pair::Count(p.atServer, NetEvent::Type::Received) >= 1; }));
    // The condition never holds, so this waits out 300 ms, giving the big message time to turn up
    // if it were going to.
    p.Pump([] { return false; }, 300);
    for (const NetEvent& e : p.atServer) EXPECT_LE(e.bytes.size(), 4096u);
}

TEST(NetHostTest, APeerIdGoesStaleWhenItsPeerLeaves) {
    Pair p{Listen(), Client()};
    ASSERT_NO_FATAL_FAILURE(p.Connect());
    p.client->Disconnect(p.toServer);
    ASSERT_TRUE(p.Pump([&] { return Pair::Count(p.atServer, NetEvent::Type::Disconnected) == 1; }));
    EXPECT_FALSE(p.server->Peer(p.toClient));
    EXPECT_FALSE(p.server->Send(p.toClient, 0, Bytes(4, 0), NetDelivery::Reliable));
    // A new connection may take the same place in the transport; the old id still reads as gone.
    auto again = Client();
    NetPeerId id = again->Connect(NetAddress::Loopback(p.server->Port()));
    ASSERT_NE(id, kNoPeer);
    // Replacing the client destroys the old host; p.toServer still holds an id from it, so it
    // isn't used from here on.
    p.client = std::move(again);
    ASSERT_TRUE(p.Pump([&] { return Pair::Count(p.atServer, NetEvent::Type::Connected) == 1; }));
    NetPeerId second = p.atServer.back().peer;
    EXPECT_NE(second, p.toClient);
    EXPECT_FALSE(p.server->Peer(p.toClient));
    EXPECT_TRUE(p.server->Peer(second));
}

TEST(NetHostTest, TurnsAwayPeersBeyondItsLimit) {
    NetHostConfig c;
    c.maxPeers = 2;
    auto server = Listen(c);
    std::vector<std::unique_ptr<NetHost>> clients;
    std::vector<int> connected(3, 0), lost(3, 0);
    // A full host does not answer: the third connect runs into its timeout.
    NetHostConfig quick;
    quick.peerTimeoutMs = 1500;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Client(quick));
        clients.back()->Connect(NetAddress::Loopback(server->Port()));
    }
    // The 6000 ms deadline leaves room for the 1500 ms timeout, and the loop ends early once three
    // outcomes are in.
    double end = NowMs() + 6000;
    while (NowMs() < end && connected[0] + connected[1] + connected[2] + lost[0] + lost[1] + lost[2] < 3) {
        NetEvent ev;
        // The server's events aren't needed, but it has to be serviced for the clients to get
        // their answers.
        while (server->Service(ev, 0)) {
        }
        for (int i = 0; i < 3; ++i)
            while (clients[i]->Service(ev, 1)) {
                if (ev.type == NetEvent::Type::Connected) ++connected[i];
                if (ev.type == NetEvent::Type::Disconnected) ++lost[i];
            }
    }
    EXPECT_EQ(connected[0] + connected[1] + connected[2], 2);
    EXPECT_EQ(lost[0] + lost[1] + lost[2], 1);
    EXPECT_EQ(server->ConnectedPeers(), 2u);
}

TEST(NetHostTest, LinkSimulatorDelaysDropsAndKeepsReliableOrder) {
    NetHostConfig slow;
    slow.sim = {0.0, 80, 20};
    Pair p{Listen(), Client(slow)};
    ASSERT_NO_FATAL_FAILURE(p.Connect());
    double sent = NowMs();
    ASSERT_TRUE(p.client->Send(p.toServer, 1, Bytes(8, 1), NetDelivery::Unreliable));
    EXPECT_EQ(p.client->HeldMessages(), 1u);
    ASSERT_TRUE(p.Pump([&] { return Pair::Count(p.atServer, NetEvent::Type::Received) == 1; }));
    // Never sooner than the delay less the jitter.
    EXPECT_GE(NowMs() - sent, 60.0);

    // With loss, reliable messages still all arrive, in order, later than the plain delay.
    NetHostConfig lossy;
    lossy.sim = {0.3, 10, 10};
    Pair q{Listen(), Client(lossy)};
    ASSERT_NO_FATAL_FAILURE(q.Connect());
    for (std::uint8_t i = 0; i < 50; ++i) ASSERT_TRUE(q.client->Send(q.toServer, 0, Bytes(5, i), NetDelivery::Reliable));
    ASSERT_TRUE(q.Pump([&] { return Pair::Count(q.atServer, NetEvent::Type::Received) == 50; }, 5000));
    for (std::uint8_t i = 0; i < 50; ++i) EXPECT_EQ(q.atServer[i].bytes, Bytes(5, i));
}

// Which of 200 unreliable messages the simulator lets through, by the seed.
std::set<int> Survivors(std::uint64_t seed) {
    NetHostConfig c;
    c.sim = {0.5, 0, 0};
    c.simSeed = seed;
    Pair p{Listen(), Client(c)};
    p.Connect();
    if (::testing::Test::HasFatalFailure()) return {};  // the test has failed already
    // 200 values fit in one byte, so no two messages share a first byte.
    for (int i = 0; i < 200; ++i) p.client->Send(p.toServer, 1, Bytes(2, static_cast<std::uint8_t>(i)), NetDelivery::Unreliable);
    p.Pump([] { return false; }, 300);
    std::set<int> ids;
    for (const NetEvent& e : p.atServer)
        if (e.channel == 1) ids.insert(e.bytes[0]);
    return ids;
}

TEST(NetHostTest, LinkSimulatorDrawsFromItsOwnSeed) {
    std::set<int> a = Survivors(5), b = Survivors(5), c = Survivors(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // At half loss about 100 of 200 should pass, with a standard deviation near 7, so 60 and 140
    // leave wide margins.
    EXPECT_GT(a.size(), 60u);
    EXPECT_LT(a.size(), 140u);
}

TEST(NetHostTest, ConnectingToNobodyFailsWithinTheTimeout) {
    // A port nothing listens on: find one by listening and closing.
    std::uint16_t port = Listen()->Port();
    NetHostConfig c;
    c.peerTimeoutMs = 1000;
    auto client = Client(c);
    // Connect hands out an id even with nobody there; the failure comes later as a Disconnected
    // event for that id.
    NetPeerId id = client->Connect(NetAddress::Loopback(port));
    ASSERT_NE(id, kNoPeer);
    NetEvent ev;
    bool lost = false;
    double end = NowMs() + 8000;
    while (!lost && NowMs() < end)
        if (client->Service(ev, 10)) lost = ev.type == NetEvent::Type::Disconnected && ev.peer == id;
    EXPECT_TRUE(lost);
}

}  // namespace
}  // namespace hh::test
