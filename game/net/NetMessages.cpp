/*
 * Turns network messages into bytes and back, and judges whether a received sequence number is in
 * order. EncodeMessage writes a four-byte header (format version, type, sequence number) and then
 * the body through the Put overload for that type. DecodeMessage checks the header, lets
 * GetAlternative pick the matching Get, and accepts the message only if the body uses up all the
 * bytes. Put and Get of one type must handle the same fields in the same order, as nothing in the
 * bytes names a field. The writing side checks no ranges; the reading side refuses whatever breaks
 * the limits.
 */
#include "game/net/NetMessages.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace hh {
namespace {

// A match nobody steers by hand keeps up to this many frames in flight over a slow path.
constexpr int kMaxInputDelay = 240;
// The field has 16 bits and could carry up to 65535, so the start's reader needs this limit.
constexpr int kMaxRounds = 10000;

// Appends values with the lowest byte first, whatever the machine's own byte order. Counts are cut
// to one byte without a check, so callers must keep lists within the limits that Reader enforces.
class Writer {
public:
    std::vector<std::uint8_t> out;
    void U8(std::uint8_t v) { out.push_back(v); }
    // 0x1234 goes out as 0x34, 0x12. The wider writers build on this one, so they keep the same
    // order.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // Cut to the longest whole-character prefix that fits.
    void Str(const std::string& s) {
        std::size_t n = std::min(s.size(), kNetMaxText);
        // s[n] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx), the
        // cut would split a character, so n steps back to that character's first byte and the
        // whole character is dropped.
        if (n < s.size())
            while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        U8(static_cast<std::uint8_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Seven bits a byte, low bits first, in the fewest bytes.
    void Var(std::uint32_t v) {
        // The top bit says that another byte follows. 300 goes out as 0xAC, 0x02: its low seven
        // bits 0x2C with the mark, then 300 >> 7 = 2.
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Two records a byte, the first in the low four bits.
    void Inputs(const std::vector<PlayerInput>& v) {
        for (std::size_t i = 0; i < v.size(); i += 2) {
            // With an odd count the last high half stays zero, which Reader::Inputs insists on.
            const std::uint8_t high = i + 1 < v.size() ? v[i + 1].ToByte() : 0;
            // Records 0x3 and 0x5 become the byte 0x53. Only four bits of each record survive.
            U8(static_cast<std::uint8_t>((v[i].ToByte() & 0x0F) | (high << 4)));
        }
    }
};

// Reads the fields back in order, checking the remaining length before each access. A failed read
// returns false and may leave the output and the position partly advanced, so the caller must give
// up on the message. It only views the bytes, so the buffer must outlive it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
    std::string error;

    // Keeps the first reason, which is the closest to the cause. It returns false so that a check
    // can end in "|| Fail(...)".
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    // Compares with what is left instead of adding n to the position, so a large n cannot
    // overflow. The subtraction cannot wrap because the position never passes the end.
    bool Need(std::size_t n) { return bytes.size() - at >= n || Fail("message cut short"); }
    bool U8(std::uint8_t& v) {
        if (!Need(1)) return false;
        v = bytes[at++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (!Need(2)) return false;
        v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint16_t lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi)) return false;
        v = lo | (static_cast<std::uint32_t>(hi) << 16);
        return true;
    }
    bool U64(std::uint64_t& v) {
        std::uint32_t lo = 0, hi = 0;
        if (!U32(lo) || !U32(hi)) return false;
        v = lo | (static_cast<std::uint64_t>(hi) << 32);
        return true;
    }
    // Only 0 and 1 are accepted, so each value has a single encoding.
    bool Bool(bool& v, const char* what) {
        std::uint8_t b = 0;
        if (!U8(b)) return false;
        if (b > 1) return Fail(std::string(what) + " is not 0 or 1");
        v = b == 1;
        return true;
    }
    // The field's name in what goes into the error text. Bytes from 0x80 up pass without a check
    // that they form valid UTF-8. Writer::Str does not look for control characters, so text with a
    // line break can be sent but is refused here.
    bool Str(std::string& s, const char* what) {
        std::uint8_t n = 0;
        if (!U8(n)) return false;
        if (n > kNetMaxText) return Fail(std::string(what) + " is too long");
        if (!Need(n)) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (bytes[at + i] < 0x20 || bytes[at + i] == 0x7F) return Fail(std::string(what) + " holds control characters");
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
    // n records, two a byte; a record with bits no version of the game writes, or padding that
    // is not zero, is refused.
    bool Inputs(std::vector<PlayerInput>& v, std::size_t n) {
        // Rounds up to whole bytes: five records take three.
        if (!Need((n + 1) / 2)) return false;
        v.clear();
        v.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t b = bytes[at + i / 2];
            // Even records sit in the low half of a byte and odd ones in the high half, as
            // Writer::Inputs packs them.
            const std::uint8_t nibble = i % 2 == 0 ? (b & 0x0F) : static_cast<std::uint8_t>(b >> 4);
            std::optional<PlayerInput> in = PlayerInput::FromByte(nibble);
            if (!in) return Fail("an input record has bits the game does not know");
            v.push_back(*in);
        }
        // For five records the padding is the high half of byte 2, the last one.
        if (n % 2 == 1 && (bytes[at + n / 2] >> 4) != 0) return Fail("an input byte's padding is not zero");
        at += (n + 1) / 2;
        return true;
    }
    // Reads at most five bytes, at shifts 0, 7, 14, 21 and 28, and accepts only the form that
    // Writer::Var produces.
    bool Var(std::uint32_t& v, const char* what) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // A zero after the first byte adds nothing: 0x85, 0x00 would mean 5, just like 0x05
            // alone.
            if (shift > 0 && b == 0) return Fail(std::string(what) + " is not in its shortest form");
            // The fifth byte supplies bits 28 to 31, so only its low four bits fit into 32. The
            // test also refuses a mark asking for a sixth byte.
            if (shift == 28 && b > 0x0F) return Fail(std::string(what) + " is out of range");
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return Fail(std::string(what) + " is out of range");
    }
    // Every frame number in a message is read through this, so one limit holds for all of them.
    bool Frame(std::uint32_t& v, const char* what) {
        if (!Var(v, what)) return false;
        return v <= kNetMaxFrame || Fail(std::string(what) + " is out of range");
    }
    // A setup name: 1 to kNetMaxSetupName letters, digits, '-' and '_'.
    bool Name(std::string& s) {
        std::uint8_t n = 0;
        if (!U8(n)) return false;
        if (n < 1 || n > kNetMaxSetupName) return Fail("a setup name is empty or too long");
        if (!Need(n)) return false;
        for (std::size_t i = 0; i < n; ++i) {
            // isalnum needs a value in the range of unsigned char; a plain char with the top bit
            // set could be negative, which is undefined.
            const unsigned char c = bytes[at + i];
            if (!std::isalnum(c) && c != '-' && c != '_') return Fail("a setup name holds other characters");
        }
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
    // The count is checked before the resize. An empty list is allowed.
    bool Characters(std::vector<std::uint16_t>& chars) {
        std::uint8_t n = 0;
        if (!U8(n)) return false;
        if (n > kNetMaxHumansPerMachine) return Fail("too many humans on one machine");
        chars.resize(n);
        for (auto& c : chars) {
            if (!U16(c)) return false;
            if (c > kNetMaxCharacter) return Fail("character index out of range");
        }
        return true;
    }
    bool Done() { return at == bytes.size() || Fail("trailing bytes after the message"); }

private:
    std::span<const std::uint8_t> bytes;
    // Position of the next unread byte, never beyond bytes.size(); Need relies on that.
    std::size_t at = 0;
};

void PutCharacters(Writer& w, const std::vector<std::uint16_t>& chars) {
    w.U8(static_cast<std::uint8_t>(chars.size()));
    for (auto c : chars) w.U16(c);
}

// --- bodies ---

void Put(Writer& w, const HelloMsg& m) {
    w.Str(m.gameVersion);
    w.U64(m.contentHash);
    w.Str(m.buildId);
    w.Str(m.machineName);
    PutCharacters(w, m.characters);
}
// The && chain runs from left to right, so it reads the fields in the order they were written and
// stops at the first failure.
bool Get(Reader& r, HelloMsg& m) {
    return r.Str(m.gameVersion, "game version") && r.U64(m.contentHash) && r.Str(m.buildId, "build identity") &&
           r.Str(m.machineName, "machine name") && r.Characters(m.characters);
}

void Put(Writer& w, const RefuseMsg& m) {
    w.U8(static_cast<std::uint8_t>(m.reason));
    w.Str(m.detail);
}
bool Get(Reader& r, RefuseMsg& m) {
    std::uint8_t reason = 0;
    if (!r.U8(reason)) return false;
    // Reasons count from 1, so a zero byte is refused. The check precedes the cast, so the enum
    // never holds an unknown value.
    if (reason < 1 || reason > kRefuseReasonLast) return r.Fail("unknown refusal reason");
    m.reason = static_cast<RefuseReason>(reason);
    return r.Str(m.detail, "refusal detail");
}

void Put(Writer& w, const LobbyStateMsg& m) {
    w.U8(m.youAre);
    w.U8(m.inputDelay);
    w.U8(static_cast<std::uint8_t>(m.machines.size()));
    for (const LobbyMachine& lm : m.machines) {
        w.U8(lm.index);
        w.Str(lm.name);
        PutCharacters(w, lm.characters);
        w.Bool(lm.ready);
        w.Bool(lm.spectator);
        w.U16(lm.pingMs);
    }
}
bool Get(Reader& r, LobbyStateMsg& m) {
    std::uint8_t n = 0;
    if (!r.U8(m.youAre) || !r.U8(m.inputDelay) || !r.U8(n)) return false;
    if (m.inputDelay > kMaxInputDelay) return r.Fail("input delay out of range");
    // Checked before the resize, so the count byte alone cannot make the list larger than the
    // limit.
    if (n < 1 || n > kNetMaxMachines) return r.Fail("machine count out of range");
    m.machines.resize(n);
    bool youListed = false;
    for (std::size_t i = 0; i < n; ++i) {
        LobbyMachine& lm = m.machines[i];
        if (!r.U8(lm.index) || !r.Str(lm.name, "machine name") || !r.Characters(lm.characters) ||
            !r.Bool(lm.ready, "ready mark") || !r.Bool(lm.spectator, "spectator mark") || !r.U16(lm.pingMs))
            return false;
        if (lm.index >= kNetMaxMachines) return r.Fail("machine index out of range");
        // Strictly rising indexes rule out duplicates without a search: 0, 2, 3 passes and 0, 2, 2
        // does not. The sender must therefore list the machines in order.
        if (i > 0 && lm.index <= m.machines[i - 1].index) return r.Fail("machines out of order or listed twice");
        // youAre needs no range check of its own, because it has to equal one of the checked
        // indexes.
        youListed = youListed || lm.index == m.youAre;
    }
    return youListed || r.Fail("the receiving machine is not in the lobby");
}

void Put(Writer& w, const ReadyMsg& m) {
    w.Bool(m.ready);
    w.Bool(m.computerSteered);
}
bool Get(Reader& r, ReadyMsg& m) { return r.Bool(m.ready, "ready mark") && r.Bool(m.computerSteered, "steering mark"); }

// No count is written for the slots, so both ends must agree on their number. The setup list does
// carry one.
void Put(Writer& w, const StartMsg& m) {
    w.U64(m.seed);
    w.U8(m.settings.players);
    w.U8(m.settings.playUpTo);
    w.U8(m.settings.difficulty);
    w.U8(m.settings.turnSensitivity);
    w.U16(m.settings.rounds);
    w.U16(m.settings.roundLimitSeconds);
    for (const SlotAssignment& s : m.slots) {
        w.U8(static_cast<std::uint8_t>(s.kind));
        w.U8(s.machine);
        w.U8(s.localHuman);
        w.U16(s.character);
    }
    w.U8(m.inputDelay);
    w.U8(m.yourMachine);
    w.Bool(m.paced);
    w.U8(static_cast<std::uint8_t>(m.setup.size()));
    for (const SetupValue& v : m.setup) {
        w.Str(v.name);
        w.Str(v.value);
    }
}
bool Get(Reader& r, StartMsg& m) {
    NetMatchSettings& s = m.settings;
    if (!r.U64(m.seed) || !r.U8(s.players) || !r.U8(s.playUpTo) || !r.U8(s.difficulty) || !r.U8(s.turnSensitivity) ||
        !r.U16(s.rounds) || !r.U16(s.roundLimitSeconds))
        return false;
    // Allows 2 to 4 players, playUpTo from 3 to 5, difficulty up to 2, turnSensitivity up to 5 and
    // up to 10000 rounds, zero included. roundLimitSeconds may be any 16-bit value.
    if (s.players < 2 || s.players > kNetSlots || s.playUpTo < 3 || s.playUpTo > 5 || s.difficulty > 2 ||
        s.turnSensitivity > 5 || s.rounds > kMaxRounds)
        return r.Fail("match settings out of range");
    int used = 0;
    for (std::size_t i = 0; i < m.slots.size(); ++i) {
        SlotAssignment& a = m.slots[i];
        std::uint8_t kind = 0;
        if (!r.U8(kind) || !r.U8(a.machine) || !r.U8(a.localHuman) || !r.U16(a.character)) return false;
        if (kind > static_cast<std::uint8_t>(SlotKind::Computer)) return r.Fail("unknown slot kind");
        a.kind = static_cast<SlotKind>(kind);
        if (a.character > kNetMaxCharacter) return r.Fail("character index out of range");
        // Unused fields must be zero: all of them for an empty slot, and the machine and local
        // human for a computer slot, which may still name a character.
        if (a.kind == SlotKind::Empty && (a.machine || a.localHuman || a.character)) return r.Fail("an empty slot has a player");
        if (a.kind == SlotKind::Computer && (a.machine || a.localHuman)) return r.Fail("a computer slot names a machine");
        if (a.kind == SlotKind::Human) {
            if (a.machine >= kNetMaxMachines || a.localHuman >= kNetMaxHumansPerMachine)
                return r.Fail("a human slot names no machine");
            // A human is identified by machine and localHuman together, so two players on machine
            // 1 must come as local humans 0 and 1. Only earlier slots need comparing, since each
            // later slot is compared with this one in its turn.
            for (std::size_t j = 0; j < i; ++j)
                if (m.slots[j].kind == SlotKind::Human && m.slots[j].machine == a.machine &&
                    m.slots[j].localHuman == a.localHuman)
                    return r.Fail("one human holds two slots");
        }
        if (a.kind != SlotKind::Empty) ++used;
    }
    // The player count covers humans and computer players alike.
    if (used != s.players) return r.Fail("slots and player count disagree");
    if (!r.U8(m.inputDelay) || !r.U8(m.yourMachine)) return false;
    // A start needs a delay of at least one frame, while a lobby state may still carry zero.
    if (m.inputDelay < 1 || m.inputDelay > kMaxInputDelay) return r.Fail("input delay out of range");
    if (m.yourMachine >= kNetMaxMachines) return r.Fail("machine index out of range");
    std::uint8_t n = 0;
    if (!r.Bool(m.paced, "pacing mark") || !r.U8(n)) return false;
    if (n > kNetMaxSetupValues) return r.Fail("too many setup values");
    m.setup.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!r.Name(m.setup[i].name) || !r.Str(m.setup[i].value, "setup value")) return false;
        // Names must rise strictly, which also rules out repeats. Put writes the values as they
        // come, so whoever fills the list has to sort it by name first.
        if (i > 0 && m.setup[i].name <= m.setup[i - 1].name) return r.Fail("setup values out of order or repeated");
    }
    return true;
}

