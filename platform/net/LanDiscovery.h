#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetAddress.h"

namespace hh {

// Finding games on the local network: a host announces itself by UDP broadcast on a fixed port
// twice a second, and a joiner's list shows every game heard from in the last few seconds.
// Both ends take their address from the caller: the game broadcasts to 255.255.255.255 and
// listens on every interface, tests use the loopback interface's own broadcast address.
constexpr std::uint16_t kLanDiscoveryPort = 27801;

struct LanAnnounce {
    std::string game;      // the game's name; announces of other games are not listed
    std::string version;   // shown, so a joiner sees a game of another version before trying
    std::string hostName;  // the host machine's name, as its player would recognise it
    std::uint16_t port = 0;
    std::uint8_t players = 0;
    std::uint8_t freeSlots = 0;
    bool operator==(const LanAnnounce&) const = default;

    static constexpr std::size_t maxGameName = 32;
    static constexpr std::size_t maxVersion = 32;
    static constexpr std::size_t maxHostName = 64;
};

std::vector<std::uint8_t> EncodeLanAnnounce(const LanAnnounce& announce);
// Checks the layout, every length and range and that nothing trails; error names the fault.
std::optional<LanAnnounce> DecodeLanAnnounce(std::span<const std::uint8_t> bytes, std::string& error);

class LanAnnouncer {
public:
    static constexpr double intervalMs = 500.0;

    static std::unique_ptr<LanAnnouncer> Create(NetAddress target, std::string& error);
    ~LanAnnouncer();
    void Set(const LanAnnounce& announce);
    // Sends at once after a change, otherwise every intervalMs.
    void Update(double nowMs);
    std::uint64_t Sent() const { return sent; }

private:
    LanAnnouncer() = default;
    std::intptr_t socket = -1;
    NetAddress target;
    std::vector<std::uint8_t> message;
    double lastSentMs = 0;
    bool changed = false;
    std::uint64_t sent = 0;
};

class LanListener {
public:
    struct Game {
        NetAddress address;  // the sender's address with the announced port: where to connect
        LanAnnounce announce;
        double lastHeardMs = 0;
    };
    static constexpr double forgetMs = 3000.0;
    static constexpr std::size_t maxGames = 32;
    static constexpr int maxDatagramsPerUpdate = 256;

    static std::unique_ptr<LanListener> Create(NetAddress bind, std::string game, std::string& error);
    ~LanListener();
    // Reads what arrived (at most maxDatagramsPerUpdate, so a flood cannot hold the frame) and
    // forgets games not heard from for forgetMs.
    void Update(double nowMs);
    // In the order first heard.
    const std::vector<Game>& Games() const { return games; }
    std::uint64_t Rejected() const { return rejected; }

private:
    LanListener() = default;
    std::intptr_t socket = -1;
    std::string game;
    std::vector<Game> games;
    std::uint64_t rejected = 0;
};

}  // namespace hh
