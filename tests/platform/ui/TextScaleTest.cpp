// Larger text for players who need it: every text grows with the process-wide scale as far as
// its box lets it, never below the size it was written for; layouts make room for the grown
// size; and the fit check names a text whose lines run past its box or are cut off.
#include "platform/ui/Font.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextFit.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

// Every test here sets the process-wide text scale, so the fixture puts it back to 1 afterwards;
// otherwise later tests would lay out grown text. The expected sizes depend on real glyph widths,
// hence the need for an installed font.
class TextScale : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Skipping in SetUp keeps the test body from running, but TearDown still runs. The base
        // SetUp therefore comes first, so that there is something for the base TearDown to undo.
        if (!FontLibrary::Get(FontLibrary::kDefaultFamily, 20, false, false).HasFace()) GTEST_SKIP() << "no font installed";
    }
    void TearDown() override {
        Text::SetTextScale(1);
        UiTest::TearDown();
    }
    // The fontSize given here is the size the text was written for: the scale multiplies it, and a
    // tight box never pushes the result below it.
    Text* MakeText(const char* name, Vector2 size, std::string s, int fontSize = 20) {
        RectTransform* rt = MakeRect(name, Root(), {0, 0}, size);
        auto* t = rt->GetGameObject()->AddComponent<Text>();
        t->text = std::move(s);
        t->fontSize = fontSize;
        return t;
    }
};

TEST_F(TextScale, TextsGrowAsFarAsTheirBoxesAllowAndNeverBelowTheirSize) {
    struct Case {
        const char* what;
        Vector2 box;
        HorizontalWrapMode wrap;
        float scale;
        int expectedSize;  // 0: between 20 and 30 exclusive
    };
    // "Settings" at 20 is about 80 units wide and 24 tall.
    const Case cases[] = {
        {"roomy box, 150 %", {400, 100}, HorizontalWrapMode::Overflow, 1.5f, 30},
        {"roomy box, 125 %", {400, 100}, HorizontalWrapMode::Overflow, 1.25f, 25},
        {"roomy box, 100 %", {400, 100}, HorizontalWrapMode::Overflow, 1.0f, 20},
        {"a box just wider than the text grows it part of the way", {100, 100}, HorizontalWrapMode::Overflow, 1.5f, 0},
        {"a box too low for a larger line keeps the size", {400, 25}, HorizontalWrapMode::Overflow, 1.5f, 0},
        {"a box a hair too low for its own size keeps it there", {400, 22}, HorizontalWrapMode::Overflow, 1.5f, 20},
        {"a box that never held it does not bound it", {20, 10}, HorizontalWrapMode::Overflow, 1.5f, 30},
    };
    // In a roomy box the size is the product, 20 * 1.5 = 30 or 20 * 1.25 = 25. The 100-unit box
    // holds the 80-unit text but not one half as large again, so growth stops in between. The 20
    // by 10 box was already overrun at size 20, so it sets no limit and the text takes the full
    // 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text::SetTextScale(c.scale);
        Text* t = MakeText("T", c.box, "Settings");
        t->horizontalOverflow = c.wrap;
        const TextLayout& l = t->GetLayout();
        if (c.expectedSize > 0) {
            EXPECT_EQ(l.fontSizeUsed, c.expectedSize);
        } else {
            EXPECT_GE(l.fontSizeUsed, 20);
            EXPECT_LT(l.fontSizeUsed, 30);
        }
        // Leaves out the boxes that cannot hold the text even at size 20, the 22-unit-high one and
        // the 20 by 10 one, since the text runs past those whatever the scale. The 0.01 allows for
        // float rounding.
        if (c.box.x > 60 && c.box.y > 23) {
            EXPECT_LE(l.size.x, c.box.x + 0.01f);
            EXPECT_LE(l.size.y, c.box.y + 0.01f);
        }
        Destroy(t->GetGameObject());
        Frames(1);
    }
}

TEST_F(TextScale, AWrappingTextTakesMoreLinesBeforeItShrinks) {
    Text* t = MakeText("T", {220, 200}, "the quick brown fox jumps over the lazy dog");
    // Kept as a plain number, because the layout is worked out afresh once the scale changes.
    const std::size_t linesAtOne = t->GetLayout().lineWidths.size();
    Text::SetTextScale(1.5f);
    const TextLayout& l = t->GetLayout();
    EXPECT_EQ(l.fontSizeUsed, 30) << "200 units of height hold the wrapped text at 30";
    EXPECT_GT(l.lineWidths.size(), linesAtOne);
    EXPECT_EQ(l.linesCut, 0);
    // Half the height: it grows only as far as all its lines still fit.
    t->GetComponent<RectTransform>()->sizeDelta = {220, 100};
    // GetLayout takes up the new sizeDelta straight away, with no frame run in between.
    const TextLayout& low = t->GetLayout();
    EXPECT_GE(low.fontSizeUsed, 20);
    EXPECT_LT(low.fontSizeUsed, 30);
    // Growth is limited by the lines as well as the height: a size that would drop a line is too
    // large, even if the lines that remain would fit.
    EXPECT_EQ(low.linesCut, 0);
    EXPECT_LE(low.size.y, 100.01f);
}

TEST_F(TextScale, BestFitRaisesOnlyTheTopOfItsRange) {
    Text* t = MakeText("T", {400, 100}, "Play");
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = 20;
    EXPECT_EQ(t->GetLayout().fontSizeUsed, 20);
    Text::SetTextScale(1.5f);
    // The top of the range is scaled, 20 * 1.5 = 30, and "Play" has room for it in 400 by 100.
    EXPECT_EQ(t->GetLayout().fontSizeUsed, 30);
    // A long caption in a narrow box still goes down to the same smallest size.
    t->text = "a caption far too long for its little box";
    t->GetComponent<RectTransform>()->sizeDelta = {120, 30};
    // The bottom stays at 14 rather than growing to 21. MeasureTextFit differs here: it scales
    // both ends of the range, so it can name a text that this layout still manages to shrink into
    // its box.
    EXPECT_EQ(t->GetLayout().fontSizeUsed, 14);
}

