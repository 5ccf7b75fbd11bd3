#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "platform/net/LanDiscovery.h"
#include "platform/net/NetHost.h"

namespace hh::test {
namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The loopback interface's broadcast address: announces reach every listener on this machine
// and nothing leaves it.
constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFF;

// A UDP port free right now, so parallel test runs do not hear each other.
std::uint16_t FreePort() {
    NetHostConfig c;
    c.bind = NetAddress::Loopback(0);
    std::string error;
    return NetHost::Create(c, error)->Port();
}

// Sends raw datagrams to the loopback broadcast address.
void SendJunk(std::uint16_t port, int count) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(kLoopbackBroadcast);
    static std::mt19937 rng(3);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> junk(rng() % 600);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        if (i % 3 == 0 && junk.size() > 5) std::copy_n("HHLA\1", 5, junk.begin());  // looks right, is not
        sendto(s, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(s);
}

LanAnnounce Sample() { return {"Hop Heist", "0.1.0", "den-pc", 27800, 2, 2}; }

TEST(LanAnnounceTest, RoundTripsAndRefusesDamage) {
    auto bytes = EncodeLanAnnounce(Sample());
    std::string error;
    EXPECT_EQ(DecodeLanAnnounce(bytes, error), Sample()) << error;
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeLanAnnounce(std::span(bytes.data(), n), error)) << "cut at " << n;
    auto trailing = bytes;
    trailing.push_back(0);
    EXPECT_FALSE(DecodeLanAnnounce(trailing, error));
    auto magic = bytes;
    magic[0] = 'X';
    EXPECT_FALSE(DecodeLanAnnounce(magic, error));
    auto format = bytes;
    format[4] = 9;
    EXPECT_FALSE(DecodeLanAnnounce(format, error));
    LanAnnounce control = Sample();
    control.hostName = "den\npc";
    EXPECT_FALSE(DecodeLanAnnounce(EncodeLanAnnounce(control), error));
    LanAnnounce noPort = Sample();
    noPort.port = 0;
    EXPECT_FALSE(DecodeLanAnnounce(EncodeLanAnnounce(noPort), error));
    // Over-long names are cut when written, so what goes out always reads back.
    LanAnnounce longName = Sample();
    longName.hostName = std::string(200, 'x');
    auto cut = DecodeLanAnnounce(EncodeLanAnnounce(longName), error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(cut->hostName.size(), LanAnnounce::maxHostName);
}

TEST(LanDiscoveryTest, AHostShowsUpInTheListAndGoesAfterItStops) {
    const std::uint16_t port = FreePort();
    std::string error;
    auto listener = LanListener::Create({kLoopbackBroadcast, port}, "Hop Heist", error);
    ASSERT_TRUE(listener) << error;
    auto announcer = LanAnnouncer::Create({kLoopbackBroadcast, port}, error);
    ASSERT_TRUE(announcer) << error;
    auto other = LanAnnouncer::Create({kLoopbackBroadcast, port}, error);
    ASSERT_TRUE(other) << error;
    announcer->Set(Sample());
    LanAnnounce otherGame = Sample();
    otherGame.game = "Another Game";
    other->Set(otherGame);

    const double start = NowMs();
    double now = start;
    while (listener->Games().empty() && now - start < 2000) {
        announcer->Update(now);
        other->Update(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = NowMs();
        listener->Update(now);
    }
    ASSERT_EQ(listener->Games().size(), 1u);
    const LanListener::Game& g = listener->Games().front();
    EXPECT_EQ(g.announce, Sample());
    EXPECT_EQ(g.address, (NetAddress{NetAddress::loopbackIp, 27800}));

    // A change goes out at once and replaces the entry.
    LanAnnounce fuller = Sample();
    fuller.players = 3;
    fuller.freeSlots = 1;
    announcer->Set(fuller);
    announcer->Update(now);
    for (int i = 0; i < 100 && listener->Games().front().announce.players != 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        listener->Update(NowMs());
    }
    EXPECT_EQ(listener->Games().size(), 1u);
    EXPECT_EQ(listener->Games().front().announce.players, 3);
    EXPECT_GE(listener->Rejected(), 1u);  // the other game's announces

    // Silent for longer than the list keeps games: gone.
    listener->Update(NowMs() + LanListener::forgetMs + 1);
    EXPECT_TRUE(listener->Games().empty());
}

TEST(LanDiscoveryTest, JunkAndFloodsKeepTheListBounded) {
    const std::uint16_t port = FreePort();
    std::string error;
    auto listener = LanListener::Create({kLoopbackBroadcast, port}, "Hop Heist", error);
    ASSERT_TRUE(listener) << error;
    auto sender = LanAnnouncer::Create({kLoopbackBroadcast, port}, error);
    ASSERT_TRUE(sender) << error;
    // Many hosts at once (announces for distinct ports), interleaved with garbage; one update
    // reads a bounded number of datagrams, so a flood never holds a frame.
    double now = NowMs();
    for (int i = 0; i < 100; ++i) {
        LanAnnounce a = Sample();
        a.port = static_cast<std::uint16_t>(30000 + i);
        sender->Set(a);
        sender->Update(now + i);
    }
    listener->Update(now);
    for (int round = 0; round < 10; ++round) {
        SendJunk(port, 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        listener->Update(now);
    }
    EXPECT_EQ(listener->Games().size(), LanListener::maxGames);
    EXPECT_GE(listener->Rejected(), 250u);  // a few may be lost in the socket's buffer
}

}  // namespace
}  // namespace hh::test
