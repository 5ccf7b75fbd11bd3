/*
 * Paints a recorded run into an RGBA buffer in software. The stored samples are decoded and moved
 * into the map's frame first, then the picture's size and scale are fitted around them and the
 * course, and only then can anything be drawn, since ToPixel depends on the origin, scale and
 * height set by that layout. Painting goes from back to front: sky, course, path, arrows, start
 * dot. Mark sizes follow one line width derived from the scale, so they keep their proportions to
 * each other on small and large maps.
 */
#include "game/timetrial/GhostPicture.h"

#include <algorithm>
#include <cmath>

#include "game/timetrial/PlayerPathHistory.h"

namespace hh {

namespace {

// Drawing tools over a picture it does not own; the image must outlive it. Coordinates are pixels
// with y down. Lines and rings are built from discs, and discs and rectangles from Blend, so the
// blending rule lives in one place.
struct Canvas {
    GhostImage& img;

    void Blend(int x, int y, Color c, float coverage = 1) {
        // Pixels outside the picture are dropped here, so discs, rings and lines may run over the
        // edge without clipping.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                     static_cast<std::size_t>(x)) * 4];
        const float src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<std::uint8_t>(std::lround((src[k] * a + (p[k] / 255.0f) * (1 - a)) * 255.0f));
        // The result is opaque whatever the colour's alpha, which only sets how much of the old
        // pixel shows through.
        p[3] = 255;
    }
    void FillRect(Vector2 a, Vector2 b, Color c) {
        // The corners may come in any order: ToPixel flips y, so a box's min has the larger pixel
        // y. Edges round outwards, so x from 2.3 to 4.1 fills columns 2 to 4.
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
        const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
        for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) Blend(x, y, c);
    }
    // A soft-edged disc; lines are drawn as rows of them.
    void Disc(Vector2 p, float r, Color c) {
        const int x0 = static_cast<int>(std::floor(p.x - r - 1)), x1 = static_cast<int>(std::ceil(p.x + r + 1));
        const int y0 = static_cast<int>(std::floor(p.y - r - 1)), y1 = static_cast<int>(std::ceil(p.y + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - p.x, static_cast<float>(y) + 0.5f - p.y);
                // Distance is taken from the pixel's centre. With r = 3 cover is full up to 2.5
                // pixels, half at 3 and none from 3.5, which is why the loops reach a pixel past
                // the radius.
                const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
                if (cover > 0) Blend(x, y, c, cover);
            }
    }
    void Ring(Vector2 p, float r, float width, Color c) {
        // The circumference is about 6.28 r, so 6 r discs lie roughly a pixel apart: r = 10 gives
        // 60. Small rings still get 12.
        const int n = std::max(12, static_cast<int>(r * 6));
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
            Disc({p.x + r * std::cos(a), p.y + r * std::sin(a)}, width * 0.5f, c);
        }
    }
    // dash: 0 for a solid line, else the length of dashes and gaps in pixels.
    void Line(Vector2 a, Vector2 b, float width, Color c, float dash = 0) {
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // Discs sit about a third of the width apart so that they merge into a stroke: width 4 and
        // length 15 give 10 steps, 11 discs. At least one step keeps the division below valid when
        // both ends coincide.
        const int steps = std::max(1, static_cast<int>(len / std::max(0.5f, width * 0.35f)));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // Odd stretches are the gaps: with dash 6, pixels 0 to 6 are drawn and 6 to 12
            // skipped.
            if (dash > 0 && static_cast<int>(t * len / dash) % 2 == 1) continue;
            Disc({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, width * 0.5f, c);
        }
    }
};

Color PathColor(float t) {
    // Blue at the start to magenta at the end.
    return {0.15f + 0.75f * t, 0.30f - 0.15f * t, 0.95f - 0.25f * t, 1};
}

// Stored samples in the map's own frame, each knowing whether the runner respawned into it.
std::vector<PlayerHistory> Samples(const PlayerPathHistory& h, Vector2 mapOffset) {
    std::vector<PlayerHistory> samples;
    // Must come before the two arrays are dereferenced. A history without a path gives no samples,
    // and the course can still be drawn.
    if (!h.HasRecordedHistory()) return samples;
    const auto& pos = *h.posScalePointsArray;
    const auto& rot = *h.rotationPointsArray;
    samples.reserve(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        PlayerHistory s = PlayerPathHistory::DeserializeHistory(pos[i], rot[i]);
        s.pos = s.pos - mapOffset;
        // The first sample is asked about with -1 as its predecessor; DrawPath starts at the
        // second and never reads that answer.
        s.respawn = h.DidRespawn(static_cast<int>(i), static_cast<int>(i) - 1);
        samples.push_back(s);
    }
    return samples;
}

