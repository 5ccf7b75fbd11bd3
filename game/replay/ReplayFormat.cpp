/*
 * Keeps a recording's inputs as runs of equal records and turns whole recordings into checksummed
 * files and back. Encode writes a 16-byte prefix, then HEAD, SUMM, the GAME chunks with an evnt
 * chunk before those that have events, and END. Decode walks the same chain, with GameProgress
 * carrying what one chunk must agree on with the next, and keeps the frames before a cut while
 * refusing damage. DecodeListing reads just the headers where it can and falls back to Decode.
 * Writer and reader mirror each other field by field, so a change to one needs the same change in
 * the other.
 */
#include "game/replay/ReplayFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace hh {

// ---- ReplayInputs ----

ReplayInputs::ReplayInputs(std::size_t players) : runs(players) {}

// Chunks split long runs, and this joins them again: one record held for frames 0 to 1499 arrives
// as runs starting at 0, 600 and 1200, and only the first is kept. A run has no stored length, it
// lasts until the next start, so dropping the later ones loses nothing. Each track must already be
// in order of start.
ReplayInputs::ReplayInputs(std::vector<std::vector<Run>> tracks, std::uint32_t frameCount) : frames(frameCount) {
    runs.resize(tracks.size());
    for (std::size_t p = 0; p < tracks.size(); ++p) {
        std::vector<Run>& out = runs[p];
        out.reserve(tracks[p].size());
        for (const Run& r : tracks[p])
            if (out.empty() || out.back().record != r.record) out.push_back(r);
    }
}

// Adds one frame for all players. A run is stored only when a player's record changes, so the
// records 0, 0, 4 become a run of 0 from frame 0 and a run of 4 from frame 2. Players beyond the
// given records get 0. The frame counter goes up last because new runs take it as their start.
void ReplayInputs::Append(std::span<const ReplayInput> records) {
    for (std::size_t p = 0; p < runs.size(); ++p) {
        const ReplayInput r = p < records.size() ? records[p] : 0;
        if (runs[p].empty() || runs[p].back().record != r) runs[p].push_back({frames, r});
    }
    ++frames;
}

// Finds the first run that starts after the frame; the run before it is the one in force. With
// runs starting at 0 and 2, frame 1 finds the run at 2 and steps back to the one at 0. A frame or
// player out of range reads as 0.
ReplayInput ReplayInputs::At(std::uint32_t frame, std::size_t player) const {
    if (frame >= frames || player >= runs.size()) return 0;
    const std::vector<Run>& track = runs[player];
    auto it =
        std::upper_bound(track.begin(), track.end(), frame, [](std::uint32_t f, const Run& r) { return f < r.start; });
    return it == track.begin() ? 0 : std::prev(it)->record;
}

void ReplayInputs::FrameAt(std::uint32_t frame, std::vector<ReplayInput>& out) const {
    out.resize(runs.size());
    for (std::size_t p = 0; p < runs.size(); ++p) out[p] = At(frame, p);
}

