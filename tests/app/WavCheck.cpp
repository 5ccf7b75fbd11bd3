// Reads a 16-bit PCM WAV file the game recorded and prints, for the stretch FROM..TO seconds,
// "seconds S rms R peak P clipped C": the file's length, the loudness and the loudest sample of
// the stretch (1 = full scale) and how many samples of the whole file sit at full scale.
// Usage: wavcheck FILE FROM TO. Exits 1 when the file is not such a WAV file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wavcheck FILE FROM TO\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 44 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 ||
        std::memcmp(b + 12, "fmt ", 4) != 0 || U16(b + 20) != 1 || U16(b + 34) != 16 ||
        std::memcmp(b + 36, "data", 4) != 0) {
        std::fprintf(stderr, "%s: not a 16-bit PCM WAV file as the game writes them\n", argv[1]);
        return 1;
    }
    const int channels = U16(b + 22);
    const double rate = U32(b + 24);
    const std::uint64_t dataBytes = U32(b + 40);
    if (channels <= 0 || rate <= 0 || 44 + dataBytes > bytes.size()) {
        std::fprintf(stderr, "%s: its header does not match its size\n", argv[1]);
        return 1;
    }
    const std::uint64_t frames = dataBytes / (2u * static_cast<unsigned>(channels));
    const double from = std::atof(argv[2]), to = std::atof(argv[3]);
    double sum = 0, peak = 0;
    std::uint64_t counted = 0, clipped = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        for (int c = 0; c < channels; ++c) {
            const int s = static_cast<std::int16_t>(U16(b + 44 + 2 * (f * static_cast<unsigned>(channels) + static_cast<unsigned>(c))));
            if (s >= 32767 || s <= -32768) ++clipped;
            if (t < from || t >= to) continue;
            const double v = s / 32768.0;
            sum += v * v;
            peak = std::fmax(peak, std::fabs(v));
            ++counted;
        }
    }
    std::printf("seconds %.3f rms %.5f peak %.5f clipped %llu\n", static_cast<double>(frames) / rate,
                counted ? std::sqrt(sum / static_cast<double>(counted)) : 0.0, peak,
                static_cast<unsigned long long>(clipped));
    return 0;
}