// A blank picture laid out around everything there is to show.
GhostImage LayOut(const std::vector<PlayerHistory>& samples, const GhostCourse* course, int maxWidth) {
    // The bounds start inside out, so the first point grown sets both. If they are still inside
    // out afterwards, there was nothing to show.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    auto grow = [&](Vector2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const PlayerHistory& s : samples) grow(s.pos);
    if (course) {
        for (const auto& b : course->solids) {
            grow(b.min);
            grow(b.max);
        }
        for (const auto& b : course->finish) {
            grow(b.min);
            grow(b.max);
        }
        for (Vector2 w : course->waypoints) grow(w);
    }
    // With no points the margin alone makes a 4 by 4 unit world: at maxWidth 1600 the scale is 24
    // and the picture 96 by 96 pixels.
    if (lo.x > hi.x) lo = hi = {0, 0};
    const float margin = 2;
    lo = lo - Vector2{margin, margin};
    hi = hi + Vector2{margin, margin};
    const float worldW = std::max(hi.x - lo.x, 1.0f), worldH = std::max(hi.y - lo.y, 1.0f);
    // Zero or negative widths become 64, which keeps the scale positive.
    maxWidth = std::clamp(maxWidth, 64, 8192);
    // At least 4 pixels a unit on small maps; a tall narrow path stays within 1200 pixels high.
    float ppu = std::min(static_cast<float>(maxWidth) / worldW, 24.0f);
    // A world 100 wide and 300 high at maxWidth 1600 drops from 16 to 4 pixels a unit: 400 by
    // 1200.
    ppu = std::min(ppu, 1200.0f / worldH);
    ppu = std::max(ppu, 0.5f);

    GhostImage img;
    img.width = std::max(1, static_cast<int>(std::ceil(worldW * ppu)));
    img.height = std::max(1, static_cast<int>(std::ceil(worldH * ppu)));
    img.origin = lo;
    img.pixelsPerUnit = ppu;
    img.rgba.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4, 255);
    return img;
}

// unit: the picture's line width in pixels, from which every mark is sized.
void DrawCourse(Canvas& c, const GhostCourse& course, float unit) {
    const GhostImage& img = c.img;
    for (const auto& b : course.solids) c.FillRect(img.ToPixel(b.min), img.ToPixel(b.max), GhostColors::kSolid);
    for (const auto& b : course.finish) c.FillRect(img.ToPixel(b.min), img.ToPixel(b.max), GhostColors::kFinish);
    // Comparing i + 1 avoids size() - 1, which would wrap on an empty list.
    for (std::size_t i = 0; i + 1 < course.waypoints.size(); ++i)
        c.Line(img.ToPixel(course.waypoints[i]), img.ToPixel(course.waypoints[i + 1]), unit * 0.6f,
               GhostColors::kWaypoints, unit * 4);
    for (Vector2 w : course.waypoints) c.Disc(img.ToPixel(w), unit * 1.2f, GhostColors::kWaypoints);
}

void DrawPath(Canvas& c, const std::vector<PlayerHistory>& samples, float unit) {
    const GhostImage& img = c.img;
    const std::size_t n = samples.size();
    // Segment i joins sample i - 1 to i, so a single sample draws no path.
    for (std::size_t i = 1; i < n; ++i) {
        const Vector2 a = img.ToPixel(samples[i - 1].pos), b = img.ToPixel(samples[i].pos);
        if (samples[i].respawn) {
            // The runner did not travel this way: the ghost jumps.
            c.Line(a, b, unit * 0.8f, GhostColors::kRespawnJump, unit * 3);
            c.Ring(b, unit * 2.5f, unit * 0.8f, GhostColors::kRespawnJump);
            continue;
        }
        c.Line(a, b, unit * 1.4f, PathColor(static_cast<float>(i) / static_cast<float>(n)));
    }
}

// Facing and lean every second: an arrow along the character's side it faces.
void DrawFacingArrows(Canvas& c, const std::vector<PlayerHistory>& samples, float unit) {
    const GhostImage& img = c.img;
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; i += 10) {
        const PlayerHistory& s = samples[i];
        const float rad = s.rot * 3.14159265f / 180.0f;
        // A left-facing character's side is mirrored: at rotation 0 the arrow points right or
        // left, and at 90 up or down.
        const float dir = s.scaleRight ? 1.0f : -1.0f;
        const Vector2 side{std::cos(rad) * dir, std::sin(rad) * dir};  // world, y up
        const Vector2 p = img.ToPixel(s.pos);
        const float len = unit * 5;
        const Vector2 tip{p.x + side.x * len, p.y - side.y * len};
        const Color col = PathColor(static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(n, 1)));
        c.Line(p, tip, unit, col);
        // The shaft runs along (side.x, -side.y) in pixels; back is its opposite and normal its
        // perpendicular. For an arrow pointing right with len 10, the barbs end 4 pixels behind
        // the tip and 4 to either side.
        const Vector2 back{-side.x, side.y};  // pixel space, pointing back along the arrow
        const Vector2 normal{side.y, side.x};
        c.Line(tip, {tip.x + (back.x + normal.x) * len * 0.4f, tip.y + (back.y + normal.y) * len * 0.4f}, unit, col);
        c.Line(tip, {tip.x + (back.x - normal.x) * len * 0.4f, tip.y + (back.y - normal.y) * len * 0.4f}, unit, col);
    }
}

}  // namespace

GhostImage DrawGhostPicture(const PlayerPathHistory& h, const GhostCourse* course, Vector2 mapOffset, int maxWidth) {
    const std::vector<PlayerHistory> samples = Samples(h, mapOffset);
    GhostImage img = LayOut(samples, course, maxWidth);
    Canvas c{img};
    c.FillRect({0, 0}, {static_cast<float>(img.width), static_cast<float>(img.height)}, GhostColors::kSky);
    // 24 pixels a unit give a width of 2.88; at 10 the 1.2 is raised to 1.5 so that thin lines
    // stay visible.
    const float unit = std::max(1.5f, img.pixelsPerUnit * 0.12f);
    if (course) DrawCourse(c, *course, unit);
    DrawPath(c, samples, unit);
    DrawFacingArrows(c, samples, unit);
    if (!samples.empty()) c.Disc(img.ToPixel(samples.front().pos), unit * 3, GhostColors::kStart);
    return img;
}

}  // namespace hh
