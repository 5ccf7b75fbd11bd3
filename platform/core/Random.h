#pragma once
#include <cstdint>
#include <limits>
#include <random>

namespace hh {

// One shared, seedable generator for the whole game, so a seed replays a run.
//
// Its state is also known as the seed it was last given and how many numbers were drawn since:
// a replay or a network peer starts a match from those two numbers instead of the generator's
// few kilobytes of state, and lands on exactly the same one.
class Random {
public:
    // The generator behind every draw, counting what it hands out.
    class Generator {
    public:
        using result_type = std::uint64_t;
        static constexpr result_type min() { return std::mt19937_64::min(); }
        static constexpr result_type max() { return std::mt19937_64::max(); }
        result_type operator()() {
            ++draws;
            return gen();
        }

        std::mt19937_64 gen{kDefaultSeed};
        std::uint64_t seed = kDefaultSeed;
        std::uint64_t draws = 0;
    };

    // A copy of the whole state, for going back to it in the same process (cheap: a few KB).
    struct State {
        Generator generator;
    };

    // The seed a run has before anything seeds it.
    static constexpr std::uint64_t kDefaultSeed = 0x486f70486569737eULL;

    static void InitState(std::uint64_t seed);
    // The seed, then `draws` numbers drawn: the same state as a run that drew them.
    static void InitState(std::uint64_t seed, std::uint64_t draws);
    static std::uint64_t Seed();
    static std::uint64_t Draws();
    static State SaveState();
    static void RestoreState(const State& state);

    // Integer draw in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Real draw in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Real draw in [0, 1].
    static float Value();
    static Generator& Engine();
};

}  // namespace hh
