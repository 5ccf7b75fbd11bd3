// Whether a text fits its box, as the translations' fit tours measure it.
#include "platform/ui/TextFit.h"

#include <string>

#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class TextFitTest : public UiTest {
protected:
    Text* MakeText(const char* name, Vector2 box, const std::string& s) {
        RectTransform* rt = MakeRect(name, Root(), {0, 0}, box);
        auto* t = rt->GetGameObject()->AddComponent<Text>();
        t->fontSize = 20;
        t->text = s;
        return t;
    }
};

// One box, a text of each kind: what the measure says, and whether the scan names it.
TEST_F(TextFitTest, RunsPastTheBoxOrLosesLinesAndSaysByHowMuch) {
    struct Case {
        const char* what;
        Vector2 box;
        const char* text;
        HorizontalWrapMode wrap;
        VerticalWrapMode vertical;
        bool bestFit;
        bool wide, cut, tall;
    };
    const std::string longer = "Einstellungen Einstellungen Einstellungen";
    const Case cases[] = {
        {"a short word in a wide box", {300, 40}, "Play", HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, false,
         false, false, false},
        {"one line wider than its box", {100, 40}, longer.c_str(), HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate,
         false, true, false, false},
        {"wrapped lines the box drops", {200, 30}, longer.c_str(), HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate,
         false, false, true, false},
        {"wrapped lines that run past the bottom", {200, 30}, longer.c_str(), HorizontalWrapMode::Wrap,
         VerticalWrapMode::Overflow, false, false, false, true},
        {"one word longer than the box, wrapping", {60, 200}, "Einstellungen", HorizontalWrapMode::Wrap,
         VerticalWrapMode::Truncate, false, true, false, false},
        {"best fit shrinks it into the box", {200, 30}, "Einstellungen Sprache", HorizontalWrapMode::Overflow,
         VerticalWrapMode::Truncate, true, false, false, false},
        {"best fit that reaches its smallest size and still runs past", {40, 30}, longer.c_str(),
         HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, true, true, false, false},
    };
    for (const Case& c : cases) {
        Text* t = MakeText(c.what, c.box, c.text);
        t->horizontalOverflow = c.wrap;
        t->verticalOverflow = c.vertical;
        t->resizeTextForBestFit = c.bestFit;
        t->resizeTextMinSize = 10;
        t->resizeTextMaxSize = 20;
        const TextFit fit = MeasureTextFit(*t);
        EXPECT_EQ(fit.tooWide > 0, c.wide) << c.what << ": " << DescribeTextFit(fit);
        EXPECT_EQ(fit.linesCut, c.cut) << c.what << ": " << DescribeTextFit(fit);
        EXPECT_EQ(fit.tooTall > 0 && !fit.linesCut, c.tall) << c.what << ": " << DescribeTextFit(fit);
        if (c.bestFit && fit.Fits()) {
            EXPECT_LT(fit.fontSizeUsed, 20) << c.what;
        }
        // The scan over the canvas names exactly the texts that do not fit.
        bool named = false;
        for (const TextFitProblem& p : FindTextFitProblems())
            if (p.path.find(c.what) != std::string::npos) named = true;
        EXPECT_EQ(named, !fit.Fits()) << c.what;
        t->GetGameObject()->SetActive(false);
    }
}

// Larger text: what fits as shipped may not at half as large again, and the measure says so
// without changing the text.
TEST_F(TextFitTest, TextSizeFactorMeasuresLargerTextInTheSameBox) {
    Text* t = MakeText("Label", {120, 30}, "Settings");
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(MeasureTextFit(*t).Fits()) << DescribeTextFit(MeasureTextFit(*t));
    const TextFit larger = MeasureTextFit(*t, 1.5f);
    EXPECT_FALSE(larger.Fits());
    EXPECT_GT(larger.tooWide, 0);
    EXPECT_EQ(t->fontSize, 20);
    // A text that may shrink still fits at the larger size, shrunk.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 20;
    const TextFit shrunk = MeasureTextFit(*t, 1.5f);
    EXPECT_TRUE(shrunk.Fits()) << DescribeTextFit(shrunk);
    EXPECT_LT(shrunk.fontSizeUsed, 30);
    EXPECT_EQ(DescribeTextFit(larger).find("px too wide") != std::string::npos, true) << DescribeTextFit(larger);
}

}  // namespace
}  // namespace hh::test
