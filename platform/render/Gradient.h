#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// Values keyed over 0..1 (a particle's life, a trail point's age): linear between keys, the end
// keys held outside them. Mix says how two values blend and what no keys at all reads as.
template <typename Mix>
struct KeyedValues {
    using Value = typename Mix::Value;
    std::vector<std::pair<float, Value>> keys;

    KeyedValues() = default;
    KeyedValues(Value only) : keys{{0.0f, only}} {}
    KeyedValues(Value from, Value to) : keys{{0.0f, from}, {1.0f, to}} {}
    KeyedValues(Value from, Value middle, Value to) : keys{{0.0f, from}, {0.5f, middle}, {1.0f, to}} {}

    Value Evaluate(float t) const {
        if (keys.empty()) return Mix::None();
        if (t <= keys.front().first) return keys.front().second;
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                const auto& a = keys[i - 1];
                const auto& b = keys[i];
                float span = b.first - a.first;
                return span > 0 ? Mix::Lerp(a.second, b.second, (t - a.first) / span) : b.second;
            }
        return keys.back().second;
    }
    // Keys must rise in time for Evaluate; content may list them in any order.
    void SortKeys() {
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
};

struct ColorMix {
    using Value = Color;
    static Color None() { return Color::White(); }
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
};

struct NumberMix {
    using Value = float;
    static float None() { return 1.0f; }
    static float Lerp(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
};

// Colour over 0..1; no keys means white.
using ColorGradient = KeyedValues<ColorMix>;
// A number over 0..1; no keys means 1.
using FloatKeys = KeyedValues<NumberMix>;

}  // namespace hh