void Put(Writer& w, const InputsMsg& m) {
    w.Var(m.firstFrame);
    w.Var(m.ackNext);
    w.U8(m.players);
    // The number of frames is sent, not the number of records; the reader multiplies it by the
    // players.
    w.U8(static_cast<std::uint8_t>(m.Frames()));
    w.Inputs(m.inputs);
}
bool Get(Reader& r, InputsMsg& m) {
    std::uint8_t count = 0;
    if (!r.Frame(m.firstFrame, "first frame") || !r.Frame(m.ackNext, "acknowledged frame") || !r.U8(m.players) ||
        !r.U8(count))
        return false;
    if (m.players > kNetMaxHumansPerMachine) return r.Fail("too many players in an input message");
    if (count > kNetMaxFramesPerMessage) return r.Fail("too many frames in an input message");
    if (m.players == 0 && count != 0) return r.Fail("frames without players");
    // A message that only acknowledges must have a first frame of zero, so it has one form.
    if (count == 0 && m.firstFrame != 0) return r.Fail("a first frame without frames");
    if (m.firstFrame + count > kNetMaxFrame) return r.Fail("frames out of range");
    // Three frames for two players are six records in three bytes. With no frames this reads
    // nothing and leaves the list empty.
    return r.Inputs(m.inputs, std::size_t{count} * m.players);
}

