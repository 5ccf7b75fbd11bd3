/*
 * Builds small WAV and Ogg files byte by byte and checks what AudioClip reads from their headers:
 * length, rate and channels, or a refusal with one error line. The helpers stack up: Le writes
 * numbers, OggPage wraps a payload with them, and VorbisFile strings pages together. The audio
 * packets are filler letters, so the Ogg tests can pass only while loading a clip does not decode
 * it. Log capture around a load shows that good files load silently.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestClips.h"

namespace hh::test {
namespace {

// Overwrites four bytes in place, low byte first, so the string has to reach at least to at + 4.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Writes the low bytes first, as both WAV and Ogg store their numbers: Le(312, 2) gives 0x38 0x01.
std::string Le(std::uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i, v >>= 8) s.push_back(static_cast<char>(v & 0xFF));
    return s;
}

std::string OggPage(std::uint8_t type, std::uint64_t granule, std::uint32_t serial, std::uint32_t seq, const std::string& payload) {
    std::string p = "OggS";
    p.push_back(0);
    p.push_back(static_cast<char>(type));
    // The last four bytes are the page checksum, left at 0, so these pages load only while the
    // reader does not verify it.
    p += Le(granule, 8) + Le(serial, 4) + Le(seq, 4) + Le(0, 4);
    std::string lacing;
    std::size_t left = payload.size();
    // An Ogg packet is cut into segments of 255 bytes and ends with a shorter one: 300 bytes give
    // 255 and 45, and exactly 255 give 255 and 0. An empty payload still gets a single 0. The
    // segment count is one byte, which limits a payload to less than 65025 bytes.
    do {
        std::size_t n = std::min<std::size_t>(left, 255);
        lacing.push_back(static_cast<char>(n));
        left -= n;
        if (n < 255) break;
    } while (true);
    p.push_back(static_cast<char>(lacing.size()));
    return p + lacing + payload;
}

std::string VorbisId(int channels, std::uint32_t rate) {
    std::string s = "\x01vorbis";
    s += Le(0, 4);
    s.push_back(static_cast<char>(channels));
    s += Le(rate, 4) + Le(0, 12);
    s.push_back(static_cast<char>(0xB8));
    s.push_back(1);
    return s;
}

// An Ogg stream's length comes from its last page; the audio packets between do not matter.
// Pages without a position (a packet spanning them) and another stream's pages are passed over.
std::string VorbisFile(int channels, std::uint32_t rate, std::uint64_t lastGranule, bool trailingUnpositioned = false) {
    // Stream 77 carries the length in the granule of its type 4 page. A granule of all ones marks
    // a page on which no packet ends. The closing page belongs to stream 12, and its huge position
    // would give a wildly wrong length if it were counted.
    std::string f = OggPage(2, 0, 77, 0, VorbisId(channels, rate)) + OggPage(0, 4096, 77, 1, std::string(300, 'x')) +
                    OggPage(0, ~0ull, 77, 2, std::string(10, 'y')) + OggPage(4, lastGranule, 77, 3, std::string(40, 'z'));
    if (trailingUnpositioned) f += OggPage(0, ~0ull, 77, 4, std::string(7, 'w'));
    return f + OggPage(4, 999999999, 12, 0, std::string(5, 'q'));
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    double length;
    int frequency;
    int channels;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

std::string WavWithDataSize(std::uint32_t size) {
    std::string w = SineWav(0.5, 8000, 1);
    // In a plain WAV header the size of the data chunk sits at byte 40.
    Put32(w, 40, size);
    return w;
}

// A LIST chunk of odd size (padded) before the data, as editors write them.
std::string WavWithExtraChunk() {
    std::string w = SineWav(0.25, 16000, 2);
    std::string list = "LIST" + Le(3, 4) + "abc" + std::string(1, '\0');
    // Byte 36 is where the data chunk starts, after 12 bytes of RIFF header and 24 of format. The
    // three bytes of text need a pad byte, as chunks begin at even offsets; a reader that forgets
    // it looks for the data chunk one byte too early.
    return w.substr(0, 36) + list + w.substr(36);
}

class ClipHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ClipHeaders, LengthRateAndChannels) {
    const HeaderCase& c = GetParam();
    Log::BeginCapture();
    auto clip = AudioClip::FromMemory("c", c.bytes);
    auto lines = Log::EndCapture();
    // The first log line goes into the failure message, so a refused clip says why.
    ASSERT_TRUE(clip) << (lines.empty() ? "" : lines[0].text);
    EXPECT_TRUE(lines.empty());
    EXPECT_NEAR(clip->LengthDouble(), c.length, 1e-9);
    EXPECT_EQ(clip->Frequency(), c.frequency);
    EXPECT_EQ(clip->Channels(), c.channels);
}

// The three WAV files with a false data size all expect 0.5 s, the length of the samples really
// there. For Ogg the length is the last position over the rate: 11025 / 22050 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    AudioClip, ClipHeaders,
    ::testing::Values(HeaderCase{"mono WAV", SineWav(1.5, 8000, 1), 1.5, 8000, 1},
                      HeaderCase{"stereo WAV", SineWav(0.5, 44100, 2), 0.5, 44100, 2},
                      HeaderCase{"WAV with a padded chunk before the data", WavWithExtraChunk(), 0.25, 16000, 2},
                      HeaderCase{"streaming WAV with data size 0", WavWithDataSize(0), 0.5, 8000, 1},
                      HeaderCase{"streaming WAV with data size all ones", WavWithDataSize(0xFFFFFFFFu), 0.5, 8000, 1},
                      HeaderCase{"WAV claiming more data than it has", WavWithDataSize(1u << 30), 0.5, 8000, 1},
                      HeaderCase{"Ogg Vorbis", VorbisFile(2, 44100, 44100 * 3), 3.0, 44100, 2},
                      HeaderCase{"Ogg Vorbis ending in a page without position",
                                 VorbisFile(1, 22050, 11025, true), 0.5, 22050, 1}));

TEST(AudioClip, OpusCountsAt48kAfterPreSkip) {
    std::string head = "OpusHead";
    head.push_back(1);
    head.push_back(2);
    head += Le(312, 2) + Le(48000, 4) + Le(0, 2);
    head.push_back(0);
    // Opus positions count at 48 kHz and include the samples to be dropped at the start: (96312 -
    // 312) / 48000 = 2 s.
    std::string file = OggPage(2, 0, 5, 0, head) + OggPage(4, 48000 * 2 + 312, 5, 1, "zz");
    auto clip = AudioClip::FromMemory("o", file);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 2.0f, 1e-6f);
    EXPECT_EQ(clip->Frequency(), 48000);
}

TEST(AudioClip, DamagedFilesAreRefusedWithOneErrorLine) {
    std::string wav = SineWav(0.1);
    std::string zeroRate = wav;
    // Byte 24 holds the sample rate, which the length is divided by.
    Put32(zeroRate, 24, 0);
    std::string noFmt = "RIFF" + Le(4, 4) + "WAVE" + "data" + Le(4, 4) + "abcd";
    // The format chunk announces 16 bytes, but the file ends after 4.
    std::string shortFmt = "RIFF" + Le(16, 4) + "WAVE" + "fmt " + Le(16, 4) + "abcd";
    std::string noData = wav.substr(0, 36);
    std::string speex = OggPage(2, 0, 1, 0, "Speex   " + std::string(60, '\0'));
    // The first page has a 28 byte header and a 30 byte packet, so a cut at 40 leaves only 12
    // bytes of the packet.
    std::string cutOgg = VorbisFile(2, 44100, 100).substr(0, 40);
    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},          {"text", "hello, this is not a sound"}, {"zero rate", zeroRate},
        {"no format", noFmt},   {"short format", shortFmt},          {"no data", noData},
        {"other codec", speex}, {"cut Ogg", cutOgg}};
    for (const auto& [what, bytes] : bad) {
        Log::BeginCapture();
        auto clip = AudioClip::FromMemory(what, bytes);
        auto lines = Log::EndCapture();
        EXPECT_FALSE(clip) << what;
        // One line exactly: a damaged file must neither fail silently nor flood the log. The clip
        // is named after the case, so the line also has to say which file is meant.
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(what), std::string::npos) << lines[0].text;
    }
    Log::BeginCapture();
    EXPECT_FALSE(AudioClip::Load("/nonexistent/Boom.wav"));
    EXPECT_TRUE(Log::Contains("/nonexistent/Boom.wav"));
    Log::EndCapture();
}

}  // namespace
}  // namespace hh::test
