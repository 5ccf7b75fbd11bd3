#pragma once
#include <string_view>

namespace hh {

// How long to sleep before the next frame, and the next frame's start time.
struct PaceStep {
    double sleep = 0;
    double frameStart = 0;
};

// Deadline pacing: frames start one period apart. A frame that ran late starts the next at once
// and the schedule moves with it, so a slow spell is never followed by a burst of quick frames.
// period <= 0 means no limit. Times in seconds on any steady clock.
PaceStep NextFrameSleep(double now, double frameStart, double period);

// Frames per second the limiter aims for, 0 for none. setting: kFrameLimitDisplay follows the
// display (60 when its refresh rate is unknown), 0 turns the limit off, anything else is a rate.
// With vertical sync the display already waits, and the limit sits a little above its rate so it
// only catches a driver that claims to wait but does not.
inline constexpr int kFrameLimitDisplay = -1;
inline constexpr int kMinFrameLimit = 20;
inline constexpr int kMaxFrameLimit = 1000;
double FrameLimitRate(int setting, int displayHz, bool vsync);

// The limiter of a windowed run: sleeps out the rest of each frame instead of spinning.
class FramePacer {
public:
    // Preference key of the limit (int): -1 the display's rate, 0 off, 20..1000 frames per second.
    static constexpr std::string_view kPrefKey = "settings-frameLimit";
    // The stored setting, range-checked: a value outside the range is logged and reads as -1.
    static int StoredSetting();

    void Configure(int setting, int displayHz, bool vsync);
    // Configure from the stored setting, the window's display and the renderer's vertical sync.
    void ConfigureForWindow();
    // Call once a frame after it is drawn.
    void Wait();
    double Rate() const { return rate_; }

private:
    double rate_ = 0;
    double frameStart_ = -1;
};

}  // namespace hh
