// Throws junk at a host's port on this machine while a match runs there: random datagrams,
// datagrams dressed up as transport packets, and connected peers that send random messages,
// messages of the game's format with broken bodies, and well-formed messages out of turn.
// Only ever to 127.0.0.1.
// Usage: netflood PORT SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/net/NetMessages.h"
#include "platform/net/NetHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Raw datagrams: noise, and ENet-like headers (a peer id, a command byte, a channel, a
// sequence number) followed by noise, which reach the transport's command parser.
void Datagrams(int sock, const sockaddr_in& to, std::mt19937& rng, int count) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < count; ++i) {
        b.resize(1 + rng() % 1400);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        if (i % 2 == 0 && b.size() >= 8) {
            b[0] = static_cast<std::uint8_t>(0x0F | (rng() & 0xC0));
            b[1] = 0xFF;                                        // "no peer yet"
            b[4] = static_cast<std::uint8_t>(1 + rng() % 12);  // a known command
            b[4] |= static_cast<std::uint8_t>(rng() & 0xC0);
        }
        sendto(sock, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

// A message a connected peer sends: junk, the game's header over junk, or a real message the
// host does not expect from a peer in its state.
std::vector<std::uint8_t> Message(std::mt19937& rng, std::uint16_t& seq) {
    std::vector<std::uint8_t> b;
    switch (rng() % 4) {
        case 0:
            b.resize(1 + rng() % 600);
            for (auto& x : b) x = static_cast<std::uint8_t>(rng());
            return b;
        case 1:
            b.resize(hh::kNetHeaderBytes + rng() % 64);
            for (auto& x : b) x = static_cast<std::uint8_t>(rng());
            b[0] = hh::kNetFormatVersion;
            b[1] = static_cast<std::uint8_t>(1 + rng() % hh::kNetMessageTypes);
            return b;
        case 2: {
            hh::InputsMsg in;
            in.firstFrame = rng() % (1u << 29);
            in.players = 1;
            in.inputs.assign(1 + rng() % 40, hh::PlayerInput{1});
            return hh::EncodeMessage(seq++, in);
        }
        default: {
            hh::HelloMsg hello;
            hello.gameVersion = "0.1.0";
            hello.machineName = "flood";
            hello.characters = {static_cast<std::uint16_t>(rng() % 1000)};
            b = hh::EncodeMessage(seq++, hello);
            // A broken copy: a byte changed somewhere after the header.
            if (b.size() > hh::kNetHeaderBytes) b[hh::kNetHeaderBytes + rng() % (b.size() - hh::kNetHeaderBytes)] ^= 0x5A;
            return b;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: netflood PORT SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    if (port <= 0 || port > 65535 || !(seconds > 0)) return 2;
    std::mt19937 rng(static_cast<unsigned>(port) * 7919u);
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return 1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    hh::NetHostConfig hc;
    hc.listen = false;
    hc.maxPeers = 4;
    hc.channels = 2;
    hc.maxPacketBytes = hh::kNetMaxMessageBytes;
    std::string error;
    auto client = hh::NetHost::Create(hc, error);
    if (!client) {
        std::fprintf(stderr, "netflood: %s\n", error.c_str());
        return 1;
    }
    std::vector<hh::NetPeerId> peers;
    std::vector<std::uint16_t> seqs;
    int datagrams = 0, messages = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Datagrams(sock, to, rng, 50);
        datagrams += 50;
        // Peers come and go: the host drops each for what it sends, and new ones connect.
        if (peers.size() < 3) {
            peers.push_back(client->Connect(hh::NetAddress::Loopback(static_cast<std::uint16_t>(port))));
            seqs.push_back(0);
        }
        for (std::size_t i = 0; i < peers.size(); ++i) {
            const std::vector<std::uint8_t> m = Message(rng, seqs[i]);
            if (client->Send(peers[i], static_cast<std::uint8_t>(rng() % 2), m,
                             rng() % 2 ? hh::NetDelivery::Reliable : hh::NetDelivery::Unreliable))
                ++messages;
        }
        hh::NetEvent e;
        while (client->Service(e, 0))
            if (e.type == hh::NetEvent::Type::Disconnected)
                for (std::size_t i = 0; i < peers.size(); ++i)
                    if (peers[i] == e.peer) {
                        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
                        seqs.erase(seqs.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
        usleep(2000);
    }
    close(sock);
    std::printf("netflood: %d datagrams, %d messages over connections\n", datagrams, messages);
    return 0;
}
