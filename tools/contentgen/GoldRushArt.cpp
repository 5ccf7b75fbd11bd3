// The desert canyon and its old gold mine: red rock, timber trestles, mine machinery, the
// dusk backdrops and the steam train that carries the winner off.
#include <cstdint>

#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

// Palette shared by the sprites below, so changing one entry recolours several of them. Ink is the
// line colour where a piece is outlined by hand, by filling a slightly grown copy of its shape
// first, as in GroundTop and Trestle.
const Color Ink = Hex("#2a1f33");
const Color Sand = Hex("#f2c27a");
const Color SandDark = Hex("#c98f4e");
const Color Rock = Hex("#c8643c");
const Color RockDark = Hex("#9a4630");
const Color RockLight = Hex("#e08a52");
const Color Wood = Hex("#a8703e");
const Color WoodDark = Hex("#6e4424");
const Color WoodLight = Hex("#cf9a5e");
const Color Iron = Hex("#4a4650");
const Color Cactus = Hex("#5f9a4a");
const Color Brass = Hex("#e8b53a");

// Width of both mesa layers and also the distance at which their shapes are repeated, so canvas
// and wrap stay in step if it changes.
constexpr int LayerW = 1000;

// Toon settings with just the outline width set; everything else keeps the defaults of
// Canvas::Toon.
Canvas::Toon Line(float w = 2.5f) {
    Canvas::Toon t;
    t.outline = w;
    return t;
}

// Sandstone in layers; bands and pebbles repeat every 100 px both ways so the tile wraps.
void Strata(Canvas& k, float topY) {
    Paint bands = [](V2 q) {
        // Adding 1000 keeps the argument positive for samples just below zero, where fmod would
        // return a negative remainder. It is a multiple of 50, so the bands stay in place: y = -3
        // gives 47.
        float f = std::fmod(q.y + 1000.f, 50.f);
        // One full turn of the sine takes 100 px of x, so the bands meet again at the left and
        // right tile edges.
        float wob = 3 * std::sin(q.x * 2 * Pi / 100.f + q.y * 0.05f);
        // The lower edge of a dark band lies flat on a multiple of 50, while the wobble moves its
        // upper edge between 6 and 12 px above that.
        if (f + wob < 9) return RockDark;
        if (f + wob > 36 && f + wob < 40) return RockLight;
        return Rock;
    };
    k.Fill(HalfPlane({0, topY}, {0, 1}), bands);
    // The pebbles lie wholly inside the tile (the leftmost spans x 3.5 to 12.5), so none is cut in
    // half at a join.
    V2 pebbles[] = {{16, 22}, {64, 30}, {38, 60}, {86, 12}, {8, 74}, {76, 68}, {50, 88}};
    for (V2 p : pebbles) {
        // Drops pebbles that would poke through the surface. With topY 64 the three at y 22, 30
        // and 12 remain; with topY 100 all seven do.
        if (p.y > topY - 6) continue;
        k.Fill(Ellipse(p, 4.5f, 2.6f), RockDark);
        k.Fill(Ellipse(p + V2{-1, 1}, 2.4f, 1.2f), RockLight);
    }
}

// The sand and rock boundaries share this one wobble setting; the 50 goes twice into the 100 px
// tile width.
Shape SandEdge(float y) { return Wobble(HalfPlane({0, y}, {0, 1}), 1.8f, 50); }

// A side of 0 gives the tile that continues both ways, -1 the left end of a ledge and 1 the right
// end. The end pieces are cut from the finished middle tile, so a change to the layers reaches all
// three.
Canvas GroundTop(int side) {
    Canvas k(100, 100);
    Shape top = SandEdge(80);
    // The grown copy lies under the sand, which leaves a 3 px ink line showing above the surface.
    k.Fill(Offset(top, 3), Ink);
    k.Fill(top, LinearGradient({0, 80}, Lighten(Sand, 0.08f), {0, 60}, Sand));
    // The rock needs a canvas of its own because Mask trims everything on the canvas; used on k it
    // would also cut away the sand above 64.
    Canvas rock(100, 100);
    Strata(rock, 64);
    rock.Mask(SandEdge(64));
    k.Draw(rock, 0, 0);
    // What is left between the two edges is a 4 px band of shade where the sand meets the rock.
    k.Fill(Subtract(SandEdge(68), SandEdge(64)), SandDark);
    // The 25 px spacing also holds across a join: the last glint is at 87.5 and the next tile's
    // first falls at 112.5.
    for (int i = 0; i < 4; ++i) k.Fill(Ellipse({12.5f + i * 25, 74}, 4, 1.5f), Lighten(Sand, 0.3f));
    if (side != 0) {
        Canvas m(100, 100);
        m.Draw(k, 0, 0);
        // The side that meets a neighbour runs past the canvas and so shows no edge. The free side
        // stops 4 px short, at 60 - 56 = 4 on the left or 40 + 56 = 96 on the right, which leaves
        // room for the outline.
        Shape keep = side < 0 ? RoundRect4({60, 44}, 56, 55, 22, 0, 0, 10) : RoundRect4({40, 44}, 56, 55, 0, 22, 10, 0);
        m.Mask(keep);
        Canvas out(100, 100);
        // The cut-out shape reaches up to y 99, so without the limit at the sand line the ink
        // would fill the empty space above the ground.
        out.Fill(Intersect(Offset(keep, 2.5f), Offset(SandEdge(80), 3)), Ink);
        out.Draw(m, 0, 0);
        return out;
    }
    return k;
}

Canvas GroundFill() {
    Canvas k(100, 100);
    Strata(k, 100);
    return k;
}

