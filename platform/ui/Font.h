#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

typedef struct _TTF_Font TTF_Font;

namespace hh {

// Rasterised glyphs of one font size packed into one texture, grown as needed and uploaded
// at most once per frame, so many texts cost a few textured draws.
class GlyphAtlas {
public:
    GlyphAtlas();
    // Reserves a cell; false when the atlas is at its largest and full.
    bool Place(int w, int h, int& x, int& y);
    void Write(int x, int y, int w, int h, const std::uint8_t* rgba, int pitch);
    // The uploaded texture for this device (re-uploaded after changes or a device switch).
    const Texture* TextureFor(RenderDevice& device);
    void ReleaseTexture();
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Grow();
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    std::shared_ptr<Texture> texture_;
    RenderDevice* device_ = nullptr;
    bool dirty_ = true;
};

// One face at one pixel size. Without a face (no font installed) it answers with estimated
// metrics, so text still lays out, and draws nothing.
class Font {
public:
    struct Glyph {
        float advance = 0;
        bool placed = false;
        bool empty = true;  // nothing to draw (space, missing glyph)
        int x = 0, y = 0, w = 0, h = 0;  // atlas cell, pixels
        int offsetX = 0;                 // cell's left edge relative to the pen
    };

    Font(TTF_Font* face, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool HasFace() const { return face_ != nullptr; }
    int PixelSize() const { return pixelSize_; }
    float Ascent() const { return ascent_; }
    float LineHeight() const { return lineHeight_; }
    float Advance(std::uint32_t codepoint);
    // The face draws this character itself (false without a face).
    bool HasGlyph(std::uint32_t codepoint) const;
    // Rasterises the glyph into the atlas on first use.
    const Glyph& RasterGlyph(std::uint32_t codepoint);
    GlyphAtlas& Atlas() { return atlas_; }

private:
    Glyph& Entry(std::uint32_t codepoint);
    TTF_Font* face_;
    int pixelSize_;
    float ascent_, lineHeight_;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    GlyphAtlas atlas_;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Fonts by family, style and pixel size, found through fontconfig and opened with SDL_ttf.
class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";
    static Font& Get(std::string_view family, int pixelSize, bool bold, bool italic);
    // The file fontconfig picks for a family and style ("" when none).
    static std::string FindFontFile(std::string_view family, bool bold, bool italic);
    // Drops every uploaded texture (the render device is going away).
    static void ReleaseTextures();
    // Tests: pretend no font is installed, to take the estimated-metrics path.
    static void SimulateNoFonts(bool on);
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s);

}  // namespace hh
