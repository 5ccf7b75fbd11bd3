#pragma once
// Whether a text fits its box as laid out: the check behind the translations' fit test. A text
// fits when, at the size the player chose for text, its lines (and each word of a wrapped text)
// are no wider than the box and, where the box drops lines that do not fit
// (VerticalWrapMode::Truncate), every line is kept; a text allowed to run past its box's height
// may stand taller than it by less than half a line, not by a line.
//
// The box is the one the layout gave the text at that size, so a box that grows with its text
// fits however large the text; a box that stays put must hold the grown text. A text that fits
// only by growing less than the rest (Text keeps a larger text inside a box that held it) is
// smaller than the player asked for, and does not fit: a best-fit text may shrink to its smallest
// size grown by the same factor, any other text not at all.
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
    int fontSizeUsed = 0;  // the size the layout settles on at the chosen text size
    bool Fits() const { return tooWide <= 0 && !linesCut && tooTall <= 0; }
};

// Lays t out in its box as it stands, its sizes times the text scale in force (Text::TextScale),
// without the growth Text holds back for the box. Best fit, wrapping and markup count as in the
// element.
TextFit MeasureTextFit(Text& t);

// Every shown text of every canvas that does not fit, with the path of its object from the
// canvas down ("MenuCanvas/SettingsPanel/Title"), and every world text (a sign on a map) that
// runs past its box. Texts that show nothing are skipped. A text whose words, settings and box
// have not changed since the last call is not laid out again: once a frame stays cheap.
struct TextFitProblem {
    std::string path;
    std::string text;
    TextFit fit;
    int fontSize = 0;
    float boxWidth = 0, boxHeight = 0;
};
std::vector<TextFitProblem> FindTextFitProblems();

// "37 px too wide", "a line cut, 12 px too tall": what a problem amounts to, for a log line.
std::string DescribeTextFit(const TextFit& fit);

// The same question asked of one panel as it stands, at the text size in force (Text's text
// scale): every active text under root (root's own included) whose live layout runs past its
// rectangle, lost lines to it, or is shown smaller than its size at that scale (a best-fit text:
// its smallest size at that scale), which is how a box too small for the larger text shows.
// Overruns within tolerance (canvas units) are rounding.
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
    // The smallest size the text may show at at this text size; fontSizeUsed below it is a box
    // that did not make room.
    int smallestAllowed = 0;

    // One line for a test's failure message.
    std::string Describe() const;
};
std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float tolerance = 0.5f);

}  // namespace hh
