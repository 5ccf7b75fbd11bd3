#include "platform/video/VideoCapture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/video/EncoderThread.h"
#include "platform/video/VideoEncoder.h"

namespace hh {

namespace {

using Clock = std::chrono::steady_clock;

// The game's frame rate, and so the video's.
constexpr int kFramesPerSecond = 60;

struct Recording {
    std::unique_ptr<EncoderThread> encoding;
    std::string path, codecs;
    // Video frames handed to the encoder.
    std::uint64_t frames = 0;
    int overlayId = 0;
    int width = 0, height = 0;
    double expectedSeconds = 0;
    std::uint64_t soundFrames = 0;
    // The first failure was said; nothing more is fed to the encoder.
    bool failed = false;
    bool terminal = false;
    // Progress as whole lines on a pipe (HH_VIDEO_PROGRESS=lines): the game's own menu runs the
    // export as a child process and shows how far it has come.
    bool progressLines = false;
    bool progressShown = false;
    Clock::time_point lastProgress{};

    double Seconds() const { return static_cast<double>(frames) / kFramesPerSecond; }
};

std::unique_ptr<Recording>& Current() {
    static std::unique_ptr<Recording> r;
    return r;
}

void ClearProgress(Recording& r) {
    if (!r.progressShown) return;
    std::fputs("\r\x1b[K", stderr);
    r.progressShown = false;
}

void SayFailure(Recording& r) {
    if (r.failed) return;
    r.failed = true;
    ClearProgress(r);
    Log::Error(r.encoding->Encoder().Error());
}

void ShowProgress(Recording& r) {
    if (!r.terminal && !r.progressLines) return;
    // The terminal is told a few times a second: more would only cost time.
    const Clock::time_point now = Clock::now();
    if ((r.progressShown || r.progressLines) && now - r.lastProgress < std::chrono::milliseconds(250)) return;
    r.lastProgress = now;
    const std::string line = VideoCapture::ProgressLine(r.Seconds(), r.expectedSeconds);
    if (!r.terminal) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        r.progressShown = false;
        return;
    }
    // The cursor goes back to the line's start: a line printed meanwhile (a round's result on
    // stdout) writes over the progress instead of running on after it.
    std::fprintf(stderr, "\r%s\x1b[K\r", line.c_str());
    std::fflush(stderr);
    r.progressShown = true;
}

void HearSound(const std::int16_t* samples, std::size_t frames) {
    Recording* r = Current().get();
    if (!r || r->failed) return;
    if (r->encoding->Failed()) return SayFailure(*r);
    r->soundFrames += frames;
    r->encoding->Sound(samples, frames);
}

// The last thing drawn each frame: the finished picture goes to the encoder once for every
// video frame that the sound's clock has passed since the last one.
void TakeFrame(RenderDevice& device) {
    Recording* r = Current().get();
    if (!r || r->failed) return;
    auto* sdl = dynamic_cast<SdlRenderDevice*>(&device);
    if (!sdl) return;
    const auto due = static_cast<std::uint64_t>(
        std::llround(static_cast<double>(r->soundFrames) * kFramesPerSecond / static_cast<double>(Audio::MixRate())));
    if (r->encoding->Failed()) return SayFailure(*r);
    if (due <= r->frames) return;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = r->encoding->TakeBuffer(0);
    if (!sdl->ReadPixels(pixels, w, h)) {
        // The device said why; the file would miss frames, so it is not made.
        r->failed = true;
        ClearProgress(*r);
        Log::Error("Cannot write the video " + r->path + ": the drawn frame could not be read");
        return;
    }
    r->encoding->Picture(std::move(pixels), w, h, static_cast<int>(due - r->frames));
    r->frames = due;
    ShowProgress(*r);
}

std::string SpeedFromEnvironment() {
    const char* env = std::getenv("HH_VIDEO_SPEED");
    if (!env || !*env) return "fast";
    const std::string v = env;
    if (v == "fast" || v == "fastest") return v;
    Log::Error("HH_VIDEO_SPEED is '" + v + "', not fast or fastest; encoding as fast");
    return "fast";
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

}  // namespace

std::string VideoCapture::ProgressLine(double seconds, double expectedSeconds) {
    std::string line = "video " + Seconds(seconds) + " s";
    if (expectedSeconds > 0) {
        const double share = std::clamp(seconds / expectedSeconds, 0.0, 1.0);
        line += " / " + Seconds(expectedSeconds) + " s (" + std::to_string(std::lround(share * 100)) + "%)";
    }
    return line;
}

bool VideoCapture::Start(const Options& options) {
    if (IsRecording()) {
        Log::Error("Cannot write the video " + options.path + ": a video is already being written");
        return false;
    }
    Renderer* renderer = Renderer::Instance();
    const bool drawn = renderer && renderer->IsDrawing() && dynamic_cast<SdlRenderDevice*>(&renderer->Device());
    if (!drawn || !Engine::IsRunning() || !Engine::Get().GetSystem<AudioSystem>()) {
        Log::Error("Cannot write the video " + options.path + ": this run draws no pictures or mixes no sound");
        return false;
    }
    VideoFormat format;
    format.width = options.width;
    format.height = options.height;
    format.framesPerSecond = kFramesPerSecond;
    format.soundRate = Audio::MixRate();
    format.speed = options.speed.empty() ? SpeedFromEnvironment() : options.speed;
    std::string error;
    std::unique_ptr<VideoEncoder> encoder = VideoEncoder::Create(options.path, format, error);
    if (!encoder) {
        Log::Error(error);
        return false;
    }
    auto r = std::make_unique<Recording>();
    r->path = options.path;
    r->codecs = encoder->CodecNames();
    r->encoding = std::make_unique<EncoderThread>(std::move(encoder));
    r->width = options.width;
    r->height = options.height;
    r->expectedSeconds = options.expectedSeconds;
    r->terminal = isatty(STDERR_FILENO) == 1;
    if (const char* p = std::getenv("HH_VIDEO_PROGRESS"); p && std::string_view(p) == "lines") r->progressLines = true;
    // After every other drawer, the interface included: the picture as the player sees it.
    r->overlayId = renderer->AddOverlayDrawer(TakeFrame, INT_MAX);
    Current() = std::move(r);
    Audio::SetMixListener(HearSound);
    Log::Info("Writing the video " + options.path + " (" + std::to_string(options.width) + "x" +
              std::to_string(options.height) + ", " + Current()->codecs + ")");
    return true;
}

bool VideoCapture::Stop() {
    std::unique_ptr<Recording> r = std::move(Current());
    if (!r) return false;
    Audio::SetMixListener({});
    if (Renderer* renderer = Renderer::Instance()) renderer->RemoveOverlayDrawer(r->overlayId);
    ClearProgress(*r);
    if (r->failed) {
        // Said already; abandoning the encoder takes its temporary file with it.
        r->encoding.reset();
        return false;
    }
    if (!r->encoding->Finish()) {
        Log::Error(r->encoding->Encoder().Error());
        return false;
    }
    std::fprintf(stderr, "video %s s (%dx%d, %s) written to %s\n", Seconds(r->Seconds()).c_str(), r->width,
                 r->height, r->codecs.c_str(), r->path.c_str());
    return true;
}

void VideoCapture::Abandon() {
    std::unique_ptr<Recording> r = std::move(Current());
    if (!r) return;
    Audio::SetMixListener({});
    if (Renderer* renderer = Renderer::Instance()) renderer->RemoveOverlayDrawer(r->overlayId);
    ClearProgress(*r);
}

bool VideoCapture::IsRecording() { return Current() != nullptr; }

void VideoCapture::SetExpectedSeconds(double seconds) {
    if (Recording* r = Current().get()) r->expectedSeconds = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
}

std::uint64_t VideoCapture::FramesWritten() {
    const Recording* r = Current().get();
    return r ? r->frames : 0;
}

std::uint64_t VideoCapture::SoundFramesWritten() {
    const Recording* r = Current().get();
    return r ? r->soundFrames : 0;
}

}  // namespace hh
