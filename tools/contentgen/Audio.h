#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace hh::gen {

constexpr int SampleRate = 44100;
constexpr double TwoPi = 6.283185307179586;

// Interleaved float samples, -1..1.
struct Sound {
    int channels = 1;
    std::vector<float> data;
    size_t Frames() const { return data.size() / channels; }
};

// 16-bit PCM WAV. Returns false (and logs) when the file cannot be written.
bool WriteWav(const Sound& s, const std::string& path);
// Scales so the loudest sample sits at the given peak.
void Normalize(Sound& s, float peak);

// Deterministic noise source: every sound draws from its own seeded stream.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) / float(1 << 23) - 1.f;
    }
};

// Band-limited oscillators (polyBLEP), phase in cycles 0..1.
float PolyBlep(double t, double dt);
float SawAt(double phase, double dt);
float SquareAt(double phase, double dt, double duty = 0.5);
inline float SineAt(double phase) { return float(std::sin(TwoPi * phase)); }
inline float TriangleAt(double phase) {
    double p = phase - std::floor(phase);
    return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

// Chamberlin state-variable filter; cutoff and resonance may change per sample.
struct Svf {
    float low = 0, band = 0;
    // Returns low-pass; band-pass and high-pass are left in band/high.
    float high = 0;
    float Run(float in, float cutoffHz, float q = 0.7f) {
        float f = 2.f * float(std::sin(3.14159265 * std::min(cutoffHz, SampleRate * 0.2f) / SampleRate));
        float damp = 1.f / std::max(q, 0.5f);
        // Past f^2 + 2 damp f = 4 this filter rings up to infinity (a bright, resonant shot came
        // out silent); just below that edge it stays put.
        f = std::min(f, 0.98f * (std::sqrt(damp * damp + 4.f) - damp));
        low += f * band;
        high = in - low - damp * band;
        band += f * high;
        return low;
    }
};

struct OnePole {
    float z = 0;
    float Low(float in, float cutoffHz) {
        float a = 1.f - float(std::exp(-TwoPi * cutoffHz / SampleRate));
        z += a * (in - z);
        return z;
    }
};

inline float Env(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return float(std::exp(-(t - attack) / std::max(decay, 1e-4f)));
}

// Frequency of a MIDI note number.
inline double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace hh::gen
