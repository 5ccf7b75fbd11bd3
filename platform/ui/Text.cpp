#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace hh {
namespace {

struct Char {
    std::uint32_t cp;
    Font* font;
    float units;  // local units per font pixel
    float advance;
    Color color;
    bool hasColor;
};

// A tab moves on to the next multiple of eight spaces from the line's start, so columns of a
// table line up whatever the widths of the text before them.
constexpr float kTabSpaces = 8;
float TabStop(const Char& c) { return kTabSpaces * c.font->Advance(' ') * c.units; }
float TabAdvance(const Char& c, float lineWidth) {
    const float stop = TabStop(c);
    if (!(stop > 0)) return 0;
    return stop - std::fmod(lineWidth, stop);
}

// The indices refer to the character list of the same BreakLines call and lose their meaning when
// it is refilled.
struct Line {
    size_t begin, end;  // chars [begin, end)
    float width;
    float ascent, height;
};

// Lays out at one size multiplier; returns the lines and the total height.
void BreakLines(std::vector<Char>& chars, const std::vector<RichTextRun>& runs, const Text::Settings& s, float sizeMul,
                float maxWidth, std::vector<Line>& lines, Font*& baseFont) {
    chars.clear();
    lines.clear();
    const float scale = s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
    bool baseItalic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
    auto fontFor = [&](float size, bool bold, bool italic) -> Font& {
        int px = std::max(1, static_cast<int>(std::lround(size * sizeMul * scale)));
        return FontLibrary::Get(s.font, px, bold, italic);
    };
    baseFont = &fontFor(static_cast<float>(s.fontSize), baseBold, baseItalic);
    for (const RichTextRun& r : runs) {
        float size = r.size > 0 ? r.size : static_cast<float>(s.fontSize);
        Font& f = fontFor(size, baseBold || r.bold, baseItalic || r.italic);
        float units = size * sizeMul / static_cast<float>(f.PixelSize());
        for (std::uint32_t cp : DecodeUtf8(r.text)) {
            if (cp == '\r') continue;
            // A tab's width depends on where it falls in its line: set while breaking lines.
            float adv = cp == '\n' || cp == '\t' ? 0 : f.Advance(cp) * units;
            chars.push_back({cp, &f, units, adv, r.color, r.hasColor});
        }
    }
    auto finish = [&](size_t b, size_t e) {
        Line l{b, e, 0, 0, 0};
        // Trailing spaces of a wrapped line do not count towards its width.
        size_t we = e;
        while (we > b && chars[we - 1].cp == ' ') --we;
        for (size_t i = b; i < we; ++i) l.width += chars[i].advance;
        for (size_t i = b; i < e; ++i) {
            l.ascent = std::max(l.ascent, chars[i].font->Ascent() * chars[i].units);
            l.height = std::max(l.height, chars[i].font->LineHeight() * chars[i].units);
        }
        if (l.height == 0) {
            float units = static_cast<float>(s.fontSize) * sizeMul / static_cast<float>(baseFont->PixelSize());
            l.ascent = baseFont->Ascent() * units;
            l.height = baseFont->LineHeight() * units;
        }
        lines.push_back(l);
    };
    size_t lineStart = 0;
    float width = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < chars.size(); ++i) {
        Char& c = chars[i];
        if (c.cp == '\t') c.advance = TabAdvance(c, width);
        if (c.cp == '\n') {
            finish(lineStart, i);
            lineStart = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (s.wrap && c.cp != ' ' && width + c.advance > maxWidth + 0.001f && i > lineStart) {
            if (lastSpace != SIZE_MAX && lastSpace >= lineStart) {
                finish(lineStart, lastSpace + 1);
                lineStart = lastSpace + 1;
            } else {
                finish(lineStart, i);
                lineStart = i;
            }
            width = 0;
            for (size_t k = lineStart; k < i; ++k) {
                if (chars[k].cp == '\t') chars[k].advance = TabAdvance(chars[k], width);
                width += chars[k].advance;
            }
            lastSpace = SIZE_MAX;
            if (c.cp == '\t') c.advance = TabAdvance(c, width);
        }
        if (c.cp == ' ') lastSpace = i;
        width += c.advance;
    }
    finish(lineStart, chars.size());
}

float TotalHeight(const std::vector<Line>& lines, float spacing) {
    float h = 0;
    for (const Line& l : lines) h += l.height * spacing;
    return h;
}

bool LinesFit(const std::vector<Line>& lines, const Rect& rect, float spacing) {
    bool fits = TotalHeight(lines, spacing) <= rect.height + 0.001f;
    for (const Line& l : lines) fits = fits && l.width <= rect.width + 0.001f;
    return fits;
}

float gTextScale = 1.0f;

}  // namespace