namespace replayformat {
namespace {

// Each entry is the effect of one byte value on the reflected CRC-32 register after eight
// single-bit steps, which lets Crc32 take a byte at a time. Entry 128 shifts down to 1 in seven
// steps, and the eighth then yields the polynomial itself, 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Tags are exactly four bytes, hence the space in "END ", because chunk headers are read at fixed
// offsets. A lower-case first letter marks a chunk that a reader may skip if it does not know it;
// see IsOptional.
constexpr std::string_view kHead = "HEAD";
constexpr std::string_view kSumm = "SUMM";
constexpr std::string_view kGame = "GAME";
constexpr std::string_view kEnd = "END ";
constexpr std::string_view kEvents = "evnt";

// ---- writing ----

class Out {
public:
    std::string bytes;
    void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) { Fixed(v, 2); }
    void U32(std::uint32_t v) { Fixed(v, 4); }
    void U64(std::uint64_t v) { Fixed(v, 8); }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 becomes
    // AC 02: the low seven bits are 2C, plus 80 for "more follows", and the 2 that is left ends
    // it. Values below 128 take a single byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Strings are single lines of bounded length, so whatever the game hands over decodes again.
    void Str(std::string_view s) {
        // Bytes, not characters, are counted. If the first byte that would be dropped is a UTF-8
        // continuation byte, n moves back to the start of that character, which is then dropped as
        // a whole.
        std::size_t n = std::min(s.size(), kMaxStringBytes);
        // Never cut a UTF-8 sequence in two.
        if (n < s.size())
            while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        Var(n);
        // Line breaks and NULs turn into a space one for one, so the length already written stays
        // right. In::Str refuses a string that holds any of the three.
        for (std::size_t i = 0; i < n; ++i) {
            const char c = s[i];
            bytes.push_back(c == '\n' || c == '\r' || c == '\0' ? ' ' : c);
        }
    }

private:
    // Writes the lowest byte first whatever the machine's own byte order, as Le reads it: 0x0102
    // in two bytes is 02 01.
    void Fixed(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// The header has its own checksum over the tag and length, apart from the payload's. A reader can
// thus rely on the length to find the next chunk without reading the payload, as DecodeListing
// does. A 12-byte payload takes 12 + 12 + 4 = 28 bytes in the file.
void PutChunk(Out& file, std::string_view tag, const std::string& payload) {
    Out head;
    head.bytes.append(tag);
    head.U32(static_cast<std::uint32_t>(payload.size()));
    head.U32(Crc32(head.bytes));
    file.bytes += head.bytes;
    file.bytes += payload;
    file.U32(Crc32(payload));
}

// ParseHead reads these fields back in this same order; no names or types are stored with them, so
// any change here alters the file format.
std::string EncodeHead(const ReplayHeader& h) {
    Out o;
    o.Str(h.gameVersion);
    o.Str(h.buildIdentity);
    o.U64(h.contentHash);
    o.U64(h.seed);
    o.Var(h.settings.size());
    for (const auto& [key, value] : h.settings) {
        o.Str(key);
        o.Str(value);
    }
    o.U8(static_cast<std::uint8_t>(h.kind));
    o.Var(h.players.size());
    for (const ReplayPlayer& p : h.players) {
        o.U8(p.slot);
        // Stored the other way round from the field: 0 for a human, 1 for anyone else.
        o.U8(p.human ? 0 : 1);
        o.Var(p.characterId);
        o.Str(p.characterName);
        o.U32(p.colour);
    }
    // The signed date travels as its 64-bit pattern, and ParseHead casts it back, so dates before
    // zero survive too.
    o.U64(static_cast<std::uint64_t>(h.startDate));
    return o.bytes;
}

// Each map once, in the order first raced.
std::vector<ReplayMap> MapsOf(std::span<const ReplayRoundMarker> rounds) {
    // Maps are told apart by ID alone and the name seen first is kept: rounds on maps 3, 7, 3 give
    // 3, 7. Decode runs this over the rounds it read and compares the result with the summary, so
    // the order matters.
    std::vector<ReplayMap> maps;
    for (const ReplayRoundMarker& m : rounds)
        if (std::none_of(maps.begin(), maps.end(), [&](const ReplayMap& x) { return x.id == m.mapId; }))
            maps.push_back({m.mapId, m.mapName});
    return maps;
}

// How many of each kind of event a file can hold: those in the order the reader checks, up to
// the first that is not. The writer only ever adds them in order, so this drops nothing of its.
struct Events {
    std::size_t hashes = 0, rounds = 0, lines = 0, events = 0;
};

// These conditions match the checks in ParseGame and ParseEvents and have to change along with
// them. Hash frames rise strictly, while lines and events may share a frame. Rounds and lines may
// sit at the very end, but hashes and events must lie on a recorded frame. For 100 frames, hashes
// at 30, 60, 60, 90 give a count of 2, as the second 60 ends the stretch.
Events InOrder(const ReplayData& r) {
    const std::uint32_t frames = r.inputs.Frames();
    Events e;
    auto& h = r.hashes;
    while (e.hashes < h.size() && h[e.hashes].frame < frames &&
           (e.hashes == 0 || h[e.hashes].frame > h[e.hashes - 1].frame))
        ++e.hashes;
    auto& m = r.rounds;
    while (e.rounds < m.size() && m[e.rounds].startFrame <= frames &&
           (e.rounds == 0 ||
            (m[e.rounds].round > m[e.rounds - 1].round && m[e.rounds].startFrame >= m[e.rounds - 1].startFrame)))
        ++e.rounds;
    auto& l = r.resultLines;
    while (e.lines < l.size() && l[e.lines].frame <= frames &&
           (e.lines == 0 || l[e.lines].frame >= l[e.lines - 1].frame))
        ++e.lines;
    auto& v = r.events;
    while (e.events < v.size() && v[e.events].frame < frames &&
           (e.events == 0 || v[e.events].frame >= v[e.events - 1].frame))
        ++e.events;
    return e;
}

// The "evnt" payload going before each GAME chunk, empty for a chunk without events.
std::vector<std::string> EncodeEvents(const ReplayData& r, const Events& e, std::size_t chunks) {
    std::vector<std::string> out(chunks);
    // Carried from chunk to chunk: events are in order of frame, so each chunk takes up where the
    // one before stopped and the list is walked once.
    std::size_t k = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::uint32_t first = static_cast<std::uint32_t>(c * kChunkFrames);
        std::size_t from = k;
        while (k < e.events && r.events[k].frame < first + kChunkFrames) ++k;
        // An empty string tells Encode to write no evnt chunk here.
        if (k == from) continue;
        Out o;
        o.Var(first);
        o.Var(k - from);
        for (std::size_t i = from; i < k; ++i) {
            // Frames are stored relative to the chunk: an event at frame 725 belongs to the chunk
            // starting at 600 and is written as 125.
            o.Var(r.events[i].frame - first);
            o.U8(static_cast<std::uint8_t>(r.events[i].kind));
            o.U8(r.events[i].value);
        }
        out[c] = std::move(o.bytes);
    }
    return out;
}

// Length, rounds and maps come from the recording itself, so they always agree with it.
std::string EncodeSummary(const ReplayData& r, const Events& e) {
    Out o;
    o.Var(r.inputs.Frames());
    o.U8(r.summary.finished ? 1 : 0);
    o.Var(e.rounds);
    // Only the rounds that InOrder counted are used, the same ones EncodeGame writes; Decode
    // refuses a finished chain whose summary and rounds disagree.
    const std::vector<ReplayMap> maps = MapsOf(std::span(r.rounds).first(e.rounds));
    o.Var(maps.size());
    for (const ReplayMap& m : maps) {
        o.Var(m.id);
        o.Str(m.name);
    }
    const bool winnerPlays = std::any_of(r.header.players.begin(), r.header.players.end(),
                                         [&](const ReplayPlayer& p) { return p.slot == r.summary.winnerSlot; });
    // Stored as slot + 1 so that 0 can mean no winner: slot 2 is written as 3. A winner who is not
    // among the players is written as 0, since ReadHeaderChunks refuses a file that names such a
    // slot.
    o.Var(winnerPlays ? static_cast<std::uint64_t>(r.summary.winnerSlot + 1) : 0);
    return o.bytes;
}

// The GAME chunks of a recording: [0, 600), [600, 1200), ... and a last shorter one. A round
// marker or a result line at the very end of the recording goes in the last chunk; with no
// frames at all, one empty chunk holds them.
std::vector<std::string> EncodeGame(const ReplayData& r, const Events& e) {
    const std::uint32_t frames = r.inputs.Frames();
    // Rounds up: 1250 frames need 3 chunks, 1200 need 2 and 0 need none.
    std::size_t chunks = (frames + kChunkFrames - 1) / kChunkFrames;
    if (chunks == 0 && (e.rounds > 0 || e.lines > 0)) chunks = 1;
    // With 1200 frames, a marker at frame 1200 would land in chunk 2, and the minimum pulls it
    // back to chunk 1, the last. Only called inside the loop below, where there is at least one
    // chunk and chunks - 1 cannot wrap.
    auto chunkOf = [&](std::uint32_t frame) { return std::min<std::size_t>(frame / kChunkFrames, chunks - 1); };

    std::vector<std::string> out;
    out.reserve(chunks);
    // Positions in the hashes, rounds and lines that persist across chunks. Since each list is in
    // order, an item is written once, in the chunk where its frame falls.
    std::size_t h = 0, m = 0, l = 0;
    std::vector<std::size_t> runIndex(r.inputs.Players(), 0);
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::uint32_t first = static_cast<std::uint32_t>(c * kChunkFrames);
        const std::uint32_t end = std::min<std::uint32_t>(first + kChunkFrames, frames);
        const std::uint32_t count = end - first;
        Out o;
        o.Var(first);
        o.Var(count);
        for (std::size_t p = 0; p < r.inputs.Players(); ++p) {
            const auto& track = r.inputs.Runs(p);
            std::size_t& i = runIndex[p];
            // The run covering `first`: runs are visited in order, so this only moves forward.
            while (i + 1 < track.size() && track[i + 1].start <= first) ++i;
            // The runs go to a buffer of their own because their count is written before them and
            // is known only once they have been walked.
            Out runs;
            std::size_t n = 0;
            // A run that crosses a chunk border is cut there: one lasting from frame 500 to 699 is
            // written as 100 frames in the first chunk and 100 in the second. Each chunk therefore
            // covers its frames completely, which is what lets a file cut short still play up to
            // its last whole chunk.
            for (std::size_t k = i; k < track.size() && track[k].start < end; ++k) {
                const std::uint32_t from = std::max(track[k].start, first);
                const std::uint32_t to = k + 1 < track.size() ? std::min(track[k + 1].start, end) : end;
                runs.U8(track[k].record);
                runs.Var(to - from);
                ++n;
            }
            o.Var(n);
            o.bytes += runs.bytes;
        }
        // The events of this chunk: the next ones in order whose frame falls in it.
        auto span = [&](auto& items, std::size_t& index, std::size_t count, auto frameOf) {
            // Returns the half-open range [from, index) of items in this chunk and leaves index at
            // the first item of a later one.
            const std::size_t from = index;
            while (index < count && chunkOf(frameOf(items[index])) == c) ++index;
            return std::pair{from, index};
        };
        auto [h0, h1] = span(r.hashes, h, e.hashes, [](const ReplayStateHash& x) { return x.frame; });
        o.Var(h1 - h0);
        for (std::size_t k = h0; k < h1; ++k) {
            o.Var(r.hashes[k].frame - first);
            o.U64(r.hashes[k].hash);
        }
        auto [m0, m1] = span(r.rounds, m, e.rounds, [](const ReplayRoundMarker& x) { return x.startFrame; });
        o.Var(m1 - m0);
        for (std::size_t k = m0; k < m1; ++k) {
            o.Var(r.rounds[k].round);
            // For a marker at the very end this equals the chunk's frame count, so ParseGame
            // allows count here, where a hash may reach count - 1 at most.
            o.Var(r.rounds[k].startFrame - first);
            o.Var(r.rounds[k].mapId);
            o.Str(r.rounds[k].mapName);
        }
        auto [l0, l1] = span(r.resultLines, l, e.lines, [](const ReplayResultLine& x) { return x.frame; });
        o.Var(l1 - l0);
        for (std::size_t k = l0; k < l1; ++k) {
            o.Var(r.resultLines[k].frame - first);
            o.Str(r.resultLines[k].text);
        }
        out.push_back(std::move(o.bytes));
    }
    return out;
}

// ---- reading ----

std::uint64_t Le(std::string_view b, std::size_t at, int n) {
    // Each byte goes through unsigned char first; a negative char would otherwise spread its sign
    // over the higher bits. Nothing is bounds-checked here, so callers make sure that n bytes are
    // there.
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Reads one chunk's payload. Every read checks against what is left, so no size a file claims
// is ever trusted before the bytes behind it are there.
class In {
public:
    explicit In(std::string_view bytes) : b(bytes) {}
    std::string err;

    bool Done() const { return p == b.size(); }
    std::size_t Left() const { return b.size() - p; }
    // Keeps the first message and returns false, so a check can be written as `condition ||
    // in.Fail(...)` within a chain of && that stops at the first problem.
    bool Fail(std::string what) {
        if (err.empty()) err = std::move(what);
        return false;
    }
    bool U8(std::uint8_t& v, std::string_view what) {
        if (Left() < 1) return Fail(std::string(what) + " runs past the end of its chunk");
        v = static_cast<std::uint8_t>(b[p++]);
        return true;
    }
    bool U32(std::uint32_t& v, std::string_view what) {
        if (Left() < 4) return Fail(std::string(what) + " runs past the end of its chunk");
        v = static_cast<std::uint32_t>(Le(b, p, 4));
        p += 4;
        return true;
    }
    bool U64(std::uint64_t& v, std::string_view what) {
        if (Left() < 8) return Fail(std::string(what) + " runs past the end of its chunk");
        v = Le(b, p, 8);
        p += 8;
        return true;
    }
    bool Var(std::uint64_t& v, std::string_view what) {
        v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            std::uint8_t byte = 0;
            if (!U8(byte, what)) return false;
            // Nine bytes carry 63 bits, so the tenth can add just the topmost one. Any more would
            // be shifted out unnoticed.
            if (shift == 63 && byte > 1) return Fail(std::string(what) + " is too large a number");
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                // A zero last byte adds nothing: 85 00 would say 5, as 05 does. Refusing it leaves
                // one spelling for each number.
                if (byte == 0 && shift > 0) return Fail(std::string(what) + " is written with needless bytes");
                return true;
            }
        }
        return Fail(std::string(what) + " is too large a number");
    }
    // A number that must lie in [0, max].
    template <typename T>
    bool Var(T& v, std::uint64_t max, std::string_view what) {
        std::uint64_t x = 0;
        if (!Var(x, what)) return false;
        // The limit is tested on the full 64 bits before the cast, so a large value cannot wrap
        // into the range of a narrower T. That holds as long as max itself fits T.
        if (x > max) return Fail(std::string(what) + " is " + std::to_string(x) + ", above " + std::to_string(max));
        v = static_cast<T>(x);
        return true;
    }
    bool Str(std::string& s, std::string_view what) {
        std::size_t n = 0;
        // Two limits apply in turn: the longest string the format allows, then the bytes left in
        // the chunk. Nothing is copied until both hold.
        if (!Var(n, kMaxStringBytes, std::string(what) + "'s length")) return false;
        if (n > Left()) return Fail(std::string(what) + " runs past the end of its chunk");
        std::string_view v = b.substr(p, n);
        if (v.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
            return Fail(std::string(what) + " holds a line break or a NUL");
        s.assign(v);
        p += n;
        return true;
    }
    // A count of items each at least `minBytes` long: more than what is left cannot be true.
    bool Count(std::size_t& n, std::size_t minBytes, std::uint64_t max, std::string_view what) {
        if (!Var(n, max, what)) return false;
        // Caps the loops that follow by the data at hand: with 20 bytes left and items of at least
        // 9, a count of 3 is refused. Dividing what is left, instead of multiplying the count,
        // cannot overflow. `minBytes` has to be the shortest encoding of an item, or valid files
        // would be turned away.
        if (n > Left() / minBytes)
            return Fail(std::string(what) + " is " + std::to_string(n) + ", more than its chunk's " +
                        std::to_string(Left()) + " bytes can hold");
        return true;
    }

private:
    std::string_view b;
    std::size_t p = 0;
};

// " (stored 1a2b3c4d, its bytes give 5e6f7a8b)"
std::string Mismatch(std::uint32_t stored, std::uint32_t computed) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (stored %08x, its bytes give %08x)", stored, computed);
    return buf;
}

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Each read is chained to `ok`, so nothing is read after the first failure. On failure `h` may be
// partly filled, and the callers discard it.
bool ParseHead(std::string_view payload, ReplayHeader& h, std::string& err) {
    In in(payload);
    std::uint8_t kind = 0;
    std::size_t settings = 0, players = 0;
    bool ok = in.Str(h.gameVersion, "the game version") && in.Str(h.buildIdentity, "the build identity") &&
              in.U64(h.contentHash, "the content hash") && in.U64(h.seed, "the seed") &&
              in.Count(settings, 2, kMaxSettings, "the setting count");
    for (std::size_t i = 0; ok && i < settings; ++i) {
        std::string key, value;
        ok = in.Str(key, "a setting's name") && in.Str(value, "setting \"" + key + "\"");
        // emplace reports false when the name is already there, which refuses the file instead of
        // quietly keeping one of two values.
        if (ok && !h.settings.emplace(std::move(key), std::move(value)).second)
            ok = in.Fail("a setting is named twice");
    }
    ok =
        ok && in.U8(kind, "the kind") && (kind <= 1 || in.Fail("the kind is " + std::to_string(kind) + ", not 0 or 1"));
    // A player takes at least 8 bytes: slot, controller, character ID and an empty name's length
    // at 1 each, and 4 for the colour.
    ok = ok && in.Count(players, 8, kMaxPlayers, "the player count") &&
         (players > 0 || in.Fail("the player count is 0"));
    h.kind = static_cast<ReplayKind>(kind);
    // One bit per slot already taken: after slots 0 and 2 it is binary 101, and another 2 is
    // refused. The range check on the slot comes before the shift that uses it.
    std::uint32_t slotsSeen = 0;
    for (std::size_t i = 0; ok && i < players; ++i) {
        ReplayPlayer p;
        std::uint8_t controller = 0;
        ok = in.U8(p.slot, "a player's slot") &&
             (p.slot < kMaxPlayers || in.Fail("a player's slot is " + std::to_string(p.slot))) &&
             (!(slotsSeen & (1u << p.slot)) || in.Fail("slot " + std::to_string(p.slot) + " has two players")) &&
             in.U8(controller, "a player's controller") &&
             (controller <= 1 || in.Fail("a player's controller is " + std::to_string(controller))) &&
             in.Var(p.characterId, std::numeric_limits<std::uint32_t>::max(), "a character id") &&
             in.Str(p.characterName, "a character name") && in.U32(p.colour, "a player's colour");
        if (!ok) break;
        slotsSeen |= 1u << p.slot;
        p.human = controller == 0;
        h.players.push_back(std::move(p));
    }
    std::uint64_t date = 0;
    ok = ok && in.U64(date, "the start date") && (in.Done() || in.Fail("the header has bytes left over"));
    h.startDate = static_cast<std::int64_t>(date);
    err = in.err;
    return ok;
}