// All ranges start at the same firstFrame, but each has its own length, so one slot can carry more
// frames than another.
void Put(Writer& w, const FrameInputsMsg& m) {
    w.Var(m.yourNext);
    w.Var(m.firstFrame);
    w.U8(static_cast<std::uint8_t>(m.ranges.size()));
    for (const InputRange& ir : m.ranges) {
        w.U8(ir.slot);
        w.U8(static_cast<std::uint8_t>(ir.inputs.size()));
        w.Inputs(ir.inputs);
    }
}
bool Get(Reader& r, FrameInputsMsg& m) {
    std::uint8_t n = 0;
    if (!r.Frame(m.yourNext, "acknowledged frame") || !r.Frame(m.firstFrame, "first frame") || !r.U8(n)) return false;
    if (n > kNetSlots) return r.Fail("too many input ranges");
    // Without ranges only the acknowledgement in yourNext matters, and the first frame has to be
    // zero.
    if (n == 0 && m.firstFrame != 0) return r.Fail("a first frame without frames");
    m.ranges.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        InputRange& ir = m.ranges[i];
        std::uint8_t count = 0;
        if (!r.U8(ir.slot) || !r.U8(count)) return false;
        if (ir.slot >= kNetSlots) return r.Fail("slot out of range");
        // Rising slots mean that each slot appears at most once.
        if (i > 0 && ir.slot <= m.ranges[i - 1].slot) return r.Fail("input ranges out of order or repeated");
        // An empty range is refused; a slot with nothing to send is left out instead.
        if (count < 1 || count > kNetMaxFramesPerMessage) return r.Fail("frame count out of range");
        if (m.firstFrame + count > kNetMaxFrame) return r.Fail("frames out of range");
        if (!r.Inputs(ir.inputs, count)) return false;
    }
    return true;
}

