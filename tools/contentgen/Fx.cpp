/*
 * Paints the particle and effect pictures in code, each on its own small canvas, and collects them
 * in one atlas. Every drawing function returns a finished canvas and shares no state with the
 * others. Shapes go down from back to front, so a later fill covers an earlier one and the order
 * of the fills is part of each picture. DrawFx runs them all and fixes the frame name of each.
 */
#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

// Particles are drawn white or in their natural colour; systems tint them over their life.
Canvas SoftDot() {
    Canvas k(32, 32);
    k.Fill(Circle({16, 16}, 14), RadialGradient({16, 16}, 15, Hex("#ffffffff"), Hex("#ffffff00")));
    return k;
}

Canvas HardDot() {
    Canvas k(16, 16);
    k.Fill(Circle({8, 8}, 6.5f), Hex("#ffffff"));
    return k;
}

Canvas Spark() {
    Canvas k(40, 12);
    k.Fill(Capsule({6, 6}, {34, 6}, 4), Hex("#ffb43d80"), 3);
    k.Fill(Capsule({8, 6}, {32, 6}, 1.8f), Hex("#fff6c0"));
    return k;
}

Canvas Smoke() {
    Canvas k(64, 64);
    Shape puff = Union({Circle({32, 28}, 20), Circle({20, 36}, 14), Circle({44, 38}, 14), Circle({32, 44}, 14)});
    k.Fill(puff, RadialGradient({26, 40}, 36, Hex("#ffffffe0"), Hex("#d8d8e0b0")), 3);
    return k;
}

Canvas Blood() {
    Canvas k(24, 32);
    // Ball and tail are blended into one shape before filling, so the outline runs round the whole
    // drop with no seam between them.
    Shape drop = SmoothUnion(Circle({12, 11}, 8), Polygon({{6, 14}, {18, 14}, {12, 30}}), 3);
    k.ToonFill(drop, Hex("#d8223a"), Canvas::Toon{1.5f, 0.35f, 0, 0.5f, 0.1f, Hex("#6a0a1a")});
    return k;
}

Canvas Explosion() {
    Canvas k(160, 160);
    V2 c{80, 80};
    // Builds a star of 2n points that alternate between the radii ro and ri, 180/n degrees apart,
    // turned by rot. The sine shifts each radius by up to 8 percent, which looks uneven but comes
    // out the same on every run. Point 0 keeps its exact radius, since sin(0) is 0.
    auto burst = [&](float ro, float ri, int n, float rot) {
        std::vector<V2> pts;
        for (int i = 0; i < n * 2; ++i) {
            float a = (rot + 180.f * i / n) * Pi / 180.f, r = (i % 2 ? ri : ro) * (1 + 0.08f * std::sin(i * 2.3f));
            pts.push_back(c + V2{std::cos(a) * r, std::sin(a) * r});
        }
        return RoundPolygon(pts, 5);
    };
    k.Fill(Circle(c, 76), Hex("#ff8a3a40"), 14);
    // The same burst grown by 2.5 pixels: once the next fill covers its middle, only a dark rim is
    // left.
    k.Fill(Offset(burst(72, 46, 11, 8), 2.5f), Hex("#b8321a"));
    k.Fill(burst(72, 46, 11, 8), Hex("#ff6a2a"));
    k.Fill(burst(54, 34, 9, 24), Hex("#ffb43d"));
    k.Fill(Circle(c, 30), Hex("#fff2b0"), 8);
    k.Fill(Circle(c, 18), Hex("#ffffff"), 6);
    return k;
}

Canvas MuzzleFlash() {
    Canvas k(64, 40);
    V2 c{12, 20};
    k.Fill(Ellipse(c + V2{16, 0}, 26, 14), Hex("#ffb43d70"), 8);
    k.Fill(Polygon({c + V2{-6, 0}, c + V2{20, 14}, c + V2{50, 0}, c + V2{20, -14}}), Hex("#ffcf4d"));
    k.Fill(Polygon({c + V2{-2, 0}, c + V2{16, 7}, c + V2{34, 0}, c + V2{16, -7}}), Hex("#fff8d8"));
    return k;
}

Canvas Casing() {
    Canvas k(10, 16);
    k.ToonFill(RoundRect({5, 8}, 3, 6, 1.5f), Hex("#e6b64a"), Canvas::Toon{1.2f, 0.4f, 0, 0.3f, 0.1f, Hex("#6a4a10")});
    return k;
}

Canvas Ring() {
    Canvas k(96, 96);
    // The gen:: is needed: inside this function a plain Ring would find the function itself, not
    // the shape.
    k.Fill(gen::Ring({48, 48}, 40, 6), Hex("#ffffff"), 3);
    return k;
}

Canvas Sparkle() {
    Canvas k(32, 32);
    k.Fill(Circle({16, 16}, 10), Hex("#ffffff50"), 6);
    k.Fill(Star({16, 16}, 14, 3, 4), Hex("#ffffff"));
    return k;
}

Canvas Plus() {
    Canvas k(32, 32);
    Shape p = Union(RoundRect({16, 16}, 5, 13, 2.5f), RoundRect({16, 16}, 13, 5, 2.5f));
    k.ToonFill(p, Hex("#5fe070"), Canvas::Toon{2, 0.3f, 0, 0.3f, 0.1f, Hex("#1f6a2a")});
    return k;
}

Canvas Confetti(int i) {
    static const char* colors[] = {"#ff5a6a", "#ffc93c", "#4f9af7", "#5fd35a"};
    Canvas k(14, 10);
    // The index is not checked, so i must stay within 0 to 3, the four colours above.
    k.Fill(RoundRect({7, 5}, 6, 3.5f, 1), Hex(colors[i]));
    return k;
}

Canvas Dust() {
    Canvas k(40, 28);
    k.Fill(Union({Circle({12, 12}, 9), Circle({24, 14}, 11), Circle({32, 10}, 7)}), Hex("#f2e6d0c0"), 3);
    return k;
}

// A plain square one unit wide and high: stretched, it draws straight lines in world units.
Canvas Square() {
    Canvas k(100, 100);
    k.Fill(RoundRect({50, 50}, 50, 50, 0), Hex("#ffffff"));
    return k;
}

// A one-unit tracer streak: a bright core in a soft glow, thin across the middle of its square,
// so a shot drawn at thickness 1 reads as a streak, not a bar.
Canvas Tracer() {
    Canvas k(100, 100);
    k.Fill(RoundRect({50, 50}, 50, 4.5f, 0), Hex("#ffffff50"), 2.5f);
    k.Fill(RoundRect({50, 50}, 50, 1.6f, 0), Hex("#ffffff"), 0.8f);
    return k;
}

}  // namespace

void DrawFx(Atlas& a) {
    a.Add("square", Square());
    a.Add("tracer", Tracer());
    a.Add("dot_soft", SoftDot());
    a.Add("dot_hard", HardDot());
    a.Add("spark", Spark());
    a.Add("smoke", Smoke());
    a.Add("blood", Blood());
    a.Add("explosion", Explosion());
    // The pivot is the flash's own origin, c = (12, 20) on the 64 by 40 canvas, so the flame grows
    // forward from the point where it is placed. Change both together.
    a.Add("muzzle_flash", MuzzleFlash(), 12.f / 64.f, 0.5f);
    a.Add("shell_casing", Casing());
    a.Add("ring", Ring());
    a.Add("sparkle", Sparkle());
    a.Add("heal_plus", Plus());
    a.Add("dust", Dust());
    for (int i = 0; i < 4; ++i) a.Add("confetti_" + std::to_string(i + 1), Confetti(i));
}

}  // namespace hh::gen
