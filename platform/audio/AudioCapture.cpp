/*
 * Mixes the playing voices in software on engine time and delivers the result as 16-bit stereo, to
 * a WAV file, to a listener, or to both. Each frame, CaptureBeginFrame sizes a silent block from
 * the clock, CaptureVoice adds one voice to it, and CaptureEndFrame converts, hands out and counts
 * it. StartCapture opens a temporary file with a placeholder header; StopCapture fills in the
 * sizes and renames it into place. Everything shares the one Capture object behind State(), which
 * has no lock, so calls must not overlap across threads.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace hh {
namespace audio_detail {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kHeaderBytes = 44;

// A clip as float stereo frames at its own rate.
struct Decoded {
    // Weak, so the cache does not keep a clip alive and can tell when its address now belongs to
    // another clip.
    std::weak_ptr<AudioClip> clip;
    std::vector<float> frames;  // interleaved L R
    int frequency = 0;
    // Stays false when decoding failed; the failed entry is cached too, so the error is logged
    // once rather than every frame.
    bool usable = false;
};

// The top byte is widened before its shift, since moving it 24 places as an int could run into the
// sign bit.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// PCM (8, 16, 24, 32 bit) and float WAV; anything else (Ogg) cannot be recorded.
bool DecodeWav(const std::string& bytes, Decoded& out) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
    int format = 0, channels = 0, bits = 0, rate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    // Walks the RIFF chunks, each a 4-byte tag and a 4-byte size before its body. The loop
    // condition keeps the header readable and `n - body` from wrapping.
    for (std::size_t pos = 12; pos + 8 <= n;) {
        std::size_t size = Le32(b + pos + 4);
        std::size_t body = pos + 8;
        std::size_t avail = n - body;
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && avail >= 16) {
            format = Le16(b + body);
            channels = Le16(b + body + 2);
            rate = static_cast<int>(Le32(b + body + 4));
            bits = Le16(b + body + 14);
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the body.
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = Le16(b + body + 24);
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            data = b + body;
            // A data size of 0, or one past the end of the file, is read as "everything that is
            // left".
            dataBytes = (size == 0 || size > avail) ? avail : size;
        }
        if (size > avail) break;
        // Chunks are padded to an even length: a body of 5 bytes moves on by 6.
        pos = body + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    // Checked after the walk, so the fmt and data chunks may come in either order. It also keeps
    // the frame size below from being zero.
    if (!data || channels <= 0 || rate <= 0 || !(pcm || flt)) return false;
    const std::size_t sampleBytes = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(channels);
    // Rounds down, dropping an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    const std::size_t frames = dataBytes / frameBytes;
    auto sample = [&](const unsigned char* p) -> float {
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            // One NaN or infinity would spoil every voice summed into the same sample, so it
            // becomes silence.
            return std::isfinite(f) ? f : 0.0f;
        }
        switch (bits) {
            // 8-bit WAV samples are unsigned around 128: 0 becomes -1 and 128 becomes 0.
            case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
            case 16: return static_cast<std::int16_t>(Le16(p)) / 32768.0f;
            case 24: {
                const std::uint32_t u = p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
                // Moving the 24 bits to the top and back down copies the sign: 0xFFFFFF becomes
                // -1, not 16777215.
                return static_cast<float>(static_cast<std::int32_t>(u << 8) >> 8) / 8388608.0f;
            }
            default: return static_cast<float>(static_cast<std::int32_t>(Le32(p))) / 2147483648.0f;
        }
    };
    out.frames.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* f = data + i * frameBytes;
        float l = sample(f);
        // Mono goes to both sides; channels after the second are ignored.
        float r = channels > 1 ? sample(f + sampleBytes) : l;
        out.frames[2 * i] = l;
        out.frames[2 * i + 1] = r;
    }
    out.frequency = rate;
    out.usable = true;
    return true;
}

struct Capture {
    // A WAV file is being written; the listener, when set, hears the same samples.
    bool active = false;
    Audio::MixListener listener;
    std::string path, tempPath;
    std::FILE* file = nullptr;
    // Set by the first failed write: nothing more is written, and StopCapture then discards the
    // file.
    bool writeFailed = false;
    double seconds = 0;
    // Stereo frames mixed since the clock started, counted even when only a listener hears them.
    std::uint64_t framesWritten = 0;
    std::vector<float> block;  // this frame's mix, interleaved L R
    float peak = 0;
    std::uint64_t clipped = 0;
    std::map<const AudioClip*, Decoded> clips;
};

Capture& State() {
    static Capture c;
    return c;
}

bool Mixing(const Capture& c) { return c.active || c.listener; }

// Decodes a clip on first use and returns the cached form after that. The reference points into
// the map, so it holds only until the entry is replaced or the cache cleared.
const Decoded& DecodedOf(const std::shared_ptr<AudioClip>& clip) {
    Capture& c = State();
    auto it = c.clips.find(clip.get());
    // The same address may come back for a clip made after another was freed.
    if (it != c.clips.end() && it->second.clip.lock() == clip) return it->second;
    Decoded d;
    d.clip = clip;
    if (clip->BytesReleased())
        Log::Error("Sound '" + clip->name + "' was loaded without its bytes (a headless run that was not to record); "
                   "the recording of the mix leaves it out");
    else if (!DecodeWav(clip->Data(), d))
        Log::Error("Sound '" + clip->name + "' is not PCM WAV; the recording of the mix leaves it out");
    return c.clips[clip.get()] = std::move(d);
}

void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string Header(std::uint64_t frames) {
    // Sizes past 4 GiB cannot be said in a WAV header; readers then take the rest of the file.
    const std::uint64_t bytes = std::min<std::uint64_t>(frames * 4, 0xFFFFFFFFull - 36);
    unsigned char h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16, 0, 0, 0, 1, 0, 2, 0};
    // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data: one second is 176400
    // bytes of data and 176436 here.
    Put32(h + 4, static_cast<std::uint32_t>(36 + bytes));
    Put32(h + 24, kRate);
    Put32(h + 28, kRate * 4);
    h[32] = 4;
    h[34] = 16;
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, static_cast<std::uint32_t>(bytes));
    return std::string(reinterpret_cast<char*>(h), kHeaderBytes);
}

}  // namespace

void CaptureBeginFrame(double dt) {
    Capture& c = State();
    if (!Mixing(c)) return;
    // A negative, infinite or NaN step leaves the clock alone, as one bad value would stay in the
    // sum.
    if (dt > 0 && std::isfinite(dt)) c.seconds += dt;
    // Frames follow the clock, so rounding never drifts however many frames are written.
    const auto target = static_cast<std::uint64_t>(std::llround(c.seconds * kRate));
    // Takes what the clock is ahead by, so block sizes vary: steps of 1/64 s (689.0625 frames)
    // give seven blocks of 689, then one of 690. The comparison stops the unsigned subtraction
    // from wrapping.
    const std::uint64_t frames = target > c.framesWritten ? target - c.framesWritten : 0;
    c.block.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
}

// Adds one voice to the block, resampling by taking the clip frame at or before each output time,
// without interpolation. It reads position and delay as they stand at the start of the block.
void CaptureVoice(const Voice& v) {
    Capture& c = State();
    if (!Mixing(c) || c.block.empty() || !v.active || !v.clip || EffectivePaused(v)) return;
    const float gain = EffectiveGain(v);
    // Written this way round so that a NaN gain is skipped too.
    if (!(gain > 0)) return;
    const Decoded& d = DecodedOf(v.clip);
    if (!d.usable || d.frames.empty()) return;
    const std::size_t blockFrames = c.block.size() / 2;
    // A delay ending inside this block starts the sound at its exact frame: 0.01 s leaves 441
    // frames untouched. A longer one skips the loop altogether.
    const std::size_t first = v.delay > 0 ? static_cast<std::size_t>(std::llround(v.delay * kRate)) : 0;
    const std::size_t clipFrames = d.frames.size() / 2;
    // Clip frames per output frame: a 22050 Hz clip steps by 0.5, so each of its frames is heard
    // twice.
    const double step = static_cast<double>(d.frequency) / kRate;
    double at = v.position * d.frequency;
    for (std::size_t i = first; i < blockFrames; ++i, at += step) {
        auto idx = static_cast<std::size_t>(at);
        if (idx >= clipFrames) {
            if (!v.loop) break;
            // Keeps the overshoot so that a loop stays in time: in a 100-frame clip, 100.5 goes on
            // at 0.5.
            at = std::fmod(at, static_cast<double>(clipFrames));
            idx = static_cast<std::size_t>(at);
            if (idx >= clipFrames) idx = 0;
        }
        // The sum is not limited here; later voices may still bring it back within range.
        c.block[2 * i] += d.frames[2 * idx] * gain;
        c.block[2 * i + 1] += d.frames[2 * idx + 1] * gain;
    }
}

void CaptureEndFrame() {
    Capture& c = State();
    if (!Mixing(c) || c.block.empty()) return;
    std::vector<std::int16_t> out(c.block.size());
    for (std::size_t i = 0; i < c.block.size(); ++i) {
        const float s = c.block[i];
        const float mag = std::fabs(s);
        // Measured before the cut, so the peak can exceed 1.
        c.peak = std::max(c.peak, mag);
        // Full scale is 32767/32768; the device cuts anything past it.
        if (mag * 32768.0f > 32767.0f) ++c.clipped;
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
    }
    // The samples live in a local buffer, so a listener must copy what it wants to keep.
    if (c.listener) c.listener(out.data(), out.size() / 2);
    if (c.active && c.file && !c.writeFailed && std::fwrite(out.data(), sizeof(std::int16_t), out.size(), c.file) != out.size()) {
        c.writeFailed = true;
        Log::Error("Cannot write the recording of the mix to " + c.tempPath + ": " + std::strerror(errno));
    }
    // Counted even after a failed write, or the next block would be made up to cover this time
    // again.
    c.framesWritten += c.block.size() / 2;
    c.block.clear();
}

}  // namespace audio_detail

using namespace audio_detail;

// Finishes a running recording first, then starts with fresh counters, clock and decode cache. On
// failure no recording runs, but the listener stays.
bool Audio::StartCapture(const std::string& path) {
    if (IsCapturing()) StopCapture();
    namespace fs = std::filesystem;
    Capture& c = State();
    // A listener already hearing the mix keeps hearing it; the file starts from here.
    Audio::MixListener listener = std::move(c.listener);
    c = Capture();
    c.listener = std::move(listener);
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    if (target.filename().empty() || !fs::is_directory(dir, ec)) {
        Log::Error("Cannot record the mix to " + path + ": no such folder");
        return false;
    }
    // The temporary file sits beside the target because a rename replaces a file in one step only
    // within one file system.
    std::string temp = (dir / ("." + target.filename().string() + ".hhtmp-XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        Log::Error("Cannot record the mix to " + path + ": " + std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; a recording is an ordinary file for the user to share.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old value goes straight back. With a mask of
    // 022 the file gets mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    c.file = fdopen(fd, "wb");
    if (!c.file) {
        close(fd);
        unlink(name.data());
        Log::Error("Cannot record the mix to " + path + ": " + std::strerror(errno));
        return false;
    }
    c.tempPath = name.data();
    c.path = path;
    const std::string h = Header(0);
    // Reserves the 44 bytes with zero sizes; a failure here is reported by StopCapture.
    if (std::fwrite(h.data(), 1, h.size(), c.file) != h.size()) c.writeFailed = true;
    c.active = true;
    Log::Info("Recording the mix to " + path);
    return true;
}

bool Audio::StopCapture() {
    Capture& c = State();
    if (!c.active) return false;
    c.active = false;
    bool ok = !c.writeFailed;
    // The same length as the placeholder, so it overwrites it without touching the samples.
    const std::string h = Header(c.framesWritten);
    ok = ok && std::fseek(c.file, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), c.file) == h.size();
    // The data is forced to disk before the rename, so the final name does not appear ahead of its
    // contents.
    ok = ok && std::fflush(c.file) == 0 && fsync(fileno(c.file)) == 0;
    // fclose comes first in the expression so that the file is closed even after an earlier
    // failure.
    ok = (std::fclose(c.file) == 0) && ok;
    c.file = nullptr;
    ok = ok && std::rename(c.tempPath.c_str(), c.path.c_str()) == 0;
    if (!ok) {
        Log::Error("The recording of the mix could not be saved as " + c.path + ": " + std::strerror(errno));
        std::remove(c.tempPath.c_str());
    } else {
        Log::Info("Recorded " + std::to_string(static_cast<double>(c.framesWritten) / kRate) + " s of the mix to " +
                  c.path + (c.clipped ? " (" + std::to_string(c.clipped) + " samples cut at full scale)" : ""));
    }
    // A remaining listener still needs the decoded clips.
    if (!c.listener) c.clips.clear();
    return ok;
}

// Replacing a listener while the mix is already running leaves the clock alone; only a start from
// idle resets it.
void Audio::SetMixListener(MixListener listener) {
    Capture& c = State();
    const bool wasMixing = Mixing(c);
    c.listener = std::move(listener);
    if (!wasMixing && c.listener) {
        // The clock starts here, as a recording's does.
        c.seconds = 0;
        c.framesWritten = 0;
    }
    if (!Mixing(c)) c.clips.clear();
}

bool Audio::IsCapturing() { return State().active; }
// Still readable after StopCapture, until the next StartCapture resets it.
float Audio::CapturePeak() { return State().peak; }
std::uint64_t Audio::CaptureClippedSamples() { return State().clipped; }

}  // namespace hh
