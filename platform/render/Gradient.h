#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// Colour keys over 0..1 (a particle's life, a trail point's age): linear between keys, the end
// keys held outside them. No keys means white.
struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;

    ColorGradient() = default;
    ColorGradient(Color only) : keys{{0.0f, only}} {}
    ColorGradient(Color from, Color to) : keys{{0.0f, from}, {1.0f, to}} {}
    ColorGradient(Color from, Color middle, Color to) : keys{{0.0f, from}, {0.5f, middle}, {1.0f, to}} {}

    Color Evaluate(float t) const {
        if (keys.empty()) return Color::White();
        if (t <= keys.front().first) return keys.front().second;
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                const auto& a = keys[i - 1];
                const auto& b = keys[i];
                float span = b.first - a.first;
                return span > 0 ? Color::Lerp(a.second, b.second, (t - a.first) / span) : b.second;
            }
        return keys.back().second;
    }
    // Keys must rise in time for Evaluate; content may list them in any order.
    void SortKeys() {
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
};

// Number keys over 0..1, same rules as ColorGradient. No keys means 1.
struct FloatKeys {
    std::vector<std::pair<float, float>> keys;

    FloatKeys() = default;
    FloatKeys(float only) : keys{{0.0f, only}} {}
    FloatKeys(float from, float to) : keys{{0.0f, from}, {1.0f, to}} {}
    FloatKeys(float from, float middle, float to) : keys{{0.0f, from}, {0.5f, middle}, {1.0f, to}} {}

    float Evaluate(float t) const {
        if (keys.empty()) return 1.0f;
        if (t <= keys.front().first) return keys.front().second;
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                const auto& a = keys[i - 1];
                const auto& b = keys[i];
                float span = b.first - a.first;
                return span > 0 ? Mathf::LerpUnclamped(a.second, b.second, (t - a.first) / span) : b.second;
            }
        return keys.back().second;
    }
    void SortKeys() {
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
};

}  // namespace hh