// Deck planks of a timber trestle, nailed onto a stringer.
Canvas Planks(int side) {
    Canvas k(100, 44);
    // The deck overshoots the canvas by 4 px wherever another piece follows, which pushes the
    // outline out of sight and lets the pieces join. An end piece stops 4 px inside instead.
    Shape deck = side < 0 ? RoundRect4({54, 24}, 50, 16, 8, 0, 0, 8) : side > 0 ? RoundRect4({46, 24}, 50, 16, 0, 8, 8, 0)
                                                                                : RoundRect({50, 24}, 54, 16, 0);
    Paint p = [](V2 q) {
        // Starts a dark seam every 25 px, so four planks fill the tile exactly and the pattern
        // carries on into the next one.
        float f = std::fmod(q.x + 1000.f, 25.f);
        if (f < 2.5f) return WoodDark;
        return q.y > 32 ? WoodLight : Wood;
    };
    Canvas::Toon st = Line(2.5f);
    st.shadowShift = 3;
    k.ToonFill(deck, p, Wood, st);
    // Clipped to the deck because the stringer is 120 px wide and would otherwise run past the
    // free end of an end piece.
    k.Fill(Intersect(RoundRect({50, 12}, 60, 3, 0), deck), WoodDark);
    for (float x : {12.5f, 37.5f, 62.5f, 87.5f})
        if (!(side < 0 && x < 15) && !(side > 0 && x > 85)) k.Fill(Circle({x, 30}, 1.8f), Iron);
    return k;
}

// Trestle bents below a deck: posts and cross bracing, one bay per unit, repeating downwards.
Canvas Trestle() {
    Canvas k(100, 100);
    Color post = Darken(Wood, 0.12f);
    std::vector<Shape> parts;
    // The posts overshoot the tile by 2 px at top and bottom, so stacked copies form one unbroken
    // post.
    for (float x : {10.f, 90.f}) parts.push_back(RoundRect({x, 50}, 6, 52, 0));
    parts.push_back(Capsule({10, 4}, {90, 96}, 4));
    parts.push_back(Capsule({90, 4}, {10, 96}, 4));
    parts.push_back(RoundRect({50, 50}, 50, 4, 0));
    // Joining the timbers before outlining puts the ink around the whole bent and not across the
    // places where they cross.
    Shape all = Intersect(Union(parts), RoundRect({50, 50}, 50, 50, 0));
    k.Fill(Intersect(Offset(all, 2.2f), RoundRect({50, 50}, 50, 50, 0)), Ink);
    k.Fill(all, LinearGradient({0, 100}, post, {0, 0}, Darken(post, 0.15f)));
    for (float x : {10.f, 90.f}) k.Fill(Circle({x, 50}, 2.2f), Iron);
    return k;
}

// The canyon floor: old mine stakes and broken rock, sharpened and deadly to land on.
Canvas RockSpikes() {
    Canvas k(100, 60);
    // The slab is drawn first and the spikes start at y 10, inside its 14 px height, so they look
    // rooted in it.
    k.ToonFill(RoundRect({50, 7}, 52, 7, 2), RockDark, Line(2));
    float hs[] = {54, 40, 58, 44};
    for (int i = 0; i < 4; ++i) {
        float x = 12.5f + i * 25;
        float h = hs[i];
        // The tip is 3 px wide and slanted, with its left corner 3 px lower, so the spike looks
        // broken off. Neighbours stand 25 px apart with 20 px feet, which leaves a 5 px gap.
        Shape spike = Polygon({{x - 10, 10}, {x + 10, 10}, {x + 1.5f, h}, {x - 1.5f, h - 3}});
        k.ToonFill(spike, LinearGradient({0, h}, Hex("#f4e6c8"), {0, 10}, Hex("#b89a78")), Hex("#d8c4a0"), Line(2.2f));
        k.Fill(Polygon({{x - 1, 14}, {x + 1.5f, 14}, {x, h - 8}}), Hex("#ffffff90"));
    }
    return k;
}

// A timber pole with a cross-brace, for the ends of the ore cable.
Canvas CablePole() {
    Canvas k(120, 320);
    // One union for pole, braces and crossbar, so the outline runs around the finished frame and
    // not around each timber.
    Shape pole = Union({RoundRect({60, 160}, 9, 158, 2), Capsule({20, 6}, {58, 120}, 5), Capsule({100, 6}, {62, 120}, 5),
                        RoundRect({60, 296}, 34, 7, 2)});
    k.ToonFill(pole, LinearGradient({0, 320}, WoodLight, {0, 0}, WoodDark), Wood, Line(2.5f));
    for (float y : {60.f, 200.f}) k.Fill(Circle({60, y}, 2.5f), Iron);
    return k;
}

// Flat-topped mesas against the dusk, the furthest layer.
Canvas MesasFar() {
    Canvas k(LayerW, 340);
    // The fixed seed gives the same skyline on each run. Adding, removing or reordering a Range
    // call changes every mesa drawn after it.
    Rng r{17};
    std::vector<Shape> m;
    float x = -60;
    while (x < LayerW + 60) {
        float w = r.Range(110, 220), h = r.Range(150, 290), slope = r.Range(30, 60);
        // Each mesa is placed three times, one layer width apart, so a part cut off at one side
        // comes back at the other and the layer can repeat without a seam.
        for (float off : {-float(LayerW), 0.f, float(LayerW)}) {
            float cx = x + off;
            m.push_back(RoundPolygon({{cx - slope, 0}, {cx, h}, {cx + w, h}, {cx + w + slope, 0}}, 6));
        }
        // A negative gap lets mesas overlap. The loop still moves forward, since the smallest step
        // is 110 + 2 * 30 - 80 = 90 px.
        x += w + slope * 2 + r.Range(-80, 40);
    }
    // A solid strip up to y 60 closes the valleys between mesas. It is 4 px wider than the canvas
    // on both sides, which keeps its end outlines out of view.
    m.push_back(RoundRect({LayerW / 2.f, 20}, LayerW / 2.f + 4, 40, 0));
    Shape all = Union(m);
    k.Fill(Offset(all, 3), Hex("#6a3a5a"));
    k.Fill(all, LinearGradient({0, 300}, Hex("#c97a7a"), {0, 0}, Hex("#9a5a74")));
    // The low sun catches the tops.
    k.Fill(Intersect(all, Subtract(Offset(all, -1), Translate(all, {-8, -10}))), Hex("#f2b48a"));
    return k;
}

