#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace hh::content {

// A JSON number that fits a float and is finite.
bool FiniteFloat(const nlohmann::json& v, float& out);

// [x, y], [x, y, z] or {"x": .., "y": .., "z": ..}, z defaulting to defaultZ; a plain number s
// as (s, s, 1) when allowScalar. Nothing, with why set, for anything else.
std::optional<Vector3> ParseVector(const nlohmann::json& v, float defaultZ, bool allowScalar, std::string& why);

// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] from 0 to 1.
std::optional<Color> ParseColor(const nlohmann::json& v, std::string& why);

}  // namespace hh::content
