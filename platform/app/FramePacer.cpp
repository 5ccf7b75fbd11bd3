/*
 * Turns uneven wall-clock time into whole game frames and, separately, holds windowed draws to a
 * chosen rate. GameClock keeps a balance of owed game time that Advance fills and spends, Unrun
 * refunds, and Alpha reads as the blend between the last two frames. FramePacer picks its rate in
 * Configure, and each Wait then sleeps until the deadline that NextFrameSleep works out from the
 * previous one.
 */
#include "platform/app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlRenderDevice.h"

namespace hh {

PaceStep NextFrameSleep(double now, double frameStart, double period) {
    if (!(period > 0)) return {0, now};
    const double next = frameStart + period;
    // Late, or a clock that went back past the frame's start: start the schedule again.
    if (now >= next || now < frameStart) return {0, now};
    return {next - now, next};
}

int GameClock::Advance(double elapsed) {
    // Written as a negated test so that NaN becomes zero too.
    if (!(elapsed >= 0)) elapsed = 0;
    if (elapsed > kStallSeconds) {
        // A stall is not time the game owes: one frame, and on from there.
        dropped_ += static_cast<long long>((owed_ + elapsed * speed_) / frame_) - 1;
        // One frame stays owed for the loop below. With 1/60 s frames, 0.51 s at full speed is
        // 30.6 frames: one runs and 29 are dropped.
        owed_ = frame_;
    } else {
        owed_ += elapsed * speed_;
    }
    int due = 0;
    // With 1/60 s frames, 15 ms owed plus the 2 ms margin passes 16.7 ms, so the frame runs and
    // the balance falls to about -1.7 ms.
    while (owed_ + kEarly >= frame_ && due < kMaxFramesPerDraw) {
        owed_ -= frame_;
        ++due;
    }
    // From an empty balance, 0.11 s is 6.6 frames: four run, two are dropped and 0.6 stays owed.
    if (owed_ >= frame_) {
        // More than a draw may catch up: the rest is dropped, keeping the part of a frame.
        const double whole = std::floor(owed_ / frame_);
        dropped_ += static_cast<long long>(whole);
        owed_ -= whole * frame_;
    }
    // An early frame leaves the clock a little behind zero; never more than the early margin.
    owed_ = std::max(owed_, -kEarly);
    return due;
}

void GameClock::SetSpeed(double share) { speed_ = share >= 0.1 && share <= 1 ? share : 1; }

void GameClock::Unrun(int frames) {
    if (frames <= 0) return;
    owed_ = std::min(owed_ + frames * frame_, kMaxFramesPerDraw * frame_);
}

float GameClock::Alpha() const { return static_cast<float>(std::clamp(owed_ / frame_, 0.0, 1.0)); }

double FrameLimitRate(int setting, int displayHz, bool vsync) {
    if (setting == 0) return 0;
    if (setting >= kMinFrameLimit && setting <= kMaxFrameLimit) return setting;
    const double display = displayHz > 0 ? displayHz : 60;
    // A 60 Hz display gives 66 with vertical sync and 60 without.
    return vsync ? display * 1.1 : display;
}

void FramePacer::Configure(int setting, int displayHz, bool vsync) {
    setting_ = setting;
    rate_ = FrameLimitRate(setting, displayHz, vsync);
    // Makes the next Wait only record a start time, since the old deadline belonged to the old
    // rate.
    frameStart_ = -1;
    if (rate_ > 0)
        Log::Info("Frames limited to " + std::to_string(static_cast<int>(rate_ + 0.5)) + " per second" +
                  (vsync ? " (vertical sync on)" : ""));
    else
        Log::Info(std::string("Frame limit off") + (vsync ? " (vertical sync on)" : ""));
}

int FramePacer::DisplayRefreshRate() {
    SDL_Window* w = Application::Window();
    if (!w) return 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void FramePacer::ConfigureForWindow(int setting) {
    const int hz = DisplayRefreshRate();
    bool vsync = false;
    if (Renderer* r = Renderer::Instance())
        if (auto* sdl = dynamic_cast<SdlRenderDevice*>(&r->Device())) vsync = sdl->HasVsync();
    Configure(setting, hz, vsync);
}

void FramePacer::Wait() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (frameStart_ < 0) {
        frameStart_ = now;
        return;
    }
    const PaceStep step = NextFrameSleep(now, frameStart_, rate_ > 0 ? 1.0 / rate_ : 0);
    if (step.sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(step.sleep));
    // This is the planned deadline, not the time of waking, so a sleep that overruns shortens the
    // next one instead of shifting the schedule.
    frameStart_ = step.frameStart;
}

}  // namespace hh
