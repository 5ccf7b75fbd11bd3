#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Engine.h"

namespace hh::test {

// The clock a test engine runs on. Frames have a fixed time, so a test steps the same on any
// machine; the physics step is the game's. Without a seed the random generator is left as it
// was: only the tests that draw random numbers name one.
struct TestClock {
    float frameTime = 1.0f / 60.0f;
    float physicsStep = 0.02f;
    std::optional<std::uint64_t> seed;
};

inline EngineConfig TestEngineConfig(const TestClock& clock = {}) {
    EngineConfig c;
    c.fixedFrameTime = clock.frameTime;
    c.fixedDeltaTime = clock.physicsStep;
    if (clock.seed) {
        c.seed = *clock.seed;
        c.seeded = true;
    }
    return c;
}

inline void StartTestEngine(const TestClock& clock = {}) { Engine::Init(TestEngineConfig(clock)); }

}  // namespace hh::test