void Put(Writer& w, const StateHashMsg& m) {
    w.Var(m.frame);
    w.U64(m.hash);
}
bool Get(Reader& r, StateHashMsg& m) { return r.Frame(m.frame, "hashed frame") && r.U64(m.hash); }

void Put(Writer& w, const PauseMsg& m) {
    w.Bool(m.paused);
    w.U8(m.slot);
}
bool Get(Reader& r, PauseMsg& m) {
    if (!r.Bool(m.paused, "pause flag") || !r.U8(m.slot)) return false;
    return m.slot < kNetSlots || r.Fail("slot out of range");
}

void Put(Writer&, const LeaveMsg&) {}
// There is no body to read; the check for trailing bytes in DecodeMessage still refuses anything
// after the header.
bool Get(Reader&, LeaveMsg&) { return true; }

void Put(Writer& w, const HandOverMsg& m) {
    w.U8(m.slot);
    w.Var(m.frame);
}
bool Get(Reader& r, HandOverMsg& m) {
    if (!r.U8(m.slot) || !r.Frame(m.frame, "hand-over frame")) return false;
    return m.slot < kNetSlots || r.Fail("slot out of range");
}

void Put(Writer& w, const PingMsg& m) { w.U32(m.stamp); }
// The stamp may be any 32-bit value: a pong just carries back the one from the ping.
bool Get(Reader& r, PingMsg& m) { return r.U32(m.stamp); }
void Put(Writer& w, const PongMsg& m) { w.U32(m.stamp); }
bool Get(Reader& r, PongMsg& m) { return r.U32(m.stamp); }

