/*
 * Serves all draws from one generator, so each draw shifts the results of those after it and the
 * order of calls matters for a replay.
 */
#include "platform/core/Random.h"

namespace hh {
namespace {
Random::Generator& Gen() {
    static Random::Generator gen;
    return gen;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { InitState(seed, 0); }

void Random::InitState(std::uint64_t seed, std::uint64_t draws) {
    Generator& g = Gen();
    g.gen.seed(seed);
    // Skips ahead on the inner engine, past the counter, so draws is set by hand below.
    g.gen.discard(draws);
    g.seed = seed;
    g.draws = draws;
}

std::uint64_t Random::Seed() { return Gen().seed; }
std::uint64_t Random::Draws() { return Gen().draws; }
Random::State Random::SaveState() { return State{Gen()}; }
void Random::RestoreState(const State& state) { Gen() = state.generator; }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, so Range(0, 6) yields 0 to 5.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives both 0 and 1 exactly.
    std::uint32_t bits = static_cast<std::uint32_t>(Gen()() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Equal ends still use up one draw, unlike the integer form.
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Random::Generator& Random::Engine() { return Gen(); }

}  // namespace hh
