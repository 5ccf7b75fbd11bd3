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

// The clock of a window's game frames: game time moves in whole game frames of a fixed length,
// as many as the wall clock has gone on, and the display draws between the last two. A draw that
// comes a hair early (a display at the game's own rate, with jitter) still runs the frame it is
// about to owe, so such a display runs one game frame a draw instead of none, then two.
// Catching up is capped a draw, and after a stall (a dragged window, a machine that cannot keep
// up) the backlog is dropped: the game then runs late, never differently.
class GameClock {
public:
    static constexpr int kMaxFramesPerDraw = 4;
    // Longer than this between two draws is a stall: the game plays on from where it was.
    static constexpr double kStallSeconds = 0.25;
    // How early a frame may run, in seconds.
    static constexpr double kEarly = 0.002;

    explicit GameClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0) {}
    // Wall-clock seconds since the last call; returns the game frames to run before this draw.
    int Advance(double elapsedSeconds);
    // Frames Advance gave that were not run after all (they had to wait): owed again, up to a
    // draw's worth.
    void Unrun(int frames);
    // The share of real time the game runs at (1, or 0.9 and 0.75 for players who want a slower
    // game): every game frame is still the same game time, they just come further apart. Stalls
    // are judged on the wall clock. Anything outside 0.1..1 reads as 1.
    void SetSpeed(double share);
    double Speed() const { return speed_; }
    // The draw's share of the way from the last game frame but one to the last (0..1).
    float Alpha() const;
    double FrameSeconds() const { return frame_; }
    // Game frames dropped after stalls and caps, since the clock began.
    long long Dropped() const { return dropped_; }

private:
    double frame_;
    double speed_ = 1;
    double owed_ = 0;
    long long dropped_ = 0;
};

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
