/*
 * Draws the background art, from hills, skylines and water to clouds, sun and stars, and puts each
 * picture into the atlas under a fixed name. The wide layers share the width LayerW and shape
 * their outlines to meet at both edges, by whole wave cycles, by repeating objects one width to
 * either side, or by equal end heights. Many painters fill an enlarged copy of a shape in a dark
 * colour first and the shape itself on top, which leaves an outline, so the order of fills
 * matters. Scatter comes from generators with fixed seeds. DrawScenery runs all the painters and
 * sets their colours and sizes.
 */
#include <cstdint>

#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

// Layers repeat every 10 world units, the parallax default.
constexpr int LayerW = 1000;

// amp is in canvas units and phase in radians. The cycles add up, so a skyline stays within its
// base plus or minus the sum of the amps.
struct Wave {
    float amp;
    int cycles;  // whole cycles per layer width, so the layer wraps seamlessly
    float phase;
};

// Ground below a periodic skyline height; the field is scaled by the slope so edges stay crisp.
Shape Hills(float base, std::vector<Wave> waves, float height) {
    // Returns the skyline height at x together with its slope, summed from the derivative of each
    // wave.
    auto h = [=](float x) {
        float y = base, d = 0;
        for (const Wave& w : waves) {
            float k = 2 * Pi * w.cycles / LayerW;
            y += w.amp * std::sin(k * x + w.phase);
            d += w.amp * k * std::cos(k * x + w.phase);
        }
        return std::pair<float, float>(y, d);
    };
    // h is captured by value, and holds its own copy of waves, because the returned shape is used
    // after this call has ended.
    return {[h](V2 p) {
                auto [y, d] = h(p.x);
                // Negative below the skyline. The division turns a vertical gap into roughly the
                // distance to the slope: on a slope of 1, a gap of 10 counts as 7.07. Without it
                // the outline made by Offset would be thinner on steep parts.
                return (p.y - y) / std::sqrt(1 + d * d);
            },
            {0, 0, float(LayerW), height}};
}

Canvas HillsLayer(Color fill, Color ink, float base, std::vector<Wave> w, int height, bool bumps) {
    Canvas k(LayerW, height);
    Shape s = Hills(base, std::move(w), float(height));
    k.Fill(Offset(s, 3), ink);
    k.Fill(s, LinearGradient({0, base + 40}, Lighten(fill, 0.12f), {0, 0}, Darken(fill, 0.12f)));
    if (bumps) {
        // Local generator with a fixed seed, so the patches land in the same places on each run.
        Rng r{7};
        for (int i = 0; i < 14; ++i) {
            float x = r.Range(0, LayerW), y = base * r.Range(0.25f, 0.7f);
            k.Fill(Ellipse({x, y}, r.Range(16, 30), r.Range(5, 9)), Lighten(fill, 0.18f));
        }
    }
    return k;
}

Canvas Skyline(uint32_t seed, Color body, Color window, int height, float minH, float maxH, bool lit) {
    Canvas k(LayerW, height);
    Rng r{seed};
    float x = 0;
    std::vector<std::pair<Shape, Paint>> buildings;
    // Buildings are laid side by side until the width is covered, so the last one usually sticks
    // out over the right edge.
    while (x < LayerW) {
        float w = r.Range(50, 110), hgt = r.Range(minH, maxH);
        float cx = x + w / 2;
        bool tower = r.Next() > 0.75f;
        // Three copies, one width apart: what sticks out on the right shows up again at the left
        // edge.
        for (float off : {-float(LayerW), 0.f, float(LayerW)}) {
            V2 c{cx + off, hgt / 2};
            // The body is 4 narrower than its slot. With 2.5 of ink on each side, the outlines of
            // neighbours meet and no sky shows between straight walls.
            Shape b = RoundRect4(c, w / 2 - 2, hgt / 2, tower ? 14 : 3, tower ? 14 : 3, 0, 0);
            if (tower) b = Union(b, Capsule({c.x, hgt}, {c.x, hgt + 26}, 2.5f));
            Color bc = Mix(body, Hex("#ffffff"), r.Range(0, 0.12f));
            Paint p = Solid(bc);
            float wx0 = c.x - w / 2 + 10, wx1 = c.x + w / 2 - 10;
            // Replaces the plain paint with one that works out windows from the position. It
            // captures by value, since the paints are used after this loop.
            p = [=](V2 q) {
                // Keeps a plain margin of wall and also makes q.x - wx0 non-negative, which fmod
                // needs to give 0..16 below.
                if (q.x < wx0 || q.x > wx1 || q.y > hgt - 14 || q.y < 10) return bc;
                float fx = std::fmod(q.x - wx0, 16.f), fy = std::fmod(q.y, 22.f);
                if (fx < 8 && fy > 6 && fy < 16) {
                    // Light some windows in a fixed scatter.
                    int hash = int((q.x - fx) * 13 + (q.y - fy) * 7) % 5;
                    // The hash uses the corner of the 16 by 22 cell, not the pixel, so the choice
                    // is made per window. With lit false they all get the plain window colour.
                    return (lit && hash == 0) ? Hex("#ffe38a") : window;
                }
                return bc;
            };
            buildings.push_back({b, p});
        }
        x += w;
    }
    // Ink and body are filled building by building, so a later one covers the edge of an earlier
    // one.
    for (auto& [s, p] : buildings) {
        k.Fill(Offset(s, 2.5f), InkOf(body));
        k.Fill(s, p);
    }
    return k;
}