// The counts read here are only claims so far; Decode compares them with the chunks themselves
// once it reaches the end of a whole file.
bool ParseSummary(std::string_view payload, ReplaySummary& s, std::string& err) {
    In in(payload);
    std::uint8_t finished = 0;
    std::size_t maps = 0;
    std::uint64_t winner = 0;
    constexpr auto kU32 = std::numeric_limits<std::uint32_t>::max();
    bool ok = in.Var(s.frames, kU32, "the summary's length") && in.U8(finished, "the finished mark") &&
              (finished <= 1 || in.Fail("the finished mark is " + std::to_string(finished))) &&
              in.Var(s.rounds, kU32, "the round count") && in.Count(maps, 2, kU32, "the map count");
    s.finished = finished == 1;
    for (std::size_t i = 0; ok && i < maps; ++i) {
        ReplayMap m;
        ok = in.Var(m.id, kU32, "a map id") && in.Str(m.name, "a map name");
        if (ok) s.maps.push_back(std::move(m));
    }
    ok = ok && in.Var(winner, kMaxPlayers, "the winner") && (in.Done() || in.Fail("the summary has bytes left over"));
    // Undoes the + 1 of EncodeSummary, so a stored 0 becomes -1, no winner.
    s.winnerSlot = static_cast<int>(winner) - 1;
    err = in.err;
    return ok;
}

