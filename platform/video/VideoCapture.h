#pragma once
#include <cstdint>
#include <string>

namespace hh {

// Records a run as a video file: every frame the renderer draws, as the last thing drawn, and
// the mixer's sound, both on the engine's clock. The pictures follow the sound's clock: each
// drawn frame stands for the video frames its time covers (exactly one per frame when frames
// take a fixed 1/60 s, as headless runs do), so sound and picture never drift apart. A window
// whose size differs from the video's is scaled to fit, in proportion.
//
// While it records, stderr shows one updating progress line when it is a terminal; at the end
// one line says what was written. Any failure is one error line, and no file appears.
class VideoCapture {
public:
    struct Options {
        std::string path;
        int width = 1280;
        int height = 720;
        // The run's length when it is known beforehand (shown as a share in the progress
        // line); 0 when not.
        double expectedSeconds = 0;
        // "fast" or "fastest" (VideoFormat::speed); empty reads HH_VIDEO_SPEED, else "fast".
        std::string speed;
    };

    // Needs a running engine whose renderer draws real pixels. False, after one error line,
    // when the file cannot be started.
    static bool Start(const Options& options);
    // Completes the file. False, after one error line (none when the failure was already
    // said), when the video could not be saved; false too when nothing was recording.
    static bool Stop();
    // Ends the recording with no file at all (a run refused before its first frame).
    static void Abandon();
    static bool IsRecording();
    // The run's length once known (a replay's, a number of frames), for the progress line.
    static void SetExpectedSeconds(double seconds);
    // For tests: video frames and sound frames handed to the encoder so far.
    static std::uint64_t FramesWritten();
    static std::uint64_t SoundFramesWritten();

    // The progress line: "video 12.3 s / 95.0 s (13%)", or "video 12.3 s" when the length is
    // not known.
    static std::string ProgressLine(double seconds, double expectedSeconds);
};

}  // namespace hh
