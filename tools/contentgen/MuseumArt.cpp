// The night museum: marble floors, the gallery wall with its tall windows, the domes outside,
// display cases, paintings, chandeliers, the laser floor and the shafts above it, the security
// camera, the gallery gate, the patrol drone, the getaway blimp and the map card.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

const Color Ink = Hex("#1f1a2e");
const Color Marble = Hex("#ece6f2");
const Color MarbleShade = Hex("#c4bcd4");
const Color DarkMarble = Hex("#3a3454");
const Color DarkMarbleLow = Hex("#2b2640");
const Color Gold = Hex("#e7b84a");
const Color GoldDark = Hex("#a8772a");
const Color Laser = Hex("#ff3b4e");

// Backdrop layers repeat every 10 world units (the parallax default) at 100 px a unit.
constexpr int LayerW = 1000;

Canvas::Toon Line(float w = 2.5f) {
    Canvas::Toon t;
    t.outline = w;
    t.ink = Ink;
    return t;
}

// Veins on a 100 px period, so floor tiles line up with their neighbours.
void Veins(Canvas& k, float top, Color c) {
    const V2 a[] = {{-4, 70}, {30, 52}, {58, 60}, {104, 36}};
    const V2 b[] = {{-4, 22}, {22, 30}, {64, 12}, {104, 18}};
    std::vector<V2> va, vb;
    for (V2 p : a)
        if (p.y < top - 4) va.push_back(p);
    for (V2 p : b)
        if (p.y < top - 4) vb.push_back(p);
    if (va.size() > 1) k.Fill(Polyline(va, 1.2f), c);
    if (vb.size() > 1) k.Fill(Polyline(vb, 1.0f), c);
}

Canvas GroundFill() {
    Canvas k(100, 100);
    k.Fill(HalfPlane({0, 100}, {0, 1}), LinearGradient({0, 100}, DarkMarble, {0, 0}, DarkMarbleLow));
    Veins(k, 100, Hex("#51497088"));
    // Block joints every half unit read as cut stone.
    k.Fill(RoundRect({50, 50}, 51, 1.2f, 0), Hex("#221e33"));
    k.Fill(RoundRect({25, 75}, 1.2f, 25, 0), Hex("#221e33"));
    k.Fill(RoundRect({75, 25}, 1.2f, 25, 0), Hex("#221e33"));
    return k;
}

// Polished floor: a light marble band with a gold trim and the dark stone below.
Canvas GroundTop() {
    Canvas k(100, 100);
    Canvas stone = GroundFill();
    stone.Mask(HalfPlane({0, 64}, {0, 1}));
    k.Draw(stone, 0, 0);
    Shape band = Subtract(HalfPlane({0, 86}, {0, 1}), HalfPlane({0, 64}, {0, 1}));
    k.Fill(band, LinearGradient({0, 86}, Marble, {0, 64}, MarbleShade));
    // Checker inlay: dark squares every half unit along the band.
    for (float x : {0.f, 50.f, 100.f}) k.Fill(Polygon({{x - 9, 75}, {x, 84}, {x + 9, 75}, {x, 66}}), Hex("#8f86a8"));
    k.Fill(Subtract(HalfPlane({0, 66}, {0, 1}), HalfPlane({0, 61}, {0, 1})), Gold);
    k.Fill(Subtract(HalfPlane({0, 62}, {0, 1}), HalfPlane({0, 60}, {0, 1})), GoldDark);
    k.Fill(Subtract(HalfPlane({0, 89}, {0, 1}), HalfPlane({0, 86}, {0, 1})), Ink);
    k.Fill(Subtract(HalfPlane({0, 85}, {0, 1}), HalfPlane({0, 83}, {0, 1})), Hex("#ffffffa0"));
    return k;
}

