// Whether a text fits its box, as the translations' fit tours measure it.
#include "platform/ui/TextFit.h"

#include <string>

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class TextFitTest : public UiTest {
protected:
    void TearDown() override {
        Text::SetTextScale(1);
        UiTest::TearDown();
    }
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

// Larger text, measured as the game shows it at that size: a box the layout widens for its text
// fits; a box that stays put must hold the text at the grown size, and a text that fits only by
// growing less than the player asked is named, as is a best fit that shrinks further than its
// range grown by the same factor.
TEST_F(TextFitTest, AtALargerTextSizeTheBoxMustHoldTheGrownText) {
    RectTransform* row = MakeRect("Row", Root(), {0, 100}, {1000, 60});
    auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    h->childControlWidth = true;
    h->childForceExpandWidth = false;
    RectTransform* grows = MakeRect("Grows", &row->GetTransform(), {0, 0}, {10, 40});
    Text* growing = grows->GetGameObject()->AddComponent<Text>();
    growing->text = "Settings";
    growing->fontSize = 20;
    growing->horizontalOverflow = HorizontalWrapMode::Overflow;

    Text* fixed = MakeText("Fixed", {100, 40}, "Settings");
    fixed->horizontalOverflow = HorizontalWrapMode::Overflow;
    Text* shrinks = MakeText("Shrinks", {100, 40}, "Settings");
    shrinks->horizontalOverflow = HorizontalWrapMode::Overflow;
    shrinks->resizeTextForBestFit = true;
    shrinks->resizeTextMinSize = 14;
    shrinks->resizeTextMaxSize = 20;
    Text* roomy = MakeText("Roomy", {400, 60}, "Settings");

    const auto named = [](const char* what) {
        for (const TextFitProblem& p : FindTextFitProblems())
            if (p.path.find(what) != std::string::npos) return true;
        return false;
    };
    Frames(1);
    for (Text* t : {growing, fixed, shrinks, roomy}) EXPECT_TRUE(MeasureTextFit(*t).Fits()) << t->GetGameObject()->name;

    Text::SetTextScale(1.5f);
    Frames(1);
    EXPECT_TRUE(MeasureTextFit(*growing).Fits()) << DescribeTextFit(MeasureTextFit(*growing));
    EXPECT_TRUE(MeasureTextFit(*roomy).Fits());
    EXPECT_FALSE(named("Grows"));
    const TextFit tight = MeasureTextFit(*fixed);
    EXPECT_GT(tight.tooWide, 0) << "Settings at 30 is wider than 100";
    EXPECT_TRUE(named("Fixed"));
    EXPECT_LT(fixed->GetLayout().fontSizeUsed, 30) << "shown, it grew only as far as the box let it";
    // The best fit may go down to 21 (14 grown by half): "Settings" needs about 24 in 100.
    EXPECT_TRUE(MeasureTextFit(*shrinks).Fits()) << DescribeTextFit(MeasureTextFit(*shrinks));
    shrinks->GetComponent<RectTransform>()->sizeDelta.x = 75;
    EXPECT_FALSE(MeasureTextFit(*shrinks).Fits()) << "at 75 it would need less than 21";
    EXPECT_TRUE(named("Shrinks")) << "a box that changed is measured again";
    EXPECT_EQ(fixed->fontSize, 20) << "measuring changes nothing";

    // The live layouts' check names the same texts: the fixed box shows its text below 30.
    std::vector<std::string> overflowing;
    for (const TextOverflow& o : FindTextOverflows(*Root()->GetGameObject())) overflowing.push_back(o.path);
    EXPECT_EQ(overflowing, (std::vector<std::string>{"Canvas/Fixed", "Canvas/Shrinks"}));
}

}  // namespace
}  // namespace hh::test
