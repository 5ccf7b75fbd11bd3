/*
 * Builds, parses and samples keyed curves. Both JSON entry points go through ParseCurve, which
 * sorts the keys and fills in missing tangents before it makes a curve, and reports errors to the
 * sink its caller supplies. The constructor and AddKey keep keys in time order, and Evaluate
 * relies on that to find its segment by binary search.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

using ErrorSink = std::function<void(const std::string&)>;

// Infinity is accepted by name because JSON numbers can't express it. ParseCurve then refuses it
// for times and values, which leaves it to tangents.
bool ReadNumber(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return std::isfinite(out);
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "+inf") { out = std::numeric_limits<float>::infinity(); return true; }
        if (s == "-inf") { out = -std::numeric_limits<float>::infinity(); return true; }
    }
    return false;
}

bool ParseCurve(const nlohmann::json& data, const ErrorSink& error, AnimationCurve& out) {
    if (data.is_string()) {
        const std::string& s = data.get_ref<const std::string&>();
        if (s == "linear") { out = AnimationCurve::Linear(0, 0, 1, 1); return true; }
        if (s == "easeInOut") { out = AnimationCurve::EaseInOut(0, 0, 1, 1); return true; }
        error("unknown curve '" + s + "' (expected \"linear\", \"easeInOut\" or a list of keys)");
        return false;
    }
    const nlohmann::json* list = &data;
    if (data.is_object()) {
        auto it = data.find("keys");
        if (it == data.end()) { error("curve object has no \"keys\""); return false; }
        list = &*it;
    }
    if (!list->is_array() || list->empty()) {
        error("a curve needs a non-empty list of keys");
        return false;
    }
    std::vector<Keyframe> keys;
    std::vector<bool> hasTangents;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& k = (*list)[i];
        Keyframe key;
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) && ReadNumber(k[0], key.time) &&
                  std::isfinite(key.time) && ReadNumber(k[1], key.value) && std::isfinite(key.value);
        if (ok && k.size() == 4) ok = ReadNumber(k[2], key.inTangent) && ReadNumber(k[3], key.outTangent);
        if (!ok) {
            error("curve key " + std::to_string(i) + " must be [time, value] or [time, value, in, out] of numbers");
            return false;
        }
        keys.push_back(key);
        hasTangents.push_back(k.size() == 4);
    }
    // Sorts positions instead of keys so that each has-tangents flag moves along with its key.
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a].time < keys[b].time; });
    std::vector<Keyframe> sorted;
    std::vector<bool> sortedHas;
    for (std::size_t i : order) {
        sorted.push_back(keys[i]);
        sortedHas.push_back(hasTangents[i]);
    }
    auto slope = [&](std::size_t a, std::size_t b) {
        float dt = sorted[b].time - sorted[a].time;
        return dt > 0 ? (sorted[b].value - sorted[a].value) / dt : 0.0f;
    };
    // Runs after the sort, since slopes depend on the final neighbours, and leaves given tangents
    // alone. [[0, 0], [0.5, 1], [1, 1]] gives the middle key 2 in and 0 out. The outer sides of
    // the end keys get 0, which Evaluate doesn't read.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sortedHas[i]) continue;
        sorted[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        sorted[i].outTangent = i + 1 < sorted.size() ? slope(i, i + 1) : 0.0f;
    }
    out = AnimationCurve(std::move(sorted));
    return true;
}

}  // namespace

// Keys may come in any order. Those with equal times are all kept, in the order given, and inside
// a curve they make a jump from the first one's value to the last one's.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so one key holds the start value.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    // Using the segment's own slope at both ends gives a straight line: from (0, 2) to (4, 10) s
    // is 2, and Evaluate(1) returns 4.
    float s = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, s}, Keyframe{timeEnd, valueEnd, s, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    // With zero tangents only the value weights count: going from 0 to 1 over one second, time
    // 0.25 gives 3/16 - 2/64 = 0.15625.
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, value, 0, 0}});
    return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false with everything and would slip past both range tests, so it is sent to
    // the first key here.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; its predecessor starts the segment, so dt is always positive.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    // Must come before the polynomial, where an infinite tangent would give infinity, or NaN at s
    // = 0. The left value holds up to k1.time; at that exact time the search has already moved on
    // to the next key's value.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // h00 and h01 weigh the two values, h10 and h11 the two slopes, which dt turns from per second
    // into per segment. Halfway through they are 0.5, 0.5, 0.125 and -0.125.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // The first key not earlier than the new one is either the one to replace or the place to
    // insert. An insertion shifts later keys, so indices returned before may no longer match.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
        return static_cast<int>(it - keys_.begin());
    }
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& data, std::string_view where,
                                        const AnimationCurve& fallback) {
    AnimationCurve out;
    if (ParseCurve(data, [&](const std::string& m) { Log::Error(std::string(where) + ": " + m); }, out)) return out;
    return fallback;
}

// An absent field gives the fallback silently, while a malformed one also reports an error under
// the field's name. Either way the fallback is taken whole, not mixed with keys that did parse.
AnimationCurve CurveField(const nlohmann::json& fields, std::string_view key, ContentContext& ctx,
                          const AnimationCurve& fallback) {
    if (!fields.is_object()) return fallback;
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    AnimationCurve out;
    if (ParseCurve(*it, [&](const std::string& m) { ctx.Error(key, m); }, out)) return out;
    return fallback;
}

}  // namespace hh