Canvas Platform(int side) {
    Canvas k(100, 44);
    Shape slab = side < 0   ? RoundRect4({54, 22}, 50, 18, 10, 0, 0, 10)
                 : side > 0 ? RoundRect4({46, 22}, 50, 18, 0, 10, 10, 0)
                            : RoundRect({50, 22}, 54, 18, 0);
    Paint p = Layer(Solid(MarbleShade), Subtract(HalfPlane({0, 40}, {0, 1}), HalfPlane({0, 30}, {0, 1})), Marble);
    p = Layer(p, Subtract(HalfPlane({0, 12}, {0, 1}), HalfPlane({0, 8}, {0, 1})), Gold);
    Canvas::Toon st = Line(2.5f);
    st.shadowShift = 4;
    k.ToonFill(slab, p, MarbleShade, st);
    return k;
}

// The bottom of a pit: a dark floor criss-crossed by glowing red beams. It repeats sideways.
Canvas LaserFloor() {
    Canvas k(100, 44);
    k.Fill(RoundRect({50, 14}, 52, 14, 0), LinearGradient({0, 28}, Hex("#2b1c2e"), {0, 0}, Hex("#140d18")));
    k.Fill(RoundRect({50, 30}, 52, 3, 0), Hex("#3d2a3a"));
    for (float x : {0.f, 50.f, 100.f}) {
        k.Fill(Capsule({x - 25, 2}, {x + 25, 42}, 6), WithAlpha(Laser, 0.25f), 6);
        k.Fill(Capsule({x + 25, 2}, {x - 25, 42}, 6), WithAlpha(Laser, 0.25f), 6);
        k.Fill(Capsule({x - 25, 2}, {x + 25, 42}, 1.4f), Hex("#ffb0b8"));
        k.Fill(Capsule({x + 25, 2}, {x - 25, 42}, 1.4f), Hex("#ffb0b8"));
    }
    for (float x : {25.f, 75.f}) k.ToonFill(Circle({x, 30}, 4), Laser, Line(1.5f));
    return k;
}

// The gallery wall seen from inside: columns, tall arched windows (left open so the night shows
// through) and a cornice. Four bays fill one repeat.
Canvas Colonnade() {
    const int h = 420;
    Canvas k(LayerW, h);
    Shape wall = RoundRect({LayerW / 2.f, h / 2.f}, LayerW / 2.f + 4, h / 2.f, 0);
    std::vector<Shape> windows;
    for (int i = 0; i < 4; ++i) {
        float cx = 125 + i * 250.f;
        windows.push_back(Union(RoundRect({cx, 170}, 62, 110, 0), Circle({cx, 280}, 62)));
    }
    Shape glass = Union(windows);
    Canvas w(LayerW, h);
    w.Fill(wall, LinearGradient({0, float(h)}, Hex("#4a4368"), {0, 0}, Hex("#2c2744")));
    // Wainscot and the cornice band.
    w.Fill(RoundRect({LayerW / 2.f, 30}, LayerW / 2.f + 4, 30, 0), Hex("#25203a"));
    w.Fill(RoundRect({LayerW / 2.f, 62}, LayerW / 2.f + 4, 3, 0), Gold);
    w.Fill(RoundRect({LayerW / 2.f, h - 30.f}, LayerW / 2.f + 4, 30, 0), Hex("#5a5280"));
    w.Fill(RoundRect({LayerW / 2.f, h - 62.f}, LayerW / 2.f + 4, 3, 0), Gold);
    for (int i = 0; i < 20; ++i) w.Fill(RoundRect({25 + i * 50.f, h - 18.f}, 14, 8, 2), Hex("#6b6394"));
    // Columns between the windows.
    for (int i = 0; i <= 4; ++i) {
        float cx = i * 250.f;
        w.Fill(RoundRect({cx, 210}, 30, 150, 0), LinearGradient({cx - 30, 0}, Hex("#8d84b0"), {cx + 30, 0}, Hex("#5c5484")));
        for (float dx : {-16.f, 0.f, 16.f}) w.Fill(RoundRect({cx + dx, 210}, 2.5f, 140, 1), Hex("#4a4370"));
        w.Fill(RoundRect({cx, 66}, 38, 8, 2), Hex("#9d94c0"));
        w.Fill(RoundRect({cx, 354}, 38, 8, 2), Hex("#9d94c0"));
    }
    // Window frames and mullions; the panes themselves are cut out.
    w.Fill(Offset(glass, 8), Hex("#1d1930"));
    w.Fill(Subtract(Offset(glass, 5), glass), Hex("#8d84b0"));
    Canvas cut(LayerW, h);
    cut.Draw(w, 0, 0);
    cut.Mask(Subtract(wall, glass));
    k.Draw(cut, 0, 0);
    // Mullions cross the glass.
    for (int i = 0; i < 4; ++i) {
        float cx = 125 + i * 250.f;
        Shape bars = Union({RoundRect({cx, 200}, 2.5f, 140, 0), RoundRect({cx, 140}, 62, 2.5f, 0), RoundRect({cx, 230}, 62, 2.5f, 0)});
        k.Fill(Intersect(bars, glass), Hex("#1d1930"));
        // A faint sheen of moonlight on the panes.
        k.Fill(Intersect(Capsule({cx - 40, 80}, {cx + 10, 300}, 10), glass), Hex("#cfe0ff18"));
    }
    return k;
}

