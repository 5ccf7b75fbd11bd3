#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// An IPv4 address and a UDP port, both in host byte order (127.0.0.1 is 0x7F000001).
struct NetAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    static constexpr std::uint32_t anyIp = 0;
    static constexpr std::uint32_t loopbackIp = 0x7F000001u;
    static NetAddress Loopback(std::uint16_t port) { return {loopbackIp, port}; }

    // "1.2.3.4:5678"
    std::string ToString() const;
    // "1.2.3.4"
    std::string IpString() const;
    bool IsLoopback() const { return (ip >> 24) == 127; }
    bool operator==(const NetAddress&) const = default;
};

// A dotted quad, exactly four decimal parts of 0..255 and nothing else.
std::optional<std::uint32_t> ParseIPv4(std::string_view text);

// A join code: ten letters and digits that stand for an IPv4 address and a port, so a player can
// read one out over a voice call. The alphabet has no O, I, L or U, so no two of its characters
// look alike; reading a code takes either case, O for 0, I and L for 1, and skips dashes and
// spaces. Two check bits catch most mistyped codes.
constexpr std::size_t kJoinCodeLength = 10;
std::string EncodeJoinCode(NetAddress address);
std::optional<NetAddress> DecodeJoinCode(std::string_view code);

// What a player types to join: "host", "host:port", "1.2.3.4", "1.2.3.4:port", a host name
// (resolved by the system's resolver, so "localhost" works) or a join code. Without a port the
// default is used. A text that reads as a valid join code is taken as one, before any lookup;
// "name:port" always means a host name. On failure, error says what was wrong with the text.
std::optional<NetAddress> ResolveAddress(std::string_view text, std::uint16_t defaultPort, std::string& error);

// This machine's IPv4 addresses on interfaces that are up, loopback left out: what a host shows
// its players to type. Private addresses (192.168.x, 10.x, 172.16-31.x) first.
std::vector<std::uint32_t> LocalIPv4Addresses();

}  // namespace hh
