/*
 * Converts IPv4 addresses and ports between numbers, dotted text and short join codes, and finds
 * the addresses of this machine. ResolveAddress takes what a player typed and tries the cheap
 * readings first: a join code if there is no colon, then a dotted address, and a host name lookup
 * last. Addresses are held in host byte order with the first number in the top byte, so values
 * from the system are converted on the way in. Failed parsing gives an empty optional, and
 * ResolveAddress also fills error with a message for the player.
 */
#include "platform/net/NetAddress.h"

#include <enet/enet.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace hh {
namespace {

// A character's position is its value, 0 to 31, so each carries five bits. I, L, O and U are
// absent; changing the order would break existing codes.
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The value of one code character, with the look-alikes read as what they look like.
int CodeDigit(char c) {
    // The cast matters: toupper is undefined for negative chars, which non-ASCII input can
    // produce.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    std::size_t at = kCodeAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Two bits that depend on every bit of the address and port.
std::uint64_t CheckBits(std::uint64_t value) { return (value * 0x9E3779B97F4A7C15ull) >> 62; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool AllDigits(std::string_view s) {
    // Empty text is refused, so callers can pass accepted text to stoi once they have limited its
    // length.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool HostNameChars(std::string_view s) {
    // 253 characters is the longest a DNS name can be in text form.
    if (s.empty() || s.size() > 253) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

}  // namespace

std::string NetAddress::IpString() const {
    return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 0xFF) + "." + std::to_string((ip >> 8) & 0xFF) +
           "." + std::to_string(ip & 0xFF);
}

std::string NetAddress::ToString() const { return IpString() + ":" + std::to_string(port); }

std::optional<std::uint32_t> ParseIPv4(std::string_view text) {
    std::uint32_t ip = 0;
    int parts = 0;
    while (true) {
        std::size_t dot = text.find('.');
        // Without a dot, find gives npos and substr takes all that is left, which is how the last
        // number is read.
        std::string_view part = text.substr(0, dot);
        // Leading zeros would read as octal to some tools: refuse them rather than guess.
        if (!AllDigits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
        // At most three digits get here, so stoi can neither throw nor overflow.
        int v = std::stoi(std::string(part));
        if (v > 255) return std::nullopt;
        ip = (ip << 8) | static_cast<std::uint32_t>(v);
        if (++parts > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        // After a trailing dot the remaining text is empty, so "1.2.3." fails the digit test on
        // the next round.
        text.remove_prefix(dot + 1);
    }
    if (parts != 4) return std::nullopt;
    return ip;
}

std::string EncodeJoinCode(NetAddress address) {
    // The address takes 32 bits and the port 16; with two check bits below them that makes 50, or
    // ten characters of five bits.
    std::uint64_t value = (static_cast<std::uint64_t>(address.ip) << 16) | address.port;
    std::uint64_t bits = (value << 2) | CheckBits(value);
    std::string code(kJoinCodeLength, '0');
    // Filled from the end, because the lowest five bits come off first. Small values keep their
    // leading zeros, so the length is fixed.
    for (std::size_t i = kJoinCodeLength; i-- > 0;) {
        code[i] = kCodeAlphabet[bits & 31];
        bits >>= 5;
    }
    return code;
}

std::optional<NetAddress> DecodeJoinCode(std::string_view code) {
    std::uint64_t bits = 0;
    std::size_t digits = 0;
    for (char c : code) {
        // Dashes and spaces are skipped anywhere, so a code may be typed in groups.
        if (c == '-' || c == ' ') continue;
        int d = CodeDigit(c);
        if (d < 0 || ++digits > kJoinCodeLength) return std::nullopt;
        bits = (bits << 5) | static_cast<std::uint64_t>(d);
    }
    if (digits != kJoinCodeLength) return std::nullopt;
    std::uint64_t value = bits >> 2;
    // The check bits are recomputed from the decoded value. Two bits catch many typing mistakes
    // but not all, so a code that passes can still be wrong.
    if ((bits & 3) != CheckBits(value)) return std::nullopt;
    NetAddress a{static_cast<std::uint32_t>(value >> 16), static_cast<std::uint16_t>(value & 0xFFFF)};
    if (a.port == 0 || a.ip == 0) return std::nullopt;
    return a;
}

std::optional<NetAddress> ResolveAddress(std::string_view text, std::uint16_t defaultPort, std::string& error) {
    text = Trim(text);
    if (text.empty()) {
        error = "no address given";
        return std::nullopt;
    }
    std::string_view host = text;
    std::uint16_t port = defaultPort;
    std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        // Two colons cannot be a host and port, so such text is taken for IPv6 before any port is
        // read.
        if (text.find(':') != colon) {
            error = "\"" + std::string(text) + "\" looks like an IPv6 address; only IPv4 addresses are supported";
            return std::nullopt;
        }
        std::string_view p = text.substr(colon + 1);
        host = Trim(text.substr(0, colon));
        // The length is tested before stoi, which would throw on a very long number. Five digits
        // still allow 65536 to 99999, hence the range test.
        if (!AllDigits(p) || p.size() > 5 || std::stoi(std::string(p)) < 1 || std::stoi(std::string(p)) > 65535) {
            error = "the port in \"" + std::string(text) + "\" must be a number from 1 to 65535";
            return std::nullopt;
        }
        port = static_cast<std::uint16_t>(std::stoi(std::string(p)));
        if (host.empty()) {
            error = "\"" + std::string(text) + "\" has a port but no host";
            return std::nullopt;
        }
    } else if (auto code = DecodeJoinCode(host)) {
        // The code carries its own port, so defaultPort is not used. Since this comes before the
        // name lookup, a host name that happens to be a valid code is read as the code.
        return code;
    }
    if (auto ip = ParseIPv4(host)) return NetAddress{*ip, port};
    // Digits and dots that failed as an address are refused here, because system resolvers may
    // accept short forms: "10.1" can be read as 10.0.0.1.
    bool numeric = true;
    for (char c : host)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') numeric = false;
    if (numeric) {
        error = "\"" + std::string(host) + "\" is not an IPv4 address (four numbers from 0 to 255)";
        return std::nullopt;
    }
    if (!HostNameChars(host)) {
        error = "\"" + std::string(host) + "\" is neither an address, a host name nor a join code";
        return std::nullopt;
    }
    ENetAddress resolved{};
    // This can wait on the network for a name server, so the call may block for a while.
    if (enet_address_set_host(&resolved, std::string(host).c_str()) != 0) {
        error = "no host named \"" + std::string(host) + "\" was found";
        return std::nullopt;
    }
    // ENet keeps the address in network byte order.
    const auto* b = reinterpret_cast<const unsigned char*>(&resolved.host);
    // Built byte by byte from memory order, which gives the same number on little- and big-endian
    // machines.
    std::uint32_t ip = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
    return NetAddress{ip, port};
}

std::vector<std::uint32_t> LocalIPv4Addresses() {
    std::vector<std::uint32_t> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // Some interfaces have no address at all, so the null test must come before the family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
        // Drops 127.x.x.x even on an interface not flagged as loopback, and lists an address
        // shared by several interfaces once.
        if ((ip >> 24) == 127 || std::find(out.begin(), out.end(), ip) != out.end()) continue;
        out.push_back(ip);
    }
    freeifaddrs(list);
    const auto isPrivate = [](std::uint32_t ip) {
        return (ip >> 24) == 10 || (ip >> 16) == 0xC0A8 || (ip >> 20) == 0xAC1;
    };
    // Private addresses move to the front, as those are what players on the same network can
    // usually reach. Within each group the system's order is kept.
    std::stable_partition(out.begin(), out.end(), isPrivate);
    return out;
}

}  // namespace hh
