#pragma once
#include <cstdint>

#include "game/net/NetSession.h"

namespace hh {

// Paces the game frames of an online match at 60 a second of real time and counts the frames
// that had to wait for inputs. A frame is due at start + n frames; one that is late (its inputs
// had not come) runs as soon as they do, and the frames after it catch up, so every machine
// stays on the same schedule. After a long wait (a pause, a machine handed over) the schedule
// starts again from now instead of rushing through the lost time.
class NetFrameClock {
public:
    static constexpr double restartAfterMs = 250.0;

    void Start(double startMs) {
        nextDueMs = startMs;
        frames = waited = 0;
        flagged = false;
    }
    bool Due(double nowMs) const { return nowMs >= nextDueMs; }
    // The due frame could not run: its inputs are missing.
    void Missed() { flagged = true; }
    void Ran(double nowMs) {
        ++frames;
        if (flagged) ++waited;
        flagged = false;
        nextDueMs += kNetFrameMs;
        if (nowMs - nextDueMs > restartAfterMs) nextDueMs = nowMs;
    }
    // A pause stops the schedule; it goes on from now.
    void Resume(double nowMs) { nextDueMs = nowMs; }
    std::uint64_t Frames() const { return frames; }
    std::uint64_t Waited() const { return waited; }

private:
    double nextDueMs = 0;
    std::uint64_t frames = 0;
    std::uint64_t waited = 0;
    bool flagged = false;
};

}  // namespace hh
