/*
 * Turns one square card image into a set of PNG icons, one per entry of kDesktopIconSizes. Each
 * size is checked against the card, scaled down by area averaging when it differs, and saved in
 * its own folder. A failed size is logged and skipped, so the others are still written.
 */
#include "tools/contentgen/Icons.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/Log.h"

namespace hh::gen {

Canvas Resample(const Canvas& src, int size) {
    Canvas out(size, size);
    // The width alone sets the scale for both axes, so src has to be square; WriteDesktopIcons
    // checks this before calling.
    const float k = static_cast<float>(src.W()) / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float acc[4] = {0, 0, 0, 0};
            if (k >= 1) {
                // Shrinking: average every source pixel the target pixel covers, by area.
                const float x0 = x * k, x1 = (x + 1) * k, y0 = y * k, y1 = (y + 1) * k;
                float total = 0;
                for (int sy = static_cast<int>(y0); sy < std::min(src.H(), static_cast<int>(std::ceil(y1))); ++sy)
                    for (int sx = static_cast<int>(x0); sx < std::min(src.W(), static_cast<int>(std::ceil(x1))); ++sx) {
                        // Overlap of the source pixel with the target's span. From 256 to 48, k is
                        // 5.33 and target 1 covers 5.33 to 10.67: pixels 5 and 10 weigh 0.67,
                        // those between weigh 1.
                        const float wx = std::min(x1, sx + 1.f) - std::max(x0, float(sx));
                        const float wy = std::min(y1, sy + 1.f) - std::max(y0, float(sy));
                        const float w = wx * wy;
                        const float* p = src.At(sx, sy);
                        for (int c = 0; c < 4; ++c) acc[c] += p[c] * w;
                        total += w;
                    }
                for (float& a : acc) a /= std::max(total, 1e-6f);
            } else {
                // Growing: bilinear between pixel centres.
                const float fx = std::clamp((x + 0.5f) * k - 0.5f, 0.f, src.W() - 1.f);
                const float fy = std::clamp((y + 0.5f) * k - 0.5f, 0.f, src.H() - 1.f);
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const int jx = std::min(ix + 1, src.W() - 1), jy = std::min(iy + 1, src.H() - 1);
                const float tx = fx - ix, ty = fy - iy;
                for (int c = 0; c < 4; ++c) {
                    const float top = src.At(ix, iy)[c] * (1 - tx) + src.At(jx, iy)[c] * tx;
                    const float bottom = src.At(ix, jy)[c] * (1 - tx) + src.At(jx, jy)[c] * tx;
                    acc[c] = top * (1 - ty) + bottom * ty;
                }
            }
            float* d = out.At(x, y);
            for (int c = 0; c < 4; ++c) d[c] = acc[c];
        }
    return out;
}

// Returns false if any size failed, yet written still lists the files that were saved.
bool WriteDesktopIcons(const Canvas& card, const std::string& out, std::vector<std::string>& written) {
    bool ok = true;
    for (int size : kDesktopIconSizes) {
        if (size > card.W() || card.W() != card.H()) {
            Log::Error("The desktop icon card is " + std::to_string(card.W()) + "x" + std::to_string(card.H()) +
                       " pixels; a " + std::to_string(size) + " px icon would be scaled up from it");
            ok = false;
            continue;
        }
        const std::string rel = "icons/" + std::to_string(size) + "x" + std::to_string(size) + "/hopheist.png";
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing; a folder that
        // already exists is no error.
        std::filesystem::create_directories(std::filesystem::path(out + "/" + rel).parent_path(), ec);
        if (ec || !SavePng(size == card.W() ? card : Resample(card, size), out + "/" + rel)) {
            Log::Error("Cannot write the desktop icon " + out + "/" + rel);
            ok = false;
            continue;
        }
        written.push_back(rel);
    }
    return ok;
}

}  // namespace hh::gen