// Framed pictures hang on the wall between the windows' layer and the course.
Canvas Painting(int kind) {
    Canvas k(150, 120);
    Shape frame = RoundRect({75, 60}, 70, 55, 4);
    Shape canvas = RoundRect({75, 60}, 56, 41, 0);
    k.ToonFill(frame, LinearGradient({0, 115}, Hex("#f6d37a"), {0, 5}, GoldDark), Gold, Line(2.5f));
    k.Fill(Subtract(Offset(canvas, 6), canvas), Hex("#8a5e22"));
    Canvas pic(150, 120);
    if (kind == 0) {
        // A seascape at dusk.
        pic.Fill(canvas, LinearGradient({0, 100}, Hex("#f7a35c"), {0, 50}, Hex("#ffe0a0")));
        pic.Fill(Circle({95, 62}, 11), Hex("#fff3c4"));
        pic.Fill(HalfPlane({0, 52}, {0, 1}), LinearGradient({0, 52}, Hex("#3f7fb8"), {0, 20}, Hex("#1f4a78")));
        pic.Fill(Polygon({{40, 52}, {60, 52}, {52, 80}}), Hex("#f4f1e8"));
        pic.Fill(RoundRect({50, 50}, 14, 3, 2), Hex("#6b3a1c"));
    } else if (kind == 1) {
        // A portrait in a ruff collar.
        pic.Fill(canvas, RadialGradient({75, 70}, 60, Hex("#5a4a3a"), Hex("#2a2018")));
        pic.Fill(Ellipse({75, 30}, 34, 18), Hex("#2c2c3a"));
        pic.Fill(Ellipse({75, 44}, 22, 6), Hex("#f4f1e8"));
        pic.Fill(Ellipse({75, 64}, 14, 17), Hex("#e8b896"));
        pic.Fill(Ellipse({75, 80}, 15, 7), Hex("#3a2418"));
        pic.Fill(Circle({70, 66}, 1.6f), Ink);
        pic.Fill(Circle({80, 66}, 1.6f), Ink);
    } else {
        // Modern art: three shapes that cost more than the building.
        pic.Fill(canvas, Hex("#f4f1e8"));
        pic.Fill(RoundRect({55, 70}, 22, 22, 0), Hex("#e8443c"));
        pic.Fill(Circle({98, 48}, 18), Hex("#3d7ac9"));
        pic.Fill(Polygon({{40, 28}, {78, 28}, {59, 50}}), Hex("#ffcf3f"));
        pic.Fill(RoundRect({90, 86}, 24, 3, 0), Ink);
    }
    pic.Mask(canvas);
    k.Draw(pic, 0, 0);
    k.Fill(Intersect(Capsule({30, 20}, {70, 110}, 8), canvas), Hex("#ffffff22"));
    return k;
}

