/*
 * Synthesizes 440 Hz sine tones in memory, so audio tests need no sound files of their own. One
 * helper returns encoded WAV bytes, and the other wraps such bytes in a clip at the default rate
 * and channel count.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hh::test {

// A quiet sine of the given length, as WAV bytes.
inline std::string SineWav(double seconds, int frequency = 8000, int channels = 1) {
    // Adding 0.5 before the cast rounds to the nearest frame: 0.05 s at 8000 Hz is 400 frames.
    std::size_t frames = static_cast<std::size_t>(seconds * frequency + 0.5);
    std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(3000 * std::sin(6.2831853 * 440.0 * static_cast<double>(i) / frequency));
    return AudioClip::EncodeWav(s.data(), frames, channels, frequency);
}

inline std::shared_ptr<AudioClip> SineClip(const char* name, double seconds, bool streamed = false) {
    return AudioClip::FromMemory(name, SineWav(seconds), streamed);
}

}  // namespace hh::test
