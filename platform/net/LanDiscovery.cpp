/*
 * Packs a host's announce into a small datagram, broadcasts it at intervals, and builds a list of
 * games from those received. LanAnnouncer keeps the encoded bytes from Set and sends them from
 * Update; LanListener drains its socket in Update, decodes each datagram and adds or refreshes an
 * entry. Both sockets are non-blocking, so both Updates can be called every frame. Times come from
 * the caller and must be from one steady clock for each object. Encoder and decoder must change
 * together, with kFormat telling layouts apart.
 */
#include "platform/net/LanDiscovery.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <array>

namespace hh {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'H', 'H', 'L', 'A'};
constexpr std::uint8_t kFormat = 1;
// The largest announce is 5 + 33 + 33 + 65 + 4 = 140 bytes, so the limit leaves room to spare.
constexpr std::size_t kMaxDatagram = 256;

// Writes one length byte and then the text, cut to max bytes. max must not exceed 255, or the
// length would not fit its byte.
void PutString(std::vector<std::uint8_t>& out, const std::string& s, std::size_t max) {
    std::size_t n = std::min(s.size(), max);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

bool Printable(std::string_view s) {
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass; as negative chars they
    // would count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

ENetAddress ToEnet(NetAddress a) {
    ENetAddress e{};
    // ENet wants the host in network byte order but the port in the machine's own.
    e.host = htonl(a.ip);
    e.port = a.port;
    return e;
}

}  // namespace

std::vector<std::uint8_t> EncodeLanAnnounce(const LanAnnounce& a) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kFormat);
    PutString(out, a.game, LanAnnounce::maxGameName);
    PutString(out, a.version, LanAnnounce::maxVersion);
    PutString(out, a.hostName, LanAnnounce::maxHostName);
    // High byte first, whatever the machine: port 27801 is 0x6C99 and goes out as 0x6C, 0x99.
    out.push_back(static_cast<std::uint8_t>(a.port >> 8));
    out.push_back(static_cast<std::uint8_t>(a.port & 0xFF));
    out.push_back(a.players);
    out.push_back(a.freeSlots);
    return out;
}

std::optional<LanAnnounce> DecodeLanAnnounce(std::span<const std::uint8_t> bytes, std::string& error) {
    std::size_t at = 0;
    // `at` never passes the end, because it moves only over bytes already checked; otherwise this
    // unsigned subtraction would wrap to a huge number.
    auto need = [&](std::size_t n) { return bytes.size() - at >= n; };
    auto str = [&](std::string& out, std::size_t max, const char* what) {
        // Returns without setting error; the caller below fills in the message, which relies on
        // error being empty on entry.
        if (!need(1)) return false;
        std::size_t n = bytes[at++];
        if (n > max || !need(n)) {
            error = std::string("announce ") + what + " is too long or cut short";
            return false;
        }
        out.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        if (!Printable(out)) {
            error = std::string("announce ") + what + " holds control characters";
            return false;
        }
        return true;
    };
    // The size tests come first because std::equal reads four bytes and the format byte follows
    // them.
    if (bytes.size() > kMaxDatagram || bytes.size() < kMagic.size() + 1 ||
        !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        error = "not a game announce";
        return std::nullopt;
    }
    at = kMagic.size();
    if (bytes[at++] != kFormat) {
        error = "announce of another format";
        return std::nullopt;
    }
    LanAnnounce a;
    if (!str(a.game, LanAnnounce::maxGameName, "game name") || !str(a.version, LanAnnounce::maxVersion, "version") ||
        !str(a.hostName, LanAnnounce::maxHostName, "host name")) {
        if (error.empty()) error = "announce cut short";
        return std::nullopt;
    }
    // Exactly the port, players and free slots must remain, so trailing bytes are refused as well
    // as missing ones.
    if (!need(4) || bytes.size() - at != 4) {
        error = "announce has the wrong length";
        return std::nullopt;
    }
    a.port = static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
    a.players = bytes[at + 2];
    a.freeSlots = bytes[at + 3];
    if (a.port == 0 || a.game.empty() || a.players > 16 || a.freeSlots > 16) {
        error = "announce values out of range";
        return std::nullopt;
    }
    return a;
}