// What GAME chunks must agree on from one to the next.
struct GameProgress {
    // Frames read so far, and so the first frame the next GAME or evnt chunk must name.
    std::uint32_t frames = 0;
    // Starts at -1 so that a first hash at frame 0, or a first round 0, passes the "greater than
    // the last" test. The signed 64-bit type also holds every 32-bit frame number.
    std::int64_t lastHash = -1;
    std::int64_t lastRound = -1;
    std::uint32_t lastRoundStart = 0;
    std::uint32_t lastLine = 0;
    std::vector<std::vector<ReplayInputs::Run>> runs;
};

// Takes the chunks strictly in sequence: each must begin where the last one ended, so a chunk
// dropped or repeated in the middle is noticed. Everything is added straight to `g` and `r`, and
// Decode throws both away if this fails.
bool ParseGame(std::string_view payload, GameProgress& g, ReplayData& r, std::string& err) {
    In in(payload);
    std::uint32_t first = 0, count = 0;
    constexpr auto kU32 = std::numeric_limits<std::uint32_t>::max();
    bool ok = in.Var(first, kU32, "the first frame") &&
              (first == g.frames || in.Fail("it starts at frame " + std::to_string(first) + " where frame " +
                                            std::to_string(g.frames) + " was due")) &&
              in.Var(count, kChunkFrames, "the frame count") &&
              (count <= kU32 - first || in.Fail("its frames run past the largest frame number"));
    // The check against kU32 - first above keeps this sum from wrapping; when it has failed, `end`
    // is not used.
    const std::uint32_t end = first + count;
    for (std::size_t p = 0; ok && p < g.runs.size(); ++p) {
        std::size_t runs = 0;
        // A run lasts at least one frame, so there can be no more runs than frames, and each takes
        // at least a record byte and a length byte.
        ok = in.Count(runs, 2, count, "a player's run count");
        std::uint32_t at = first;
        for (std::size_t k = 0; ok && k < runs; ++k) {
            std::uint8_t record = 0;
            std::uint32_t length = 0;
            // A run may not reach past the chunk, and after the loop the runs must fill it
            // exactly. For 600 frames, lengths 250 and 350 pass, while 250 and 300 are refused as
            // covering 550.
            ok = in.U8(record, "an input record") && in.Var(length, end - at, "a run's length") &&
                 (length > 0 || in.Fail("a run is 0 frames long"));
            if (ok) {
                g.runs[p].push_back({at, record});
                at += length;
            }
        }
        ok = ok && (at == end || in.Fail("a player's runs cover " + std::to_string(at - first) + " of its " +
                                         std::to_string(count) + " frames"));
    }
    std::size_t n = 0;
    ok = ok && in.Count(n, 9, count, "the state-hash count");
    for (std::size_t k = 0; ok && k < n; ++k) {
        std::uint32_t delta = 0;
        ReplayStateHash h;
        // count - 1 cannot wrap: the number of hashes is at most count, so this loop runs only
        // when there is a frame. Each takes at least 9 bytes, one for the frame and 8 for the
        // hash.
        ok = in.Var(delta, count - 1, "a state hash's frame") && in.U64(h.hash, "a state hash");
        h.frame = first + delta;
        ok = ok && (static_cast<std::int64_t>(h.frame) > g.lastHash || in.Fail("its state hashes are out of order"));
        if (ok) {
            g.lastHash = h.frame;
            r.hashes.push_back(h);
        }
    }
    ok = ok && in.Count(n, 4, kU32, "the round-marker count");
    for (std::size_t k = 0; ok && k < n; ++k) {
        std::uint32_t delta = 0;
        ReplayRoundMarker m;
        ok = in.Var(m.round, kU32, "a round index") && in.Var(delta, count, "a round's start frame") &&
             in.Var(m.mapId, kU32, "a round's map id") && in.Str(m.mapName, "a round's map name");
        m.startFrame = first + delta;
        // Round numbers must rise, but two rounds may start on the same frame. The last values
        // live in `g`, so the order is held across chunks as well.
        ok = ok && ((static_cast<std::int64_t>(m.round) > g.lastRound && m.startFrame >= g.lastRoundStart) ||
                    in.Fail("its round markers are out of order"));
        if (ok) {
            g.lastRound = m.round;
            g.lastRoundStart = m.startFrame;
            r.rounds.push_back(std::move(m));
        }
    }
    ok = ok && in.Count(n, 2, kU32, "the result-line count");
    for (std::size_t k = 0; ok && k < n; ++k) {
        std::uint32_t delta = 0;
        ReplayResultLine line;
        ok = in.Var(delta, count, "a result line's frame") && in.Str(line.text, "a result line");
        line.frame = first + delta;
        ok = ok && (line.frame >= g.lastLine || in.Fail("its result lines are out of order"));
        if (ok) {
            g.lastLine = line.frame;
            r.resultLines.push_back(std::move(line));
        }
    }
    ok = ok && (in.Done() || in.Fail("it has bytes left over"));
    // Moves on only after the whole chunk has been accepted; the next chunk's first frame is
    // compared with it.
    if (ok) g.frames = end;
    err = in.err;
    return ok;
}

