#pragma once
#include <string>
#include <vector>

#include "platform/core/Translation.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace hh {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// Where each glyph of a text goes, in the element's local units.
struct TextLayout {
    struct GlyphPlacement {
        Font* font = nullptr;
        std::uint32_t codepoint = 0;
        float penX = 0, baseline = 0;  // local units
        float unitsPerPixel = 1;       // local units per font pixel
        Color color;
        bool hasColor = false;
    };
    std::vector<GlyphPlacement> glyphs;
    std::vector<float> lineWidths;
    Vector2 size{};  // extent of the laid-out lines
    int fontSizeUsed = 0;
    // Lines dropped because the rectangle could not hold them (a truncating text cut short).
    int linesCut = 0;
};

// How far past its bottom edge a text that may overflow vertically can run and still read as
// inside its box (its descenders, or a line a little taller than a box drawn for one): less than
// half a line.
float OverflowAllowance(float lineHeight);

// Text in a rectangle: font from fontconfig at the canvas's pixel scale (crisp at any window
// size), nine alignments, wrapping, line spacing, optional best fit and rich-text markup.
//
// Every text grows with the process-wide text scale (players who need larger text): as far as
// its rectangle lets it, never below the size it was written for, so a box that held a text at
// 100 % still holds it larger. A best-fit text scales the top of its range only. What a text
// asks of a layout (its preferred size) is its full grown size, so layouts make room for it.
class Text : public Graphic {
public:
    // 1 is the size texts were written for; 1.25 and 1.5 are the larger sizes players pick.
    static void SetTextScale(float scale);
    static float TextScale();

    std::string text;
    std::string font = FontLibrary::kDefaultFamily;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Shows t; a text made with Tr shows again in the new language when the player switches.
    // Assigning `text` directly shows that string as it is, in every language.
    void SetText(LocalText t) { shown_.Set(std::move(t), text); }
    const LocalText& Source() const { return shown_.Source(); }
    // Looks the text up again after a language switch; laying out and measuring do this first.
    void RefreshLanguage() { shown_.Refresh(text); }

    // The current layout (recomputed only when something it depends on changed).
    const TextLayout& GetLayout();
    // Width of the text on one line and height when wrapped to the current width.
    float GetPreferredWidth();
    float GetPreferredHeight();
    Vector2 GetPreferredSize() override { return {GetPreferredWidth(), GetPreferredHeight()}; }

    // Lays a text out without an element (tests and measuring).
    struct Settings {
        std::string font = FontLibrary::kDefaultFamily;
        int fontSize = 14;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1.0f;
        bool wrap = true;
        bool truncate = true;
        bool bestFit = false;
        int minSize = 10, maxSize = 40;
        float scaleFactor = 1.0f;  // screen pixels per local unit
        // Size multiplier of the text scale, and whether the grown text keeps within the
        // rectangle (off when measuring what the text would like).
        float textScale = 1.0f;
        bool fitGrowth = true;
        bool operator==(const Settings&) const = default;
    };
    static TextLayout Layout(const std::vector<RichTextRun>& runs, const Rect& rect, const Settings& s);
    // The settings the element lays itself out with at a pixel scale (measuring how it fits).
    Settings LayoutSettings(float scale) const { return CurrentSettings(scale); }

protected:
    void PopulateMesh(UiMesh& mesh, const UiBuildContext& ctx) override;

private:
    Settings CurrentSettings(float scale) const;
    float CurrentScale() const;
    struct Key {
        std::string text;
        Settings settings;
        Rect rect;
        bool rich = true;
        bool operator==(const Key&) const = default;
    };
    ShownText shown_;
    Key cachedKey_;
    bool cached_ = false;
    TextLayout layout_;
};

}  // namespace hh