TEST_F(TextScale, LayoutsMakeRoomForTheGrownText) {
    RectTransform* row = MakeRect("Row", Root(), {0, 0}, {1000, 60});
    auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    // The row sets the child's width from the text's preferred width, replacing the 10 units it
    // was made with. Without forced expansion, spare room in the row does not blur that figure.
    h->childControlWidth = true;
    h->childForceExpandWidth = false;
    RectTransform* a = MakeRect("A", &row->GetTransform(), {0, 0}, {10, 40});
    auto* text = a->GetGameObject()->AddComponent<Text>();
    text->text = "Getaway";
    text->fontSize = 20;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    Frames(1);
    const float width = a->Width();
    Text::SetTextScale(1.5f);
    Frames(1);
    // Glyph widths at 30 are not exactly 1.5 times those at 20, so the check allows 8 percent of
    // the first width. For a width of 80 that means 120, give or take 6.4.
    EXPECT_NEAR(a->Width(), width * 1.5f, width * 0.08f);
    EXPECT_NEAR(text->GetPreferredWidth(), a->Width(), 0.01f);
    EXPECT_EQ(text->GetLayout().fontSizeUsed, 30) << "the box the layout gave it holds it at the full size";
    EXPECT_TRUE(FindTextOverflows(*row->GetGameObject()).empty());
}

// A panel laid out by hand widens with the text and its rows spread with it, in the frame the
// size changes, and go back to where they were built at 100 %.
TEST_F(TextScale, AHandLaidPanelWidensWithTheTextAndComesBack) {
    RectTransform* panel = MakeRect("Panel", Root(), {-200, 0}, {400, 300});
    auto* room = panel->GetGameObject()->AddComponent<TextRoom>();
    // The panel widens where it stands. The label keeps the default, so its position moves with
    // the width too.
    room->moveWithWidth = false;
    RectTransform* label = MakeRect("Label", &panel->GetTransform(), {-100, 0}, {180, 40});
    label->GetGameObject()->AddComponent<TextRoom>()->share = 0.5f;
    Text* text = label->GetGameObject()->AddComponent<Text>();
    text->text = "Settings";
    text->fontSize = 20;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    Frames(1);
    // Ends at 1.0 after two larger scales, so a size worked out from the previous width instead of
    // the built one would show up as a panel that does not return to 400.
    for (const float scale : {1.5f, 1.25f, 1.0f}) {
        SCOPED_TRACE(scale);
        Text::SetTextScale(scale);
        Frames(1);
        EXPECT_FLOAT_EQ(panel->sizeDelta.x, 400 * scale);
        EXPECT_FLOAT_EQ(panel->anchoredPosition.x, -200) << "where the panel stands is not its own";
        // A share of 0.5 takes half of the extra width. At 1.5 the panel is 600 wide but k is
        // 1.25, so the label becomes 225 wide and sits at -125; at 1.25, k is 1.125.
        const float k = 1 + (scale - 1) * 0.5f;
        EXPECT_FLOAT_EQ(label->sizeDelta.x, 180 * k);
        EXPECT_FLOAT_EQ(label->anchoredPosition.x, -100 * k);
        EXPECT_EQ(label->sizeDelta.y, 40) << "only sideways";
    }
}

TEST_F(TextScale, TheFitCheckNamesTextsThatRunPastOrAreCutOff) {
    GameObject* panel = MakeRect("Panel", Root(), {0, 0}, {600, 400})->GetGameObject();
    auto add = [&](const char* name, Vector2 size, const char* s, HorizontalWrapMode wrap) {
        RectTransform* rt = MakeRect(name, &panel->GetTransform(), {0, 0}, size);
        auto* t = rt->GetGameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = 20;
        t->horizontalOverflow = wrap;
        return t;
    };
    add("Fits", {300, 40}, "Music", HorizontalWrapMode::Overflow);
    add("TooWide", {40, 40}, "Effects volume", HorizontalWrapMode::Overflow);
    // The 30-unit box has room for one line of about 24 units, so the second line is cut.
    add("Cut", {200, 30}, "one line\nand a second one", HorizontalWrapMode::Wrap);
    // Far too small for its text, so it would be reported if inactive objects were checked.
    Text* hidden = add("Hidden", {10, 10}, "not shown, not checked", HorizontalWrapMode::Overflow);
    hidden->GetGameObject()->SetActive(false);
    // A box of no size is no problem for a text with nothing to lay out.
    add("Empty", {0, 0}, "", HorizontalWrapMode::Overflow);

    const auto found = FindTextOverflows(*panel);
    // Stops the test on a wrong count, since the checks below index both entries. They come in
    // sibling order, TooWide before Cut.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "Canvas/Panel/TooWide");
    EXPECT_GT(found[0].laidOut.x, 40);
    EXPECT_EQ(found[0].box.x, 40);
    EXPECT_NE(found[0].Describe().find("\"Effects volume\" lays out"), std::string::npos) << found[0].Describe();
    EXPECT_EQ(found[1].path, "Canvas/Panel/Cut");
    EXPECT_EQ(found[1].linesCut, 1);
    EXPECT_NE(found[1].Describe().find("1 line cut off"), std::string::npos) << found[1].Describe();
}

}  // namespace
}  // namespace hh::test