std::unique_ptr<LanAnnouncer> LanAnnouncer::Create(NetAddress target, std::string& error) {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) {
        error = "cannot open a socket to announce the game";
        return nullptr;
    }
    if (enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1) < 0 || enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1) < 0) {
        // No LanAnnouncer owns the socket yet, so it has to be closed here.
        enet_socket_destroy(s);
        error = "cannot broadcast on the local network";
        return nullptr;
    }
    std::unique_ptr<LanAnnouncer> a(new LanAnnouncer());
    a->socket = s;
    a->target = target;
    return a;
}

LanAnnouncer::~LanAnnouncer() {
    if (socket >= 0) enet_socket_destroy(static_cast<ENetSocket>(socket));
}

void LanAnnouncer::Set(const LanAnnounce& announce) {
    std::vector<std::uint8_t> m = EncodeLanAnnounce(announce);
    // Compares encoded bytes, so setting the same values every frame does not bring the next send
    // forward.
    if (m != message) changed = true;
    message = std::move(m);
}

void LanAnnouncer::Update(double nowMs) {
    if (message.empty()) return;
    // While nothing has been sent successfully the interval is ignored and each call tries again.
    // This also keeps the initial lastSentMs of 0 from delaying the first send.
    if (!changed && sent > 0 && nowMs - lastSentMs < intervalMs) return;
    ENetAddress to = ToEnet(target);
    ENetBuffer buf{};
    buf.data = message.data();
    buf.dataLength = message.size();
    // A full send buffer or a missing route only skips this announce; the next one tries again.
    if (enet_socket_send(static_cast<ENetSocket>(socket), &to, &buf, 1) > 0) ++sent;
    // Set after a failed send too, so once one announce has gone out, a failure waits a full
    // interval like a success.
    lastSentMs = nowMs;
    changed = false;
}

std::unique_ptr<LanListener> LanListener::Create(NetAddress bind, std::string game, std::string& error) {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) {
        error = "cannot open a socket to look for games";
        return nullptr;
    }
    ENetAddress at = ToEnet(bind);
    // Several games on one machine may look for hosts at once.
    if (enet_socket_set_option(s, ENET_SOCKOPT_REUSEADDR, 1) < 0 || enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1) < 0 ||
        enet_socket_bind(s, &at) < 0) {
        enet_socket_destroy(s);
        error = "cannot listen for games on " + bind.ToString();
        return nullptr;
    }
    std::unique_ptr<LanListener> l(new LanListener());
    l->socket = s;
    l->game = std::move(game);
    return l;
}

LanListener::~LanListener() {
    if (socket >= 0) enet_socket_destroy(static_cast<ENetSocket>(socket));
}

void LanListener::Update(double nowMs) {
    // One byte over the limit, so a datagram of 257 bytes is recognised as too long instead of
    // passing as one of 256.
    std::array<std::uint8_t, kMaxDatagram + 1> data{};
    for (int i = 0; i < maxDatagramsPerUpdate; ++i) {
        ENetAddress from{};
        ENetBuffer buf{};
        buf.data = data.data();
        buf.dataLength = data.size();
        int n = enet_socket_receive(static_cast<ENetSocket>(socket), &from, &buf, 1);
        if (n == 0) break;  // nothing more waiting
        if (n < 0) {        // a datagram too long for any announce, or a socket error
            ++rejected;
            continue;
        }
        std::string error;
        auto a = DecodeLanAnnounce(std::span<const std::uint8_t>(data.data(), static_cast<std::size_t>(n)), error);
        // Well-formed announces of other games count as rejected too.
        if (!a || a->game != game) {
            ++rejected;
            continue;
        }
        // The sender's port belongs to its announcing socket, so the port to join comes from the
        // message.
        NetAddress where{ntohl(from.host), a->port};
        auto it = std::find_if(games.begin(), games.end(), [&](const Game& g) { return g.address == where; });
        // Games are told apart by address and port, so two hosts on one machine get two entries. A
        // known game is refreshed even when the list is full; a new one is dropped until there is
        // room.
        if (it != games.end()) {
            it->announce = *a;
            it->lastHeardMs = nowMs;
        } else if (games.size() < maxGames) {
            games.push_back({where, *a, nowMs});
        }
    }
    // Runs after reading, so a game heard in this call stays. At one announce every 500 ms, a game
    // survives several lost in a row.
    std::erase_if(games, [&](const Game& g) { return nowMs - g.lastHeardMs > forgetMs; });
}

}  // namespace hh
