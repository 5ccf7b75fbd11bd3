#include "platform/ui/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace hh {

namespace {

// Rounding in the glyph metrics: less than this is not a text that runs past its box.
constexpr float kEpsilon = 0.01f;

int Scaled(int size, float k) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * k))); }

std::string PathOf(const Transform& t) {
    std::string path = t.GetGameObject()->name;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) path = p->GetGameObject()->name + "/" + path;
    return path;
}

// The text at the size the player chose, with nothing held back: what must fit the box.
Text::Settings ChosenSize(Text::Settings s) {
    const float k = s.textScale > 0 ? s.textScale : 1.0f;
    if (k != 1.0f) {
        s.fontSize = Scaled(s.fontSize, k);
        s.minSize = Scaled(s.minSize, k);
        s.maxSize = Scaled(s.maxSize, k);
    }
    s.textScale = 1.0f;
    return s;
}

TextFit Measure(const std::string& text, bool rich, const Rect& box, const Text::Settings& s) {
    TextFit fit;
    const std::vector<RichTextRun> runs = rich ? ParseRichText(text) : PlainTextRuns(text);
    Text::Settings whole = s;
    whole.truncate = false;
    const TextLayout all = Text::Layout(runs, box, whole);
    fit.fontSizeUsed = all.fontSizeUsed;
    float widest = 0;
    for (float w : all.lineWidths) widest = std::max(widest, w);
    if (s.wrap) {
        // Wrapping breaks a word longer than the line inside the word, which fits the box but
        // cuts the word: measured alone, at the size the layout settled on, it must fit.
        Text::Settings one = s;
        one.wrap = one.truncate = one.bestFit = false;
        one.fontSize = std::max(1, all.fontSizeUsed);
        for (const RichTextRun& run : runs) {
            std::size_t from = 0;
            while (from < run.text.size()) {
                const std::size_t end = std::min(run.text.find_first_of(" \n\t", from), run.text.size());
                if (end > from) {
                    RichTextRun word = run;
                    word.text = run.text.substr(from, end - from);
                    widest = std::max(widest, Text::Layout({word}, box, one).size.x);
                }
                from = end + 1;
            }
        }
    }
    if (widest > box.width + kEpsilon) fit.tooWide = widest - box.width;
    const float over = all.size.y - box.height;
    if (s.truncate) {
        if (over > kEpsilon) {
            fit.linesCut = true;
            fit.tooTall = over;
        }
    } else {
        // A line may stand taller than a box drawn for one line, as long as no line of its own
        // runs past it: half a line over is a line too many.
        const float lineHeight = all.lineWidths.empty() ? 0 : all.size.y / static_cast<float>(all.lineWidths.size());
        if (over > OverflowAllowance(lineHeight)) fit.tooTall = over;
    }
    return fit;
}

// What a text was last measured as: laying out every text and each of its words once a frame is
// most of a tour's time, and nearly every frame nothing changed.
struct Measured {
    std::string text;
    bool rich = true;
    Rect box;
    Text::Settings settings;
    TextFit fit;
};
std::unordered_map<const Text*, Measured> gMeasured;

}  // namespace

TextFit MeasureTextFit(Text& t) {
    RectTransform* rt = t.GetComponent<RectTransform>();
    if (!rt) return {};
    t.RefreshLanguage();
    rt->ApplyChain();
    // Measured at the reference size: the box and the glyphs are in the same local units.
    return Measure(t.text, t.supportRichText, rt->GetRect(), ChosenSize(t.LayoutSettings(1.0f)));
}

