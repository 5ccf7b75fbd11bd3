/*
 * Feeds markup strings to the rich text parser and compares the styled runs it returns with a
 * table. The cases cover bold, italic, size and colour tags, nesting, and malformed markup that
 * must come back as plain text. Each row lists its expected runs in order, and any style it leaves
 * out must be absent from the result.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace hh {
namespace {

// The defaults describe unstyled text, with a size of 0 standing for no size tag. Table rows fill
// the fields in order, so {"st", false, false, 20} sets only the text and size.
struct Expect {
    std::string text;
    bool bold = false, italic = false;
    float size = 0;
    bool hasColor = false;
    Color color{};
};

struct RichCase {
    const char* markup;
    std::vector<Expect> runs;
};

const Color kRed{1, 0, 0, 1};
const Color kYellow{1, 1, 0, 1};

// Runs are split by style, not by tag: the nested bold case gives a single run "abc" because the
// inner tag changes nothing. A stray close stays in the run around it, as in the bold "x</i>".
std::vector<RichCase> Cases() {
    return {
        {"plain text", {{"plain text"}}},
        {"", {}},
        {"<b>bold</b> rest", {{"bold", true}, {" rest"}}},
        {"<i>slanted</i>", {{"slanted", false, true}}},
        {"<b><i>both</i></b>", {{"both", true, true}}},
        {"<color=#ff0000>red</color>!", {{"red", false, false, 0, true, kRed}, {"!"}}},
        {"<color=#00ff0080>half</color>", {{"half", false, false, 0, true, Color::FromBytes(0, 255, 0, 128)}}},
        {"<color=yellow>Best time:</color> 1:02.50", {{"Best time:", false, false, 0, true, kYellow}, {" 1:02.50"}}},
        {"<color=RED>x</color>", {{"x", false, false, 0, true, kRed}}},
        {"1<size=20>st</size> Place", {{"1"}, {"st", false, false, 20}, {" Place"}}},
        {"<size=30><color=red>big</color></size>", {{"big", false, false, 30, true, kRed}}},
        // Malformed or unmatched markup stays on screen as typed.
        {"<color=#ggg>x</color>", {{"<color=#ggg>x</color>"}}},
        {"<color=#ff00>x</color>", {{"<color=#ff00>x</color>"}}},
        {"<color=notacolor>x</color>", {{"<color=notacolor>x</color>"}}},
        {"<size=abc>x</size>", {{"<size=abc>x</size>"}}},
        {"<size=-4>x</size>", {{"<size=-4>x</size>"}}},
        {"<b>never closed", {{"<b>never closed"}}},
        {"stray </b> close", {{"stray </b> close"}}},
        {"<u>unknown</u>", {{"<u>unknown</u>"}}},
        {"<b=1>x</b>", {{"<b=1>x</b>"}}},
        {"<b>x</i></b>", {{"x</i>", true}}},
        {"a < b > c", {{"a < b > c"}}},
        {"5 <3", {{"5 <3"}}},
        {"<<b>x</b>", {{"<"}, {"x", true}}},
        {"<b>a<b>b</b>c</b>", {{"abc", true}}},
    };
}

TEST(RichText, ParsesTagsAndKeepsMalformedOnesLiteral) {
    for (const RichCase& c : Cases()) {
        auto runs = ParseRichText(c.markup);
        // This must stop the test, since the loop below indexes the expected runs by the parsed
        // count.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < runs.size(); ++i) {
            const Expect& e = c.runs[i];
            EXPECT_EQ(runs[i].text, e.text) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].bold, e.bold) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].italic, e.italic) << c.markup << " run " << i;
            EXPECT_FLOAT_EQ(runs[i].size, e.size) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].hasColor, e.hasColor) << c.markup << " run " << i;
            if (e.hasColor) {
                // The tolerance absorbs float rounding but is finer than one colour byte, 1/255 or
                // about 0.004, so a channel that is off by one still fails.
                EXPECT_NEAR(runs[i].color.r, e.color.r, 1e-3f) << c.markup;
                EXPECT_NEAR(runs[i].color.g, e.color.g, 1e-3f) << c.markup;
                EXPECT_NEAR(runs[i].color.b, e.color.b, 1e-3f) << c.markup;
                EXPECT_NEAR(runs[i].color.a, e.color.a, 1e-3f) << c.markup;
            }
        }
    }
}

}  // namespace
}  // namespace hh