Canvas TreeRow(Color fill, int height) {
    Canvas k(LayerW, height);
    Rng r{21};
    std::vector<Shape> trees;
    for (int i = 0; i < 22; ++i) {
        float x = i * (LayerW / 22.f) + r.Range(-10, 10), hgt = r.Range(90, height - 20.f), w = r.Range(28, 44);
        for (float off : {-float(LayerW), 0.f, float(LayerW)}) {
            float cx = x + off;
            // Every third tree is round, the others pointed. The circle is centred at hgt - w, so
            // both kinds reach up to hgt.
            if (i % 3 == 0) trees.push_back(Union(Circle({cx, hgt - w}, w), RoundRect({cx, (hgt - w) / 2}, 5, (hgt - w) / 2, 2)));
            else trees.push_back(Polygon({{cx - w, 20}, {cx + w, 20}, {cx, hgt}}));
        }
    }
    // A strip of ground up to y 36 that hides the triangles' bases at 20. It runs 4 past each
    // edge, which keeps its 2.5 outline at the sides off the canvas.
    trees.push_back(RoundRect({LayerW / 2.f, 12}, LayerW / 2.f + 4, 24, 0));
    // Joined before the ink is drawn, so the outline follows the whole row and not each tree.
    Shape all = Union(trees);
    k.Fill(Offset(all, 2.5f), InkOf(fill));
    k.Fill(all, LinearGradient({0, float(height)}, Lighten(fill, 0.1f), {0, 0}, Darken(fill, 0.1f)));
    return k;
}

Canvas Mountains() {
    Canvas k(LayerW, 420);
    std::vector<V2> pts{{-10, 0}};
    Rng r{5};
    for (int i = 0; i <= 8; ++i) {
        float x = i * 125.f;
        // Odd points are valleys at 120 to 180, even ones peaks at 300 to 400.
        pts.push_back({x, i % 2 ? r.Range(120, 180) : r.Range(300, 400)});
    }
    pts.back().y = pts.front().y;  // the last peak matches the first so the layer wraps
    // pts[1] lies at x 0 and pts.back() at x 1000, so both edges have height 340. This must run
    // before the closing base point is added, as back() would then be that point.
    pts[1].y = pts.back().y = 340;
    pts.push_back({LayerW + 10.f, 0});
    Shape m = Polygon(pts);
    k.Fill(Offset(m, 3), Hex("#4a5a7a"));
    k.Fill(m, LinearGradient({0, 400}, Hex("#a9b7d6"), {0, 0}, Hex("#7d8fb3")));
    // Cut out of m, so the snow cannot pass the ridge. Its line at 280 lies between the highest
    // valley, 180, and the lowest peak, 300.
    Shape snow = Intersect(m, Wobble(HalfPlane({0, 280}, {0, -1}), 10, 125));
    k.Fill(snow, Hex("#f4fbff"));
    return k;
}

