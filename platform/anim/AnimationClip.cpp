/*
 * Builds animation clips, either from JSON or through the Add functions, and samples their tracks
 * at a given time. FromJson passes each track to ParseTrack, which picks one parser by the keys
 * present; a track that fails is dropped and loading goes on. Colour tracks become four separate
 * curves with a mask of the animated channels, and string tracks become a time-sorted key list.
 * Sampling depends on that order and that mask, so code that fills a track directly must keep both
 * right.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace hh {
namespace {

// One colour key: [t, "#rrggbb(aa)"] or [t, r, g, b] or [t, r, g, b, a].
bool ParseColorKey(const nlohmann::json& k, float& time, Color& c) {
    // On failure time and c may already have been changed, so the caller must not use them.
    if (!k.is_array() || k.size() < 2 || !k[0].is_number()) return false;
    time = k[0].get<float>();
    // Checked after the conversion, since a number that is finite as a double can be too large for
    // a float.
    if (!std::isfinite(time)) return false;
    if (k.size() == 2 && k[1].is_string()) {
        const std::optional<Color> hex = Color::FromHex(k[1].get<std::string>());
        if (hex) c = *hex;
        return hex.has_value();
    }
    if (k.size() != 4 && k.size() != 5) return false;
    // Alpha starts at 1, so a key without a fourth number is opaque.
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 1; i < k.size(); ++i) {
        if (!k[i].is_number()) return false;
        v[i - 1] = k[i].get<float>();
        if (!std::isfinite(v[i - 1])) return false;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

// Straight lines between the keys, like [t, v] curve keys.
AnimationCurve Polyline(std::vector<std::pair<float, float>> points) {
    // Stable, so keys at the same time keep their written order; two keys at one time therefore
    // form a jump from the first value to the second.
    std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Keyframe k{points[i].first, points[i].second, 0, 0};
        auto slope = [&](std::size_t a, std::size_t b) {
            float dt = points[b].first - points[a].first;
            // Keys at the same time have no slope; 0 avoids the division by zero.
            return dt > 0 ? (points[b].second - points[a].second) / dt : 0.0f;
        };
        // Both tangents that face a segment get that segment's slope, which keeps it straight:
        // from (0, 0) to (0.5, 1) both are 2. The outer tangents of the first and last key stay 0.
        if (i > 0) k.inTangent = slope(i - 1, i);
        if (i + 1 < points.size()) k.outTangent = slope(i, i + 1);
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

// Infinite tangents make each key hold until the next. An "active" track needs this because its
// setter compares with 0.5: sloping from 1 at 0 s to 0 at 0.2 s, the object would vanish at about
// 0.1 s instead of 0.2 s.
AnimationCurve Stepped(const AnimationCurve& c) {
    std::vector<Keyframe> keys = c.Keys();
    for (auto& k : keys) k.inTangent = k.outTangent = std::numeric_limits<float>::infinity();
    return AnimationCurve(std::move(keys));
}

// A missing field and one of the wrong type both give "", so callers test for empty and cannot
// tell the two apart.
std::string FieldString(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns false in every case, so a parser can log and reject in a single return statement.
bool Fail(const std::string& where, const std::string& message) {
    Log::Error(where + ": " + message);
    return false;
}

// "color": one list of keys, each a whole colour.
bool ParseColorKeys(const nlohmann::json& keys, const std::string& where, AnimationTrack& track) {
    track.kind = AnimationBindings::Kind::Color;
    if (!keys.is_array() || keys.empty()) return Fail(where, track.property + ": \"color\" needs a list of keys");
    std::vector<std::pair<float, float>> ch[4];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        float time = 0;
        Color c;
        // One bad key rejects the whole track, since leaving it out would quietly change the
        // motion between its neighbours.
        if (!ParseColorKey(keys[i], time, c))
            return Fail(where, "colour key " + std::to_string(i) + " of " + track.property +
                                   " must be [t, \"#rrggbb(aa)\"] or [t, r, g, b(, a)]");
        ch[0].emplace_back(time, c.r);
        ch[1].emplace_back(time, c.g);
        ch[2].emplace_back(time, c.b);
        ch[3].emplace_back(time, c.a);
    }
    for (int i = 0; i < 4; ++i) track.channels[i] = Polyline(ch[i]);
    // All four bits are set because whole colours leave no channel to the target; EvaluateColor
    // then ignores its base.
    track.channelMask = 0xF;
    return true;
}

// The order is fixed: the index is also the slot in channels and the bit in channelMask, and
// EvaluateColor reads them as r, g, b, a.
constexpr const char* kChannels[4] = {"r", "g", "b", "a"};

bool HasColorChannel(const nlohmann::json& t) {
    return std::any_of(std::begin(kChannels), std::end(kChannels), [&](const char* c) { return t.contains(c); });
}

// "r", "g", "b", "a": a curve for each channel given; the others keep the target's own.
bool ParseColorChannels(const nlohmann::json& t, const std::string& trackWhere, AnimationTrack& track) {
    for (int i = 0; i < 4; ++i) {
        auto it = t.find(kChannels[i]);
        if (it == t.end()) continue;
        AnimationCurve none;
        track.channels[i] = AnimationCurve::FromJson(*it, trackWhere, none);
        // An empty curve counts as a failure and drops the track, including channels already read.
        if (track.channels[i].Empty()) return false;
        track.channelMask |= static_cast<std::uint8_t>(1u << i);
    }
    track.kind = AnimationBindings::Kind::Color;
    return true;
}

// "frames": names shown one after another at "fps".
bool ParseFrames(const nlohmann::json& t, const nlohmann::json& frames, const std::string& where,
                 AnimationTrack& track) {
    track.kind = AnimationBindings::Kind::String;
    float fps = 12;
    if (auto f = t.find("fps"); f != t.end()) {
        // Written as not greater than 0 so that NaN is refused as well; fps divides the frame
        // index below.
        if (!f->is_number() || !(f->get<float>() > 0) || !std::isfinite(f->get<float>()))
            return Fail(where, track.property + ": \"fps\" must be a positive number");
        fps = f->get<float>();
    }
    if (!frames.is_array() || frames.empty()) return Fail(where, track.property + ": \"frames\" needs a list of names");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].is_string())
            return Fail(where, track.property + ": frame " + std::to_string(i) + " is not a name");
        // Times come from the index instead of a running sum, so rounding does not build up. At 12
        // fps, frame 3 starts at 0.25 s.
        track.strings.push_back({static_cast<float>(i) / fps, frames[i].get<std::string>()});
    }
    // The last frame shows for a whole frame time before the clip ends.
    track.strings.push_back({static_cast<float>(frames.size()) / fps, track.strings.back().value});
    return true;
}

// "values": names at times of their own.
bool ParseValues(const nlohmann::json& values, const std::string& where, AnimationTrack& track) {
    track.kind = AnimationBindings::Kind::String;
    if (!values.is_array() || values.empty())
        return Fail(where, track.property + ": \"values\" needs a list of [t, name]");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& k = values[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string() ||
            !std::isfinite(k[0].get<float>()))
            return Fail(where, track.property + ": value " + std::to_string(i) + " must be [time, name]");
        track.strings.push_back({k[0].get<float>(), k[1].get<std::string>()});
    }
    // EvaluateString searches by halves and EndTime reads the last entry, so the keys must be in
    // time order whatever order the data has. Among keys at the same time, the one written last
    // wins.
    std::stable_sort(track.strings.begin(), track.strings.end(),
                     [](const StringKey& a, const StringKey& b) { return a.time < b.time; });
    return true;
}

// A track is one of its kinds, tried in this order: the first key found decides.
bool ParseTrack(const nlohmann::json& t, const std::string& where, AnimationTrack& track) {
    // track is filled in step by step and may be half done when this returns false; the caller has
    // to discard it.
    if (!t.is_object()) return Fail(where, "a track must be an object");
    track.path = FieldString(t, "path");
    track.property = FieldString(t, "property");
    if (track.property.empty()) return Fail(where, "track has no \"property\"");
    // Given to the curve parser, which is not told the path or property. The other parsers put the
    // property into their own messages.
    const std::string tw = where + " (" + (track.path.empty() ? std::string("<self>") : track.path) + " " + track.property + ")";

    if (auto it = t.find("curve"); it != t.end()) {
        track.kind = AnimationBindings::Kind::Float;
        AnimationCurve none;
        track.curve = AnimationCurve::FromJson(*it, tw, none);
        if (track.curve.Empty()) return false;
        if (track.property == "active") track.curve = Stepped(track.curve);
        return true;
    }
    if (auto it = t.find("color"); it != t.end()) return ParseColorKeys(*it, where, track);
    if (HasColorChannel(t)) return ParseColorChannels(t, tw, track);
    if (auto it = t.find("frames"); it != t.end()) return ParseFrames(t, *it, where, track);
    if (auto it = t.find("values"); it != t.end()) return ParseValues(*it, where, track);
    return Fail(where, track.property + ": track needs \"curve\", \"color\", \"r\"/\"g\"/\"b\"/\"a\", \"frames\" or \"values\"");
}

}  // namespace

// Only the data belonging to kind is read, and a track without keys ends at 0. Channels outside
// the mask do not count, and string tracks rely on being sorted.
float AnimationTrack::EndTime() const {
    float end = 0;
    switch (kind) {
        case AnimationBindings::Kind::Float: end = curve.EndTime(); break;
        case AnimationBindings::Kind::Color:
            for (int i = 0; i < 4; ++i)
                if (channelMask & (1u << i)) end = std::max(end, channels[i].EndTime());
            break;
        case AnimationBindings::Kind::String:
            if (!strings.empty()) end = strings.back().time;
            break;
    }
    return end;
}

// base supplies the channels the track does not animate: with only bit 3 set, r, g and b come from
// base and alpha from its curve.
Color AnimationTrack::EvaluateColor(float time, const Color& base) const {
    float v[4] = {base.r, base.g, base.b, base.a};
    for (int i = 0; i < 4; ++i)
        if (channelMask & (1u << i)) v[i] = channels[i].Evaluate(time);
    return {v[0], v[1], v[2], v[3]};
}

// Null only when there are no keys. The result points into strings, so it is good only until that
// list changes.
const std::string* AnimationTrack::EvaluateString(float time) const {
    if (strings.empty()) return nullptr;
    // Finds the first key strictly later than time, so the one before it is current. With keys at
    // 0 and 0.1, time 0.1 already gives the second value.
    auto it = std::upper_bound(strings.begin(), strings.end(), time,
                               [](float t, const StringKey& k) { return t < k.time; });
    // Before the first key there is nothing earlier to hold, so the first value is used.
    if (it == strings.begin()) return &strings.front().value;
    return &(it - 1)->value;
}

// The returned reference points into tracks, and adding another track may move them, so finish
// with it first. None of the Add functions updates length; call FitLength once all are in.
AnimationTrack& AnimationClip::AddCurve(std::string path, std::string property, AnimationCurve c) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = std::move(property);
    t.kind = AnimationBindings::Kind::Float;
    // Tests t.property because the parameter has just been moved from.
    t.curve = t.property == "active" ? Stepped(c) : std::move(c);
    tracks.push_back(std::move(t));
    return tracks.back();
}

// An empty curve means the channel is not animated: its bit stays clear and EvaluateColor keeps
// the target's value.
AnimationTrack& AnimationClip::AddColor(std::string path, std::string property, const AnimationCurve& r,
                                        const AnimationCurve& g, const AnimationCurve& b, const AnimationCurve& a) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = std::move(property);
    t.kind = AnimationBindings::Kind::Color;
    const AnimationCurve* in[4] = {&r, &g, &b, &a};
    for (int i = 0; i < 4; ++i) {
        if (in[i]->Empty()) continue;
        t.channels[i] = *in[i];
        t.channelMask |= static_cast<std::uint8_t>(1u << i);
    }
    tracks.push_back(std::move(t));
    return tracks.back();
}

AnimationTrack& AnimationClip::AddFrames(std::string path, std::string property, const std::vector<std::string>& frames,
                                         float fps) {
    std::vector<StringKey> keys;
    // An unusable rate falls back to 12 without a message, whereas ParseFrames rejects the track.
    if (!(fps > 0)) fps = 12;
    for (std::size_t i = 0; i < frames.size(); ++i) keys.push_back({static_cast<float>(i) / fps, frames[i]});
    // The closing key repeats the last name to give that frame its full time: two frames at 10 fps
    // make keys at 0, 0.1 and 0.2, so the track ends at 0.2 s.
    if (!frames.empty()) keys.push_back({static_cast<float>(frames.size()) / fps, frames.back()});
    return AddStrings(std::move(path), std::move(property), std::move(keys));
}

// Keys may come in any order; they are sorted here, as EvaluateString requires.
AnimationTrack& AnimationClip::AddStrings(std::string path, std::string property, std::vector<StringKey> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = std::move(property);
    t.kind = AnimationBindings::Kind::String;
    std::stable_sort(keys.begin(), keys.end(), [](const StringKey& a, const StringKey& b) { return a.time < b.time; });
    t.strings = std::move(keys);
    tracks.push_back(std::move(t));
    return tracks.back();
}

// Inserts behind events of the same time, so those keep the order in which they were added. The
// search expects events to be sorted already, so pushing to the list directly can misplace later
// ones.
void AnimationClip::AddEvent(float time, std::string function, nlohmann::json arg) {
    AnimationEvent e{time, std::move(function), std::move(arg)};
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(it, std::move(e));
}

// Replaces any length set earlier. Starting from 0 keeps it from going negative and gives an empty
// clip length 0.
void AnimationClip::FitLength() {
    float end = 0;
    for (auto& t : tracks) end = std::max(end, t.EndTime());
    for (auto& e : events) end = std::max(end, e.time);
    length = end;
}

// The result is never null: data that is not an object yields an empty clip with length 0, and
// other mistakes cost only the part they are in.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& data, std::string_view source) {
    auto clip = std::make_shared<AnimationClip>();
    std::string where(source);
    if (!data.is_object()) {
        Log::Error(where + ": an animation clip must be an object");
        return clip;
    }
    clip->name = FieldString(data, "name");
    // From here on messages name the clip too, which helps when one source holds several.
    if (!clip->name.empty()) where += ": clip '" + clip->name + "'";
    if (auto it = data.find("loop"); it != data.end()) {
        if (it->is_boolean()) clip->loop = it->get<bool>();
        else Log::Error(where + ": \"loop\" must be true or false");
    }
    if (auto it = data.find("tracks"); it != data.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": \"tracks\" must be a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                AnimationTrack t;
                // The number in the message is the place in the data, which can differ from the
                // index in clip->tracks once a track has been dropped.
                if (ParseTrack((*it)[i], where + ": track " + std::to_string(i), t)) clip->tracks.push_back(std::move(t));
            }
        }
    }
    if (auto it = data.find("events"); it != data.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": \"events\" must be a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& e = (*it)[i];
                std::string fn = e.is_object() ? FieldString(e, "function") : std::string();
                auto t = e.is_object() ? e.find("time") : e.end();
                // For an entry that is not an object fn is empty, so the test ends before t is
                // read.
                if (fn.empty() || t == e.end() || !t->is_number() || !std::isfinite(t->get<float>())) {
                    Log::Error(where + ": event " + std::to_string(i) + " needs a \"time\" and a \"function\"");
                    continue;
                }
                auto a = e.find("arg");
                // A missing "arg" becomes a null JSON value, so the event is still added.
                clip->AddEvent(t->get<float>(), fn, a != e.end() ? *a : nlohmann::json());
            }
        }
    }
    // Must come before "length" is read: the fitted value is the default, and a valid "length"
    // replaces it even if shorter than the last key. A bad one is logged and the fitted value
    // stays.
    clip->FitLength();
    if (auto it = data.find("length"); it != data.end()) {
        if (it->is_number() && it->get<float>() >= 0 && std::isfinite(it->get<float>()))
            clip->length = it->get<float>();
        else
            Log::Error(where + ": \"length\" must be a number of seconds, 0 or more");
    }
    return clip;
}

}  // namespace hh