// Domes and towers of the museum's other wings, seen through the windows.
Canvas Domes() {
    const int h = 300;
    Canvas k(LayerW, h);
    Rng r{41};
    std::vector<Shape> parts;
    for (int i = 0; i < 5; ++i) {
        float cx = 100 + i * 200.f, bw = r.Range(60, 90), bh = r.Range(70, 130);
        parts.push_back(RoundRect({cx, bh / 2}, bw, bh / 2, 0));
        if (i % 2 == 0) {
            float dr = bw * 0.7f;
            parts.push_back(Intersect(Circle({cx, bh}, dr), HalfPlane({0, bh}, {0, -1})));
            parts.push_back(Capsule({cx, bh + dr}, {cx, bh + dr + 34}, 3));
        } else {
            parts.push_back(Polygon({{cx - bw, bh}, {cx + bw, bh}, {cx, bh + 48}}));
        }
    }
    // A low roofline ties the wings together and wraps at the layer's edges.
    parts.push_back(RoundRect({LayerW / 2.f, 30}, LayerW / 2.f + 4, 30, 0));
    Shape all = Union(parts);
    k.Fill(Offset(all, 2.5f), Hex("#151226"));
    k.Fill(all, LinearGradient({0, float(h)}, Hex("#3b3a66"), {0, 0}, Hex("#25234a")));
    // A few lit windows: the night guard's rounds.
    for (int i = 0; i < 14; ++i) {
        float x = 40 + i * 70.f, y = 30 + (i * 37 % 4) * 16.f;
        k.Fill(Intersect(RoundRect({x, y}, 5, 7, 1), all), i % 3 == 0 ? Hex("#ffd86a") : Hex("#4a4a7a"));
    }
    return k;
}

Canvas DisplayCase() {
    Canvas k(120, 170);
    k.ToonFill(RoundRect({60, 40}, 40, 40, 3), LinearGradient({0, 80}, Marble, {0, 0}, MarbleShade), Marble, Line(2.5f));
    k.Fill(RoundRect({60, 74}, 44, 5, 2), Gold);
    k.ToonFill(RoundRect({60, 80}, 46, 4, 1), GoldDark, Line(2));
    // The vase under the glass.
    Shape vase = Union({Ellipse({60, 104}, 18, 16), RoundRect({60, 124}, 8, 8, 2), Ellipse({60, 134}, 13, 4)});
    k.ToonFill(vase, Layer(Solid(Hex("#3d7ac9")), Stripes(104, 12, 3), Hex("#f4f1e8")), Hex("#3d7ac9"), Line(2));
    Shape glass = RoundRect({60, 122}, 42, 40, 3);
    k.Fill(glass, Hex("#bfe4ff30"));
    k.Fill(Subtract(Offset(glass, 2.5f), glass), Hex("#d8ecff"));
    k.Fill(Capsule({34, 98}, {50, 152}, 3), Hex("#ffffff70"));
    k.Fill(Capsule({44, 92}, {52, 118}, 2), Hex("#ffffff50"));
    return k;
}

// A classical bust on a plinth.
Canvas Statue() {
    Canvas k(110, 220);
    k.ToonFill(RoundRect({55, 55}, 32, 55, 3), LinearGradient({0, 110}, Marble, {0, 0}, MarbleShade), Marble, Line(2.5f));
    k.ToonFill(RoundRect({55, 112}, 40, 7, 2), Marble, Line(2.5f));
    Shape bust = Union({Ellipse({55, 142}, 34, 22), RoundRect({55, 160}, 10, 14, 4), Ellipse({55, 186}, 19, 23)});
    k.ToonFill(bust, LinearGradient({40, 210}, Hex("#f8f4fb"), {70, 120}, MarbleShade), Marble, Line(2.5f));
    k.Fill(Ellipse({62, 196}, 16, 10), Hex("#d8d0e4"));
    k.Fill(Capsule({46, 186}, {52, 186}, 1.3f), Hex("#8f86a8"));
    k.Fill(Capsule({60, 186}, {66, 186}, 1.3f), Hex("#8f86a8"));
    k.Fill(RoundRect({55, 40}, 18, 8, 1), Gold);
    return k;
}