Canvas Water() {
    Canvas k(LayerW, 120);
    Shape w = Hills(96, {{5, 20, 0}, {2, 45, 1}}, 120);
    k.Fill(Offset(w, 3), Hex("#2a5a9a"));
    k.Fill(w, LinearGradient({0, 100}, Hex("#5ab8ff"), {0, 0}, Hex("#2f6fc9")));
    Rng r{9};
    for (int i = 0; i < 30; ++i) {
        // The lowest trough is 96 - 5 - 2 = 89, so glints up to 80 stay inside the water.
        float x = r.Range(0, LayerW), y = r.Range(14, 80);
        k.Fill(Capsule({x, y}, {x + r.Range(14, 30), y}, 1.8f), Hex("#ffffff70"));
    }
    return k;
}

Canvas Cloud(int variant) {
    // Each row holds triples of x, y and radius. The rightmost puff has to come last, because the
    // canvas width is taken from it: the first row gives 110 + 26 + 12 = 148. variant must be 0 to
    // 2.
    static const std::vector<std::vector<float>> puffs{
        {40, 34, 24, 74, 46, 32, 110, 36, 26},
        {36, 30, 20, 66, 40, 28, 100, 44, 30, 136, 32, 20},
        {34, 30, 22, 64, 38, 26},
    };
    const auto& p = puffs[variant];
    int w = int(p[p.size() - 3] + p[p.size() - 1] + 12);
    Canvas k(w, 84);
    std::vector<Shape> s;
    for (size_t i = 0; i + 2 < p.size(); i += 3) s.push_back(Circle({p[i], p[i + 1]}, p[i + 2]));
    // A bar across the foot of the puffs gives the cloud a flat underside at y 8.
    s.push_back(RoundRect({w / 2.f, 22}, w / 2.f - 10, 14, 14));
    Shape cloud = Union(s);
    k.Fill(Offset(cloud, 2.5f), Hex("#b8c8e0"));
    k.Fill(cloud, LinearGradient({0, 70}, Hex("#ffffff"), {0, 8}, Hex("#e3ecf8")));
    return k;
}

Canvas Sun() {
    Canvas k(200, 200);
    V2 c{100, 100};
    k.Fill(Circle(c, 92), Hex("#fff2a030"), 30);
    // Twelve rays 30 degrees apart. They start 60 from the centre, just clear of the disc of
    // radius 56.
    for (int i = 0; i < 12; ++i) k.Fill(Rotate(RoundPolygon({c + V2{-9, 60}, c + V2{9, 60}, c + V2{0, 88}}, 3), c, i * 30.f), Hex("#ffd34d"));
    k.Fill(Circle(c, 56), Hex("#f2a03a"));
    k.Fill(Circle(c, 53), RadialGradient(c + V2{-14, 14}, 60, Hex("#fff2a0"), Hex("#ffc43a")));
    return k;
}

Canvas Moon() {
    Canvas k(140, 140);
    V2 c{70, 70};
    k.Fill(Circle(c, 66), Hex("#fff8d830"), 20);
    k.Fill(Circle(c, 46), Hex("#d8d2b8"));
    k.Fill(Circle(c, 43.5f), RadialGradient(c + V2{-12, 12}, 50, Hex("#fffbe8"), Hex("#e8e0c0")));
    for (V2 d : {V2{-14, 10}, V2{12, -16}, V2{18, 14}}) k.Fill(Circle(c + d, 7), Hex("#dcd4b4"));
    return k;
}

Canvas StarSprite(float r) {
    // Leaves room for the halo, which is 2.4 r across, and some of its blur.
    int n = int(r * 2.6f) + 4;
    Canvas k(n, n);
    V2 c{n / 2.f, n / 2.f};
    k.Fill(Circle(c, r * 1.2f), Hex("#ffffff40"), r);
    k.Fill(Star(c, r, r * 0.38f, 4), Hex("#fffbe0"));
    return k;
}

Canvas Bird() {
    Canvas k(60, 30);
    k.Fill(Union(Arc({18, 8}, 13, 40, 140, 4), Arc({42, 8}, 13, 40, 140, 4)), Hex("#3a3550"));
    return k;
}

