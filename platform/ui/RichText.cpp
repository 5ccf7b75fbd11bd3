/*
 * Splits marked-up text into runs of uniform style. Tokenize cuts the input into text and
 * recognised tags, ParseRichText pairs the tags and demotes unpaired ones to text, and a second
 * walk keeps a stack of styles and emits the runs. Malformed markup is not an error: it stays in
 * the output as the characters that were typed. PlainTextRuns gives the same result type without
 * reading any markup.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace hh {
namespace {

enum class TagKind { Color, Size, Bold, Italic };

// A tag keeps its source in text, so that it can be shown unchanged if it turns out to have no
// partner.
struct Token {
    bool isTag = false;
    bool closing = false;
    bool literal = false;  // a tag demoted to text
    TagKind kind = TagKind::Bold;
    std::string text;  // literal text, or the tag's source
    Color color;
    float size = 0;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays and makes the value fail to
// parse as a size.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(std::string_view v, float& out) {
    v = Unquote(v);
    if (v.empty()) return false;
    float f = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The number must fill the whole value, so "12px" is refused.
    if (ec != std::errc{} || ptr != v.data() + v.size()) return false;
    // Written as a negated comparison so that NaN, which from_chars can produce, is refused along
    // with zero and negative sizes.
    if (!(f > 0) || f > 2000) return false;
    out = f;
    return true;
}

// Parses the inside of <...>; false when it is not one of our tags.
bool ParseTag(std::string_view inner, Token& t) {
    if (inner.empty()) return false;
    if (inner.front() == '/') {
        std::string_view name = inner.substr(1);
        t.closing = true;
        if (name == "color") t.kind = TagKind::Color;
        else if (name == "size") t.kind = TagKind::Size;
        else if (name == "b") t.kind = TagKind::Bold;
        else if (name == "i") t.kind = TagKind::Italic;
        else return false;
        return true;
    }
    size_t eq = inner.find('=');
    std::string_view name = inner.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
    bool hasValue = eq != std::string_view::npos;
    if (name == "b" && !hasValue) { t.kind = TagKind::Bold; return true; }
    if (name == "i" && !hasValue) { t.kind = TagKind::Italic; return true; }
    if (name == "color" && hasValue) {
        t.kind = TagKind::Color;
        return ParseRichTextColor(Unquote(value), t.color);
    }
    if (name == "size" && hasValue) {
        t.kind = TagKind::Size;
        return ParseSize(value, t.size);
    }
    return false;
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    auto addText = [&](std::string_view text) {
        if (text.empty()) return;
        // Joins neighbouring text, so a refused tag merges with the words around it into one
        // token.
        if (!out.empty() && !out.back().isTag) out.back().text += text;
        else {
            Token t;
            t.text = std::string(text);
            out.push_back(std::move(t));
        }
    };
    size_t i = 0;
    while (i < s.size()) {
        size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            addText(s.substr(i));
            break;
        }
        addText(s.substr(i, lt - i));
        size_t gt = s.find('>', lt + 1);
        size_t nextLt = s.find('<', lt + 1);
        // A '<' with no '>' before the next '<' cannot open a tag. In "a < <b>x</b>" the first one
        // becomes text and scanning resumes right behind it, so that <b> is still found.
        if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt)) {
            addText("<");
            i = lt + 1;
            continue;
        }
        Token t;
        t.isTag = true;
        t.text = std::string(s.substr(lt, gt - lt + 1));
        if (ParseTag(s.substr(lt + 1, gt - lt - 1), t)) {
            out.push_back(std::move(t));
        } else {
            addText(t.text);
        }
        i = gt + 1;
    }
    return out;
}

}  // namespace

// Takes '#' notation or a colour name in any case. On failure out is left untouched.
bool ParseRichTextColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        const std::optional<Color> hex = Color::FromHex(v);
        if (hex) out = *hex;
        return hex.has_value();
    }
    struct Named {
        const char* name;
        std::uint32_t rgb;
    };
    static const Named names[] = {
        {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},  {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080},   {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},  {"olive", 0x808000},
        {"orange", 0xffa500}, {"purple", 0x800080},    {"red", 0xff0000},   {"silver", 0xc0c0c0},
        {"teal", 0x008080},   {"white", 0xffffff},     {"yellow", 0xffff00},
    };
    for (const Named& n : names)
        if (EqualsIgnoreCase(v, n.name)) {
            // The table packs a colour as 0xRRGGBB: 0xffa500 splits into 255, 165 and 0.
            out = Color::FromBytes(static_cast<std::uint8_t>(n.rgb >> 16), static_cast<std::uint8_t>((n.rgb >> 8) & 0xff),
                                   static_cast<std::uint8_t>(n.rgb & 0xff));
            return true;
        }
    return false;
}

// Empty text gives no runs at all, rather than one empty run.
std::vector<RichTextRun> PlainTextRuns(std::string_view text) {
    std::vector<RichTextRun> runs;
    if (!text.empty()) {
        runs.emplace_back();
        runs.back().text = std::string(text);
    }
    return runs;
}

std::vector<RichTextRun> ParseRichText(std::string_view markup) {
    std::vector<Token> tokens = Tokenize(markup);
    // Pair tags like brackets; whatever does not pair is text.
    std::vector<size_t> open;
    // In "<b><i>x</b></i>" the </b> meets an open <i> and becomes text, then </i> closes <i>, and
    // <b> is left open and becomes text too. The result is "<b>" plain followed by "x</b>" in
    // italics.
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            open.pop_back();
        } else {
            t.literal = true;
        }
    }
    // Openers still waiting at the end have no partner.
    for (size_t i : open) tokens[i].literal = true;

    struct Style {
        Color color;
        bool hasColor = false;
        float size = 0;
        bool bold = false, italic = false;
    };
    // The bottom entry is the unstyled default and is never popped, so append can rely on a
    // current style.
    std::vector<Style> stack{Style{}};
    std::vector<RichTextRun> runs;
    auto append = [&](const std::string& text) {
        const Style& s = stack.back();
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            // Extends the last run when the style is unchanged, so "a<b></b>b" gives the single
            // run "ab". Colours are compared only when one was set.
            if (last.hasColor == s.hasColor && (!s.hasColor || last.color == s.color) && last.size == s.size &&
                last.bold == s.bold && last.italic == s.italic) {
                last.text += text;
                return;
            }
        }
        RichTextRun r;
        r.text = text;
        r.color = s.color;
        r.hasColor = s.hasColor;
        r.size = s.size;
        r.bold = s.bold;
        r.italic = s.italic;
        runs.push_back(std::move(r));
    };
    for (const Token& t : tokens) {
        if (!t.isTag || t.literal) {
            append(t.text);
            continue;
        }
        if (t.closing) {
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        // Starts from a copy of the enclosing style, so nested tags add up, and popping the copy
        // restores what held before. An inner size or colour replaces the outer one until its
        // closing tag.
        Style s = stack.back();
        switch (t.kind) {
            case TagKind::Color: s.color = t.color; s.hasColor = true; break;
            case TagKind::Size: s.size = t.size; break;
            case TagKind::Bold: s.bold = true; break;
            case TagKind::Italic: s.italic = true; break;
        }
        stack.push_back(s);
    }
    return runs;
}

}  // namespace hh