// Crystal drops below a gold frame, hanging from its chain at the top: it swings about there.
Canvas Chandelier() {
    Canvas k(140, 170);
    k.Fill(Capsule({70, 168}, {70, 96}, 2), Hex("#8a6a2a"));
    k.ToonFill(Ellipse({70, 86}, 50, 10), Gold, Line(2.5f));
    k.ToonFill(Ellipse({70, 60}, 30, 22), Hex("#f6d37a"), Line(2.5f));
    for (int i = 0; i < 7; ++i) {
        float x = 26 + i * 14.6f, drop = 22 + (i % 2) * 10.f;
        k.Fill(Capsule({x, 80}, {x, 80 - drop}, 1), Hex("#d8ecff"));
        k.Fill(Polygon({{x - 5, 80 - drop}, {x, 70 - drop}, {x + 5, 80 - drop}, {x, 88 - drop}}), Hex("#e8f6ff"));
    }
    for (float x : {30.f, 70.f, 110.f}) {
        k.Fill(Circle({x, 100}, 12), Hex("#ffe9a040"), 8);
        k.ToonFill(RoundRect({x, 96}, 3, 7, 1), Hex("#fff8e0"), Line(1.5f));
        k.Fill(Ellipse({x, 107}, 3, 5), Hex("#ffd34d"));
    }
    return k;
}

// Kinetic art: a gold ring of stars that turns on its stand.
Canvas Sculpture() {
    Canvas k(120, 120);
    V2 c{60, 60};
    k.ToonFill(Ring(c, 44, 8), Gold, Line(2.5f));
    for (int i = 0; i < 6; ++i) k.ToonFill(Star(c + Rot({0, 44}, i * 60.f), 13, 6, 5, i * 60.f), i % 2 ? Hex("#ff6a8a") : Hex("#6ad0ff"), Line(2));
    k.ToonFill(Star(c, 16, 7, 4), Hex("#fff3c4"), Line(2));
    return k;
}

Canvas Stand() {
    Canvas k(60, 140);
    k.ToonFill(RoundRect({30, 8}, 26, 6, 2), DarkMarble, Line(2.5f));
    k.ToonFill(RoundRect({30, 70}, 4, 64, 2), Gold, Line(2));
    return k;
}

// Brass posts and a velvet rope: keep off the exhibits (nobody does).
Canvas RopePosts() {
    Canvas k(220, 100);
    for (float x : {20.f, 200.f}) {
        k.ToonFill(Ellipse({x, 8}, 16, 5), GoldDark, Line(2));
        k.ToonFill(RoundRect({x, 44}, 4, 38, 2), Gold, Line(2));
        k.ToonFill(Circle({x, 86}, 7), Gold, Line(2));
    }
    std::vector<V2> rope;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.f;
        rope.push_back({20 + 180 * t, 78 - 26 * 4 * t * (1 - t)});
    }
    k.Fill(Polyline(rope, 5), Hex("#5a0f22"));
    k.Fill(Polyline(rope, 3.5f), Hex("#b01c3c"));
    return k;
}

// A ceiling security camera: the bracket, and the camera hanging from its hinge at the top so
// it looks (and fires) along its own down axis.
Canvas CameraBracket() {
    Canvas k(112, 72);
    k.ToonFill(RoundRect({56, 10}, 48, 8, 3), Hex("#4a4560"), Line(2.5f));
    k.ToonFill(RoundRect({56, 30}, 20, 18, 6), Hex("#d8d4e4"), Line(2.5f));
    k.ToonFill(Circle({56, 30}, 6), Laser, Line(2));
    k.Fill(Circle({54, 32}, 2), Hex("#ffffff"));
    return k;
}

Canvas CameraBody() {
    Canvas k(44, 100);
    k.ToonFill(RoundRect({22, 48}, 16, 34, 6), Hex("#e8e4f0"), Line(2.5f));
    k.Fill(RoundRect({22, 60}, 16, 3, 0), Hex("#b0aac4"));
    k.ToonFill(RoundRect({22, 12}, 13, 6, 2), Hex("#2f2b40"), Line(2));
    k.Fill(Circle({22, 12}, 4), Hex("#6ad0ff"));
    k.ToonFill(Circle({22, 82}, 12), Hex("#8d84b0"), Line(2.5f));
    k.Fill(Circle({22, 82}, 4), Ink);
    return k;
}

