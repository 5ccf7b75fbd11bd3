/*
 * Checks text layout through GetLayout and canvas drawing through a RecordingDevice, which keeps
 * the draws, clips and texture count of each pass for inspection. Layout tests change a Text's
 * fields and ask for its layout again, with no frame in between. Drawing tests build graphics
 * under the fixture's root, call DrawCanvases and read the recorded vertices, four to a quad.
 * Recorded draws pile up, so a test that draws again clears them first. The last test instead
 * hands a device to the Renderer and runs a whole frame.
 */
#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class TextAndDraw : public UiTest {
protected:
    // Fixes the font size at 20, which the box sizes in the tests are chosen against. Wrapping,
    // alignment and overflow stay at the component's defaults unless a test sets them.
    Text* MakeText(const char* name, Vector2 centre, Vector2 size, std::string s) {
        RectTransform* rt = MakeRect(name, Root(), centre, size);
        auto* t = rt->GetGameObject()->AddComponent<Text>();
        t->text = std::move(s);
        t->fontSize = 20;
        return t;
    }
    RecordingDevice device;
};

TEST_F(TextAndDraw, FontComesFromFontconfig) {
    std::string file = FontLibrary::FindFontFile(FontLibrary::kDefaultFamily, false, false);
    // An empty path means that no font was found, so a machine without fonts skips the test
    // instead of failing it.
    if (file.empty()) GTEST_SKIP() << "no font installed";
    EXPECT_NE(file.find("DejaVu"), std::string::npos) << file;
    EXPECT_TRUE(FontLibrary::Get(FontLibrary::kDefaultFamily, 20, false, false).HasFace());
}

TEST_F(TextAndDraw, WithoutFontsTextStillLaysOutAndSaysSoOnce) {
    FontLibrary::SimulateNoFonts(true);
    Log::BeginCapture();
    Text* t = MakeText("T", {0, 0}, {100, 300}, "missing fonts wrap too");
    // The size tag asks for a second font size, so the single report has to hold across sizes as
    // well as across texts.
    Text* u = MakeText("U", {0, 0}, {100, 300}, "<size=40>big</size>");
    const TextLayout& l = t->GetLayout();
    u->GetLayout();
    DrawCanvases(device);
    auto lines = Log::EndCapture();
    // The switch is process-wide, so it goes back before the checks. They read the layout and log
    // lines already gathered while fonts were off.
    FontLibrary::SimulateNoFonts(false);
    EXPECT_GT(l.lineWidths.size(), 1u);
    for (float w : l.lineWidths) EXPECT_LE(w, 100.0f);
    int reports = 0;
    // Each comparison yields a bool that adds 0 or 1, which makes the sum the number of matching
    // log lines.
    for (auto& line : lines) reports += line.text.find("No font found") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(device.draws.empty()) << "nothing to draw without glyphs";
}

TEST_F(TextAndDraw, WrapsInsideTheRectangleAndAligns) {
    Text* t = MakeText("T", {0, 0}, {150, 300}, "the quick brown fox jumps over the lazy dog");
    const TextLayout& wrapped = t->GetLayout();
    ASSERT_GT(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, 150.0f);

    // Without wrapping the sentence becomes one line wider than the 150-unit box, and that line's
    // width is also the preferred width.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->GetLayout().lineWidths.size(), 1u);
    float oneLine = t->GetLayout().lineWidths[0];
    EXPECT_GT(oneLine, 150.0f);
    EXPECT_NEAR(t->GetPreferredWidth(), oneLine, 1e-3f);

    // Same line, three horizontal anchors: left edge, centred, right edge.
    t->text = "Play";
    float widths[3], firstPen[3];
    TextAnchor anchors[3] = {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight};
    for (int i = 0; i < 3; ++i) {
        t->alignment = anchors[i];
        const TextLayout& l = t->GetLayout();
        widths[i] = l.lineWidths[0];
        firstPen[i] = l.glyphs.front().penX;
    }
    // Pen positions are measured from the middle of the box, so a 150-unit box runs from -75 to
    // 75. A right-aligned line starts its own width short of 75.
    EXPECT_FLOAT_EQ(firstPen[0], -75);
    EXPECT_NEAR(firstPen[1], -widths[1] / 2, 1e-3f);
    EXPECT_NEAR(firstPen[2], 75 - widths[2], 1e-3f);
}