// An "evnt" chunk: its events must fall in the GAME chunk that follows it.
bool ParseEvents(std::string_view payload, GameProgress& g, ReplayData& r, std::string& err) {
    // Leaves g.frames as it is, because the GAME chunk after it starts at the same frame. Order is
    // checked against the last event kept, which may come from an earlier chunk.
    In in(payload);
    std::uint32_t first = 0;
    std::size_t n = 0;
    bool ok = in.Var(first, std::numeric_limits<std::uint32_t>::max(), "the first frame") &&
              (first == g.frames || in.Fail("its events start at frame " + std::to_string(first) + " where frame " +
                                            std::to_string(g.frames) + " was due")) &&
              in.Count(n, 3, kChunkFrames * 4, "the event count");
    for (std::size_t k = 0; ok && k < n; ++k) {
        std::uint32_t delta = 0;
        std::uint8_t kind = 0;
        ReplayEvent e;
        // Kinds above HandOver are refused, so adding a kind past it means raising this bound too.
        ok = in.Var(delta, kChunkFrames - 1, "an event's frame") && in.U8(kind, "an event's kind") &&
             in.U8(e.value, "an event's value") &&
             (kind <= static_cast<std::uint8_t>(ReplayEventKind::HandOver) ||
              in.Fail("an event is of kind " + std::to_string(kind) + ", which this game does not know"));
        e.frame = first + delta;
        e.kind = static_cast<ReplayEventKind>(kind);
        ok = ok && (r.events.empty() || e.frame >= r.events.back().frame || in.Fail("its events are out of order"));
        if (ok) r.events.push_back(e);
    }
    ok = ok && (in.Done() || in.Fail("it has bytes left over"));
    err = in.err;
    return ok;
}

// A problem of None means that the check passed.
struct Refusal {
    ReplayProblem problem = ReplayProblem::None;
    std::string error;
};

Refusal Damaged(std::string_view name, std::string_view detail) {
    return {ReplayProblem::Damaged, "Replay " + std::string(name) + " is damaged: " + std::string(detail)};
}

// The 16-byte prefix: is this a replay at all, undamaged, and in a format this game reads?
Refusal CheckPrefix(std::string_view b, std::uint64_t fileBytes, std::string_view name) {
    // `fileBytes` is the size of the whole file, while `b` may be only its beginning, as when
    // DecodeListing calls this.
    if (fileBytes == 0) return {ReplayProblem::NotAReplay, std::string(name) + " is not a replay: it is empty"};
    if (fileBytes > kMaxFileBytes)
        return Damaged(name, "it is " + std::to_string(fileBytes) + " bytes long, more than any replay (" +
                                 std::to_string(kMaxFileBytes) + ")");
    const std::size_t compared = std::min<std::size_t>(b.size(), kMagic.size());
    int differ = 0;
    for (std::size_t i = 0; i < compared; ++i) differ += b[i] != kMagic[i];
    // A byte or two off is a replay that was damaged; anything further is some other file.
    if (differ > 2 || (compared < kMagic.size() && differ > 0))
        return {ReplayProblem::NotAReplay,
                std::string(name) + " is not a replay: it does not start with \"" + std::string(kMagic) + "\""};
    if (b.size() < kPrefixBytes) return Damaged(name, "it ends inside its first 16 bytes");
    // One or two wrong bytes in the magic count as damage even if the checksum agrees. Both tests
    // come before the version is looked at, so a damaged version field is reported as damage and
    // not as another format.
    if (const std::uint32_t crc = Crc32(b.substr(0, 12)); differ > 0 || crc != static_cast<std::uint32_t>(Le(b, 12, 4)))
        return Damaged(
            name, "its first 16 bytes fail their checksum" + Mismatch(static_cast<std::uint32_t>(Le(b, 12, 4)), crc));
    const auto version = static_cast<std::uint16_t>(Le(b, 8, 2));
    if (version != kFormatVersion)
        return {ReplayProblem::FormatVersion, "Replay " + std::string(name) + " has file format version " +
                                                  std::to_string(version) + "; this game reads version " +
                                                  std::to_string(kFormatVersion)};
    // Encode writes zero in these two bytes.
    if (Le(b, 10, 2) != 0) return Damaged(name, "its first 16 bytes hold a value this version never writes");
    return {};
}

// Version and content must both match exactly. The build identity is not checked here; Decode only
// reports it through sameBuild.
Refusal CheckExpect(const ReplayHeader& h, const ReplayExpect& expect, std::string_view name) {
    if (h.gameVersion != expect.gameVersion)
        return {ReplayProblem::GameVersion, "Replay " + std::string(name) + " was recorded by game version " +
                                                h.gameVersion + "; this is game version " + expect.gameVersion};
    if (h.contentHash != expect.contentHash)
        return {ReplayProblem::Content, "Replay " + std::string(name) +
                                            " was recorded with other content: content hash " + Hex(h.contentHash) +
                                            ", this game's is " + Hex(expect.contentHash)};
    return {};
}

