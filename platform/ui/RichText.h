#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// A stretch of text with one style. size 0 and hasColor false mean "the text's own".
struct RichTextRun {
    std::string text;
    Color color;
    bool hasColor = false;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const RichTextRun&) const = default;
};

// Splits markup with <color=#rrggbb[aa]>/<color=name>, <size=N>, <b> and <i> (each closed by
// its </...>) into runs. A tag that is malformed, unknown, closed out of order or never closed
// stays in the text literally, so a typo shows up on screen instead of eating text.
std::vector<RichTextRun> ParseRichText(std::string_view markup);
// The same without markup: one run of the whole text.
std::vector<RichTextRun> PlainTextRuns(std::string_view text);

// "#rrggbb", "#rrggbbaa" or a colour name ("red", "yellow", ...).
bool ParseRichTextColor(std::string_view value, Color& out);

}  // namespace hh