TEST_F(TextAndDraw, LinesThatDoNotFitAreDroppedAndBestFitShrinks) {
    Text* t = MakeText("T", {0, 0}, {400, 30}, "one\ntwo\nthree");
    EXPECT_EQ(t->GetLayout().lineWidths.size(), 1u) << "a 30-unit box holds one 20-unit line";
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t->GetLayout().lineWidths.size(), 3u);
    t->verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit searches between the two sizes below instead of using fontSize. Three lines in 30
    // units leave about 10 units each, so the result must fall under 20 although the range reaches
    // up to 40.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 4;
    t->resizeTextMaxSize = 40;
    const TextLayout& fit = t->GetLayout();
    EXPECT_EQ(fit.lineWidths.size(), 3u);
    EXPECT_LT(fit.fontSizeUsed, 20);
    EXPECT_LE(fit.size.y, 30.0f);
}

TEST_F(TextAndDraw, SizeTagsMakeTheirLineTaller) {
    Text* t = MakeText("T", {0, 0}, {400, 300}, "a\nb");
    float plain = t->GetLayout().size.y;
    t->text = "a\n<size=40>b</size>";
    // Doubling one of two equal lines should give about 1.5 times the height. Asking for 1.3
    // leaves room for the font's own line metrics.
    EXPECT_GT(t->GetLayout().size.y, plain * 1.3f);
    t->supportRichText = false;
    // With rich text off the tags are ordinary characters. The expected string leaves out the
    // newline because a line break makes no glyph.
    EXPECT_EQ(t->GetLayout().glyphs.size(), std::string("a<size=40>b</size>").size());
}

// Tabs draw nothing and line up what follows them on one column, however long the text before
// them is, as long as it stays short of the stop.
TEST_F(TextAndDraw, TabsLineTheTextAfterThemUpOnAColumn) {
    Text* t = MakeText("T", {0, 0}, {600, 300}, "");
    t->alignment = TextAnchor::UpperLeft;
    // Sets the text and returns the pen position of its last glyph, so each sample has to end in
    // the letter being measured.
    auto columnOfZ = [t](const char* s) {
        t->text = s;
        const TextLayout& l = t->GetLayout();
        for (const auto& g : l.glyphs) EXPECT_NE(g.codepoint, static_cast<std::uint32_t>('\t')) << s;
        return l.glyphs.back().penX;
    };
    const float start = columnOfZ("z");
    const float column = columnOfZ("VERSION 1:\tz");
    // The text is still "VERSION 1:\tz" here, so the glyph before the last is the colon. This
    // check has to stay ahead of the next columnOfZ call, which replaces the text.
    EXPECT_GT(column, t->GetLayout().glyphs[t->GetLayout().glyphs.size() - 2].penX);
    EXPECT_FLOAT_EQ(columnOfZ("VERSION 10:\tz"), column);
    const float first = columnOfZ("\tz");
    EXPECT_GT(first, start) << "a tab at the start of a line moves to the first stop";
    EXPECT_LT(first, column);
    EXPECT_FLOAT_EQ(columnOfZ("V:\tz"), first);
    EXPECT_FLOAT_EQ(columnOfZ("VERSION 10:\nV:\tz"), first) << "stops count from each line's own start";
}

