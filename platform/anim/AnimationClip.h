#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationBindings.h"
#include "platform/anim/AnimationCurve.h"

namespace hh {

// A value of a string track (a sprite name, for frame animation) from `time` on.
struct StringKey {
    float time = 0;
    std::string value;
};

// One animated property of one object below the animator.
struct AnimationTrack {
    // Child path from the animator's object ("" = the object itself, "Arm/Hand").
    std::string path;
    // A name registered in AnimationBindings ("position.x", "SpriteRenderer.color").
    std::string property;
    AnimationBindings::Kind kind = AnimationBindings::Kind::Float;
    AnimationCurve curve;
    // Colour tracks: r, g, b, a; bit i of channelMask says channel i is animated.
    std::array<AnimationCurve, 4> channels;
    std::uint8_t channelMask = 0;
    // String tracks hold each value until the next key.
    std::vector<StringKey> strings;

    float EndTime() const;
    float EvaluateFloat(float time) const { return curve.Evaluate(time); }
    Color EvaluateColor(float time, const Color& base) const;
    const std::string* EvaluateString(float time) const;
};

// A call of a named operation on the animator's object when playback passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string function;
    nlohmann::json arg;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    // Kept in time order by AddEvent.
    std::vector<AnimationEvent> events;

    AnimationTrack& AddCurve(std::string path, std::string property, AnimationCurve curve);
    AnimationTrack& AddColor(std::string path, std::string property, const AnimationCurve& r,
                             const AnimationCurve& g, const AnimationCurve& b, const AnimationCurve& a);
    // Frames shown one after another, `fps` per second.
    AnimationTrack& AddFrames(std::string path, std::string property, const std::vector<std::string>& frames, float fps);
    AnimationTrack& AddStrings(std::string path, std::string property, std::vector<StringKey> keys);
    void AddEvent(float time, std::string function, nlohmann::json arg = nullptr);
    // Length = the latest key or event time.
    void FitLength();

    // The data form:
    //   {"name": "Fire", "length": 0.25, "loop": false,
    //    "tracks": [
    //      {"path": "", "property": "position.x", "curve": [[0, 0], [0.25, 1, 0, 0]]},
    //      {"path": "Flash", "property": "SpriteRenderer.color",
    //       "color": [[0, "#ffffffff"], [0.25, 1, 1, 1, 0]]},          (or "r"/"g"/"b"/"a" curves)
    //      {"path": "Flash", "property": "SpriteRenderer.sprite", "frames": ["f0", "f1"], "fps": 12},
    //      {"path": "Flash", "property": "SpriteRenderer.sprite", "values": [[0, "f0"], [0.1, "f1"]]},
    //      {"path": "Flash", "property": "active", "curve": [[0, 1], [0.2, 0]]}],
    //    "events": [{"time": 0.1, "function": "Hit", "arg": 3}]}
    // Without "length" the clip lasts until its last key. "active" tracks are steps. Broken
    // tracks and events are logged (naming `source`) and left out; the rest of the clip loads.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& data, std::string_view source);
};

}  // namespace hh
