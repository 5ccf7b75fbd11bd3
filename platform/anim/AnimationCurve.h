#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace hh {

class ContentContext;

// One key of a curve. Tangents are slopes (value per second); an infinite tangent on either
// side of a segment makes it a step that holds the left key's value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr bool operator==(const Keyframe&) const = default;
};

// A keyed easing curve: cubic Hermite segments between keys; before the first key and after
// the last it holds their values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // An empty curve evaluates to 0.
    float Evaluate(float time) const;

    // Keeps the keys sorted by time; a key at an existing time replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    bool Empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // Data form: "linear" / "easeInOut" (0..1 over 0..1), or a list of keys, each [t, v] or
    // [t, v, in, out] ("inf" for a step tangent), or {"keys": [...]}. Keys given without
    // tangents get the slopes of their neighbouring segments, so [t, v] lists are polylines.
    // Bad data logs an error naming `where` and yields `fallback`.
    static AnimationCurve FromJson(const nlohmann::json& data, std::string_view where,
                                   const AnimationCurve& fallback = {});

private:
    std::vector<Keyframe> keys_;
};

// Reads a curve field of a component's data, reporting errors through the content context.
AnimationCurve CurveField(const nlohmann::json& fields, std::string_view key, ContentContext& ctx,
                          const AnimationCurve& fallback);

}  // namespace hh