TEST_F(TextAndDraw, TwentyTextsShareOneGlyphTexture) {
    for (int i = 0; i < 20; ++i) MakeText("T", {0, -300.0f + 30 * i}, {600, 30}, "Player " + std::to_string(i + 1));
    if (!FontLibrary::Get(FontLibrary::kDefaultFamily, 20, false, false).HasFace()) GTEST_SKIP() << "no font installed";
    DrawCanvases(device);
    // Twenty texts at one font size take their glyphs from one texture, which lets the whole
    // canvas go out as a single draw.
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(LastUiDrawStats().graphics, 20);
    int before = device.texturesCreated;
    // Forgets the first pass, so that the count below covers the second one alone.
    device.draws.clear();
    DrawCanvases(device);
    EXPECT_EQ(device.texturesCreated, before) << "nothing new to rasterise, nothing re-uploaded";
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(TextAndDraw, ImagesDrawInSiblingOrderWithGroupAlphaAndPrivateMaterials) {
    RectTransform* a = MakeRect("A", Root(), {0, 0}, {100, 100});
    auto* ia = a->GetGameObject()->AddComponent<Image>();
    ia->color = Color{1, 0, 0, 1};
    RectTransform* b = MakeRect("B", Root(), {10, 0}, {100, 100});
    auto* ib = b->GetGameObject()->AddComponent<Image>();
    b->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;

    DrawCanvases(device);
    ASSERT_EQ(device.draws.size(), 1u) << "untextured quads batch together";
    const auto& v = device.draws[0].vertices;
    // Two quads of four vertices: 0 to 3 belong to A and 4 to 7 to B, following sibling order.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(v[4].color.a, 0.5f);
    // Device pixels have y down: the quad's top edge is at 360 - 50.
    EXPECT_FLOAT_EQ(v[0].position.y, 310);
    // The canvas centre is at 640 on screen, and half of the 100-unit width to its left is 590.
    EXPECT_FLOAT_EQ(v[0].position.x, 590);

    // A private material tints only its own image.
    ib->InstantiateMaterial().color = Color{0, 1, 0, 1};
    EXPECT_TRUE(ib->HasPrivateMaterial());
    EXPECT_EQ(ia->GetMaterial().color, Color::White());
    device.draws.clear();
    DrawCanvases(device);
    EXPECT_EQ(device.draws[0].vertices[0].color, (Color{1, 0, 0, 1}));
    // White image, green material and group alpha 0.5 multiply to half-transparent green. A, at
    // vertex 0, keeps its red.
    EXPECT_EQ(device.draws[0].vertices[4].color, (Color{0, 1, 0, 0.5f}));
    // Reordering siblings reorders drawing.
    b->GetTransform().SetAsFirstSibling();
    device.draws.clear();
    DrawCanvases(device);
    // B is now the first sibling, so its quad has moved to vertex 0.
    EXPECT_EQ(device.draws[0].vertices[0].color, (Color{0, 1, 0, 0.5f}));
}

TEST_F(TextAndDraw, ShadowAndOutlineDrawBeneathTheGraphic) {
    RectTransform* a = MakeRect("A", Root(), {0, 0}, {100, 100});
    a->GetGameObject()->AddComponent<Image>();
    auto* shadow = a->GetGameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {3, -3};
    shadow->effectColor = Color{0, 0, 0, 0.5f};
    DrawCanvases(device);
    ASSERT_EQ(device.draws.size(), 1u);
    auto v = device.draws[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].color, (Color{0, 0, 0, 0.5f})) << "the shadow comes first";
    // Vertices 0 and 4 are the same corner of the shadow and of the image, so their difference is
    // the effect distance. Its y changes sign because device pixels have y down.
    EXPECT_FLOAT_EQ(v[0].position.x - v[4].position.x, 3);
    EXPECT_FLOAT_EQ(v[0].position.y - v[4].position.y, 3) << "down on screen";

    shadow->SetEnabled(false);
    a->GetGameObject()->AddComponent<Outline>();
    device.draws.clear();
    DrawCanvases(device);
    // Five quads: four outline copies and the image itself. The disabled shadow adds none.
    EXPECT_EQ(device.draws[0].vertices.size(), 20u);
}

TEST_F(TextAndDraw, MaskClipsDrawing) {
    RectTransform* view = MakeRect("View", Root(), {0, 0}, {200, 100});
    view->GetGameObject()->AddComponent<RectMask2D>();
    RectTransform* child = MakeRect("Child", &view->GetTransform(), {0, 0}, {400, 400});
    child->GetGameObject()->AddComponent<Image>();
    DrawCanvases(device);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_TRUE(device.draws[0].clipped);
    // The 200 by 100 view is centred on 640, 360, so its corner is at 540, 310. The 400-unit child
    // sticks out on all sides, and the clip follows the view, not the child.
    EXPECT_EQ(device.draws[0].clip, (Rect{540, 310, 200, 100}));
    EXPECT_FALSE(device.clipOn) << "the clip is cleared after the pass";
}

TEST_F(TextAndDraw, TheRendererDrawsCanvasesOverTheWorld) {
    auto owned = std::make_unique<RecordingDevice>();
    // Kept before the move, because Install takes ownership and the test still has to read what
    // was recorded. The fixture's own device plays no part here.
    RecordingDevice* dev = owned.get();
    Renderer::Install(std::move(owned));
    RectTransform* a = MakeRect("A", Root(), {0, 0}, {100, 100});
    a->GetGameObject()->AddComponent<Image>()->color = Color{0, 0, 1, 1};
    Frames(1);
    ASSERT_FALSE(dev->draws.empty());
    // The last draw of the frame has to be the canvas image; anything drawn after it would cover
    // the UI.
    EXPECT_EQ(dev->draws.back().vertices[0].color, (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace hh::test
