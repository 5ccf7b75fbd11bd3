/*
 * Converts JSON values to floats, vectors and colours, with FiniteFloat as the range check under
 * both parsers; a failed parse returns nothing and puts the reason in why, worded to follow a
 * field name.
 */
#include "platform/content/ContentValues.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/content/ContentFaults.h"

namespace hh::content {

using json = nlohmann::json;

// The value is read as a double so that one too large for a float, such as 1e39, is caught before
// the cast. On failure out keeps its old value.
bool FiniteFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

std::optional<Vector3> ParseVector(const json& v, float defaultZ, bool allowScalar, std::string& why) {
    Vector3 out{0, 0, defaultZ};
    if (allowScalar && v.is_number()) {
        float s;
        if (!FiniteFloat(v, s)) {
            why = "must be a finite number";
            return std::nullopt;
        }
        // A scalar sets x and y alike and ignores defaultZ: 2 becomes (2, 2, 1).
        return Vector3{s, s, 1};
    }
    if (v.is_array()) {
        if (v.size() < 2 || v.size() > 3) {
            why = "must have 2 or 3 numbers";
            return std::nullopt;
        }
        // Parts the list leaves out keep their initial value, so [1, 2] yields z = defaultZ.
        float* parts[3] = {&out.x, &out.y, &out.z};
        for (size_t i = 0; i < v.size(); ++i)
            if (!FiniteFloat(v[i], *parts[i])) {
                why = "element " + std::to_string(i) + " must be a finite number";
                return std::nullopt;
            }
        return out;
    }
    if (v.is_object()) {
        static const char* names[3] = {"x", "y", "z"};
        float* parts[3] = {&out.x, &out.y, &out.z};
        // Unknown keys are refused before any value is read, so a misspelt optional "z" is an
        // error rather than a silent default.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "x" && it.key() != "y" && it.key() != "z") {
                why = "unknown component " + Quoted(it.key());
                return std::nullopt;
            }
        for (int i = 0; i < 3; ++i) {
            auto it = v.find(names[i]);
            if (it == v.end()) {
                // x and y are required; a missing z keeps defaultZ.
                if (i < 2) {
                    why = std::string("needs ") + names[i];
                    return std::nullopt;
                }
                continue;
            }
            if (!FiniteFloat(*it, *parts[i])) {
                why = std::string(names[i]) + " must be a finite number";
                return std::nullopt;
            }
        }
        return out;
    }
    why = allowScalar ? "must be a number or a list of 2 or 3 numbers" : "must be a list of 2 or 3 numbers";
    return std::nullopt;
}

std::optional<Color> ParseColor(const json& v, std::string& why) {
    if (v.is_string()) {
        if (std::optional<Color> c = Color::FromHex(v.get_ref<const std::string&>())) return c;
        why = "must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
        return std::nullopt;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour: [1, 0.5, 0]
        // becomes (1, 0.5, 0, 1).
        float parts[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i)
            if (!FiniteFloat(v[i], parts[i]) || parts[i] < 0 || parts[i] > 1) {
                why = "element " + std::to_string(i) + " must be a number from 0 to 1";
                return std::nullopt;
            }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    why = "must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
    return std::nullopt;
}

}  // namespace hh::content
