/*
 * Draws all numbers from one generator with a fixed starting seed, so runs that never call
 * InitState repeat the same sequence, and each extra draw shifts those after it.
 */
#include "platform/core/Random.h"

namespace hh {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(0x486f70486569737eULL);
    return gen;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Range(3, 3) returns 3 without advancing the generator. Past this check, maxExclusive - 1
    // cannot overflow.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives both 0 and 1 exactly.
    std::uint32_t bits = static_cast<std::uint32_t>(Gen()() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

std::mt19937_64& Random::Engine() { return Gen(); }

}  // namespace hh
