#pragma once
#include <cstdint>

namespace hh {

// Game time. The engine's frame function is the only writer.
class Time {
public:
    // Seconds since the last frame, scaled; inside physics steps and contact call-ins it is
    // the physics step.
    static float DeltaTime() { return inFixedStep ? fixedDeltaTime * (timeScale > 0 ? 1.0f : 0.0f) : deltaTime; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    static float FixedDeltaTime() { return fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { fixedDeltaTime = dt > 0.0001f ? dt : 0.0001f; }
    // Scaled seconds since start; inside physics steps, the time of the current step.
    static float GetTime() { return static_cast<float>(inFixedStep ? fixedTime : time); }
    static double GetTimeDouble() { return inFixedStep ? fixedTime : time; }
    static float FixedTime() { return static_cast<float>(fixedTime); }
    static float UnscaledTime() { return static_cast<float>(unscaledTime); }
    static double UnscaledTimeDouble() { return unscaledTime; }
    static float RealtimeSinceStartup() { return static_cast<float>(unscaledTime); }
    static float TimeScale() { return timeScale; }
    static void SetTimeScale(float s) { timeScale = s < 0 ? 0 : s; }
    static std::uint64_t FrameCount() { return frameCount; }
    static bool InFixedStep() { return inFixedStep; }
    static float MaximumDeltaTime() { return maximumDeltaTime; }

private:
    friend class Engine;
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0;
    static inline double fixedTime = 0;
    static inline double unscaledTime = 0;
    static inline std::uint64_t frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace hh
