#pragma once
// Finds texts that do not fit their boxes: lines wider or taller than the text's rectangle, or
// lines the rectangle cut off, measured with the layout's own text widths (the same layout the
// text draws with). For tests that show every panel at every text size and language.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class GameObject;

struct TextOverflow {
    // Names from the scene root down to the text's object: "Canvas/Settings/MusicLabel".
    std::string path;
    std::string text;
    // Widest line and all lines' height, against the rectangle's size, canvas units.
    Vector2 laidOut{};
    Vector2 box{};
    // Lines a truncating text dropped for want of height.
    int linesCut = 0;
    int fontSizeUsed = 0;

    // One line for a test's failure message.
    std::string Describe() const;
};

// Every active, enabled text under root (root's own included) that does not fit, after the
// canvases' layouts are brought up to date. Overruns within tolerance (canvas units) are rounding.
std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float tolerance = 0.5f);

}  // namespace hh
