#pragma once
#include <cstdint>
#include <random>

namespace hh {

// One shared, seedable generator for the whole game, so a seed replays a run.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer draw in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Real draw in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Real draw in [0, 1].
    static float Value();
    static std::mt19937_64& Engine();
};

}  // namespace hh
