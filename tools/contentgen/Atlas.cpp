/*
 * Packs named pictures into one texture and writes it as a PNG with a JSON map of where each frame
 * landed. Frames gather through Add; Write then packs them, copies their pixels into a fresh
 * canvas, saves the image and finally the map. Packing stores each place in the frame itself,
 * counted from the top of the texture, while canvas rows count from the bottom, so both the copy
 * and the PNG writer flip y. Colours stay multiplied by alpha until they become bytes.
 */
#include "tools/contentgen/Atlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <nlohmann/json.hpp>

#include "tools/contentgen/Log.h"

namespace hh::gen {
namespace {

// Transparent gap between frames; the frame's edge pixels are copied one pixel into it so
// that filtered sampling at the frame border never picks up a neighbour.
constexpr int Padding = 2;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Canvas pixels hold colour already multiplied by alpha and PNG wants it straight, so the colour
// is divided back out: red 0.25 at alpha 0.5 becomes 0.5, stored as 128. Nearly transparent pixels
// become zero, which avoids dividing by almost nothing.
void Unpremultiply(const float* s, uint8_t* d) {
    float a = s[3];
    if (a <= 1e-6f) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    d[0] = ToByte(s[0] / a);
    d[1] = ToByte(s[1] / a);
    d[2] = ToByte(s[2] / a);
    d[3] = ToByte(a);
}

}  // namespace

bool SavePng(const Canvas& c, const std::string& path) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.W()) * c.H() * 4);
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            Unpremultiply(c.At(x, c.H() - 1 - y), &rgba[(static_cast<size_t>(y) * c.W() + x) * 4]);
    // The surface borrows the bytes in rgba and does not copy them, so rgba has to outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), c.W(), c.H(), 32, c.W() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Cannot create surface for " + path + ": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("Cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

void Atlas::Add(const std::string& frameName, Canvas image, float pivotX, float pivotY) {
    for (const Frame& f : frames)
        if (f.name == frameName) {
            Log::Error("Duplicate frame " + frameName + " in atlas " + name + "; keeping the first");
            return;
        }
    frames.push_back({frameName, std::move(image), std::clamp(pivotX, 0.f, 1.f), std::clamp(pivotY, 0.f, 1.f)});
}

void Atlas::Pack() {
    // Shelf packing, tallest first, into the narrowest power-of-two width that keeps the texture
    // roughly square.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps frames of equal height in the order they were added, so the same input
    // packs the same way.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return frames[a].image.H() > frames[b].image.H();
    });
    long area = 0;
    int widest = 0;
    for (const Frame& f : frames) {
        area += long(f.image.W() + Padding) * (f.image.H() + Padding);
        widest = std::max(widest, f.image.W() + Padding * 2);
    }
    texW = 64;
    while (texW < widest || long(texW) * texW < area * 1.15) texW *= 2;
    int x = Padding, y = Padding, shelf = 0;
    for (size_t i : order) {
        Frame& f = frames[i];
        // widest counts padding on both sides, so a frame that overflows always fits at the start
        // of the next shelf.
        if (x + f.image.W() + Padding > texW) {
            x = Padding;
            y += shelf + Padding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.image.W() + Padding;
        shelf = std::max(shelf, f.image.H());
    }
    texH = y + shelf + Padding;
}

bool Atlas::Write(const std::string& dir, std::vector<std::string>& written) {
    Pack();
    Canvas tex(texW, texH);
    for (const Frame& f : frames) {
        // With texH 64, f.y 2 and a height of 10, bottom is 52: canvas rows 52 to 61 are rows 2 to
        // 11 from the top.
        const Canvas& img = f.image;
        // Texture rows count from the top; canvas rows from the bottom.
        int bottom = texH - f.y - img.H();
        for (int yy = -1; yy <= img.H(); ++yy)
            for (int xx = -1; xx <= img.W(); ++xx) {
                int sx = std::clamp(xx, 0, img.W() - 1), sy = std::clamp(yy, 0, img.H() - 1);
                int tx = f.x + xx, ty = bottom + yy;
                if (tx < 0 || ty < 0 || tx >= texW || ty >= texH) continue;
                const float* s = img.At(sx, sy);
                float* d = tex.At(tx, ty);
                for (int k = 0; k < 4; ++k) d[k] = s[k];
            }
    }
    std::string png = name + ".png";
    if (!SavePng(tex, dir + "/" + png)) return false;
    written.push_back("sprites/" + png);

    nlohmann::ordered_json j;
    j["texture"] = png;
    j["pixelsPerUnit"] = 100;
    nlohmann::ordered_json fr = nlohmann::ordered_json::object();
    for (const Frame& f : frames)
        fr[f.name] = {{"x", f.x}, {"y", f.y}, {"w", f.image.W()}, {"h", f.image.H()}, {"pivotX", f.pivotX}, {"pivotY", f.pivotY}};
    j["frames"] = fr;
    std::string jsonName = name + ".atlas.json";
    std::ofstream out(dir + "/" + jsonName, std::ios::binary);
    out << j.dump(1) << "\n";
    // A failed open is caught here too, since writing to an unopened stream leaves it in a failed
    // state.
    if (!out) {
        Log::Error("Cannot write " + dir + "/" + jsonName);
        return false;
    }
    written.push_back("sprites/" + jsonName);
    return true;
}

}  // namespace hh::gen