// A laser gate rises out of its floor slot: a bright beam between two emitter caps.
Canvas LaserBeam() {
    Canvas k(40, 140);
    k.Fill(RoundRect({20, 70}, 14, 66, 7), WithAlpha(Laser, 0.35f), 8);
    k.Fill(RoundRect({20, 70}, 4, 64, 2), Hex("#ffc0c8"));
    k.ToonFill(RoundRect({20, 130}, 12, 7, 3), Hex("#4a4560"), Line(2));
    k.Fill(Circle({20, 126}, 3), Laser);
    return k;
}

Canvas Gate(bool open) {
    Canvas k(120, 220);
    k.ToonFill(RoundRect4({60, 110}, 56, 106, 50, 50, 3, 3), Hex("#5a5280"), Line(3));
    Shape hole = RoundRect4({60, 104}, 44, 96, 40, 40, 2, 2);
    if (open) {
        k.Fill(hole, LinearGradient({60, 10}, Hex("#120f1e"), {60, 200}, Hex("#2c2744")));
        // The grille slid up into the arch.
        k.Fill(Intersect(hole, HalfPlane({0, 176}, {0, -1})), Hex("#2c2744"));
        for (int i = 0; i < 7; ++i) k.Fill(Intersect(RoundRect({22 + i * 12.7f, 190}, 2.5f, 14, 1), hole), Gold);
    } else {
        k.Fill(hole, Hex("#120f1e"));
        for (int i = 0; i < 7; ++i) k.Fill(Intersect(RoundRect({22 + i * 12.7f, 104}, 2.5f, 100, 1), hole), Gold);
        for (float y : {40.f, 110.f, 170.f}) k.Fill(Intersect(RoundRect({60, y}, 44, 2.5f, 1), hole), GoldDark);
        k.ToonFill(RoundRect({60, 96}, 10, 12, 2), Hex("#8d84b0"), Line(2));
        k.Fill(Circle({60, 96}, 3), Laser);
    }
    return k;
}

// The patrol drone that drifts along below the ceiling.
Canvas Drone() {
    Canvas k(120, 60);
    k.ToonFill(Ellipse({60, 28}, 30, 16), Hex("#3a3454"), Line(2.5f));
    k.Fill(Ellipse({60, 34}, 22, 6), Hex("#5a5280"));
    for (float x : {16.f, 104.f}) {
        k.Fill(Capsule({x, 42}, {60, 34}, 2), Hex("#2b2640"));
        k.ToonFill(Ellipse({x, 46}, 15, 3), Hex("#8d84b0"), Line(1.5f));
    }
    k.Fill(Circle({60, 20}, 10), WithAlpha(Laser, 0.4f), 6);
    k.ToonFill(Circle({60, 22}, 5), Laser, Line(1.5f));
    return k;
}

Canvas Bat() {
    Canvas k(70, 34);
    Shape wings = Union({Polygon({{35, 18}, {4, 28}, {10, 18}, {4, 10}, {18, 14}, {26, 6}}),
                         Polygon({{35, 18}, {66, 28}, {60, 18}, {66, 10}, {52, 14}, {44, 6}}), Ellipse({35, 16}, 6, 7)});
    k.Fill(wings, Hex("#14111f"));
    k.Fill(Circle({33, 19}, 1.2f), Hex("#ffd34d"));
    k.Fill(Circle({37, 19}, 1.2f), Hex("#ffd34d"));
    return k;
}

