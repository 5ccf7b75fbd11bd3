/*
 * Writes float sound as a WAV file and supplies level scaling and oscillators with softened jumps.
 * Each oscillator wraps its phase into one cycle, makes the plain wave and corrects it with
 * PolyBlep at each jump; dt is the phase step per sample.
 */
#include "tools/contentgen/Audio.h"

#include <algorithm>
#include <fstream>

#include "tools/contentgen/Log.h"

namespace hh::gen {
namespace {

void Put16(std::ofstream& o, uint16_t v) {
    char b[2] = {char(v & 0xff), char(v >> 8)};
    o.write(b, 2);
}
void Put32(std::ofstream& o, uint32_t v) {
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    o.write(b, 4);
}

}  // namespace

bool WriteWav(const Sound& s, const std::string& path) {
    std::ofstream o(path, std::ios::binary);
    if (!o) {
        Log::Error("Cannot write " + path);
        return false;
    }
    uint32_t dataBytes = uint32_t(s.data.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    Put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, uint16_t(s.channels));
    Put32(o, SampleRate);
    Put32(o, SampleRate * s.channels * 2);
    Put16(o, uint16_t(s.channels * 2));
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, dataBytes);
    std::vector<char> pcm(s.data.size() * 2);
    for (size_t i = 0; i < s.data.size(); ++i) {
        int v = int(std::lround(std::clamp(s.data[i], -1.f, 1.f) * 32767.f));
        pcm[i * 2] = char(v & 0xff);
        pcm[i * 2 + 1] = char((v >> 8) & 0xff);
    }
    o.write(pcm.data(), std::streamsize(pcm.size()));
    if (!o) {
        Log::Error("Cannot write " + path);
        return false;
    }
    return true;
}

void Normalize(Sound& s, float peak) {
    float m = 0;
    for (float v : s.data) m = std::max(m, std::abs(v));
    // Silence is left alone, since it has no peak to divide by.
    if (m < 1e-9f) return;
    float k = peak / m;
    for (float& v : s.data) v *= k;
}

// Nonzero only within dt of the wrap. At phase 0 it gives -1, so SawAt lands on 0, midway in its
// drop from 1 to -1.
float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0.f;
}

float SawAt(double phase, double dt) {
    double p = phase - std::floor(phase);
    return float(2.0 * p - 1.0) - PolyBlep(p, dt);
}

float SquareAt(double phase, double dt, double duty) {
    double p = phase - std::floor(phase);
    float v = p < duty ? 1.f : -1.f;
    v += PolyBlep(p, dt);
    // The fall at duty gets the same correction with the opposite sign, its phase counted from
    // duty.
    double q = p - duty;
    q -= std::floor(q);
    v -= PolyBlep(q, dt);
    return v;
}

}  // namespace hh::gen