std::vector<TextFitProblem> FindTextFitProblems() {
    std::vector<TextFitProblem> out;
    Canvas::UpdateAllLayouts();
    // Only the texts seen in this pass are kept: what was destroyed is forgotten.
    std::unordered_map<const Text*, Measured> seen;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        if (!canvas || !canvas->GetGameObject()->ActiveInHierarchy()) continue;
        for (Text* t : canvas->GetGameObject()->GetComponentsInChildren<Text>()) {
            if (!t->IsEnabled() || !t->GetGameObject()->ActiveInHierarchy()) continue;
            t->RefreshLanguage();
            if (t->text.find_first_not_of(" \n\t") == std::string::npos) continue;
            RectTransform* rt = t->GetComponent<RectTransform>();
            if (!rt) continue;
            rt->ApplyChain();
            const Rect box = rt->GetRect();
            const Text::Settings settings = ChosenSize(t->LayoutSettings(1.0f));
            Measured m;
            // Keyed by what the measure depends on, so a new text at a freed address is measured.
            if (auto it = gMeasured.find(t); it != gMeasured.end() && it->second.text == t->text &&
                                             it->second.rich == t->supportRichText && it->second.box == box &&
                                             it->second.settings == settings) {
                m = std::move(it->second);
            } else {
                m = {t->text, t->supportRichText, box, settings, Measure(t->text, t->supportRichText, box, settings)};
            }
            if (!m.fit.Fits()) out.push_back({PathOf(t->GetTransform()), t->text, m.fit, settings.fontSize, box.width, box.height});
            seen.insert_or_assign(t, std::move(m));
        }
    }
    gMeasured = std::move(seen);
    // Texts drawn in the world (a departure board) have a box of their own and neither wrap nor
    // shrink; they are shown at the size they were made for, whatever the interface's text size.
    for (GameObject* o : Engine::Get().Objects()) {
        if (!o || !o->ActiveInHierarchy()) continue;
        auto* w = o->GetComponent<WorldText>();
        if (!w || !w->IsEnabled() || w->text.find_first_not_of(" \n\t") == std::string::npos) continue;
        const TextLayout& l = w->GetLayout();
        TextFit fit;
        fit.fontSizeUsed = w->fontSize;
        for (float lw : l.lineWidths)
            if (lw > w->size.x + kEpsilon) fit.tooWide = std::max(fit.tooWide, lw - w->size.x);
        if (l.size.y > w->size.y + OverflowAllowance(0)) fit.tooTall = l.size.y - w->size.y;
        if (!fit.Fits()) out.push_back({PathOf(o->GetTransform()), w->text, fit, w->fontSize, w->size.x, w->size.y});
    }
    return out;
}

std::string DescribeTextFit(const TextFit& fit) {
    char buf[96];
    std::string s;
    if (fit.tooWide > 0) {
        std::snprintf(buf, sizeof buf, "%.0f px too wide", std::ceil(fit.tooWide));
        s = buf;
    }
    if (fit.tooTall > 0) {
        std::snprintf(buf, sizeof buf, "%s%.0f px too tall", fit.linesCut ? "lines cut, " : "", std::ceil(fit.tooTall));
        s += (s.empty() ? "" : ", ") + std::string(buf);
    }
    return s.empty() ? "fits" : s;
}

namespace {

std::string SizeText(Vector2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f x %.1f", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

}  // namespace

std::string TextOverflow::Describe() const {
    std::string s = path + ": \"" + text + "\" lays out " + SizeText(laidOut) + " at size " +
                    std::to_string(fontSizeUsed) + " in a box of " + SizeText(box);
    if (linesCut > 0) s += ", " + std::to_string(linesCut) + (linesCut == 1 ? " line" : " lines") + " cut off";
    if (fontSizeUsed < smallestAllowed) s += ", smaller than its " + std::to_string(smallestAllowed);
    return s;
}

std::vector<TextOverflow> FindTextOverflows(const GameObject& root, float tolerance) {
    Canvas::UpdateAllLayouts();
    std::vector<TextOverflow> out;
    for (Text* t : root.GetComponentsInChildren<Text>()) {
        if (!t->IsActiveAndEnabled() || t->text.empty()) continue;
        const RectTransform* rt = t->GetComponent<RectTransform>();
        if (!rt) continue;
        const TextLayout& layout = t->GetLayout();
        const Vector2 box = rt->GetSize();
        const bool wide = layout.size.x > box.x + tolerance;
        const Text::Settings chosen = ChosenSize(t->LayoutSettings(1.0f));
        const int smallest = chosen.bestFit ? std::min(chosen.minSize, chosen.maxSize) : chosen.fontSize;
        const float lines = static_cast<float>(std::max<std::size_t>(1, layout.lineWidths.size()));
        const bool tall = layout.size.y > box.y + std::max(tolerance, chosen.truncate ? 0 : OverflowAllowance(layout.size.y / lines));
        const bool small = layout.fontSizeUsed < smallest;
        if (!wide && !tall && !small && layout.linesCut == 0) continue;
        out.push_back({PathOf(t->GetTransform()), t->text, layout.size, box, layout.linesCut, layout.fontSizeUsed, smallest});
    }
    return out;
}

}  // namespace hh