float OverflowAllowance(float lineHeight) { return std::max(2.0f, lineHeight * 0.5f) - 0.01f; }

void Text::SetTextScale(float scale) { gTextScale = std::isfinite(scale) && scale > 0 ? std::clamp(scale, 0.5f, 3.0f) : 1.0f; }

float Text::TextScale() { return gTextScale; }

namespace {

// The largest size in lo..hi for which fits(size) holds, or fallback when none does; fits must
// hold for every size below one it holds for.
template <typename Fits>
int LargestFitting(int lo, int hi, int fallback, Fits&& fits) {
    int best = fallback;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// One text broken into lines at any size: the characters and lines of the last size asked for.
struct LineBreaker {
    const std::vector<RichTextRun>& runs;
    const Text::Settings& s;
    const Rect& rect;
    float spacing;
    std::vector<Char> chars;
    std::vector<Line> lines;
    Font* base = nullptr;

    void At(int size) { BreakLines(chars, runs, s, static_cast<float>(size) / static_cast<float>(s.fontSize), rect.width, lines, base); }

    // Whether the lines at a size keep within a width and a height.
    bool FitsAt(int size, float width, float height) {
        At(size);
        return LinesFit(lines, Rect{0, 0, width, height}, spacing);
    }

    // The size a text grown to `grown` shows at when its box must keep holding it: along each
    // side its box held it at its own size (give or take a rounding's worth), the grown text stays
    // inside, as large as it then can be: it wraps onto more lines or grows less. Along a side the
    // text never kept to (a box of no size), the box does not bound it.
    int GrownSize(int grown) {
        At(s.fontSize);
        float ownWidth = 0;
        for (const Line& l : lines) ownWidth = std::max(ownWidth, l.width);
        const float ownHeight = TotalHeight(lines, spacing);
        const auto bound = [](float own, float box) {
            const float slack = std::max(2.0f, box * 0.1f);
            return own <= box + slack ? std::max(own, box) : std::numeric_limits<float>::infinity();
        };
        const float width = bound(ownWidth, rect.width), height = bound(ownHeight, rect.height);
        // A text that may run past its bottom edge may do so by less than half a line, as at its
        // own size: a title in a box drawn for one line still grows.
        const auto grownFits = [&](int size) {
            At(size);
            float allowance = 0;
            if (!s.truncate && !lines.empty())
                allowance = OverflowAllowance(TotalHeight(lines, spacing) / static_cast<float>(lines.size()));
            return LinesFit(lines, Rect{0, 0, width, height + allowance}, spacing);
        };
        if (grownFits(grown)) return grown;
        return LargestFitting(s.fontSize + 1, grown - 1, s.fontSize, grownFits);
    }

    // The size the text shows at: its own, grown with the text scale, or the best fit.
    int ChooseSize(float grow) {
        if (s.fontSize <= 0) return s.fontSize;
        if (s.bestFit) {
            // Larger text raises the top of the range; the bottom stays where the box was sized for.
            const int lo = std::max(1, s.minSize);
            const int hi = std::max(lo, static_cast<int>(std::lround(static_cast<float>(s.maxSize) * grow)));
            return LargestFitting(lo, hi, lo, [&](int size) { return FitsAt(size, rect.width, rect.height); });
        }
        if (grow == 1.0f) return s.fontSize;
        const int grown = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * grow)));
        return s.fitGrowth && grown > s.fontSize ? GrownSize(grown) : grown;
    }

    // Lines that do not fit below the rectangle are dropped, as a clipped box would; returns how many.
    int DropCutLines() {
        float h = 0;
        size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            if (h + lines[keep].height * spacing > rect.height + 0.001f) break;
            h += lines[keep].height * spacing;
        }
        const int cut = static_cast<int>(lines.size() - keep);
        lines.resize(keep);
        return cut;
    }

    // The glyphs of the lines, placed in the rectangle by the alignment.
    void Place(TextLayout& out) const {
        const float total = TotalHeight(lines, spacing);
        const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
        float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + total) * 0.5f : rect.y + total;
        float maxWidth = 0;
        for (const Line& l : lines) {
            float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - l.width) * 0.5f : rect.x + rect.width - l.width;
            const float baseline = top - l.ascent;
            for (size_t i = l.begin; i < l.end; ++i) {
                const Char& c = chars[i];
                if (c.cp != ' ' && c.cp != '\n' && c.cp != '\t')
                    out.glyphs.push_back({c.font, c.cp, x, baseline, c.units, c.color, c.hasColor});
                x += c.advance;
            }
            top -= l.height * spacing;
            out.lineWidths.push_back(l.width);
            maxWidth = std::max(maxWidth, l.width);
        }
        out.size = {maxWidth, total};
    }
};

}  // namespace