// CutShort means the bytes end before the chunk does; Damaged means a checksum or limit fails.
// Decode keeps the frames before a GAME chunk that is cut short but refuses the whole file for a
// damaged one.
enum class ChunkState { Whole, CutShort, Damaged };

// The tag and payload are views into the buffer that was read, so they last no longer than it
// does. `start` and `next` are offsets in that buffer.
struct Chunk {
    std::string_view tag;
    std::string_view payload;
    std::size_t start = 0;
    std::size_t next = 0;
};

// A chunk header (its 12 bytes at file offset `at`): whole and under its checksum, with a
// length within bounds and a payload that the file has room for.
ChunkState CheckChunkHeader(std::string_view header, std::uint64_t at, std::uint64_t fileBytes, std::uint32_t& length,
                            std::string& err) {
    if (header.size() < kChunkHeaderBytes) return ChunkState::CutShort;
    const std::string_view tag = header.substr(0, 4);
    length = static_cast<std::uint32_t>(Le(header, 4, 4));
    // The checksum comes before any use of the length, so a corrupted length is reported as such
    // and is not followed.
    if (const std::uint32_t crc = Crc32(header.substr(0, 8)); crc != static_cast<std::uint32_t>(Le(header, 8, 4))) {
        err = "the chunk header at byte " + std::to_string(at) + " fails its checksum" +
              Mismatch(static_cast<std::uint32_t>(Le(header, 8, 4)), crc);
        return ChunkState::Damaged;
    }
    const std::uint32_t limit = tag == kHead || tag == kSumm ? kMaxHeaderChunkBytes : kMaxChunkBytes;
    if (length > limit) {
        err = "the chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) + " bytes, above " +
              std::to_string(limit);
        return ChunkState::Damaged;
    }
    // Callers have made sure that a whole header fits after `at`, so the subtraction cannot wrap.
    // In a 100-byte file with a header at 60, 28 bytes remain, room for a payload of 24 and its
    // checksum.
    if (fileBytes - at - kChunkHeaderBytes < static_cast<std::uint64_t>(length) + 4) return ChunkState::CutShort;
    return ChunkState::Whole;
}

// One chunk at `at`: its header and payload checked against their checksums.
ChunkState ReadChunk(std::string_view b, std::size_t at, Chunk& c, std::string& err) {
    if (b.size() - at < kChunkHeaderBytes) return ChunkState::CutShort;
    std::uint32_t length = 0;
    // The buffer's size stands in for the file's. When DecodeListing passes just the start of a
    // file, a chunk running past that start comes back as CutShort, and it then reads more.
    if (ChunkState st = CheckChunkHeader(b.substr(at, kChunkHeaderBytes), at, b.size(), length, err);
        st != ChunkState::Whole)
        return st;
    c.start = at;
    c.tag = b.substr(at, 4);
    const std::size_t payloadAt = at + kChunkHeaderBytes;
    c.payload = b.substr(payloadAt, length);
    c.next = payloadAt + length + 4;
    if (const std::uint32_t crc = Crc32(c.payload); crc != static_cast<std::uint32_t>(Le(b, payloadAt + length, 4))) {
        err = "the " + std::string(c.tag) + " chunk at byte " + std::to_string(at) + " fails its checksum" +
              Mismatch(static_cast<std::uint32_t>(Le(b, payloadAt + length, 4)), crc);
        return ChunkState::Damaged;
    }
    return ChunkState::Whole;
}

// Readers step over unknown chunks of this sort, while an unknown tag with any other first
// character makes Decode refuse the file.
bool IsOptional(std::string_view tag) { return tag[0] >= 'a' && tag[0] <= 'z'; }

// Tags come straight from the file and may hold any bytes; those outside printable ASCII show as
// '?' in messages.
std::string Printable(std::string_view tag) {
    std::string out;
    for (char c : tag) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

// HEAD then SUMM, skipping optional chunks, from `pos`; shared by the reader and the listing.
// Returns how the last chunk read ended; `pos` ends after SUMM.
ChunkState ReadHeaderChunks(std::string_view b, std::size_t& pos, ReplayHeader& h, ReplaySummary& s, bool& haveHead,
                            bool& haveSumm, std::string& err) {
    while (!haveSumm) {
        Chunk c;
        ChunkState st = ReadChunk(b, pos, c, err);
        if (st != ChunkState::Whole) return st;
        // Moves past whole chunks only, so after a cut `pos` still points at the chunk that did
        // not fit.
        pos = c.next;
        if (IsOptional(c.tag)) continue;
        std::string why;
        if (!haveHead) {
            if (c.tag != kHead) {
                err = "it has a " + Printable(c.tag) + " chunk where its header belongs";
                return ChunkState::Damaged;
            }
            if (!ParseHead(c.payload, h, why)) {
                err = "its header: " + why;
                return ChunkState::Damaged;
            }
            haveHead = true;
        } else {
            if (c.tag != kSumm) {
                err = "it has a " + Printable(c.tag) + " chunk where its summary belongs";
                return ChunkState::Damaged;
            }
            if (!ParseSummary(c.payload, s, why)) {
                err = "its summary: " + why;
                return ChunkState::Damaged;
            }
            // Checked here and not in ParseSummary, which does not see the players.
            if (s.winnerSlot >= 0 && std::none_of(h.players.begin(), h.players.end(),
                                                  [&](const ReplayPlayer& p) { return p.slot == s.winnerSlot; })) {
                err = "its summary names slot " + std::to_string(s.winnerSlot) + " the winner, a slot nobody plays";
                return ChunkState::Damaged;
            }
            haveSumm = true;
        }
    }
    return ChunkState::Whole;
}

std::string CutShortLine(std::uint64_t frames) { return "cut short at " + FormatGameTime(frames); }

}  // namespace

