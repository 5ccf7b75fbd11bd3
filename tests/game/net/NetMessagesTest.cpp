/*
 * Encodes messages to bytes, sometimes damages them, and decodes them again to pin down what the
 * wire format accepts. One list of samples feeds both the round-trip and the cut-and-extend tests,
 * so a message added there is covered by both. Invalid fields come about in two ways: as an
 * invalid message that the encoder still writes, or as a change to finished bytes. The last test
 * leaves the bytes aside and checks the sequence numbers that tell fresh, stale and faulty
 * messages apart.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/net/NetMessages.h"

namespace hh::test {
namespace {

std::vector<PlayerInput> Records(std::initializer_list<int> bits) {
    std::vector<PlayerInput> out;
    for (int b : bits) out.push_back(PlayerInput{static_cast<std::uint8_t>(b)});
    return out;
}

// Has to be valid as it stands, because the bad cases below change one thing in it and must be
// refused for that alone. The four players match the four filled slots, and the setup values are
// sorted by name.
StartMsg SampleStart() {
    StartMsg s;
    s.seed = 0x0123456789ABCDEFull;
    s.settings = {4, 5, 2, 3, 0, 180};
    s.slots = {SlotAssignment{SlotKind::Human, 0, 0, 12}, SlotAssignment{SlotKind::Human, 2, 1, 33},
               SlotAssignment{SlotKind::Human, 2, 0, 0}, SlotAssignment{SlotKind::Computer, 0, 0, 7}};
    s.inputDelay = 6;
    s.yourMachine = 2;
    s.paced = false;
    s.setup = {{"clock-time", "0x1.8p+3"}, {"driver", "online"}, {"kills-Pistol", "12"}};
    return s;
}

// One of every message, with values away from zero so a field read in the wrong place shows.
std::vector<NetMessage> Samples() {
    // Six records for 2 players make three frames. The second inputs sample covers the three
    // frames up to kNetMaxFrame - 1, the end of the range, since a record at kNetMaxFrame itself
    // is refused below. The ranges in FrameInputsMsg may differ in length, here 3 frames and 1.
    return {
        HelloMsg{"0.1.0", 0xFEEDFACECAFEBEEFull, "gcc-12 release", "den-pc", {3, 1023}},
        RefuseMsg{RefuseReason::OtherVersion, "0.2.0"},
        LobbyStateMsg{2, 4, {{0, "host", {1}, true, false, 0}, {2, "guest", {5, 6}, false, false, 31},
                             {5, "tv", {}, true, true, 4000}}},
        ReadyMsg{true, true},
        SampleStart(),
        InputsMsg{1000, 990, 2, Records({1, 2, 3, 4, 5, 6})},
        InputsMsg{kNetMaxFrame - 3, 200000, 1, Records({7, 0, 5})},
        InputsMsg{0, 77, 0, {}},
        FrameInputsMsg{500, 480, {{0, Records({7, 7, 7})}, {3, Records({1})}}},
        StateHashMsg{600, 0x1122334455667788ull},
        PauseMsg{true, 3},
        LeaveMsg{},
        HandOverMsg{2, 12345},
        PingMsg{0xDEADBEEF},
        PongMsg{42},
        EndMsg{EndReason::Desync, 1200, 3},
    };
}

TEST(NetMessagesTest, EveryMessageRoundTrips) {
    std::vector<NetMessage> samples = Samples();
    // Collects one bit per message type. With three types the full mask would be 8 - 1 = 7, so a
    // type without a sample leaves a gap that the last check reports, while several samples of one
    // type do no harm.
    std::size_t types = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(MessageName(samples[i]));
        // Numbers from 40000 have the top bit of the 16-bit field set, so a signed read would
        // show.
        auto bytes = EncodeMessage(static_cast<std::uint16_t>(40000 + i), samples[i]);
        EXPECT_LE(bytes.size(), kNetMaxMessageBytes);
        EXPECT_EQ(bytes[0], kNetFormatVersion);
        std::string error;
        auto env = DecodeMessage(bytes, error);
        ASSERT_TRUE(env) << error;
        EXPECT_EQ(env->seq, 40000 + i);
        EXPECT_EQ(env->message, samples[i]);
        types |= std::size_t{1} << samples[i].index();
    }
    EXPECT_EQ(types, (std::size_t{1} << kNetMessageTypes) - 1) << "a message type has no sample";
}

TEST(NetMessagesTest, ShortTrailingAndForeignMessagesAreRejected) {
    for (const NetMessage& m : Samples()) {
        SCOPED_TRACE(MessageName(m));
        auto bytes = EncodeMessage(1, m);
        std::string error;
        // Tries each shorter length from 0 up, so a cut inside any field, or an empty message,
        // must be refused.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(DecodeMessage(std::span(bytes.data(), n), error)) << "cut at " << n;
        auto longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(DecodeMessage(longer, error));
        EXPECT_NE(error.find("trailing"), std::string::npos) << error;
        auto version = bytes;
        version[0] = kNetFormatVersion + 1;
        EXPECT_FALSE(DecodeMessage(version, error));
        // The format byte can be read even when the message cannot be decoded, so a receiver can
        // still tell that the peer speaks another format.
        EXPECT_EQ(PeekFormatVersion(version), kNetFormatVersion + 1);
    }
    std::string error;
    for (std::uint8_t type : {std::uint8_t{0}, static_cast<std::uint8_t>(kNetMessageTypes + 1), std::uint8_t{255}}) {
        std::vector<std::uint8_t> unknown{kNetFormatVersion, type, 0, 0, 1, 2, 3};
        EXPECT_FALSE(DecodeMessage(unknown, error));
        EXPECT_NE(error.find("unknown message type"), std::string::npos) << error;
    }
    std::vector<std::uint8_t> huge(kNetMaxMessageBytes + 1, 0);
    huge[0] = kNetFormatVersion;
    huge[1] = 1;
    EXPECT_FALSE(DecodeMessage(huge, error));
    EXPECT_NE(error.find("too large"), std::string::npos);
}

// A sample message with one field pushed out of range, as a hostile or broken peer would.
struct BadCase {
    const char* what;
    NetMessage message;
    // Empty when the message itself is already invalid; otherwise it edits the encoded bytes, for
    // values that the encoder or the types would not produce.
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST(NetMessagesTest, OutOfRangeFieldsAreRejected) {
    auto start = [](std::function<void(StartMsg&)> change) {
        StartMsg s = SampleStart();
        change(s);
        return NetMessage{s};
    };
    // Two cases spoil a frame number, which is written with seven bits to a byte and the top bit
    // set while more follow. Putting 0x80 before the 0 spells zero in two bytes; four times 0xFF
    // and then 0x1F make 28 + 5 = 33 bits.
    const std::vector<BadCase> cases = {
        {"three humans on a machine", HelloMsg{"v", 1, "b", "n", {1, 2, 3}}, {}},
        {"character past the roster", HelloMsg{"v", 1, "b", "n", {1024}}, {}},
        {"control character in a name", HelloMsg{"v", 1, "b", "bad\x01name", {}}, {}},
        {"text longer than allowed", HelloMsg{"v", 1, "b", "n", {}},
         [](auto& b) {
             b[4] = 200;  // the version's length byte
         }},
        {"flag neither 0 nor 1", ReadyMsg{true}, [](auto& b) { b[4] = 2; }},
        {"unknown refusal", RefuseMsg{RefuseReason::Full, ""}, [](auto& b) { b[4] = 99; }},
        {"lobby without the receiver", LobbyStateMsg{7, 2, {{0, "h", {}, true, false, 0}}}, {}},
        {"lobby lists a machine twice", LobbyStateMsg{0, 2, {{0, "h", {}, true, false, 0}, {0, "h", {}, true, false, 0}}}, {}},
        {"lobby machine index too high", LobbyStateMsg{0, 2, {{0, "h", {}, true, false, 0}, {9, "x", {}, true, false, 0}}}, {}},
        {"empty lobby", LobbyStateMsg{0, 2, {}}, {}},
        {"players out of range", start([](StartMsg& s) { s.settings.players = 5; }), {}},
        {"play up to out of range", start([](StartMsg& s) { s.settings.playUpTo = 9; }), {}},
        {"slots disagree with players", start([](StartMsg& s) { s.slots[3] = {}; }), {}},
        {"one human in two slots", start([](StartMsg& s) { s.slots[2] = s.slots[1]; }), {}},
        {"computer slot names a machine", start([](StartMsg& s) { s.slots[3].machine = 1; }), {}},
        {"third human of a machine", start([](StartMsg& s) { s.slots[1].localHuman = 2; }), {}},
        {"input delay of zero", start([](StartMsg& s) { s.inputDelay = 0; }), {}},
        {"unknown slot kind", SampleStart(), [](auto& b) { b[4 + 16] = 7; }},
        {"inputs for three players", InputsMsg{10, 0, 3, Records({1, 2, 3})}, {}},
        // Header, two one-byte frame numbers, the players: the frame count is byte 7.
        {"inputs without players", InputsMsg{0, 0, 0, {}}, [](auto& b) { b[7] = 1; }},
        {"too many frames", InputsMsg{10, 0, 1, std::vector<PlayerInput>(65, PlayerInput{1})}, {}},
        {"frames past the end of time", InputsMsg{kNetMaxFrame, 0, 1, Records({1})}, {}},
        {"a record with a reserved bit", InputsMsg{0, 0, 1, Records({1, 2})}, [](auto& b) { b[8] = 0x28; }},
        {"padding that is not zero", InputsMsg{0, 0, 1, Records({1})}, [](auto& b) { b[8] = 0x31; }},
        {"a frame number in more bytes than it needs", InputsMsg{0, 0, 0, {}},
         [](auto& b) { b.insert(b.begin() + 4, 0x80); }},
        {"a frame number past 32 bits", InputsMsg{0, 0, 0, {}},
         [](auto& b) { b.insert(b.begin() + 4, {0xFF, 0xFF, 0xFF, 0xFF}); b[8] = 0x1F; }},
        {"ranges out of order", FrameInputsMsg{0, 0, {{2, Records({1})}, {1, Records({1})}}}, {}},
        {"range for slot 4", FrameInputsMsg{0, 0, {{4, Records({1})}}}, {}},
        {"empty range", FrameInputsMsg{0, 0, {{1, {}}}}, {}},
        {"first frame without ranges", FrameInputsMsg{0, 9, {}}, {}},
        {"five ranges", FrameInputsMsg{0, 0, {{0, Records({1})}, {1, Records({1})}, {2, Records({1})}, {3, Records({1})}}},
         [](auto& b) { b[6] = 5; }},
        {"setup values out of order", start([](StartMsg& s) { std::swap(s.setup[0], s.setup[1]); }), {}},
        {"setup value named twice", start([](StartMsg& s) { s.setup[1].name = s.setup[0].name; }), {}},
        {"setup name with a space", start([](StartMsg& s) { s.setup[0].name = "clock time"; }), {}},
        {"empty setup name", start([](StartMsg& s) { s.setup.insert(s.setup.begin(), SetupValue{"", "1"}); }), {}},
        {"too many setup values", start([](StartMsg& s) {
             s.setup.clear();
             // The names run from v100 to v164, all equally long, so they stay in sorted order and
             // the count of 65 is all that is wrong.
             for (int i = 0; i < 65; ++i) s.setup.push_back({"v" + std::to_string(100 + i), "1"});
         }), {}},
        {"pause for slot 4", PauseMsg{true, 4}, {}},
        {"hand-over of slot 9", HandOverMsg{9, 10}, {}},
        {"unknown end reason", EndMsg{EndReason::Finished, 0, 0}, [](auto& b) { b[4] = 0; }},
        {"end names machine 200", EndMsg{EndReason::Desync, 5, 200}, {}},
    };
    for (const BadCase& c : cases) {
        auto bytes = EncodeMessage(0, c.message);
        if (c.damage) c.damage(bytes);
        std::string error;
        EXPECT_FALSE(DecodeMessage(bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(NetMessagesTest, TextsAreCutToWholeCharacters) {
    // One byte below the limit plus a two-byte character is one byte too long. Cutting at the
    // limit would leave 0xC3 alone, half a character, so the whole character must go.
    std::string name(kNetMaxText - 1, 'a');
    name += "\xC3\xA9";  // a two-byte character across the limit
    auto bytes = EncodeMessage(0, HelloMsg{"v", 0, "b", name, {}});
    std::string error;
    auto env = DecodeMessage(bytes, error);
    ASSERT_TRUE(env) << error;
    EXPECT_EQ(std::get<HelloMsg>(env->message).machineName, std::string(kNetMaxText - 1, 'a'));
}

TEST(MessageOrderTest, ReliableComeInTurnUnreliableOnlyNewer) {
    MessageOrder o;
    using V = MessageOrder::Verdict;
    EXPECT_EQ(o.Check(0, true), V::Fresh);
    EXPECT_EQ(o.Check(1, true), V::Fresh);
    EXPECT_EQ(o.Check(1, true), V::Fault);  // duplicated
    EXPECT_EQ(o.Check(3, true), V::Fault);  // one skipped
    EXPECT_EQ(o.Check(0, true), V::Fault);  // replayed
    // Still the expected number: the three faults did not move the count on.
    EXPECT_EQ(o.Check(2, true), V::Fresh);

    // Unreliable messages have a count of their own and may start or jump ahead; the gap from 100
    // to 105 below is accepted as loss.
    EXPECT_EQ(o.Check(100, false), V::Fresh);
    EXPECT_EQ(o.Check(100, false), V::Stale);
    EXPECT_EQ(o.Check(99, false), V::Stale);
    EXPECT_EQ(o.Check(105, false), V::Fresh);
    // Across the wrap of the 16-bit counter.
    MessageOrder w;
    EXPECT_EQ(w.Check(65534, false), V::Fresh);
    // 1 is 3 ahead of 65534 once the counter wraps (65534 + 3 - 65536), which also puts 65535 2
    // behind it.
    EXPECT_EQ(w.Check(1, false), V::Fresh);
    EXPECT_EQ(w.Check(65535, false), V::Stale);
    // A counter far ahead reads as old, so a forged one cannot lock out the real sequence
    // for more than half the number space.
    EXPECT_EQ(w.Check(static_cast<std::uint16_t>(1 + 0x8000), false), V::Stale);
    MessageCounter c;
    EXPECT_EQ(c.Next(true), 0);
    EXPECT_EQ(c.Next(true), 1);
    // Reliable and unreliable messages are numbered separately, just as MessageOrder checks them.
    EXPECT_EQ(c.Next(false), 0);
}

}  // namespace
}  // namespace hh::test