// Nearer buttes in red rock, with saguaros on the skyline.
Canvas MesasNear() {
    Canvas k(LayerW, 260);
    Rng r{29};
    std::vector<Shape> m;
    float x = -40;
    while (x < LayerW + 40) {
        float w = r.Range(60, 160), h = r.Range(90, 190), slope = r.Range(20, 40);
        // Same three-fold placing as in MesasFar, so this layer wraps at the same width.
        for (float off : {-float(LayerW), 0.f, float(LayerW)}) {
            float cx = x + off;
            m.push_back(RoundPolygon({{cx - slope, 0}, {cx - 6, h}, {cx + w + 6, h}, {cx + w + slope, 0}}, 5));
        }
        // The gap here is at least 20 px, so the feet of neighbouring buttes stay apart and the
        // strip below fills the space between them.
        x += w + slope * 2 + r.Range(20, 140);
    }
    m.push_back(RoundRect({LayerW / 2.f, 30}, LayerW / 2.f + 4, 60, 0));
    for (int i = 0; i < 8; ++i) {
        // Eight cacti 125 px apart make exactly 1000 px, so the spacing holds across the wrap. The
        // remainder cycles through 0, 1 and 2, giving heights of 100, 114 and 128.
        float cx = i * 125.f + 40, h = 100 + (i * 37 % 3) * 14.f;
        for (float off : {-float(LayerW), 0.f, float(LayerW)}) {
            float c = cx + off;
            // The cacti join the same union as the buttes and take on the rock colours. They start
            // at y 40, below the 90 px top of the strip, so no foot shows, and one standing in
            // front of a taller butte merges into it.
            m.push_back(Union({Capsule({c, 40}, {c, h}, 7), Capsule({c - 16, h - 46}, {c - 16, h - 22}, 5),
                               Capsule({c - 16, h - 46}, {c, h - 46}, 5), Capsule({c + 15, h - 56}, {c + 15, h - 34}, 5),
                               Capsule({c + 15, h - 56}, {c, h - 56}, 5)}));
        }
    }
    Shape all = Union(m);
    k.Fill(Offset(all, 3), Hex("#5a2a2a"));
    Paint p = [](V2 q) {
        // A 5 px dark layer every 34 px. As 1000 is not a multiple of 34, the layers begin at y
        // 20, 54, 88 and so on; this canvas does not repeat vertically, so that offset does no
        // harm.
        float f = std::fmod(q.y + 1000.f, 34.f);
        return f < 5 ? Hex("#8a3e34") : q.y > 150 ? Hex("#c45a3a") : Hex("#a84a36");
    };
    k.Fill(all, p);
    return k;
}

Canvas Sun() {
    Canvas k(300, 300);
    V2 c{150, 150};
    // The two soft, half-transparent discs form the glow and have to come before the solid disc,
    // or they would veil it.
    k.Fill(Circle(c, 140), Hex("#ffb07030"), 60);
    k.Fill(Circle(c, 96), Hex("#ffd08a50"), 20);
    k.Fill(Circle(c, 78), RadialGradient(c + V2{-16, 18}, 90, Hex("#fff0b0"), Hex("#ff9a4a")));
    // Heat bands across the lower half.
    for (int i = 0; i < 3; ++i) k.Fill(Intersect(Circle(c, 78), RoundRect({150, 110.f - i * 18}, 90, 2.5f + i, 0)), Hex("#ff7a4a90"));
    return k;
}

// The dusk sky, stretched over the whole view: violet overhead, glowing orange at the horizon.
Canvas Dusk() {
    Canvas k(8, 256);
    Paint p = [](V2 q) {
        float t = std::clamp(q.y / 256.f, 0.f, 1.f);
        // Both halves give the same colour at t = 0.5, so there is no visible step in the middle.
        // At y 64, t is 0.25 and the colour is halfway between the horizon orange and the middle
        // tone.
        return t > 0.5f ? Mix(Hex("#e0786a"), Hex("#5e3f7e"), (t - 0.5f) / 0.5f) : Mix(Hex("#ffc47a"), Hex("#e0786a"), t / 0.5f);
    };
    // Larger than the canvas on all sides, so the edge pixels are fully covered and stretching
    // shows no faded border.
    k.Fill(RoundRect({4, 128}, 6, 130, 0), p);
    return k;
}

Canvas Vulture() {
    Canvas k(80, 36);
    Color c = Hex("#3a2a34");
    // Two arcs from 35 to 145 degrees make the raised wings. Their inner ends fall near x 37 and
    // 43, where the body ellipse covers the join.
    k.Fill(Union({Arc({22, 6}, 18, 35, 145, 5), Arc({58, 6}, 18, 35, 145, 5), Ellipse({40, 14}, 7, 4)}), c);
    for (float x : {6.f, 10.f, 70.f, 74.f}) k.Fill(Capsule({x, 14}, {x - 2, 8}, 1.5f), c);
    return k;
}