void Put(Writer& w, const EndMsg& m) {
    w.U8(static_cast<std::uint8_t>(m.reason));
    w.Var(m.frame);
    w.U8(m.machine);
}
bool Get(Reader& r, EndMsg& m) {
    std::uint8_t reason = 0;
    if (!r.U8(reason)) return false;
    if (reason < 1 || reason > kEndReasonLast) return r.Fail("unknown end reason");
    m.reason = static_cast<EndReason>(reason);
    // The frame and machine are present and checked whatever the reason is, even when the receiver
    // has no use for them.
    if (!r.Frame(m.frame, "end frame") || !r.U8(m.machine)) return false;
    return m.machine < kNetMaxMachines || r.Fail("machine index out of range");
}

// Finds the message type for an index known only at run time by comparing it with each alternative
// in turn; index 2 matches at the third step. out is assigned only after the whole body has been
// read, so a failure leaves it unchanged.
template <std::size_t I = 0>
bool GetAlternative(std::size_t index, Reader& r, NetMessage& out) {
    if constexpr (I < std::variant_size_v<NetMessage>) {
        if (index == I) {
            std::variant_alternative_t<I, NetMessage> m{};
            if (!Get(r, m)) return false;
            out = std::move(m);
            return true;
        }
        return GetAlternative<I + 1>(index, r, out);
    } else {
        return r.Fail("unknown message type");
    }
}