TextLayout Text::Layout(const std::vector<RichTextRun>& runs, const Rect& rect, const Settings& s) {
    LineBreaker breaker{runs, s, rect, s.lineSpacing > 0 ? s.lineSpacing : 1.0f, {}, {}, nullptr};
    TextLayout out;
    out.fontSizeUsed = breaker.ChooseSize(s.textScale > 0 ? s.textScale : 1.0f);
    const float sizeMul = s.fontSize > 0 ? static_cast<float>(out.fontSizeUsed) / static_cast<float>(s.fontSize) : 1.0f;
    BreakLines(breaker.chars, runs, s, sizeMul, rect.width, breaker.lines, breaker.base);
    if (s.truncate) out.linesCut = breaker.DropCutLines();
    breaker.Place(out);
    return out;
}

float Text::CurrentScale() const {
    Canvas* c = rect_ ? rect_->GetRootCanvas() : nullptr;
    float k = c ? c->ScaleFactor() : 1.0f;
    Vector3 s = GetTransform().GetLossyScale();
    // Glyphs are rasterised for the size they end up on screen.
    float sc = std::fabs(s.y);
    return sc > 0 ? sc : (k > 0 ? k : 1.0f);
}

Text::Settings Text::CurrentSettings(float scale) const {
    Settings s;
    s.font = font;
    s.fontSize = std::max(1, fontSize);
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    s.scaleFactor = scale;
    s.textScale = TextScale();
    return s;
}

const TextLayout& Text::GetLayout() {
    RefreshLanguage();
    if (rect_) rect_->ApplyChain();
    Settings settings = CurrentSettings(CurrentScale());
    Rect rect = rect_ ? rect_->GetRect() : Rect{};
    // Compared in place: most frames nothing changed and nothing is copied.
    if (!cached_ || text != cachedKey_.text || !(settings == cachedKey_.settings) || !(rect == cachedKey_.rect) ||
        supportRichText != cachedKey_.rich) {
        auto runs = supportRichText ? ParseRichText(text) : PlainTextRuns(text);
        layout_ = Layout(runs, rect, settings);
        cachedKey_ = Key{text, std::move(settings), rect, supportRichText};
        cached_ = true;
    }
    return layout_;
}

float Text::GetPreferredWidth() {
    RefreshLanguage();
    Settings s = CurrentSettings(CurrentScale());
    s.wrap = false;
    s.truncate = false;
    s.bestFit = false;
    s.fitGrowth = false;
    auto runs = supportRichText ? ParseRichText(text) : PlainTextRuns(text);
    return Layout(runs, {0, 0, 0, 0}, s).size.x;
}

float Text::GetPreferredHeight() {
    RefreshLanguage();
    Settings s = CurrentSettings(CurrentScale());
    s.truncate = false;
    s.bestFit = false;
    s.fitGrowth = false;
    Rect r = rect_ ? rect_->GetRect() : Rect{};
    auto runs = supportRichText ? ParseRichText(text) : PlainTextRuns(text);
    return Layout(runs, r, s).size.y;
}

void Text::PopulateMesh(UiMesh& mesh, const UiBuildContext& ctx) {
    const TextLayout& l = GetLayout();
    if (!ctx.device) return;
    for (const TextLayout::GlyphPlacement& g : l.glyphs) {
        if (!g.font->HasFace()) continue;
        const Font::Glyph& gl = g.font->RasterGlyph(g.codepoint);
        if (gl.empty || gl.w == 0) continue;
        float u = g.unitsPerPixel;
        float left = g.penX + static_cast<float>(gl.offsetX) * u;
        // The top of the glyph's bitmap sits on the font's ascent line, and the quad hangs down
        // from there by the bitmap's height.
        float top = g.baseline + g.font->Ascent() * u;
        Vector2 min{left, top - static_cast<float>(gl.h) * u}, max{left + static_cast<float>(gl.w) * u, top};
        // A run's own colour replaces the red, green and blue, but its alpha is multiplied by the
        // component's, so fading the text fades coloured runs as well: 0.5 and 0.5 give 0.25.
        Color c = g.hasColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        // Runs of different size or style can use different fonts, so the part is looked up by
        // atlas for each glyph.
        UiMesh::Part& part = mesh.PartFor(nullptr, &g.font->Atlas());
        // Atlas parts carry pixel coordinates; the draw pass divides by the atlas size then.
        UiMesh::AddQuad(part, min, max, {static_cast<float>(gl.x), static_cast<float>(gl.y)},
                        {static_cast<float>(gl.x + gl.w), static_cast<float>(gl.y + gl.h)}, c);
    }
}

}  // namespace hh
