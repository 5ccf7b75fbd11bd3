#pragma once
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

namespace hh {

// What a video file holds and what is handed to it.
struct VideoFormat {
    // The picture, in pixels; both even (the colour planes are half size).
    int width = 1280;
    int height = 720;
    int framesPerSecond = 60;
    // The sound handed in: 16-bit stereo, interleaved, at this rate.
    int soundRate = 44100;
    // Encoder names by FFmpeg's list; empty: the container's own choice (libx264 and aac for
    // MP4, libvpx-vp9 and libopus for WebM).
    std::string videoEncoder;
    std::string soundEncoder;
    // Trades size for speed: "fast" (the default, good for sharing a clip) or "fastest" (bigger
    // files, for quick checks).
    std::string speed = "fast";
};

// The sizes a video may have: even, from 128x72 to 3840x2160.
inline bool IsValidVideoSize(int width, int height) {
    return width % 2 == 0 && height % 2 == 0 && width >= 128 && height >= 72 && width <= 3840 && height <= 2160;
}
// "mp4" or "webm": WebM when the name ends in ".webm" (any case), MP4 for any other name.
inline const char* VideoContainerFor(const std::string& path) {
    const std::string suffix = ".webm";
    if (path.size() < suffix.size()) return "mp4";
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) != suffix[i]) return "mp4";
    return "webm";
}

// Writes a video file over FFmpeg's libraries: H.264 and AAC in MP4, or VP9 and Opus in WebM.
// Pictures come one per video frame; sound comes as it is mixed, and is converted to what the
// audio encoder takes (48 kHz for Opus). The file is written under a temporary name in the same
// folder and appears under its own name, whole, only when Finish succeeds; an encoder that is
// abandoned or fails removes what it wrote.
class VideoEncoder {
public:
    // Null, with `error` set to one line, when the file cannot be started: an unknown encoder,
    // a folder that does not exist or cannot be written, a bad size, or no encoder module.
    // The encoder lives in a module of its own (libhhvideo.so beside the game, or in its
    // lib/hopheist folder once installed), loaded on the first call: only a run that writes a
    // video pays for FFmpeg's libraries.
    static std::unique_ptr<VideoEncoder> Create(const std::string& path, const VideoFormat& format,
                                                std::string& error);
    virtual ~VideoEncoder() = default;

    // The next video frame: RGBA pixels, rows top to bottom, `stride` bytes apart. A picture of
    // another size is scaled to fit, kept in proportion, with black bars where it falls short.
    virtual bool AddFrame(const std::uint8_t* rgba, int width, int height, int stride) = 0;
    // The last picture once more, as the next video frame (black before any picture).
    virtual bool RepeatFrame() = 0;
    // Mixed sound: `frames` stereo frames (2 samples each) at the format's sound rate.
    virtual bool AddSound(const std::int16_t* interleaved, std::size_t frames) = 0;
    // Drains the encoders, completes the file and gives it its name. False with Error() set
    // (and nothing left under either name) when any of it failed, now or earlier.
    virtual bool Finish() = 0;

    // The first failure, as one line; empty while all is well.
    virtual const std::string& Error() const = 0;
    virtual std::uint64_t FramesWritten() const = 0;
    // Video written so far, in seconds.
    virtual double SecondsWritten() const = 0;
    virtual const std::string& Path() const = 0;
    // "H.264/AAC" or "VP9/Opus".
    virtual std::string CodecNames() const = 0;
};

}  // namespace hh
