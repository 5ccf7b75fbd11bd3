#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/net/NetInput.h"

namespace hh {

// The messages of an online match. On the wire every message starts with four bytes: the
// format version, the type and a 16-bit sequence number the sender counts per peer and per
// delivery (reliable or not); the body follows, little-endian, strings as a length byte and
// that many bytes. Hello and Refuse keep their layout in every format version, so a machine
// of another version is still told why it cannot join. The input messages, sent many times a
// second, are kept small: frame numbers as varints (seven bits a byte, low bits first, in the
// fewest bytes) and input records two to a byte (the first in the low four bits, an odd count
// padded with zero).
constexpr std::uint8_t kNetFormatVersion = 2;
constexpr std::size_t kNetHeaderBytes = 4;
constexpr std::size_t kNetMaxMessageBytes = 2048;
constexpr std::size_t kNetMaxText = 48;
// Roster indexes a hello or a start may name (far above the shipped roster).
constexpr int kNetMaxCharacter = 1023;
// Game frames a match may reach: far beyond any match, and no sum of frame numbers overflows.
constexpr std::uint32_t kNetMaxFrame = 1u << 30;
// The match's starting state a start message carries, as name and value pairs (see StartMsg).
constexpr std::size_t kNetMaxSetupValues = 64;
constexpr std::size_t kNetMaxSetupName = 32;

// A machine asks to join: who it is and what it runs.
struct HelloMsg {
    std::string gameVersion;
    std::uint64_t contentHash = 0;
    std::string buildId;
    std::string machineName;
    std::vector<std::uint16_t> characters;  // one per human on the machine: 0 to 2
    bool operator==(const HelloMsg&) const = default;
};

enum class RefuseReason : std::uint8_t { OtherVersion = 1, OtherContent, Full, Started, BadHello };
constexpr std::uint8_t kRefuseReasonLast = static_cast<std::uint8_t>(RefuseReason::BadHello);

struct RefuseMsg {
    RefuseReason reason = RefuseReason::Full;
    std::string detail;  // the host's version for OtherVersion
    bool operator==(const RefuseMsg&) const = default;
};

struct LobbyMachine {
    std::uint8_t index = 0;  // 0 is the host
    std::string name;
    std::vector<std::uint16_t> characters;
    bool ready = false;
    bool spectator = false;
    std::uint16_t pingMs = 0;
    bool operator==(const LobbyMachine&) const = default;
};

struct LobbyStateMsg {
    std::uint8_t youAre = 0;
    std::uint8_t inputDelay = 0;  // game frames, as the match would start now
    std::vector<LobbyMachine> machines;
    bool operator==(const LobbyStateMsg&) const = default;
};

struct ReadyMsg {
    bool ready = false;
    // The machine's humans are steered by the computer (soak runs, tests): a match whose every
    // human is need not keep to real time.
    bool computerSteered = false;
    bool operator==(const ReadyMsg&) const = default;
};

// The settings of a match that change its outcome, the same on every machine.
struct NetMatchSettings {
    std::uint8_t players = 4;     // humans and computer players: 2 to 4
    std::uint8_t playUpTo = 3;    // round wins that end the match: 3 to 5
    std::uint8_t difficulty = 1;  // 0 to 2
    std::uint8_t turnSensitivity = 2;
    std::uint16_t rounds = 0;              // a fixed number of rounds instead (0: play up to)
    std::uint16_t roundLimitSeconds = 0;   // 0: none
    bool operator==(const NetMatchSettings&) const = default;
};

enum class SlotKind : std::uint8_t { Empty = 0, Human, Computer };

struct SlotAssignment {
    SlotKind kind = SlotKind::Empty;
    std::uint8_t machine = 0;     // a human's machine
    std::uint8_t localHuman = 0;  // which of that machine's humans
    std::uint16_t character = 0;  // roster index (humans and computers)
    bool operator==(const SlotAssignment&) const = default;
};

// One named value of the match's starting state, as the game writes it (a replay's header holds
// the same): a name of letters, digits, '-' and '_', a printable value.
struct SetupValue {
    std::string name;
    std::string value;
    bool operator==(const SetupValue&) const = default;
};

struct StartMsg {
    std::uint64_t seed = 0;
    NetMatchSettings settings;
    std::array<SlotAssignment, kNetSlots> slots{};
    std::uint8_t inputDelay = 2;
    std::uint8_t yourMachine = 0;
    // Frames keep to real time (60 a second); false when every human is steered by the computer,
    // and the match runs as fast as the inputs come.
    bool paced = true;
    // Everything else the match starts from, the same on every machine, names in byte order.
    std::vector<SetupValue> setup;
    bool operator==(const StartMsg&) const = default;
};

// A machine's own players' inputs for frames firstFrame.., frame after frame, its players in
// order within a frame. Sent over and over until the host has them, so one lost packet costs
// nothing. ackNext: the machine holds every player's input for all frames before it. A
// spectator sends only the acknowledgement (no players, no frames).
struct InputsMsg {
    std::uint32_t firstFrame = 0;
    std::uint32_t ackNext = 0;
    std::uint8_t players = 0;
    std::vector<PlayerInput> inputs;
    std::size_t Frames() const { return players ? inputs.size() / players : 0; }
    bool operator==(const InputsMsg&) const = default;
};

struct InputRange {
    std::uint8_t slot = 0;
    std::vector<PlayerInput> inputs;
    bool operator==(const InputRange&) const = default;
};

// The host's inputs of other machines' players, per slot, each from firstFrame on: the host
// sends every slot from the first frame the machine lacks, so one frame number serves them
// all. yourNext: the host holds this machine's inputs for every frame before it.
struct FrameInputsMsg {
    std::uint32_t yourNext = 0;
    std::uint32_t firstFrame = 0;
    std::vector<InputRange> ranges;  // at most one per slot, in slot order
    bool operator==(const FrameInputsMsg&) const = default;
};

struct StateHashMsg {
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
    bool operator==(const StateHashMsg&) const = default;
};

struct PauseMsg {
    bool paused = false;
    std::uint8_t slot = 0;  // the player who paused or resumed
    bool operator==(const PauseMsg&) const = default;
};

struct LeaveMsg {
    bool operator==(const LeaveMsg&) const = default;
};

// From this frame on, the slot is the computer player's.
struct HandOverMsg {
    std::uint8_t slot = 0;
    std::uint32_t frame = 0;
    bool operator==(const HandOverMsg&) const = default;
};

struct PingMsg {
    std::uint32_t stamp = 0;
    bool operator==(const PingMsg&) const = default;
};

struct PongMsg {
    std::uint32_t stamp = 0;
    bool operator==(const PongMsg&) const = default;
};

enum class EndReason : std::uint8_t { Finished = 1, HostLeft, Desync, Dropped };
constexpr std::uint8_t kEndReasonLast = static_cast<std::uint8_t>(EndReason::Dropped);

struct EndMsg {
    EndReason reason = EndReason::Finished;
    // Finished: the frames the match ran (a machine behind still runs the ones it has inputs
    // for); Desync: the frame whose states differ.
    std::uint32_t frame = 0;
    std::uint8_t machine = 0;    // Desync: the machine whose state differs from the host's
    bool operator==(const EndMsg&) const = default;
};

using NetMessage = std::variant<HelloMsg, RefuseMsg, LobbyStateMsg, ReadyMsg, StartMsg, InputsMsg, FrameInputsMsg,
                                StateHashMsg, PauseMsg, LeaveMsg, HandOverMsg, PingMsg, PongMsg, EndMsg>;

// The wire type of each alternative is its index plus one.
constexpr std::uint8_t kNetMessageTypes = static_cast<std::uint8_t>(std::variant_size_v<NetMessage>);

struct NetEnvelope {
    std::uint16_t seq = 0;
    NetMessage message;
};

// Inputs, frame inputs, pings and pongs go unreliably (newer ones replace lost ones); the rest
// reliably, in order.
bool IsReliable(const NetMessage& message);
const char* MessageName(const NetMessage& message);

std::vector<std::uint8_t> EncodeMessage(std::uint16_t seq, const NetMessage& message);

// Rejects anything but one whole message of this format in its one canonical encoding: short,
// oversized or trailing bytes, an unknown type, out-of-range values, over-long or unprintable
// texts, non-0/1 flags. What it accepts, EncodeMessage gives back byte for byte. Allocates at
// most the message's own size. On failure, error names the fault.
std::optional<NetEnvelope> DecodeMessage(std::span<const std::uint8_t> bytes, std::string& error);

// The format version a message claims, read before decoding, so a hello of another version
// can be answered with a refusal instead of a drop.
std::optional<std::uint8_t> PeekFormatVersion(std::span<const std::uint8_t> bytes);

// Sequence numbers of one peer's messages. Reliable ones must come exactly in turn: the
// transport delivers them once and in order, so anything else is a forged, replayed or
// duplicated message. Unreliable ones may be lost or overtaken: one not newer than the newest
// seen is stale and is dropped quietly.
class MessageOrder {
public:
    enum class Verdict { Fresh, Stale, Fault };
    Verdict Check(std::uint16_t seq, bool reliable);

private:
    std::uint16_t nextReliable = 0;
    std::uint16_t newestUnreliable = 0;
    bool anyUnreliable = false;
};

// Counts sequence numbers for the messages sent to one peer.
class MessageCounter {
public:
    std::uint16_t Next(bool reliable) { return reliable ? reliableSeq++ : unreliableSeq++; }

private:
    std::uint16_t reliableSeq = 0;
    std::uint16_t unreliableSeq = 0;
};

}  // namespace hh