// The inversions at both ends cancel out between calls, so a checksum can be carried on: Crc32(b,
// Crc32(a)) equals the checksum of a followed by b. Encode and Decode pass whole ranges instead.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    crc = ~crc;
    for (char ch : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Put together from what the compiler defines: compiler, processor, optimisation and
// floating-point settings. Two builds that differ in one of these get different strings, and
// Decode then clears sameBuild without refusing the replay.
std::string BuildIdentity() {
    std::string id;
#if defined(__clang__)
    // Clang is tested first because it defines __GNUC__ as well.
    id = "clang " __clang_version__;
#elif defined(__GNUC__)
    id = "gcc " __VERSION__;
#else
    id = "unknown compiler";
#endif
#if defined(__x86_64__)
    id += " x86_64";
#elif defined(__aarch64__)
    id += " aarch64";
#endif
#if defined(__OPTIMIZE__)
    id += " optimized";
#else
    id += " unoptimized";
#endif
#if defined(__FAST_MATH__)
    id += " fast-math";
#endif
#if defined(__FMA__)
    id += " fma";
#endif
#if defined(__AVX2__)
    id += " avx2";
#endif
#if defined(__SANITIZE_ADDRESS__)
    id += " asan";
#endif
#if defined(NDEBUG)
    id += " ndebug";
#endif
    id += " flt-eval-" + std::to_string(__FLT_EVAL_METHOD__);
    return id;
}

ReplayExpect ThisBuild(std::uint64_t contentHash) {
#ifdef HH_VERSION
    return {HH_VERSION, contentHash, BuildIdentity()};
#else
    return {"", contentHash, BuildIdentity()};
#endif
}

// Rounds down to whole seconds and shows hours only when there are some: 65 seconds give 1:05 and
// 3725 give 1:02:05.
std::string FormatGameTime(std::uint64_t frames) {
    const std::uint64_t s = frames / kFramesPerSecond;
    char buf[48];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(buf, sizeof buf, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    return buf;
}

std::string Encode(const ReplayData& r) {
    Out file;
    file.bytes.append(kMagic);
    file.U16(kFormatVersion);
    file.U16(0);
    // Covers the 12 bytes written so far, the magic, version and zero field, which CheckPrefix
    // checks again.
    file.U32(Crc32(file.bytes));
    PutChunk(file, kHead, EncodeHead(r.header));
    // Counted once and handed to all three encoders, so the summary, the GAME chunks and the evnt
    // chunks agree on which items are in the file.
    const Events events = InOrder(r);
    PutChunk(file, kSumm, EncodeSummary(r, events));
    const std::vector<std::string> games = EncodeGame(r, events);
    const std::vector<std::string> evnts = EncodeEvents(r, events, games.size());
    for (std::size_t c = 0; c < games.size(); ++c) {
        // Events go before the frames they belong to; ParseEvents expects them to start at the
        // frame the next GAME chunk starts at.
        if (!evnts[c].empty()) PutChunk(file, kEvents, evnts[c]);
        PutChunk(file, kGame, games[c]);
    }
    Out end;
    end.U64(r.inputs.Frames());
    // Taken over every byte before the END chunk, prefix and chunk checksums included.
    end.U32(Crc32(file.bytes));
    PutChunk(file, kEnd, end.bytes);
    // A member of a local is not moved by a plain return, so without std::move the whole file
    // would be copied.
    return std::move(file.bytes);
}

ReplayReadResult Decode(std::string_view b, const ReplayExpect& expect, std::string_view name) {
    ReplayReadResult out;
    // Empties the replay with every refusal, so a caller never gets a half-read one along with an
    // error.
    auto refuse = [&](Refusal r) {
        out.problem = r.problem;
        out.error = std::move(r.error);
        out.replay = {};
        return std::move(out);
    };
    if (Refusal r = CheckPrefix(b, b.size(), name); r.problem != ReplayProblem::None) return refuse(std::move(r));

    ReplayData& r = out.replay;
    std::size_t pos = kPrefixBytes;
    bool haveHead = false, haveSumm = false, ended = false;
    std::string err;
    ChunkState st = ReadHeaderChunks(b, pos, r.header, r.summary, haveHead, haveSumm, err);
    if (st == ChunkState::Damaged) return refuse(Damaged(name, err));
    // A file that ends before its summary is complete is refused outright; only a cut after that
    // point leaves something to play.
    if (!haveSumm) return refuse(Damaged(name, haveHead ? "it ends inside its summary" : "it ends inside its header"));

    GameProgress g;
    g.runs.resize(r.header.players.size());
    std::uint64_t endFrames = 0;
    // A cut in the middle of a chunk breaks out of the loop, and one exactly between chunks ends
    // it by itself. Both leave `ended` false with the earlier chunks kept.
    while (pos < b.size()) {
        Chunk c;
        st = ReadChunk(b, pos, c, err);
        if (st == ChunkState::Damaged) return refuse(Damaged(name, err));
        if (st == ChunkState::CutShort) break;
        pos = c.next;
        std::string why;
        if (c.tag == kGame) {
            if (!ParseGame(c.payload, g, r, why))
                return refuse(Damaged(name, "the GAME chunk at byte " + std::to_string(c.start) + ": " + why));
        } else if (c.tag == kEvents) {
            if (!ParseEvents(c.payload, g, r, why))
                return refuse(Damaged(name, "the evnt chunk at byte " + std::to_string(c.start) + ": " + why));
        } else if (c.tag == kEnd) {
            if (c.payload.size() != 12) return refuse(Damaged(name, "its end chunk is the wrong size"));
            endFrames = Le(c.payload, 0, 8);
            // Catches what the checksums of single chunks cannot, such as a whole optional chunk
            // taken out or put in.
            if (const std::uint32_t crc = Crc32(b.substr(0, c.start));
                static_cast<std::uint32_t>(Le(c.payload, 8, 4)) != crc)
                return refuse(Damaged(name, "it fails its whole-file checksum" +
                                                Mismatch(static_cast<std::uint32_t>(Le(c.payload, 8, 4)), crc)));
            ended = true;
            break;
        } else if (!IsOptional(c.tag)) {
            return refuse(Damaged(name, "it has a chunk " + Printable(c.tag) + " this game does not know"));
        }
    }
    // These comparisons apply only to a file with its END chunk. One cut short holds fewer frames
    // and rounds than its summary claims, and that alone is no damage.
    if (ended) {
        if (pos != b.size()) return refuse(Damaged(name, std::to_string(b.size() - pos) + " bytes follow its end"));
        if (endFrames != g.frames || r.summary.frames != g.frames)
            return refuse(Damaged(
                name, "it holds " + std::to_string(g.frames) + " frames where it says " + std::to_string(endFrames)));
        if (r.summary.rounds != r.rounds.size())
            return refuse(Damaged(name, "its summary counts " + std::to_string(r.summary.rounds) +
                                            " rounds where it holds " + std::to_string(r.rounds.size())));
        if (r.summary.maps != MapsOf(r.rounds))
            return refuse(Damaged(name, "its summary's maps are not the maps of its rounds"));
    }
    // Comes after the damage checks, so a replay that is both damaged and from another version is
    // reported as damaged.
    if (Refusal e = CheckExpect(r.header, expect, name); e.problem != ReplayProblem::None) return refuse(std::move(e));

    // Events of a GAME chunk the file lost on the way go with it.
    std::erase_if(r.events, [&](const ReplayEvent& e) { return e.frame >= g.frames; });
    r.inputs = ReplayInputs(std::move(g.runs), g.frames);
    // A file cut short holds less than its summary says: the summary then tells what can be played.
    r.summary.frames = g.frames;
    r.summary.rounds = static_cast<std::uint32_t>(r.rounds.size());
    r.summary.maps = MapsOf(r.rounds);
    out.sameBuild = r.header.buildIdentity == expect.buildIdentity;
    // Also set for a file that is whole but whose recording was never marked finished; both cases
    // show the same line.
    if (!ended || !r.summary.finished) {
        out.cutShort = true;
        out.cutShortLine = CutShortLine(g.frames);
    }
    return out;
}

ReplayListingInfo DecodeListing(const RangeReader& read, std::uint64_t fileBytes, const ReplayExpect& expect,
                                std::string_view name) {
    ReplayListingInfo info;
    // The fallback for anything the quick path cannot settle: it reads and decodes the whole file
    // and copies over only what a listing shows. A file above the size limit is refused without
    // being read.
    auto fromFullRead = [&]() {
        std::optional<std::string> all =
            fileBytes <= kMaxFileBytes ? read(0, static_cast<std::size_t>(fileBytes)) : std::nullopt;
        ReplayReadResult r;
        if (all) {
            r = Decode(*all, expect, name);
        } else {
            r.problem = fileBytes > kMaxFileBytes ? ReplayProblem::Damaged : ReplayProblem::Unreadable;
            r.error = fileBytes > kMaxFileBytes ? Damaged(name, "it is larger than any replay").error
                                                : "Replay " + std::string(name) + " cannot be read";
        }
        ReplayListingInfo full;
        full.problem = r.problem;
        full.error = r.error;
        full.header = std::move(r.replay.header);
        full.summary = r.replay.summary;
        full.cutShort = r.cutShort;
        full.cutShortLine = r.cutShortLine;
        return full;
    };
    // Too small for even a prefix and an end chunk, or too large, so the quick path is not tried.
    if (fileBytes < kPrefixBytes + kEndChunkBytes || fileBytes > kMaxFileBytes) return fromFullRead();

    // The prefix, HEAD and SUMM: a few hundred bytes in practice, more only when the chunk
    // headers ask for it (bounded by the chunk size limits).
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, 1024));
    std::optional<std::string> head = read(0, want);
    if (!head) return fromFullRead();
    if (Refusal r = CheckPrefix(*head, fileBytes, name); r.problem != ReplayProblem::None) {
        info.problem = r.problem;
        info.error = std::move(r.error);
        return info;
    }
    bool haveHead = false, haveSumm = false;
    std::size_t pos = kPrefixBytes;
    for (int attempt = 0; attempt < 2; ++attempt) {
        pos = kPrefixBytes;
        std::string err;
        // The second attempt parses from the beginning again, so these must be emptied: ParseHead
        // appends players and would take the settings of the first attempt for names given twice.
        info.header = {};
        info.summary = {};
        haveHead = haveSumm = false;
        if (ReadHeaderChunks(*head, pos, info.header, info.summary, haveHead, haveSumm, err) == ChunkState::Damaged)
            return fromFullRead();
        // No second read when the summary is in, when the larger read has been tried, or when the
        // first read already held the whole file.
        if (haveSumm || attempt == 1 || head->size() == fileBytes) break;
        // Cut off by our own read: fetch enough for the largest header and summary there can be.
        want = static_cast<std::size_t>(
            std::min<std::uint64_t>(fileBytes, kPrefixBytes + 2 * (kChunkHeaderBytes + kMaxHeaderChunkBytes + 4)));
        head = read(0, want);
        if (!head) return fromFullRead();
    }
    if (!haveSumm) return fromFullRead();

    // The chain of chunk headers to a whole end chunk that agrees with the summary: 12 bytes a
    // chunk, which finds a file cut short or with bytes lost or added. Anything but a whole chain
    // is read in full, which tells a cut-short file from a damaged one. (Damage inside a chunk's
    // frames is found when the replay is opened.)
    for (std::uint64_t at = pos;;) {
        // Comparing first keeps CheckChunkHeader from subtracting past the end of the file. A
        // chain that runs out without an END chunk stops here too, and the full read decides what
        // is wrong.
        std::optional<std::string> header =
            fileBytes - at >= kChunkHeaderBytes ? read(at, kChunkHeaderBytes) : std::nullopt;
        std::uint32_t length = 0;
        std::string err;
        if (!header || CheckChunkHeader(*header, at, fileBytes, length, err) != ChunkState::Whole)
            return fromFullRead();
        const std::string_view tag = std::string_view(*header).substr(0, 4);
        if (tag == kEnd) {
            // The END chunk must finish exactly at the end of the file and name as many frames as
            // the summary. Its whole-file checksum is not compared here, as that would mean
            // reading everything.
            std::optional<std::string> end = read(at, kEndChunkBytes);
            Chunk c;
            if (at + kEndChunkBytes != fileBytes || !end || ReadChunk(*end, 0, c, err) != ChunkState::Whole ||
                c.payload.size() != 12 || Le(c.payload, 0, 8) != info.summary.frames)
                return fromFullRead();
            break;
        }
        if (tag != kGame && !IsOptional(tag)) return fromFullRead();
        // Cannot pass the end of the file, because Whole means that the payload and its checksum
        // both fit.
        at += kChunkHeaderBytes + length + 4;
    }

    if (Refusal e = CheckExpect(info.header, expect, name); e.problem != ReplayProblem::None) {
        info.problem = e.problem;
        info.error = std::move(e.error);
        return info;
    }
    // A file that lost its end has gone through the full read by now, so only an unfinished
    // recording remains to be marked.
    if (!info.summary.finished) {
        info.cutShort = true;
        info.cutShortLine = CutShortLine(info.summary.frames);
    }
    return info;
}