// The getaway: a blimp moored at the roof edge. Its gondola deck is the bottom of the picture,
// where the racers land.
Canvas Blimp() {
    Canvas k(420, 260);
    Color env = Hex("#4a4f8a");
    k.ToonFill(RoundPolygon({{12, 200}, {46, 200}, {62, 170}, {20, 150}}, 6), Darken(env, 0.15f), Line(3));
    k.ToonFill(RoundPolygon({{12, 120}, {46, 128}, {60, 150}, {18, 160}}, 6), Darken(env, 0.15f), Line(3));
    Shape body = Ellipse({220, 170}, 180, 62);
    k.ToonFill(body, Layer(Solid(env), Intersect(body, Stripes(150, 400, 14)), Gold), env, Line(3.5f));
    k.Fill(Intersect(body, Capsule({90, 200}, {330, 206}, 9)), Hex("#ffffff30"));
    // The tour company's crescent-moon badge on the envelope.
    k.ToonFill(Circle({220, 172}, 30), Hex("#2b2f66"), Line(2.5f));
    k.Fill(Subtract(Circle({214, 172}, 20), Circle({224, 178}, 17)), Hex("#fff3c4"));
    // Ropes down to the gondola.
    for (float x : {170.f, 270.f}) k.Fill(Capsule({x, 112}, {x + (x < 220 ? 10 : -10), 44}, 2), Hex("#2b2640"));
    Shape gondola = RoundRect4({220, 26}, 74, 22, 10, 10, 16, 16);
    k.ToonFill(gondola, Hex("#b0723a"), Line(3));
    for (int i = 0; i < 5; ++i) k.ToonFill(RoundRect({168 + i * 26.f, 30}, 8, 8, 2), Hex("#ffd86a"), Line(1.5f));
    k.ToonFill(RoundRect({220, 6}, 80, 5, 2), Hex("#6b4420"), Line(2));
    k.ToonFill(Circle({40, 170}, 16), Hex("#8d84b0"), Line(2.5f));
    k.Fill(Capsule({40, 140}, {40, 200}, 3), Hex("#2b2640"));
    return k;
}

// The map screen's card: the museum front under the moon.
Canvas MapCard() {
    V2 c{128, 72};
    Canvas pic(256, 144);
    pic.Fill(RoundRect(c, 130, 74, 0), LinearGradient({0, 144}, Hex("#121436"), {0, 30}, Hex("#3b3a76")));
    for (int i = 0; i < 22; ++i) pic.Fill(Circle({float(i * 47 % 256), float(70 + i * 29 % 70)}, i % 4 ? 1.1f : 1.8f), Hex("#fffbe0"));
    pic.Fill(Circle({204, 112}, 20), Hex("#fff8d840"), 8);
    pic.Fill(Circle({204, 112}, 15), Hex("#f4efd8"));
    pic.Fill(Circle({210, 116}, 4), Hex("#dcd4b4"));
    // Pediment, columns and the steps.
    pic.Fill(Polygon({{40, 96}, {216, 96}, {128, 128}}), Marble);
    pic.Fill(Polygon({{58, 99}, {198, 99}, {128, 122}}), MarbleShade);
    pic.Fill(RoundRect({128, 92}, 92, 5, 1), Marble);
    for (int i = 0; i < 6; ++i) pic.Fill(RoundRect({54 + i * 29.6f, 62}, 7, 28, 1), Marble);
    pic.Fill(RoundRect({128, 62}, 88, 26, 0), Hex("#2c2744"));
    for (int i = 0; i < 6; ++i) pic.Fill(RoundRect({54 + i * 29.6f, 62}, 7, 28, 1), LinearGradient({0, 90}, Marble, {0, 30}, MarbleShade));
    for (int i = 0; i < 5; ++i) pic.Fill(RoundRect({69 + i * 29.6f, 66}, 5, 10, 1), Hex("#ffd86a"));
    pic.Fill(RoundRect({128, 30}, 100, 4, 0), Marble);
    pic.Fill(RoundRect({128, 24}, 110, 4, 0), MarbleShade);
    pic.Fill(HalfPlane({0, 20}, {0, 1}), DarkMarble);
    // Red laser beams across the front.
    pic.Fill(Capsule({20, 10}, {236, 44}, 1.3f), Laser);
    pic.Fill(Capsule({20, 44}, {236, 10}, 1.3f), Laser);
    return FramePreview(pic, Ink);
}

// A gap in the gallery floor from its edge: the far edge of the marble, then the stone of the
// shaft below, going black; the laser floor's red glow rises from the bottom. Mouth and depths
// repeat sideways every two units (the mouth's last rows are the depths' colour).
constexpr int PitW = 200, MouthH = 300, DepthsH = 100;
const Color ShaftDark = Hex("#07060c");

