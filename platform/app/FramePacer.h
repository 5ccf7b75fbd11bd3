#pragma once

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
    void Configure(int setting, int displayHz, bool vsync);
    // Configure from a setting (the game keeps it with its other settings), the window's display
    // and the renderer's vertical sync.
    void ConfigureForWindow(int setting);
    int Setting() const { return setting_; }
    // The refresh rate of the window's display, 0 when there is no window or it is unknown.
    static int DisplayRefreshRate();
    // Call once a frame after it is drawn.
    void Wait();
    double Rate() const { return rate_; }

private:
    double rate_ = 0;
    double frameStart_ = -1;
    int setting_ = kFrameLimitDisplay;
};

}  // namespace hh
