#pragma once
// Whether a text fits its box as laid out: the check behind the translations' fit test. A text
// fits when its lines (and each word of a wrapped text) are no wider than the box and, where the
// box drops lines that do not fit (VerticalWrapMode::Truncate), every line is kept; a text allowed
// to run past its box's height may stand taller than it by less than half a line, not by a line.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class GameObject;
class Text;

struct TextFit {
    float tooWide = 0;   // local units past the box's width, 0 when it fits
    float tooTall = 0;   // local units past the box's height
    bool linesCut = false;  // lines the box drops
    int fontSizeUsed = 0;
    bool Fits() const { return tooWide <= 0 && !linesCut && tooTall <= 0; }
};

// Lays t out as it shows now, its text sizes times textScale (1 as it is; 1.5 to see how it would
// fit with text half as large again). Best fit, wrapping and markup count as in the element.
TextFit MeasureTextFit(Text& t, float textScale = 1);

// Every shown text of every canvas that does not fit, with the path of its object from the
// canvas down ("MenuCanvas/SettingsPanel/Title"), and every world text (a sign on a map) that
// runs past its box. Texts that show nothing are skipped.
struct TextFitProblem {
    std::string path;
    std::string text;
    TextFit fit;
    int fontSize = 0;
    float boxWidth = 0, boxHeight = 0;
};
std::vector<TextFitProblem> FindTextFitProblems(float textScale = 1);

// "37 px too wide", "a line cut, 12 px too tall": what a problem amounts to, for a log line.
std::string DescribeTextFit(const TextFit& fit);

// The same question asked of one panel as it stands, at the text size in force (Text's text
// scale): every active text under root (root's own included) whose live layout runs past its
// rectangle, or lost lines to it. Overruns within tolerance (canvas units) are rounding.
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
std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float tolerance = 0.5f);

}  // namespace hh