Canvas PitMouth() {
    Canvas k(PitW, MouthH);
    auto stone = [](V2 q) {
        const float t = std::clamp((q.y - 40) / float(MouthH - 40), 0.f, 1.f);
        const Color base = t < 0.5f ? Mix(ShaftDark, Hex("#191528"), t * 2) : Mix(Hex("#191528"), DarkMarbleLow, (t - 0.5f) * 2);
        // Cut blocks half a unit high and a unit long, every other course half a block along.
        const int row = int(std::floor(q.y / 50.f));
        const float along = q.x + (row % 2 ? 50.f : 0.f);
        const float fx = along - std::floor(along / 100.f) * 100.f, fy = q.y - row * 50.f;
        return fx < 2.4f || fy < 2.4f ? Mix(base, Hex("#000000"), 0.45f) : base;
    };
    k.Fill(RoundRect({PitW / 2.f, MouthH / 2.f}, PitW / 2.f + 2, MouthH / 2.f + 2, 0), stone);
    // The far edge of the gallery floor: the marble band with its gold trim.
    k.Fill(Subtract(HalfPlane({0, 300}, {0, 1}), HalfPlane({0, 284}, {0, 1})), Ink);
    k.Fill(Subtract(HalfPlane({0, 300}, {0, 1}), HalfPlane({0, 290}, {0, 1})), LinearGradient({0, 300}, Marble, {0, 290}, MarbleShade));
    k.Fill(Subtract(HalfPlane({0, 290}, {0, 1}), HalfPlane({0, 287}, {0, 1})), Gold);
    return k;
}

Canvas PitDepths() {
    Canvas k(PitW, DepthsH);
    k.Fill(RoundRect({PitW / 2.f, DepthsH / 2.f}, PitW / 2.f + 2, DepthsH / 2.f + 2, 0), ShaftDark);
    for (float y : {0.f, 50.f}) k.Fill(RoundRect({PitW / 2.f, y + 1}, PitW / 2.f + 2, 1.2f, 0), Hex("#00000060"));
    return k;
}

// The laser floor's light on the shaft walls, strongest at the bottom.
Canvas LaserGlow() {
    Canvas k(PitW, 100);
    k.Fill(RoundRect({PitW / 2.f, 50}, PitW / 2.f + 2, 52, 0), LinearGradient({0, 0}, WithAlpha(Laser, 0.38f), {0, 100}, WithAlpha(Laser, 0)));
    return k;
}

}  // namespace

void DrawMuseum(Atlas& a) {
    a.Add("museum_ground_top", GroundTop());
    a.Add("museum_ground_fill", GroundFill());
    a.Add("museum_platform_left", Platform(-1));
    a.Add("museum_platform_mid", Platform(0));
    a.Add("museum_platform_right", Platform(1));
    a.Add("museum_laser_floor", LaserFloor(), 0.5f, 0.f);
    a.Add("museum_pit_mouth", PitMouth(), 0.5f, 1.f);
    a.Add("museum_pit_depths", PitDepths(), 0.5f, 1.f);
    a.Add("museum_laser_glow", LaserGlow(), 0.5f, 0.f);
    a.Add("museum_colonnade", Colonnade(), 0.5f, 0.f);
    a.Add("museum_domes", Domes(), 0.5f, 0.f);
    for (int i = 0; i < 3; ++i) a.Add("museum_painting_" + std::to_string(i + 1), Painting(i));
    a.Add("museum_display_case", DisplayCase(), 0.5f, 0.f);
    a.Add("museum_statue", Statue(), 0.5f, 0.f);
    a.Add("museum_chandelier", Chandelier(), 0.5f, 1.f);
    a.Add("museum_sculpture", Sculpture());
    a.Add("museum_stand", Stand(), 0.5f, 0.f);
    a.Add("museum_rope_posts", RopePosts(), 0.5f, 0.f);
    a.Add("museum_camera_bracket", CameraBracket(), 0.5f, 0.f);
    a.Add("museum_camera", CameraBody(), 0.5f, 0.82f);
    a.Add("museum_laser_beam", LaserBeam(), 0.5f, 0.f);
    a.Add("museum_gate_closed", Gate(false), 0.5f, 0.f);
    a.Add("museum_gate_open", Gate(true), 0.5f, 0.f);
    a.Add("museum_drone", Drone());
    a.Add("museum_bat", Bat());
    a.Add("museum_blimp", Blimp(), 0.5f, 0.f);
    a.Add("map_preview_museum", MapCard());
}

}  // namespace hh::gen
