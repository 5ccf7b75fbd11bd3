/*
 * Turns text into drawable glyphs: it decodes UTF-8, finds and opens font files, and packs
 * rasterised characters into a texture atlas per font. FontLibrary::Get caches a Font for each
 * combination of family, size and style, and a Font caches metrics for each code point. Measuring
 * needs only those metrics; pixels are made when RasterGlyph is first asked for a character, and
 * reach the device when the atlas is next asked for its texture. If no face can be opened, the
 * same path runs on estimated sizes with nothing to draw.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 loses a few bytes while parsing its configuration; not ours to fix, and
// every sanitised binary that lays out text would report it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace hh {

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    // Each pass consumes at least one byte and emits one code point, so the byte count is an upper
    // bound.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For E2 82 AC, len is 3 and the mask 0x0F leaves 2;
        // adding six bits at a time gives 0x82, then 0x20AC.
        std::uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a valid character inside the broken sequence survives:
            // E2 82 41 becomes two U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// ---- atlas ----

namespace {
constexpr int kAtlasStart = 256;
constexpr int kAtlasMax = 2048;
}  // namespace

GlyphAtlas::GlyphAtlas()
    : width_(kAtlasStart), height_(kAtlasStart), pixels_(static_cast<size_t>(kAtlasStart * kAtlasStart * 4), 0) {}

// Doubles both sides and copies row by row, because the row stride changes. Cells keep their pixel
// positions, but coordinates divided by the atlas size are different afterwards.
void GlyphAtlas::Grow() {
    int nw = width_ * 2, nh = height_ * 2;
    std::vector<std::uint8_t> np(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4, 0);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&np[static_cast<size_t>(y) * static_cast<size_t>(nw) * 4], &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4],
                    static_cast<size_t>(width_) * 4);
    // Existing shelves keep their rows and get the new width to the right.
    pixels_ = std::move(np);
    width_ = nw;
    height_ = nh;
    dirty_ = true;
}

// Packs cells into horizontal shelves: the first shelf tall enough with room to the right wins,
// otherwise a new one opens below, otherwise the atlas grows and the search repeats. The padding
// leaves a free column and row beside each cell, so a 10x12 glyph takes 11x13.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int pad = 1;
    w += pad;
    h += pad;
    // Rejected up front, since growing could not make room for it.
    if (w > kAtlasMax || h > kAtlasMax) return false;
    for (;;) {
        for (Shelf& s : shelves_)
            if (h <= s.height && s.x + w <= width_) {
                x = s.x;
                y = s.y;
                s.x += w;
                return true;
            }
        if (nextShelfY_ + h <= height_ && w <= width_) {
            shelves_.push_back({nextShelfY_, h, w});
            x = 0;
            y = nextShelfY_;
            nextShelfY_ += h;
            return true;
        }
        // Width and height start equal and double together, so testing one covers both.
        if (width_ >= kAtlasMax) return false;
        Grow();
    }
}

// Clips at the right and bottom edges. The pitch is the source's row stride in bytes, which may be
// larger than w * 4.
void GlyphAtlas::Write(int x, int y, int w, int h, const std::uint8_t* rgba, int pitch) {
    for (int row = 0; row < h; ++row) {
        if (y + row >= height_) break;
        std::memcpy(&pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4],
                    rgba + static_cast<size_t>(row) * static_cast<size_t>(pitch), static_cast<size_t>(std::min(w, width_ - x)) * 4);
    }
    dirty_ = true;
}

// The atlas owns the returned texture, and a later call may replace it after new glyphs were
// written.
const Texture* GlyphAtlas::TextureFor(RenderDevice& device) {
    if (dirty_ || !texture_ || device_ != &device) {
        texture_ = device.CreateTexture(width_, height_, pixels_.data(), "ui-glyphs");
        device_ = &device;
        dirty_ = false;
    }
    return texture_.get();
}

// The pixels stay in memory, so the next TextureFor can upload again without rasterising anything.
void GlyphAtlas::ReleaseTexture() {
    texture_.reset();
    device_ = nullptr;
    dirty_ = true;
}

// ---- font ----

Font::Font(TTF_Font* face, int pixelSize) : face_(face), pixelSize_(pixelSize) {
    if (face_) {
        ascent_ = static_cast<float>(TTF_FontAscent(face_));
        // Takes the larger value, so lines are never set closer than the face is tall.
        lineHeight_ = static_cast<float>(std::max(TTF_FontLineSkip(face_), TTF_FontHeight(face_)));
    } else {
        // Estimates for a missing face: size 20 gives an ascent of 19 and a line height of 23.
        ascent_ = std::round(pixelSize * 0.93f);
        lineHeight_ = std::round(pixelSize * 1.17f);
    }
}

Font::~Font() {
    // Cached fonts live in a static map and can outlast SDL_ttf; closing a face after its shutdown
    // would use a library that is gone.
    if (face_ && TTF_WasInit()) TTF_CloseFont(face_);
}

// Fills in metrics only. The returned reference stays valid as more glyphs are added, since
// unordered_map does not move its elements.
Font::Glyph& Font::Entry(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (face_) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(face_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
            g.advance = static_cast<float>(advance);
            // Negative when the glyph reaches left of the pen: minx -2 shifts the cell two pixels
            // left. A positive bearing is stored as 0.
            g.offsetX = std::min(0, minx);
            g.empty = maxx <= minx || maxy <= miny;
        } else {
            // The glyph keeps its default empty flag, so it takes up space but is not drawn.
            g.advance = pixelSize_ * 0.55f;
        }
    } else {
        g.advance = cp == '\n' ? 0 : std::round(pixelSize_ * 0.55f);
    }
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Advance(std::uint32_t cp) { return Entry(cp).advance; }

bool Font::HasGlyph(std::uint32_t cp) const { return face_ && TTF_GlyphIsProvided32(face_, cp) != 0; }

const Font::Glyph& Font::RasterGlyph(std::uint32_t cp) {
    Glyph& g = Entry(cp);
    if (g.placed || g.empty || !face_) return g;
    // Set before the attempt, so a glyph that fails below is not rasterised again on every call.
    g.placed = true;
    // White keeps the text colour out of the atlas; the glyph's shape is carried by alpha.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(face_, cp, white);
    if (!s) {
        g.empty = true;
        return g;
    }
    // The atlas stores four bytes per pixel in R, G, B, A order, so the surface is converted
    // before its bytes are copied.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) {
        g.empty = true;
        return g;
    }
    int x = 0, y = 0;
    if (atlas_.Place(rgba->w, rgba->h, x, y)) {
        SDL_LockSurface(rgba);
        atlas_.Write(x, y, rgba->w, rgba->h, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch);
        SDL_UnlockSurface(rgba);
        g.x = x;
        g.y = y;
        g.w = rgba->w;
        g.h = rgba->h;
    } else {
        // The flag is shared by all fonts, so the error is logged once per run.
        static bool logged = false;
        if (!logged) Log::Error("Glyph atlas is full; some characters are not drawn");
        logged = true;
        g.empty = true;
    }
    SDL_FreeSurface(rgba);
    return g;
}

// ---- library ----

namespace {
bool simulateNoFonts = false;
bool missingLogged = false;

struct FaceKey {
    std::string family;
    int size;
    bool bold, italic;
    // Holds the simulateNoFonts setting, so faceless test fonts and real ones never share a cache
    // entry.
    bool missing;
    auto operator<=>(const FaceKey&) const = default;
};

std::map<FaceKey, std::unique_ptr<Font>>& Fonts() {
    static std::map<FaceKey, std::unique_ptr<Font>> fonts;
    return fonts;
}

struct FileChoice {
    std::string path;
    bool syntheticBold = false, syntheticItalic = false;
};

// Fontconfig returns its closest match, so an unknown family normally gives a substitute's file.
// The path stays empty when fontconfig cannot start or finds nothing.
FileChoice MatchFile(std::string_view family, bool bold, bool italic) {
    FileChoice out;
    if (!FcInit()) return out;
    FcPattern* pat = FcPatternCreate();
    std::string fam(family.empty() ? FontLibrary::kDefaultFamily : family);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they apply the configured rules and fill in
    // the properties left unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // Copied here because the string belongs to match, which is destroyed below.
            out.path = reinterpret_cast<const char*>(file);
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // The family has no such face: let the rasteriser embolden or slant the regular one.
            out.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
            // An oblique face already leans, so only an upright one is slanted artificially.
            out.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}
}  // namespace

std::string FontLibrary::FindFontFile(std::string_view family, bool bold, bool italic) {
    return MatchFile(family, bold, italic).path;
}

// Returns a reference to a cached font, creating it on first request. The size is clamped before
// the key is built, so requests for 0 and 1 share one font.
Font& FontLibrary::Get(std::string_view family, int pixelSize, bool bold, bool italic) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    FaceKey key{std::string(family), pixelSize, bold, italic, simulateNoFonts};
    auto& fonts = Fonts();
    auto it = fonts.find(key);
    if (it != fonts.end()) return *it->second;

    TTF_Font* face = nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
        logged = true;
    }
    if (TTF_WasInit()) {
        FileChoice file = simulateNoFonts ? FileChoice{} : MatchFile(family, bold, italic);
        if (!file.path.empty()) face = TTF_OpenFont(file.path.c_str(), pixelSize);
        if (face) {
            int style = (file.syntheticBold ? TTF_STYLE_BOLD : 0) | (file.syntheticItalic ? TTF_STYLE_ITALIC : 0);
            TTF_SetFontStyle(face, style);
            TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
        } else if (!missingLogged) {
            Log::Error("No font found for '" + std::string(family) +
                       "'; text is laid out with estimated metrics and not drawn");
            missingLogged = true;
        }
    }
    // Cached even when face is null, so a failed lookup is not repeated for the same key.
    auto font = std::make_unique<Font>(face, pixelSize);
    // Taken before the pointer is moved into the map; the font itself stays where it is on the
    // heap.
    Font& ref = *font;
    fonts.emplace(std::move(key), std::move(font));
    return ref;
}

void FontLibrary::SimulateNoFonts(bool on) {
    simulateNoFonts = on;
    // Lets the missing-font error be logged again after the mode changes.
    missingLogged = false;
}

void FontLibrary::ReleaseTextures() {
    for (auto& [key, font] : Fonts()) font->Atlas().ReleaseTexture();
}

}  // namespace hh