// Recomputes each checksum in place, leaving all other bytes and the size as they are. It works
// from front to back because the whole-file checksum in END covers the checksums of the chunks
// before it.
void SealChecksums(std::string& b) {
    if (b.size() < kPrefixBytes) return;
    const std::uint32_t prefixCrc = Crc32(std::string_view(b).substr(0, 12));
    for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<char>(prefixCrc >> (8 * i));
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::size_t pos = kPrefixBytes;
    while (b.size() - pos >= kChunkHeaderBytes) {
        const std::string_view view(b);
        put(pos + 8, Crc32(view.substr(pos, 8)));
        const auto length = static_cast<std::size_t>(Le(view, pos + 4, 4));
        const std::size_t payloadAt = pos + kChunkHeaderBytes;
        // Stops at a chunk that runs past the end; the chunks before it are sealed already.
        if (b.size() - payloadAt < length + 4) return;
        // Has to come before the payload checksum on the next line, since the whole-file checksum
        // is itself part of END's payload.
        if (view.substr(pos, 4) == kEnd && length >= 12) put(payloadAt + 8, Crc32(view.substr(0, pos)));
        put(payloadAt + length, Crc32(std::string_view(b).substr(payloadAt, length)));
        pos = payloadAt + length + 4;
    }
}

}  // namespace replayformat
}  // namespace hh
