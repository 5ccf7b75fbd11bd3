/*
 * Turns the bytes of a sound file into a clip by reading its headers alone, without decoding any
 * sound. Load reads the file and hands the bytes to FromMemory, which tries the WAV probe and then
 * the Ogg probe; the one that succeeds gives a Header, and the clip's length follows from it. A
 * probe that fails leaves `why` empty when the bytes are not its format, and fills it when they
 * are but cannot be used, which is what decides whether the next probe runs. EncodeWav goes the
 * other way, from samples to the layout that ProbeWav reads.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

// Sound files larger than this are refused rather than read whole.
constexpr std::uint64_t kMaxClipBytes = 256ull << 20;

// `frames` counts samples per channel, so frames / frequency is the length in seconds whatever the
// channel count.
struct Header {
    int frequency = 0;
    int channels = 0;
    std::uint64_t frames = 0;
};

// Little-endian reads built byte by byte, so neither alignment nor the host's byte order matters.
// The top byte is widened to unsigned first, because 128 or more shifted left by 24 does not fit a
// signed int. Callers must have checked that the bytes are there.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const unsigned char* p) { return U32(p) | (std::uint64_t(U32(p + 4)) << 32); }

std::optional<Header> ProbeWav(std::string_view bytes, std::string& why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return std::nullopt;
    Header h;
    bool haveFmt = false, haveData = false;
    std::uint16_t format = 0, blockAlign = 0;
    std::uint64_t dataBytes = 0, factFrames = 0;
    bool haveFact = false;
    std::size_t pos = 12;
    while (pos + 8 <= n) {
        const unsigned char* c = b + pos;
        std::uint64_t size = U32(c + 4);
        std::size_t body = pos + 8;
        // What the file really holds after the chunk header, as opposed to the size the chunk
        // claims. Reads from a body are checked against both. The loop condition keeps `body` at
        // or below n, so this cannot wrap.
        std::uint64_t avail = n - body;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                why = "its format chunk is cut short";
                return std::nullopt;
            }
            format = U16(b + body);
            h.channels = U16(b + body + 2);
            h.frequency = static_cast<int>(U32(b + body + 4));
            blockAlign = U16(b + body + 12);
            // 0xFFFE marks the extensible layout, which keeps the real format code in the two
            // bytes at offset 24; hence the need for 26 bytes.
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(b + body + 24);
            haveFmt = true;
        } else if (std::memcmp(c, "fact", 4) == 0 && size >= 4 && avail >= 4) {
            factFrames = U32(b + body);
            haveFact = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            // Writers that stream leave the size 0 or all ones; the rest of the file is the data.
            dataBytes = (size == 0 || size > avail) ? avail : size;
            haveData = true;
            // Data after the format chunk ends the walk. Data that comes first does not, since the
            // format is still to be found.
            if (haveFmt) break;
        }
        if (size > avail) break;
        // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
        pos = body + static_cast<std::size_t>(size) + (size & 1);
    }
    if (!haveFmt) {
        why = "it has no format chunk";
        return std::nullopt;
    }
    if (!haveData) {
        why = "it has no data chunk";
        return std::nullopt;
    }
    if (h.channels <= 0 || h.frequency <= 0 || blockAlign == 0) {
        why = "its format chunk has no channels, rate or block size";
        return std::nullopt;
    }
    // PCM (1) and float (3) have fixed-size frames, so the count is data size over block size:
    // 176400 bytes in blocks of 4 are 44100 frames. In compressed formats a block can hold many
    // samples, so the fact chunk's count is preferred there.
    const bool pcm = format == 1 || format == 3;
    h.frames = (!pcm && haveFact) ? factFrames : dataBytes / blockAlign;
    return h;
}

// Ogg: the first packet names the codec and rate; the last page's granule position is the
// sample count (Opus counts at 48 kHz after its pre-skip).
std::optional<Header> ProbeOgg(std::string_view bytes, std::string& why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 27 || std::memcmp(b, "OggS", 4) != 0) return std::nullopt;
    // Checks that a whole page lies at `at` and says where its payload is. The header is 27 bytes
    // plus a table of segment sizes, whose sum is the payload size: for a page at 0 with segments
    // of 255 and 45, the payload starts at 29 and has 300 bytes.
    auto pageHeader = [&](std::size_t at, std::size_t& payload, std::size_t& payloadSize) {
        if (at + 27 > n || std::memcmp(b + at, "OggS", 4) != 0 || b[at + 4] != 0) return false;
        std::size_t segs = b[at + 26];
        if (at + 27 + segs > n) return false;
        std::size_t size = 0;
        for (std::size_t i = 0; i < segs; ++i) size += b[at + 27 + i];
        payload = at + 27 + segs;
        payloadSize = size;
        return payload + size <= n;
    };
    std::size_t payload = 0, size = 0;
    if (!pageHeader(0, payload, size)) {
        why = "its first Ogg page is damaged";
        return std::nullopt;
    }
    // Tells this stream's pages from those of others in the same file, which must not supply its
    // length.
    const std::uint32_t serial = U32(b + 14);
    Header h;
    bool opus = false;
    std::uint64_t preSkip = 0;
    if (size >= 16 && std::memcmp(b + payload, "\x01vorbis", 7) == 0) {
        h.channels = b[payload + 11];
        h.frequency = static_cast<int>(U32(b + payload + 12));
    } else if (size >= 19 && std::memcmp(b + payload, "OpusHead", 8) == 0) {
        opus = true;
        h.channels = b[payload + 9];
        preSkip = U16(b + payload + 10);
        h.frequency = 48000;
    } else {
        why = "its Ogg stream is neither Vorbis nor Opus";
        return std::nullopt;
    }
    if (h.channels <= 0 || h.frequency <= 0) {
        why = "its stream header has no channels or rate";
        return std::nullopt;
    }
    // Searches backwards from the last offset where a 27-byte header fits, 73 for a file of 100
    // bytes. n is at least 27 here, so the start cannot wrap, and testing before the decrement
    // lets offset 0 be tried too.
    for (std::size_t at = n - 27 + 1; at-- > 0;) {
        if (b[at] != 'O') continue;
        std::size_t p = 0, s = 0;
        if (!pageHeader(at, p, s) || U32(b + at + 14) != serial) continue;
        std::uint64_t granule = U64(b + at + 6);
        // All ones means that no packet ends on this page, so an earlier page has to give the
        // position.
        if (granule == ~0ull) continue;
        // With a pre-skip of 312, granule 48312 gives 48000 frames, one second. A granule below
        // the pre-skip gives 0 instead of wrapping round.
        h.frames = opus ? (granule > preSkip ? granule - preSkip : 0) : granule;
        return h;
    }
    why = "no Ogg page gives its length";
    return std::nullopt;
}

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string clipName, std::string bytes, bool streamed) {
    std::string why;
    std::optional<Header> h = ProbeWav(bytes, why);
    if (!h && why.empty()) h = ProbeOgg(bytes, why);
    if (!h) {
        Log::Error("Audio clip '" + clipName + "' cannot be used: " +
                   (why.empty() ? std::string("it is neither a WAV nor an Ogg file") : why));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    clip->data_ = std::move(bytes);
    clip->frequency_ = h->frequency;
    clip->channels_ = h->channels;
    clip->frames_ = h->frames;
    // Both probes refuse a rate of 0 or less, so the divisor is positive.
    clip->length_ = static_cast<double>(h->frames) / h->frequency;
    clip->streamed_ = streamed;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, bool streamed) {
    auto bytes = Files::ReadAll(path, kMaxClipBytes);
    if (!bytes) {
        Log::Error("Cannot read audio clip " + path);
        return nullptr;
    }
    auto clip = FromMemory(std::filesystem::path(path).stem().string(), std::move(*bytes), streamed);
    // Set for clips that come from a file, so that a streamed one can be opened again from there
    // after ReleaseBytes.
    if (clip) clip->path_ = path;
    return clip;
}

// `samples` must hold frames × channels values. The RIFF size leaves out its own first 8 bytes,
// hence 36 plus the data: 100 stereo frames make 400 data bytes, a RIFF size of 436 and a file of
// 444 bytes.
std::string AudioClip::EncodeWav(const std::int16_t* samples, std::size_t frames, int channels, int frequency) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * static_cast<std::size_t>(channels) * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<std::uint16_t>(channels));
    Put32(s, static_cast<std::uint32_t>(frequency));
    Put32(s, static_cast<std::uint32_t>(frequency * channels * 2));
    Put16(s, static_cast<std::uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) Put16(s, static_cast<std::uint16_t>(samples[i]));
    return s;
}

}  // namespace hh