// Both sizes share the trunk, ribs and spines, which follow cx and h; the arms have fixed heights
// for each size, so a new h means moving them too.
Canvas Saguaro(bool tall) {
    Canvas k(tall ? 120 : 100, tall ? 240 : 150);
    float cx = tall ? 60.f : 50.f, h = tall ? 220.f : 130.f;
    std::vector<Shape> s{Capsule({cx, 10}, {cx, h}, 14)};
    if (tall) {
        // An arm is an upright capsule plus a sloping one that joins it to the trunk 14 px lower
        // down.
        s.push_back(Capsule({cx - 36, 110}, {cx - 36, 170}, 10));
        s.push_back(Capsule({cx - 36, 110}, {cx, 96}, 10));
        s.push_back(Capsule({cx + 34, 140}, {cx + 34, 196}, 10));
        s.push_back(Capsule({cx + 34, 140}, {cx, 126}, 10));
    } else {
        s.push_back(Capsule({cx + 28, 60}, {cx + 28, 104}, 9));
        s.push_back(Capsule({cx + 28, 60}, {cx, 50}, 9));
    }
    Shape body = Union(s);
    Paint ribs = [cx](V2 q) {
        // Ribs are measured from the trunk's centre so both sizes look alike. Adding 1000 keeps
        // the value positive left of the centre.
        float f = std::fmod(q.x - cx + 1000.f, 9.f);
        return f < 2 ? Darken(Cactus, 0.2f) : Cactus;
    };
    k.ToonFill(body, ribs, Cactus, Line(3));
    if (tall) k.ToonFill(Union(Circle({cx - 4, h + 10}, 5), Circle({cx + 5, h + 8}, 4)), Hex("#ff7aa0"), Line(1.5f));
    Rng r{3};
    for (int i = 0; i < 26; ++i) {
        V2 p{r.Range(cx - 40, cx + 40), r.Range(20, h)};
        // Spines are scattered over a box around the plant, and those that miss the body are
        // dropped, so fewer than 26 may appear.
        if (Coverage(body, p) > 0.9f) k.Fill(Capsule(p, p + V2{3, 2}, 0.8f), Hex("#f4f1d0"));
    }
    return k;
}

Canvas PricklyPear() {
    Canvas k(100, 90);
    Shape pads = Union({Ellipse({50, 30}, 22, 26), Ellipse({28, 62}, 15, 18), Ellipse({72, 64}, 14, 17)});
    k.ToonFill(pads, Hex("#6aa84e"), Line(2.5f));
    for (V2 f : {V2{24, 80}, V2{72, 82}, V2{46, 56}}) k.ToonFill(Circle(f, 5), Hex("#e8456a"), Line(1.5f));
    // The faint shadow comes last, so it also darkens the foot of the lowest pad.
    k.Fill(Ellipse({50, 4}, 34, 4), Hex("#00000030"), 3);
    return k;
}

// The windmill over the water trough: tower and tail; the wheel is a sprite of its own so it turns.
Canvas WindmillTower() {
    Canvas k(160, 380);
    std::vector<Shape> legs{Capsule({30, 8}, {76, 340}, 5), Capsule({130, 8}, {84, 340}, 5)};
    for (int i = 0; i < 4; ++i) {
        float y0 = 20 + i * 80.f, y1 = y0 + 80;
        // Brace ends follow the lean of the legs, which move in by 46 px over 332 px of height.
        // The first bay starts at y 20, where the left end is 30 + 46 * 20 / 332, about 32.8.
        float a0 = 30 + (46 * y0 / 332), b0 = 130 - (46 * y0 / 332);
        // The fourth bay would end at y 340, so its top is held at 332, where the two sides are at
        // x 76 and 84.
        float a1 = 30 + (46 * std::min(y1, 332.f) / 332), b1 = 130 - (46 * std::min(y1, 332.f) / 332);
        legs.push_back(Capsule({a0, y0}, {b1, std::min(y1, 332.f)}, 2.5f));
        legs.push_back(Capsule({b0, y0}, {a1, std::min(y1, 332.f)}, 2.5f));
    }
    k.ToonFill(Union(legs), Hex("#8a8a94"), Line(2));
    k.ToonFill(RoundRect({80, 346}, 14, 12, 3), Iron, Line(2));
    k.ToonFill(RoundPolygon({{92, 350}, {150, 366}, {150, 330}, {92, 342}}, 3), Hex("#d8483c"), Line(2));
    return k;
}

Canvas WindmillWheel() {
    Canvas k(220, 220);
    V2 c{110, 110};
    std::vector<Shape> blades;
    // Sixteen blades at 22.5 degrees fill the circle. They are 12 px wide near the hub, where they
    // just touch, and 24 px at the rim, where gaps open. The art is centred on the canvas so that
    // it can turn without wobbling.
    for (int i = 0; i < 16; ++i) blades.push_back(Rotate(RoundPolygon({c + V2{-6, 30}, c + V2{6, 30}, c + V2{12, 104}, c + V2{-12, 104}}, 2), c, i * 22.5f));
    Shape all = Union(blades);
    k.ToonFill(all, LinearGradient({0, 220}, Hex("#e9edf2"), {0, 0}, Hex("#b8c0cc")), Hex("#c9d1dc"), Line(2));
    k.Fill(Ring(c, 70, 4), Iron);
    k.ToonFill(Circle(c, 18), Iron, Line(2));
    k.Fill(Circle(c, 6), Brass);
    return k;
}

