#include <gtest/gtest.h>

#include <random>

#include "platform/net/NetAddress.h"

namespace hh::test {
namespace {

TEST(JoinCodeTest, StandsForAddressAndPortAndReadsBackForgivingly) {
    const NetAddress cases[] = {{0x7F000001, 27800}, {0xC0A80114, 1}, {0x0A000001, 65535}, {0xFFFFFFFF, 27800},
                                {0x01020304, 4242}};
    for (NetAddress a : cases) {
        std::string code = EncodeJoinCode(a);
        SCOPED_TRACE(a.ToString() + " -> " + code);
        ASSERT_EQ(code.size(), kJoinCodeLength);
        EXPECT_EQ(code.find_first_of("OILU"), std::string::npos);
        EXPECT_EQ(DecodeJoinCode(code), a);
        std::string lower = code, spaced = code.substr(0, 5) + "-" + code.substr(5), looks = code;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : looks) c = c == '0' ? 'O' : c == '1' ? 'l' : c;
        EXPECT_EQ(DecodeJoinCode(lower), a);
        EXPECT_EQ(DecodeJoinCode(spaced), a);
        EXPECT_EQ(DecodeJoinCode(looks), a);
    }
    // The last entry has valid characters and length but stands for address 0 and port 0, so it is
    // refused as well.
    for (const char* bad : {"", "ABC", "0123456789A", "UUUUUUUUUU", "!!!!!!!!!!", "0000000000"})
        EXPECT_FALSE(DecodeJoinCode(bad)) << bad;
}

TEST(JoinCodeTest, MostMistypedCharactersAreCaught) {
    // The fixed seed makes the 500 typos the same on every run, so the threshold below cannot fail
    // by chance.
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    int typos = 0, caught = 0;
    for (int i = 0; i < 500; ++i) {
        // The remainder is 0 to 65534, so adding 1 covers the valid ports and leaves out 0.
        NetAddress a{static_cast<std::uint32_t>(rng()), static_cast<std::uint16_t>(rng() % 65535 + 1)};
        std::string code = EncodeJoinCode(a);
        std::size_t at = rng() % code.size();
        char was = code[at];
        // Draws again until the character differs; otherwise about one try in 32 would be no typo.
        do code[at] = alphabet[rng() % alphabet.size()];
        while (code[at] == was);
        ++typos;
        auto read = DecodeJoinCode(code);
        if (!read || *read == a) ++caught;
        EXPECT_NE(read, a);
    }
    // Two check bits: three typos in four, less the ones that land on a zero address or port.
    EXPECT_GT(caught, typos * 7 / 10);
}

TEST(ResolveAddressTest, ReadsWhatAPlayerTypes) {
    // Its port differs from the default of 27800 passed below, which proves that a code brings its
    // own port.
    const NetAddress code{0xC0A80105, 31000};
    struct Case {
        std::string text;
        NetAddress want;
    } cases[] = {
        {"127.0.0.1", {0x7F000001, 27800}},
        {"  10.1.2.3:4000 ", {0x0A010203, 4000}},
        {"localhost", {0x7F000001, 27800}},
        {"localhost:9", {0x7F000001, 9}},
        {EncodeJoinCode(code), code},
        {EncodeJoinCode(code).substr(0, 5) + "-" + EncodeJoinCode(code).substr(5), code},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ResolveAddress(c.text, 27800, error), c.want) << c.text << ": " << error;
    }
}

TEST(ResolveAddressTest, RefusesWithAReason) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "no address"},
        {"   ", "no address"},
        {"1.2.3", "not an IPv4 address"},
        {"1.2.3.256", "not an IPv4 address"},
        {"1.2.3.04", "not an IPv4 address"},
        {"1.2.3.4.5", "not an IPv4 address"},
        {"127.0.0.1:0", "port"},
        {"127.0.0.1:65536", "port"},
        {"127.0.0.1:http", "port"},
        {":4000", "no host"},
        {"::1", "IPv6"},
        {"bad name!", "neither"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ResolveAddress(c.text, 27800, error)) << c.text;
        // Matches a fragment, so the wording may change around it. "::1" must be reported as IPv6
        // even though it starts with a colon like ":4000", which lacks a host.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

TEST(ParseIPv4Test, StrictDottedQuads) {
    // Zero is a valid result, distinct from the empty one that marks a failure.
    EXPECT_EQ(ParseIPv4("0.0.0.0"), 0u);
    EXPECT_EQ(ParseIPv4("255.255.255.255"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseIPv4("127.255.255.255"), 0x7FFFFFFFu);
    // The trailing space is refused here, although ResolveAddress accepts blanks around an
    // address.
    for (const char* bad : {"", ".", "1..2.3", "1.2.3.", ".1.2.3", "a.b.c.d", "1.2.3.4 ", "-1.2.3.4", "1234.1.1.1"})
        EXPECT_FALSE(ParseIPv4(bad)) << bad;
}

}  // namespace
}  // namespace hh::test