Canvas Plane() {
    Canvas k(180, 70);
    Color body = Hex("#f4f4f0");
    Canvas::Toon t;
    t.outline = 2.5f;
    k.ToonFill(RoundPolygon({{10, 34}, {24, 34}, {36, 64}, {22, 64}}, 4), Hex("#e8443c"), t);
    // Filled after the tail fin and before the wing, so the body hides the foot of the fin and the
    // wing lies over the body.
    k.ToonFill(Union(RoundRect({90, 32}, 78, 12, 12), Ellipse({160, 32}, 18, 12)), body, t);
    k.ToonFill(RoundPolygon({{80, 30}, {112, 30}, {90, 2}, {76, 2}}, 3), Hex("#c9d1dc"), t);
    for (int i = 0; i < 6; ++i) k.Fill(Circle({60.f + i * 14, 36}, 3.2f), Hex("#5ab8ff"));
    k.Fill(RoundRect({90, 24}, 70, 2, 1), Hex("#e8443c"));
    return k;
}

Canvas Balloon() {
    Canvas k(90, 140);
    Shape b = Union(Circle({45, 88}, 40), Polygon({{18, 66}, {72, 66}, {50, 34}, {40, 34}}));
    Canvas::Toon t;
    t.outline = 2.5f;
    k.ToonFill(b, Layer(Solid(Hex("#ff6a5a")), Stripes(45, 24, 10, 90), Hex("#ffd34d")), Hex("#ff6a5a"), t);
    // The ropes end at y 18, below the basket's top at 21, so the basket drawn next covers their
    // ends.
    k.Fill(Union(Capsule({38, 34}, {38, 18}, 1), Capsule({52, 34}, {52, 18}, 1)), Hex("#5a3a1c"));
    k.ToonFill(RoundRect({45, 12}, 11, 9, 3), Hex("#b07a4a"), t);
    return k;
}

Canvas SkyGradient() {
    Canvas k(4, 256);
    // The rectangle reaches 1 past the canvas on each side, so its own edges never show. Colour
    // changes only with height, so 4 pixels of width are enough.
    k.Fill(RoundRect({2, 128}, 3, 129, 0), LinearGradient({0, 256}, Hex("#4fa3f0"), {0, 0}, Hex("#cfeaff")));
    return k;
}

}  // namespace

void DrawScenery(Atlas& a) {
    // The crest can reach 150 + 30 + 16 + 6 = 202, plus 3 of ink, within the canvas height of 260.
    // Check this sum when changing a wave.
    a.Add("hills_far", HillsLayer(Hex("#9bd6a8"), Hex("#6aa88a"), 150, {{30, 2, 0.3f}, {16, 5, 1.2f}, {6, 11, 2}}, 260, false), 0.5f, 0.f);
    a.Add("hills_near", HillsLayer(Hex("#6cc25a"), Hex("#3f8a3a"), 110, {{24, 3, 2.1f}, {12, 7, 0.4f}, {4, 17, 1}}, 200, true), 0.5f, 0.f);
    // A tower of 320 adds a mast of 26, its round cap and the ink, 2.5 each: 351 of the 380
    // available.
    a.Add("city_far", Skyline(3, Hex("#9db4d8"), Hex("#b8cbe8"), 380, 120, 320, false), 0.5f, 0.f);
    a.Add("city_near", Skyline(11, Hex("#5d6f9a"), Hex("#42507a"), 320, 80, 260, true), 0.5f, 0.f);
    a.Add("trees_far", TreeRow(Hex("#5aa88a"), 240), 0.5f, 0.f);
    a.Add("mountains", Mountains(), 0.5f, 0.f);
    a.Add("water", Water(), 0.5f, 0.f);
    // Atlas names count from 1, the puff rows from 0.
    for (int i = 0; i < 3; ++i) a.Add("cloud_" + std::to_string(i + 1), Cloud(i));
    a.Add("sun", Sun());
    a.Add("moon", Moon());
    a.Add("star_small", StarSprite(5));
    a.Add("star_big", StarSprite(10));
    a.Add("bird", Bird());
    a.Add("plane", Plane());
    a.Add("balloon", Balloon());
    a.Add("sky_gradient", SkyGradient());
}

}  // namespace hh::gen