// The headframe over the mine shaft; its sheave wheel is drawn apart so it can turn.
Canvas Headframe() {
    Canvas k(280, 440);
    std::vector<Shape> t{Capsule({40, 6}, {110, 400}, 8), Capsule({240, 6}, {170, 400}, 8),
                         Capsule({200, 6}, {140, 396}, 6)};
    for (int i = 0; i < 4; ++i) {
        // The fraction f gives the height along the legs, which lean in by 70 px over 400. At y 60
        // it is 0.15, so the crossbar runs from x 50.5 to 229.5.
        float y = 60 + i * 90.f, f = y / 400;
        float l = 40 + 70 * f, r = 240 - 70 * f;
        t.push_back(Capsule({l, y}, {r, y}, 4));
        // The top brace would end at y 420, above the legs, so it is held at 396.
        float y2 = y + 90, f2 = std::min(y2, 396.f) / 400;
        t.push_back(Capsule({l, y}, {240 - 70 * f2, std::min(y2, 396.f)}, 3));
    }
    t.push_back(RoundRect({140, 404}, 48, 8, 2));
    k.ToonFill(Union(t), LinearGradient({0, 420}, WoodLight, {0, 0}, WoodDark), Wood, Line(2.5f));
    k.Fill(Capsule({140, 400}, {140, 120}, 1.6f), Hex("#2a2a30"));
    return k;
}

Canvas Sheave() {
    Canvas k(130, 130);
    V2 c{65, 65};
    k.ToonFill(Ring(c, 54, 10), Iron, Line(2));
    std::vector<Shape> spokes;
    // Spokes run from the centre into the rim, six at 60 degrees; the hub drawn afterwards hides
    // where they meet.
    for (int i = 0; i < 6; ++i) spokes.push_back(Rotate(Capsule(c, c + V2{0, 50}, 4), c, i * 60.f));
    k.ToonFill(Union(spokes), Hex("#6a6470"), Line(1.5f));
    k.ToonFill(Circle(c, 12), Brass, Line(2));
    return k;
}

// The mine cage's frame over its floor: iron side bars and a crosshead with the hoist shackle.
Canvas Cage() {
    Canvas k(280, 240);
    // Just bars are drawn, so the space between them stays transparent and whatever is behind the
    // cage shows through.
    Shape frame = Union({RoundRect({14, 112}, 6, 110, 2), RoundRect({266, 112}, 6, 110, 2), RoundRect({140, 220}, 132, 9, 3),
                         RoundRect({140, 120}, 126, 3, 1)});
    k.ToonFill(frame, Hex("#5a5660"), Line(2.2f));
    k.ToonFill(Union(Capsule({120, 228}, {140, 236}, 2.5f), Capsule({160, 228}, {140, 236}, 2.5f)), Iron, Line(1.5f));
    k.Fill(Union(Capsule({14, 200}, {120, 212}, 1.2f), Capsule({266, 200}, {160, 212}, 1.2f)), Hex("#2a2a30"));
    return k;
}

// A timbered tunnel mouth in a rock face: the crew rolls out of it at the start.
Canvas MineEntrance() {
    Canvas k(360, 300);
    Shape hill = RoundPolygon({{0, 0}, {20, 220}, {120, 290}, {260, 280}, {350, 180}, {360, 0}}, 20);
    k.ToonFill(hill, LinearGradient({0, 290}, RockLight, {0, 0}, RockDark), Rock, Line(3));
    // The dark opening is filled before the timbers, whose posts and lintel then cover its side
    // and top edges.
    Shape hole = RoundRect4({180, 90}, 80, 90, 40, 40, 0, 0);
    k.Fill(hole, LinearGradient({0, 170}, Hex("#1a1016"), {0, 0}, Hex("#3a2420")));
    Shape frame = Union({RoundRect({104, 90}, 12, 92, 2), RoundRect({256, 90}, 12, 92, 2), RoundRect({180, 190}, 96, 14, 3)});
    k.ToonFill(frame, Wood, Line(2.5f));
    k.Fill(Union(Capsule({150, 10}, {150, 40}, 2), Capsule({210, 10}, {210, 40}, 2)), Hex("#2a2a30"));
    k.ToonFill(RoundRect({180, 232}, 46, 16, 3), Hex("#e9d9b0"), Line(2));
    k.Fill(Text("NO 3", {152, 222}, 20, 4), Hex("#6e2a1c"));
    return k;
}

// The ore cart that brings the crew in at the start.
Canvas MineCart() {
    // Low sides, so the crew riding in it shows from the waist up.
    Canvas k(480, 80);
    Shape tub = RoundPolygon({{10, 72}, {470, 72}, {444, 28}, {36, 28}}, 8);
    // The inner Layer adds the light strip and the outer one the dark strip. Both span the full
    // canvas width, but a paint shows just where the tub is filled, so they end at its sloping
    // sides.
    Paint p = Layer(Layer(Solid(Hex("#7a6a62")), RoundRect({240, 62}, 240, 4, 0), Hex("#8a7a70")), RoundRect({240, 38}, 240, 4, 0), Hex("#5a4c48"));
    k.ToonFill(tub, p, Hex("#7a6a62"), Line(3));
    for (float x : {60.f, 180.f, 300.f, 420.f}) k.Fill(Circle({x, 50}, 4), Hex("#2f2a30"));
    for (float x : {90.f, 390.f}) {
        k.ToonFill(Circle({x, 24}, 22), Iron, Line(3));
        k.ToonFill(Circle({x, 24}, 8), Brass, Line(2));
    }
    return k;
}

Canvas Tumbleweed() {
    Canvas k(100, 100);
    V2 c{50, 50};
    Rng r{11};
    std::vector<Shape> twigs;
    for (int i = 0; i < 22; ++i) {
        float a0 = r.Range(0, 360), a1 = a0 + r.Range(80, 200);
        // A twig reaches at most 8 + 40 = 48 px from the middle along either axis, before its
        // thickness, which keeps the tangle within the 100 px canvas.
        twigs.push_back(Arc(c + V2{r.Range(-8, 8), r.Range(-8, 8)}, r.Range(16, 40), a0, a1, 2.6f));
    }
    Shape all = Union(twigs);
    k.Fill(Offset(all, 1.6f), Hex("#6a4a2a"));
    k.Fill(all, Hex("#c8a060"));
    return k;
}