// Indexed by the alternative's position in NetMessage, so the order must be the same there. The
// assertion below catches a missing name but not a swapped one.
constexpr const char* kNames[] = {"hello",  "refuse",     "lobby state", "ready", "start", "inputs", "frame inputs",
                                  "state hash", "pause", "leave", "hand-over", "ping", "pong", "end"};
static_assert(std::size(kNames) == std::variant_size_v<NetMessage>);

}  // namespace

// Sender and receiver both derive the delivery from the type, so they agree on the number sequence
// without sending a flag. A new message type counts as reliable unless it is added here.
bool IsReliable(const NetMessage& message) {
    return !std::holds_alternative<InputsMsg>(message) && !std::holds_alternative<FrameInputsMsg>(message) &&
           !std::holds_alternative<PingMsg>(message) && !std::holds_alternative<PongMsg>(message);
}

const char* MessageName(const NetMessage& message) { return kNames[message.index()]; }

std::vector<std::uint8_t> EncodeMessage(std::uint16_t seq, const NetMessage& message) {
    Writer w;
    w.U8(kNetFormatVersion);
    // Types are numbered from 1 in the order of NetMessage's alternatives, so reordering the
    // variant changes the format.
    w.U8(static_cast<std::uint8_t>(message.index() + 1));
    w.U16(seq);
    std::visit([&](const auto& m) { Put(w, m); }, message);
    return std::move(w.out);
}

// Looks at the first byte only, so it also works on a message whose format DecodeMessage would
// refuse. Empty input gives nullopt.
std::optional<std::uint8_t> PeekFormatVersion(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    return bytes[0];
}

// Returns the envelope or nullopt with the reason in error; a partly read message never gets out.
std::optional<NetEnvelope> DecodeMessage(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() > kNetMaxMessageBytes) {
        error = "message too large";
        return std::nullopt;
    }
    Reader r(bytes);
    std::uint8_t version = 0, type = 0;
    NetEnvelope env;
    if (!r.U8(version) || !r.U8(type) || !r.U16(env.seq)) {
        error = r.error;
        return std::nullopt;
    }
    // The version is checked before the type, since type numbers and bodies only have meaning
    // within one format.
    if (version != kNetFormatVersion) {
        error = "message of format version " + std::to_string(version);
        return std::nullopt;
    }
    // Must come before the use of type - 1 as an index below: a zero type would wrap, and one too
    // large would run past kNames.
    if (type < 1 || type > kNetMessageTypes) {
        error = "unknown message type " + std::to_string(type);
        return std::nullopt;
    }
    if (!GetAlternative(type - 1u, r, env.message) || !r.Done()) {
        // The type's name is put in front of the reader's reason, as in "start: message cut
        // short".
        error = std::string(kNames[type - 1]) + ": " + r.error;
        return std::nullopt;
    }
    return env;
}

// Reliable numbers must come without gaps, starting from the initial nextReliable and wrapping
// from 65535 to 0. Unreliable ones may skip, and only those newer than the newest seen are
// accepted. A fault or stale verdict changes no state.
MessageOrder::Verdict MessageOrder::Check(std::uint16_t seq, bool reliable) {
    if (reliable) {
        if (seq != nextReliable) return Verdict::Fault;
        ++nextReliable;
        return Verdict::Fresh;
    }
    // Newer by serial-number arithmetic: ahead by less than half the number space.
    auto ahead = static_cast<std::uint16_t>(seq - newestUnreliable);
    // With the newest at 65534, number 1 is 3 ahead and fresh, while 65530 comes out as 65532
    // ahead and is stale. The first unreliable message is accepted whatever its number, as there
    // is nothing to compare it with.
    if (anyUnreliable && (ahead == 0 || ahead >= 0x8000)) return Verdict::Stale;
    anyUnreliable = true;
    newestUnreliable = seq;
    return Verdict::Fresh;
}

}  // namespace hh
