/*
 * Runs game frames and draws until a quit, a stop signal or the wanted number of frames. Each turn
 * pumps events, runs the frames the clock says are due, then draws once and waits on the pacer.
 * Headless turns ask for one frame each and never wait.
 */
#include "platform/app/FrameLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"

namespace hh {

namespace {
double gGameSpeed = 1;
std::function<bool()> gGate;
}  // namespace

// A share outside 0.1 to 1 means full speed, not the nearest limit: 0.05 gives 1.
void FrameLoop::SetGameSpeed(double share) { gGameSpeed = share >= 0.1 && share <= 1 ? share : 1; }

double FrameLoop::GameSpeed() { return gGameSpeed; }

void FrameLoop::SetFrameGate(std::function<bool()> gate) { gGate = std::move(gate); }

// Returns the number of game frames run; a negative frame count sets no limit.
long long FrameLoop::Run() {
    Engine& engine = Engine::Get();
    clock_ = GameClock(engine.GameFrameTime());
    if (!headless) pacer_.ConfigureForWindow(frameLimit ? frameLimit() : kFrameLimitDisplay);
    using WallClock = std::chrono::steady_clock;
    WallClock::time_point lastDraw = WallClock::now();
    long long played = 0;
    while (frames < 0 || played < frames) {
        if (Application::StopSignal()) break;
        Application::PumpEvents();
        long long due = 1;
        if (!headless) {
            const WallClock::time_point now = WallClock::now();
            clock_.SetSpeed(gGameSpeed);
            due = clock_.Advance(std::chrono::duration<double>(now - lastDraw).count());
            lastDraw = now;
        }
        // Keeps a catch-up from passing the limit: with 3 due and 2 left, 2 run.
        if (frames >= 0) due = std::min(due, frames - played);
        for (long long i = 0; i < due && !Application::QuitRequested() && !Application::StopSignal(); ++i) {
            if (gGate && !gGate()) {
                // The frames held back stay owed, so the game catches up once they may run.
                if (!headless) clock_.Unrun(static_cast<int>(due - i));
                break;
            }
            engine.GameFrame();
            ++played;
        }
        if (Application::QuitRequested()) break;
        // Times the draw alone, without afterDraw or the pacer's wait.
        const WallClock::time_point drawStart = WallClock::now();
        engine.Draw(headless ? 1.0f : clock_.Alpha());
        lastDraw_ = std::chrono::duration<double>(WallClock::now() - drawStart).count();
        if (afterDraw) afterDraw();
        if (headless) continue;
        if (frameLimit && pacer_.Setting() != frameLimit()) pacer_.ConfigureForWindow(frameLimit());
        pacer_.Wait();
    }
    return played;
}

}  // namespace hh