// The ranch gate at the edge of the diggings; swings open when bumped.
Canvas Gate(bool open) {
    // Both states share the canvas size, posts and top beam, so swapping one sprite for the other
    // does not shift the gate.
    Canvas k(140, 220);
    for (float x : {12.f, 128.f}) k.ToonFill(RoundRect({x, 104}, 9, 104, 2), WoodDark, Line(2.5f));
    k.ToonFill(RoundRect({70, 212}, 66, 7, 2), WoodDark, Line(2.5f));
    if (open) {
        // Seen nearly edge-on: the leaf is a narrow panel against the right post, taller on its
        // outer side to suggest depth.
        k.ToonFill(RoundPolygon({{118, 20}, {132, 10}, {132, 186}, {118, 176}}, 2), Wood, Line(2));
    } else {
        std::vector<Shape> bars;
        for (float y : {40.f, 100.f, 160.f}) bars.push_back(RoundRect({70, y}, 56, 9, 2));
        bars.push_back(Capsule({24, 40}, {116, 160}, 7));
        k.ToonFill(Union(bars), LinearGradient({0, 170}, WoodLight, {0, 30}, Wood), Wood, Line(2.5f));
        k.ToonFill(RoundRect({116, 100}, 6, 14, 2), Iron, Line(1.5f));
    }
    return k;
}

// The stamp mill's frame; the stamp itself is the moving, deadly part.
Canvas StampFrame() {
    Canvas k(240, 380);
    // The uprights leave a clear opening from x 44 to 196. At 152 px it is wider than the 90 px
    // canvas of Stamp, which is a separate sprite so that it can move.
    Shape frame = Union({RoundRect({30, 190}, 14, 190, 2), RoundRect({210, 190}, 14, 190, 2), RoundRect({120, 360}, 110, 18, 3),
                         RoundRect({120, 300}, 96, 8, 2)});
    k.ToonFill(frame, LinearGradient({0, 380}, WoodLight, {0, 0}, WoodDark), Wood, Line(2.5f));
    k.ToonFill(Circle({120, 360}, 26), Iron, Line(2.5f));
    k.ToonFill(Circle({120, 360}, 9), Brass, Line(2));
    k.Fill(Union(Capsule({40, 330}, {200, 330}, 2), Capsule({40, 270}, {200, 270}, 2)), Hex("#2a2a30"));
    return k;
}

Canvas Stamp() {
    Canvas k(90, 260);
    // The stem ends at the top of the shoe, y 70, and the shoe is drawn later and covers its
    // rounded end.
    k.ToonFill(Capsule({45, 250}, {45, 70}, 8), Hex("#8d8a94"), Line(2.5f));
    k.ToonFill(RoundRect({45, 170}, 20, 10, 3), Brass, Line(2));
    Shape shoe = RoundRect({45, 36}, 40, 34, 6);
    k.ToonFill(shoe, LinearGradient({0, 70}, Hex("#6a6470"), {0, 0}, Hex("#3a3640")), Hex("#5a5660"), Line(3));
    k.Fill(Union(RoundRect({45, 10}, 38, 3, 1), RoundRect({45, 60}, 38, 3, 1)), Hex("#ffcf3f"));
    return k;
}

// A wooden post with an arm, from which a lantern hangs.
Canvas LanternPost() {
    Canvas k(100, 280);
    k.ToonFill(Union(RoundRect({22, 130}, 7, 130, 2), RoundRect({52, 250}, 40, 6, 2)), Wood, Line(2.5f));
    k.ToonFill(Capsule({22, 200}, {56, 248}, 3), WoodDark, Line(2));
    return k;
}

// Hangs from its top, so a swing turns about the hook.
Canvas Lantern() {
    Canvas k(48, 90);
    // The glow is drawn first so that it stays behind the glass and ironwork.
    k.Fill(Circle({24, 36}, 22), Hex("#ffd07a50"), 10);
    k.Fill(Capsule({24, 88}, {24, 66}, 1.5f), Hex("#2a2a30"));
    k.ToonFill(RoundRect({24, 62}, 12, 5, 2), Iron, Line(2));
    k.ToonFill(RoundRect({24, 38}, 12, 20, 5), Hex("#ffe08a"), Line(2.5f));
    k.Fill(Union(Capsule({16, 20}, {16, 56}, 1.5f), Capsule({32, 20}, {32, 56}, 1.5f)), Iron);
    k.ToonFill(RoundRect({24, 16}, 14, 4, 2), Iron, Line(2));
    return k;
}

Canvas WaterTower() {
    Canvas k(220, 420);
    // The legs end at y 250, exactly where the tank begins, and are drawn first so that the tank
    // covers their rounded tops.
    std::vector<Shape> legs{Capsule({40, 6}, {60, 250}, 6), Capsule({180, 6}, {160, 250}, 6), Capsule({46, 70}, {174, 180}, 3),
                            Capsule({174, 70}, {46, 180}, 3)};
    k.ToonFill(Union(legs), WoodDark, Line(2));
    Shape tank = RoundRect4({110, 320}, 80, 70, 6, 6, 4, 4);
    Paint staves = [](V2 q) { return std::fmod(q.x + 1000.f, 20.f) < 2.5f ? WoodDark : Wood; };
    k.ToonFill(tank, staves, Wood, Line(3));
    for (float y : {280.f, 350.f}) k.Fill(Intersect(tank, RoundRect({110, y}, 84, 3, 0)), Iron);
    k.ToonFill(RoundPolygon({{20, 388}, {200, 388}, {110, 414}}, 4), Hex("#8a3e34"), Line(2.5f));
    k.ToonFill(Capsule({190, 270}, {206, 230}, 4), Iron, Line(1.5f));
    return k;
}

