#pragma once
#include <functional>

#include "platform/app/FramePacer.h"

namespace hh {

// The run's loop around the engine. Headless, it goes as fast as it can, one game frame and one
// draw at a time. In a window it pumps the window's events once a draw, runs the game frames its
// GameClock has come to (each one the same game time as headless), draws between the last two,
// and sleeps out the rest of the draw as the frame limit asks.
class FrameLoop {
public:
    bool headless = false;
    // Game frames to run; below 0 until the window is closed or a stop signal comes.
    long long frames = -1;
    // The frame-limit setting (FrameLimitRate), asked after every draw of a window, so a
    // change in the settings takes at once.
    std::function<int()> frameLimit;
    // Right after each draw is presented (benchmarks watch the screen with it).
    std::function<void()> afterDraw;

    // The share of real time a window runs game frames at, asked before every draw: 1, or less
    // while a match is played slower (the game sets it as its scenes load). Each game frame stays
    // the same game time, so nothing the game decides changes; headless runs ignore it.
    static void SetGameSpeed(double share);
    static double GameSpeed();

    // Asked before every game frame: false holds that frame (and the rest of the draw's) back
    // until it says true, while the window goes on drawing. An online match holds a frame whose
    // inputs have not all come. Empty: every due frame runs.
    static void SetFrameGate(std::function<bool()> gate);

    // Runs until done, a quit or a stop signal; returns the game frames played.
    long long Run();
    const GameClock& Clock() const { return clock_; }
    // Wall-clock seconds the last draw took, presenting included.
    double LastDrawSeconds() const { return lastDraw_; }
    const FramePacer& Pacer() const { return pacer_; }

private:
    GameClock clock_;
    FramePacer pacer_;
    double lastDraw_ = 0;
};

}  // namespace hh