// Rails on sleepers, laid on the station ground.
Canvas Rails() {
    Canvas k(100, 30);
    // Sleepers are 25 px apart, so the spacing holds from tile to tile; the rail overshoots both
    // edges and therefore shows no end outline.
    for (float x : {12.5f, 37.5f, 62.5f, 87.5f}) k.ToonFill(RoundRect({x, 8}, 9, 5, 1), WoodDark, Line(1.5f));
    k.ToonFill(RoundRect({50, 18}, 52, 3.5f, 0), Hex("#8d8a94"), Line(1.5f));
    return k;
}

// The getaway: a steam locomotive and the open car behind it that the crew jumps onto.
Canvas Locomotive() {
    // The engine faces left, with the lamp and the sloping guard at low x and the cab at the
    // right. Order matters: the wheels cover the frame, and the coupling rod goes last, across the
    // three wheel hubs.
    Canvas k(420, 300);
    Color red = Hex("#b8382e"), black = Hex("#2e2a32");
    k.ToonFill(RoundRect({150, 130}, 140, 50, 20), LinearGradient({0, 180}, Hex("#4a4650"), {0, 80}, black), black, Line(3));
    for (float x : {60.f, 150.f, 240.f}) k.Fill(RoundRect({x, 130}, 5, 50, 0), Brass);
    k.ToonFill(RoundPolygon({{60, 180}, {90, 180}, {104, 270}, {46, 270}}, 5), black, Line(3));
    k.ToonFill(RoundRect({75, 274}, 36, 10, 4), black, Line(3));
    k.ToonFill(Ellipse({180, 186}, 18, 14), Brass, Line(2.5f));
    k.ToonFill(RoundRect4({330, 160}, 66, 84, 8, 8, 0, 0), red, Line(3));
    k.ToonFill(RoundRect({330, 250}, 80, 10, 4), black, Line(3));
    k.ToonFill(RoundRect({330, 180}, 30, 28, 4), Hex("#ffe08a"), Line(2.5f));
    k.ToonFill(RoundPolygon({{0, 60}, {40, 60}, {30, 90}, {0, 90}}, 4), red, Line(2.5f));
    k.ToonFill(RoundRect({200, 66}, 196, 10, 3), black, Line(2.5f));
    k.ToonFill(Circle({18, 140}, 16), Hex("#fff3a8"), Line(2.5f));
    for (float x : {70.f, 160.f, 250.f}) {
        k.ToonFill(Circle({x, 40}, 38), red, Line(3));
        k.ToonFill(Circle({x, 40}, 14), Brass, Line(2));
    }
    k.ToonFill(Circle({350, 30}, 24), red, Line(3));
    k.ToonFill(Capsule({70, 40}, {250, 40}, 5), Hex("#c9d1dc"), Line(2));
    return k;
}

Canvas OpenCar() {
    Canvas k(420, 170);
    Color body = Hex("#7a4a2a");
    // The body colour is captured by value, so the paint does not depend on a local variable.
    Paint staves = [body](V2 q) { return std::fmod(q.x + 1000.f, 30.f) < 3 ? Darken(body, 0.3f) : body; };
    k.ToonFill(RoundRect({210, 90}, 196, 46, 6), staves, body, Line(3));
    k.ToonFill(RoundRect({210, 138}, 204, 8, 4), WoodDark, Line(2.5f));
    k.ToonFill(RoundRect({210, 44}, 200, 8, 3), Hex("#2e2a32"), Line(2.5f));
    k.Fill(Text("ORE", {178, 74}, 32, 6), Brass);
    // These wheels reach down to 28 - 26 = 2, the same as the engine's driving wheels at 40 - 38,
    // so both vehicles stand level when placed by their bottom edge.
    for (float x : {70.f, 140.f, 280.f, 350.f}) {
        k.ToonFill(Circle({x, 28}, 26), Hex("#2e2a32"), Line(3));
        k.ToonFill(Circle({x, 28}, 9), Brass, Line(2));
    }
    return k;
}

// The map screen's card: the steam train crossing the canyon trestle at dusk.
Canvas Preview() {
    V2 c{128, 72};
    // The card is painted from back to front: sky, sun, mesas, rims, trestle, train, smoke, then
    // the cactus. Moving a step changes what hides what.
    Canvas pic(256, 144);
    pic.Fill(RoundRect(c, 130, 74, 0), LinearGradient({0, 144}, Hex("#6a4a8a"), {0, 46}, Hex("#ffb878")));
    pic.Fill(Circle({196, 84}, 30), Hex("#ffd08a60"), 8);
    pic.Fill(Circle({196, 84}, 22), Hex("#ffe0a0"));
    pic.Fill(Union(RoundPolygon({{-10, 40}, {14, 104}, {70, 104}, {92, 40}}, 3), RoundPolygon({{150, 40}, {168, 84}, {236, 84}, {262, 40}}, 3)),
             Hex("#b86a74"));
    pic.Fill(Union(RoundPolygon({{-10, 36}, {4, 70}, {40, 70}, {56, 36}}, 3), RoundPolygon({{206, 36}, {220, 64}, {270, 64}, {270, 36}}, 3)),
             Hex("#c8643c"));
    // Canyon rims either side, the gap between them spanned by the trestle.
    pic.Fill(RoundRect({24, 18}, 46, 22, 0), Hex("#c8643c"));
    pic.Fill(RoundRect({24, 39}, 46, 3, 0), Hex("#f2c27a"));
    pic.Fill(RoundRect({238, 18}, 46, 22, 0), Hex("#c8643c"));
    pic.Fill(RoundRect({238, 39}, 46, 3, 0), Hex("#f2c27a"));
    pic.Fill(RoundRect({131, 6}, 62, 8, 0), Hex("#7a3a30"));
    for (int i = 0; i < 7; ++i) {
        float x = 76 + i * 18.f;
        pic.Fill(RoundRect({x, 22}, 2.5f, 20, 0), Hex("#6e4424"));
        // Seven posts make six bays, so the last post gets no brace towards the right.
        if (i < 6) pic.Fill(Union(Capsule({x, 4}, {x + 18, 38}, 1.5f), Capsule({x + 18, 4}, {x, 38}, 1.5f)), Hex("#8a5a30"));
    }
    pic.Fill(RoundRect({131, 42}, 70, 3, 0), Hex("#a8703e"));
    // The locomotive and its ore car, facing right, with a trail of smoke.
    pic.Fill(RoundRect({112, 52}, 22, 7, 2), Hex("#7a4a2a"));
    pic.Fill(RoundRect({150, 56}, 20, 8, 4), Hex("#2e2a32"));
    pic.Fill(RoundRect({136, 60}, 8, 12, 1), Hex("#b8382e"));
    pic.Fill(RoundRect({136, 73}, 10, 2, 1), Hex("#2e2a32"));
    pic.Fill(RoundRect({162, 70}, 4, 7, 1), Hex("#2e2a32"));
    for (float x : {100.f, 124.f, 140.f, 152.f, 164.f}) pic.Fill(Circle({x, 46}, 4), Hex("#b8382e"));
    pic.Fill(Circle({171, 58}, 2.5f), Hex("#fff3a8"));
    // The puffs drift back to the left, rise by 6 px and grow by 2 px each time, from radius 5 at
    // x 158 to radius 11 at x 110.
    for (int i = 0; i < 4; ++i) pic.Fill(Circle({158.f - i * 16, 84.f + i * 6}, 5.f + i * 2), Hex("#f4ece0c0"));
    // A saguaro on the near rim.
    pic.Fill(Union({Capsule({30, 40}, {30, 78}, 4.5f), Capsule({20, 54}, {20, 68}, 3), Capsule({20, 54}, {30, 54}, 3),
                    Capsule({40, 60}, {40, 72}, 3), Capsule({40, 60}, {30, 60}, 3)}),
             Hex("#4f8a3e"));
    return FramePreview(pic, Ink);
}

}  // namespace

// Adds the sprites to the atlas under the names they are looked up by. The two numbers are the
// pivot as a fraction of the canvas, with y counted from the bottom: 0.5, 0 places a piece by the
// middle of its foot. Pieces without numbers take the default of Add.
void DrawGoldRush(Atlas& a) {
    a.Add("goldrush_ground_top", GroundTop(0));
    a.Add("goldrush_ground_top_left", GroundTop(-1));
    a.Add("goldrush_ground_top_right", GroundTop(1));
    a.Add("goldrush_ground_fill", GroundFill());
    a.Add("goldrush_planks_mid", Planks(0));
    a.Add("goldrush_planks_left", Planks(-1));
    a.Add("goldrush_planks_right", Planks(1));
    a.Add("goldrush_trestle", Trestle());
    a.Add("goldrush_spikes", RockSpikes(), 0.5f, 0.f);
    a.Add("goldrush_cable_pole", CablePole(), 0.5f, 0.f);
    a.Add("goldrush_mesas_far", MesasFar(), 0.5f, 0.f);
    a.Add("goldrush_mesas_near", MesasNear(), 0.5f, 0.f);
    a.Add("goldrush_sun", Sun());
    a.Add("goldrush_dusk", Dusk());
    a.Add("goldrush_vulture", Vulture());
    a.Add("goldrush_saguaro", Saguaro(true), 0.5f, 0.f);
    a.Add("goldrush_saguaro_small", Saguaro(false), 0.5f, 0.f);
    a.Add("goldrush_prickly_pear", PricklyPear(), 0.5f, 0.f);
    a.Add("goldrush_windmill_tower", WindmillTower(), 0.5f, 0.f);
    a.Add("goldrush_windmill_wheel", WindmillWheel());
    a.Add("goldrush_headframe", Headframe(), 0.5f, 0.f);
    a.Add("goldrush_sheave", Sheave());
    a.Add("goldrush_cage", Cage(), 0.5f, 0.f);
    a.Add("goldrush_mine_entrance", MineEntrance(), 0.5f, 0.f);
    a.Add("goldrush_mine_cart", MineCart(), 0.5f, 0.f);
    a.Add("goldrush_tumbleweed", Tumbleweed());
    a.Add("goldrush_gate_closed", Gate(false), 0.5f, 0.f);
    a.Add("goldrush_gate_open", Gate(true), 0.5f, 0.f);
    a.Add("goldrush_stamp_frame", StampFrame(), 0.5f, 0.f);
    a.Add("goldrush_stamp", Stamp(), 0.5f, 0.f);
    // The post stands at x 22 of a 100 px canvas, so 0.22 puts the pivot under the post and not
    // under the middle of its arm.
    a.Add("goldrush_lantern_post", LanternPost(), 0.22f, 0.f);
    a.Add("goldrush_lantern", Lantern(), 0.5f, 1.f);
    a.Add("goldrush_water_tower", WaterTower(), 0.5f, 0.f);
    a.Add("goldrush_rails", Rails(), 0.5f, 0.f);
    a.Add("goldrush_locomotive", Locomotive(), 0.5f, 0.f);
    a.Add("goldrush_open_car", OpenCar(), 0.5f, 0.f);
    a.Add("map_preview_goldrush", Preview());
}

}  // namespace hh::gen
