/*
 * Paints the sprites of the game world, from ground tiles, platforms and pits to hazards, vehicles
 * and scenery, and puts them into an atlas with their pivots. Each drawing function fills shapes
 * on its own Canvas from back to front, in pixels with y growing upwards, and DrawWorld names the
 * results. Tiles that repeat keep their waves and spacings in step with their width, so that
 * neighbours join. The pit walls add random detail from fixed seeds, so the order of the random
 * calls is part of the picture.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

const Color White = Hex("#ffffff");
const Color Ink = Hex("#2a1f33");
const Color Glass = Hex("#9fdcff");
const Color Tyre = Hex("#2b2a33");
const Color Metal = Hex("#8d97a8");

// Sets only the outline's width and leaves the other settings, ink included, as Canvas::Toon
// starts them. Callers that need another ink or shadow change the copy they get.
Canvas::Toon Line(float w = 2.5f) {
    Canvas::Toon t;
    t.outline = w;
    return t;
}

struct Theme {
    // More than a label: DrawWorld puts it in front of the tile names, and GroundTop compares it
    // with "city" to choose a paved surface.
    const char* name;
    Color top, topDark, ground, groundDark, speck;
};
// The order matters, because the pit walls take their rim colours by position: 0 for grass and 1
// for city.
const Theme Themes[] = {
    {"grass", Hex("#6ccf4a"), Hex("#3f9a34"), Hex("#b07a4a"), Hex("#8a5a36"), Hex("#d1a06a")},
    {"city", Hex("#9aa3ad"), Hex("#6c7480"), Hex("#5d6470"), Hex("#474d57"), Hex("#f2c14e")},
    {"snow", Hex("#f4fbff"), Hex("#b9d6ea"), Hex("#7d8fb3"), Hex("#5f6f94"), Hex("#b4c7e8")},
};

// Ground tiles are one unit square and repeat sideways, so every wave divides 100 px.
Shape TopEdge(float y) { return Wobble(HalfPlane({0, y}, {0, 1}), 1.6f, 50); }

void GroundFill(Canvas& k, const Theme& t, float topY) {
    Shape all = HalfPlane({0, topY}, {0, 1});
    k.Fill(all, t.ground);
    // Specks placed on a 100 px period so neighbours line up.
    V2 specks[] = {{18, 20}, {62, 34}, {40, 58}, {84, 14}, {10, 70}, {74, 66}, {30, 8}, {55, 82}};
    for (V2 s : specks) {
        // Leaves out specks that would reach the surface. With the top at 62 only those up to y 56
        // stay, which is four of the eight; a full tile with its top at 100 keeps them all.
        if (s.y > topY - 6) continue;
        k.Fill(Ellipse(s, 5, 3.2f), t.groundDark);
        k.Fill(Ellipse(s + V2{-1, 1}, 3, 1.6f), t.speck);
    }
}

// A side of 0 is the repeating middle piece, a negative one the left end and a positive one the
// right end. The whole surface is painted first, and the ends are then cut from it, so all three
// match where they meet.
Canvas GroundTop(const Theme& t, int side) {
    Canvas k(100, 100);
    Shape top = TopEdge(78);
    if (std::string(t.name) == "city") {
        GroundFill(k, t, 100);
        // Taking one half plane from another leaves a level strip, here from y 70 to 84. The other
        // bands of the pavement are made the same way.
        k.Fill(Subtract(HalfPlane({0, 84}, {0, 1}), HalfPlane({0, 70}, {0, 1})), t.top);
        k.Fill(Subtract(HalfPlane({0, 72}, {0, 1}), HalfPlane({0, 68}, {0, 1})), t.topDark);
        for (float x : {10.f, 60.f}) k.Fill(RoundRect({x + 15, 77}, 12, 1.5f, 1), t.speck);
        k.Fill(Subtract(HalfPlane({0, 87}, {0, 1}), HalfPlane({0, 84}, {0, 1})), Ink);
        // The joints are 25 pixels apart and start at 12.5. The last is at 87.5 and the next
        // tile's first at 112.5, so the spacing carries on across the seam.
        for (int i = 0; i < 4; ++i) k.Fill(RoundRect({12.5f + i * 25, 78}, 1, 6, 0.5f), t.topDark);
    } else {
        k.Fill(Offset(top, 3), Ink);
        k.Fill(top, t.top);
        // The soil gets a sheet of its own because Mask trims everything on a canvas. Used
        // directly on k, it would take away the grass or snow already painted above the soil.
        Canvas dirt(100, 100);
        GroundFill(dirt, t, 62);
        dirt.Mask(TopEdge(62));
        k.Draw(dirt, 0, 0);
        k.Fill(Subtract(TopEdge(66), TopEdge(62)), t.topDark);
        // Bumps on the grass, or drifts on the snow.
        for (int i = 0; i < 5; ++i) k.Fill(Ellipse({10 + i * 20.f, 72}, 5, 2), Lighten(t.top, 0.35f));
    }
    if (side != 0) {
        // Edge pieces round their outer corner off and get an outline down the side.
        Canvas m(100, 100);
        m.Draw(k, 0, 0);
        // The four radii run clockwise from the top left. The left piece starts at x 4 and extends
        // to 116, past the tile, so only its outer side is shaped and the side that joins the next
        // tile stays straight.
        Shape keep = side < 0 ? RoundRect4({60, 44}, 56, 55, 22, 0, 0, 10) : RoundRect4({40, 44}, 56, 55, 0, 22, 10, 0);
        m.Mask(keep);
        Canvas out(100, 100);
        // The ink behind the piece is its own outline grown by 2.5 pixels. It is cut off at the
        // top of the surface, since otherwise a line would rise beside the piece into the open
        // air.
        Shape surface = std::string(t.name) == "city" ? HalfPlane({0, 87}, {0, 1}) : Offset(TopEdge(78), 3);
        out.Fill(Intersect(Offset(keep, 2.5f), surface), Ink);
        out.Draw(m, 0, 0);
        return out;
    }
    return k;
}

Canvas GroundMid(const Theme& t) {
    Canvas k(100, 100);
    GroundFill(k, t, 100);
    return k;
}

Canvas Platform(const Theme& t, int side) {
    Canvas k(100, 44);
    // Each side that joins another piece runs 4 pixels past the canvas, which keeps the outline of
    // the cut out of the picture. Only the open ends are rounded and stay inside.
    Shape slab = side < 0 ? RoundRect4({54, 22}, 50, 18, 12, 0, 0, 12) : side > 0 ? RoundRect4({46, 22}, 50, 18, 0, 12, 12, 0) : RoundRect({50, 22}, 54, 18, 0);
    // Later layers cover earlier ones: the top colour fills y 28 to 40, and the dark line from 26
    // to 29 then overlaps its lower edge.
    Paint p = Layer(Solid(t.ground), Subtract(HalfPlane({0, 40}, {0, 1}), HalfPlane({0, 28}, {0, 1})), t.top);
    p = Layer(p, Subtract(HalfPlane({0, 29}, {0, 1}), HalfPlane({0, 26}, {0, 1})), t.topDark);
    Canvas::Toon st = Line(2.5f);
    st.shadowShift = 4;
    k.ToonFill(slab, p, t.ground, st);
    // Only the right end loses a speck, the one at 86, which would sit near its rounded corner. On
    // the left end, 22 already passes the test.
    for (float x : {22.f, 58.f, 86.f})
        if (!(side < 0 && x < 20) && !(side > 0 && x > 80)) k.Fill(Ellipse({x, 14}, 3.5f, 2.2f), t.groundDark);
    return k;
}

Canvas Crate() {
    Canvas k(100, 100);
    Color wood = Hex("#c98a4a"), dark = Hex("#8a5a2c");
    k.ToonFill(RoundRect({50, 50}, 46, 46, 6), wood, Line(3));
    Paint planks = Layer(Solid(wood), Stripes(14, 24, 1.5f), dark);
    k.ToonFill(RoundRect({50, 50}, 36, 36, 2), planks, wood, Line(2.5f));
    // Cutting the brace with the same box as the planks makes its ends stop at the frame instead
    // of running over it.
    k.ToonFill(Intersect(Capsule({18, 18}, {82, 82}, 7), RoundRect({50, 50}, 36, 36, 2)), Lighten(wood, 0.1f), Line(2.5f));
    for (V2 n : {V2{10, 10}, V2{90, 10}, V2{10, 90}, V2{90, 90}}) k.Fill(Circle(n, 2.5f), dark);
    return k;
}

Canvas Barrel(bool explosive) {
    Canvas k(72, 92);
    Color body = explosive ? Hex("#e0463c") : Hex("#3d7ac9");
    Shape b = RoundRect({36, 46}, 30, 42, 10);
    // The hoops are wider than the barrel, 32 against 30 to each side, but as layers of its paint
    // they end at its edge and run right across.
    k.ToonFill(b, Layer(Solid(body), Union(RoundRect({36, 20}, 32, 3, 1), RoundRect({36, 72}, 32, 3, 1)), Darken(body, 0.25f)), body, Line(3));
    k.ToonFill(Ellipse({36, 86}, 27, 4), Darken(body, 0.3f), Line(2));
    if (explosive) {
        Shape tri = RoundPolygon({{36, 62}, {52, 34}, {20, 34}}, 3);
        k.ToonFill(tri, Hex("#ffd34d"), Line(2));
        k.Fill(Glyph('!', {33.5f, 38}, 18, 4), Ink);
    } else {
        k.Fill(Circle({36, 46}, 9), Hex("#ffffff50"));
    }
    return k;
}

Canvas Spikes() {
    Canvas k(100, 44);
    // The plate is 104 pixels wide on a canvas of 100, so its ends and their outline fall outside
    // and neighbouring strips join into one.
    k.ToonFill(RoundRect({50, 6}, 52, 6, 2), Hex("#5d6470"), Line(2));
    for (int i = 0; i < 4; ++i) {
        float x = 12.5f + i * 25;
        Canvas::Toon st = Line(2);
        k.ToonFill(Polygon({{x - 11, 10}, {x + 11, 10}, {x, 42}}), Hex("#c9d1dc"), st);
        k.Fill(Polygon({{x - 1, 14}, {x + 2, 14}, {x, 36}}), Hex("#ffffff80"));
    }
    return k;
}

Canvas SawBlade() {
    Canvas k(128, 128);
    V2 c{64, 64};
    Shape teeth;
    // Sixteen teeth at 22.5 degrees fill the circle once. Their bases start at 46, inside the disc
    // of 50, so they fuse with it, and their tips lie to one side, which gives the blade a
    // direction. The loop starts from a default Shape and relies on it adding nothing to a Union.
    for (int i = 0; i < 16; ++i) teeth = Union(teeth, Rotate(Polygon({c + V2{-8, 46}, c + V2{9, 46}, c + V2{-6, 61}}), c, i * 22.5f));
    Shape blade = Union(Circle(c, 50), teeth);
    k.ToonFill(blade, Hex("#c9d1dc"), Line(2.5f));
    k.Fill(Ring(c, 36, 2), Hex("#8d97a8"));
    k.Fill(Arc(c, 42, 100, 170, 4), Hex("#ffffffa0"));
    k.ToonFill(Circle(c, 12), Hex("#5d6470"), Line(2));
    k.Fill(Circle(c, 4), Ink);
    return k;
}

Canvas Pulley() {
    Canvas k(44, 64);
    k.ToonFill(Circle({22, 50}, 12), Hex("#5d6470"), Line(2.2f));
    k.Fill(Ring({22, 50}, 7, 2.5f), Hex("#2f343e"));
    k.Fill(Circle({22, 50}, 3), Hex("#c9d1dc"));
    k.ToonFill(Capsule({22, 44}, {22, 18}, 3), Metal, Line(2));
    k.ToonFill(RoundRect({22, 12}, 16, 5, 4), Hex("#e0463c"), Line(2.2f));
    return k;
}

Canvas Rope() {
    Canvas k(100, 10);
    k.Fill(RoundRect({50, 5}, 52, 3.5f, 0), Hex("#7a5a3a"));
    // One strand every 10 pixels, ten to the tile, keeps the twist unbroken when the rope repeats.
    for (int i = 0; i < 10; ++i) k.Fill(Capsule({i * 10.f + 1, 2}, {i * 10.f + 7, 8}, 1.2f), Hex("#c9a36b"));
    return k;
}

Canvas Elevator() {
    Canvas k(200, 64);
    k.ToonFill(RoundRect({100, 16}, 96, 12, 5), Layer(Solid(Hex("#ffcf3f")), Stripes(0, 24, 10, 60), Hex("#2f343e")), Hex("#ffcf3f"), Line(3));
    k.ToonFill(RoundRect({100, 33}, 90, 5, 2), Hex("#8d97a8"), Line(2.5f));
    for (float x : {20.f, 180.f}) k.ToonFill(Capsule({x, 36}, {x, 58}, 3), Metal, Line(2));
    k.ToonFill(Capsule({20, 58}, {180, 58}, 3), Metal, Line(2));
    return k;
}

// A floor turret: a riveted dome on a plate; the barrel is its own sprite so it turns.
Canvas TurretBase() {
    Canvas k(112, 72);
    k.ToonFill(RoundRect({56, 10}, 52, 8, 3), Hex("#4a5260"), Line(2.5f));
    // The dome is painted after the plate and covers the middle of it. The rivets follow both,
    // because the centre one would otherwise vanish under the dome.
    k.ToonFill(Ellipse({56, 22}, 36, 30), LinearGradient({0, 52}, Hex("#b7c0cc"), {0, 12}, Hex("#6d7686")), Hex("#8d97a8"), Line(2.5f));
    for (float x : {30.f, 56.f, 82.f}) k.Fill(Circle({x, 10}, 3), Hex("#2f343e"));
    k.Fill(Arc({56, 22}, 26, 110, 160, 4), Hex("#ffffff90"));
    k.ToonFill(Circle({56, 30}, 7), Hex("#ff4a3d"), Line(2));
    return k;
}

// Hangs down from its hinge at the top, so an aimed turret fires along its own down axis.
Canvas TurretBarrel() {
    Canvas k(40, 100);
    k.ToonFill(Capsule({20, 80}, {20, 14}, 9), Hex("#3d4450"), Line(2.5f));
    k.ToonFill(RoundRect({20, 12}, 12, 6, 2), Hex("#2f343e"), Line(2));
    // The hinge's centre is at y 82 of 100, which is where DrawWorld puts the pivot with 0.82.
    // Moving one without the other would make the barrel swing about a point beside its hinge.
    k.ToonFill(Circle({20, 82}, 13), Metal, Line(2.5f));
    k.Fill(Circle({20, 82}, 4), Ink);
    return k;
}

// A boxing glove on a spring-loaded piston: the vault's last line of defence.
Canvas PunchFist() {
    Canvas k(110, 90);
    Shape glove = Union(RoundRect({62, 45}, 40, 34, 26), RoundRect({30, 58}, 18, 16, 10));
    k.ToonFill(glove, LinearGradient({0, 80}, Hex("#ff5a4a"), {0, 10}, Hex("#c0262a")), Hex("#e03a36"), Line(3));
    k.Fill(Arc({66, 48}, 26, 60, 130, 6), Hex("#ffffff70"));
    k.ToonFill(RoundRect({16, 45}, 12, 24, 4), Hex("#f4f1e8"), Line(2.5f));
    k.Fill(Capsule({40, 30}, {80, 30}, 2), Hex("#8f1d22"));
    return k;
}

Canvas PunchHousing() {
    Canvas k(90, 110);
    k.ToonFill(RoundRect({45, 55}, 40, 50, 6), Layer(Solid(Hex("#ffcf3f")), Stripes(45, 26, 12, 60), Hex("#2f343e")), Hex("#ffcf3f"), Line(3));
    k.ToonFill(RoundRect({80, 55}, 8, 20, 3), Metal, Line(2.5f));
    return k;
}

Canvas Lamp() {
    Canvas k(80, 260);
    // The glow comes first so that it stays behind the post and the lamp head.
    k.Fill(Circle({50, 224}, 30), Hex("#fff3a840"), 16);
    k.ToonFill(RoundRect({24, 10}, 14, 8, 3), Hex("#3d4450"), Line(2.5f));
    k.ToonFill(Capsule({24, 14}, {24, 226}, 5), Hex("#4a5260"), Line(2.5f));
    // The bend spans 14 pixels either side of x 38, from the post at 24 to the middle of the lamp
    // head at 52.
    k.ToonFill(Arc({38, 226}, 14, 0, 180, 8), Hex("#4a5260"), Line(2.5f));
    k.ToonFill(RoundPolygon({{40, 222}, {64, 222}, {58, 208}, {46, 208}}, 2), Hex("#4a5260"), Line(2.5f));
    k.ToonFill(Ellipse({52, 206}, 7, 4), Hex("#fff3a8"), Line(2));
    return k;
}

Canvas SignArrow() {
    Canvas k(110, 120);
    k.ToonFill(RoundRect({40, 40}, 5, 40, 2), Hex("#8a5a2c"), Line(2.5f));
    Shape board = RoundPolygon({{6, 78}, {78, 78}, {104, 94}, {78, 110}, {6, 110}}, 5);
    k.ToonFill(board, Hex("#d9a05a"), Line(3));
    k.Fill(Union(Capsule({22, 94}, {70, 94}, 4), Polygon({{62, 106}, {84, 94}, {62, 82}})), Hex("#5a3a1c"));
    return k;
}

Canvas SignWarning() {
    Canvas k(100, 140);
    k.ToonFill(RoundRect({50, 40}, 5, 40, 2), Hex("#8d97a8"), Line(2.5f));
    Shape tri = RoundPolygon({{50, 134}, {94, 60}, {6, 60}}, 8);
    k.ToonFill(tri, Hex("#ffcf3f"), Line(3));
    k.Fill(Subtract(Offset(tri, -5), Offset(tri, -8)), Ink);
    k.Fill(Glyph('!', {44, 70}, 40, 7), Ink);
    return k;
}

Canvas SignExit() {
    Canvas k(130, 70);
    k.ToonFill(RoundRect({65, 35}, 60, 30, 8), Hex("#2faa5a"), Line(3));
    k.Fill(Subtract(RoundRect({65, 35}, 54, 24, 5), RoundRect({65, 35}, 51, 21, 3)), Hex("#e9fff0"));
    // The word's measured width is halved to centre it on x 65, and its baseline of 22 is the
    // middle at 35 less half the size of 26.
    float w = TextWidth("EXIT", 26);
    k.Fill(Text("EXIT", {65 - w / 2, 22}, 26, 5), White);
    return k;
}

Canvas Flag(const std::string& kind) {
    Canvas k(100, 200);
    k.ToonFill(Capsule({14, 6}, {14, 190}, 4), Hex("#c9d1dc"), Line(2.5f));
    k.ToonFill(Circle({14, 192}, 6), Hex("#ffcf3f"), Line(2));
    Shape cloth = Wobble(RoundPolygon({{18, 186}, {94, 176}, {94, 122}, {18, 130}}, 3), 2.5f, 40);
    // Red is where the function starts, so a kind other than "checkered" or "green" gives a red
    // flag.
    Paint p = Solid(Hex("#e8443c"));
    Color base = Hex("#e8443c");
    if (kind == "checkered") {
        base = White;
        p = [](V2 q) {
            int cx = int(std::floor(q.x / 12.f)), cy = int(std::floor(q.y / 12.f));
            return (cx + cy) % 2 ? Hex("#24222c") : Hex("#fbfbfb");
        };
    } else if (kind == "green") {
        base = Hex("#3fbf5a");
        p = Solid(base);
    }
    k.ToonFill(cloth, p, base, Line(2.5f));
    return k;
}

Canvas Waypoint() {
    Canvas k(50, 110);
    k.ToonFill(RoundRect({25, 8}, 16, 6, 3), Hex("#5d6470"), Line(2));
    k.ToonFill(Capsule({25, 12}, {25, 80}, 3.5f), Hex("#c9d1dc"), Line(2));
    k.Fill(Circle({25, 90}, 18), Hex("#58f2ff50"), 8);
    k.ToonFill(Circle({25, 90}, 9), Hex("#58f2ff"), Line(2));
    return k;
}

Canvas FinishBanner() {
    Canvas k(320, 200);
    for (float x : {14.f, 306.f}) k.ToonFill(Capsule({x, 6}, {x, 188}, 6), Hex("#e9edf2"), Line(2.5f));
    Shape banner = RoundRect({160, 164}, 146, 24, 4);
    Paint p = [](V2 q) {
        // Rows are counted from y 140, the banner's lower edge. It is 48 pixels high, so exactly
        // three rows of 16 fit and none is cut.
        int cx = int(std::floor(q.x / 16.f)), cy = int(std::floor((q.y - 140) / 16.f));
        return (cx + cy) % 2 ? Hex("#24222c") : Hex("#fbfbfb");
    };
    k.ToonFill(banner, p, White, Line(3));
    return k;
}

// The getaways: big, chunky vehicles facing right.
Canvas Van() {
    Canvas k(300, 160);
    Color body = Hex("#f2f2ef");
    for (float x : {70.f, 226.f}) k.Fill(Ellipse({x, 8}, 34, 5), Hex("#00000030"), 4);
    Shape shell = RoundPolygon({{10, 30}, {292, 30}, {292, 78}, {262, 128}, {10, 136}}, 14);
    // The red stripe belongs to the body's paint, so the shell's rounded outline trims it at both
    // ends.
    k.ToonFill(shell, Layer(Solid(body), Subtract(HalfPlane({0, 66}, {0, 1}), HalfPlane({0, 54}, {0, 1})), Hex("#e8443c")), body, Line(3.5f));
    k.ToonFill(RoundPolygon({{212, 80}, {262, 80}, {254, 120}, {212, 122}}, 6), Glass, Line(3));
    k.Fill(Capsule({226, 88}, {236, 114}, 3), Hex("#ffffff90"));
    k.Fill(RoundRect({140, 80}, 1.5f, 44, 1), Hex("#c4c4c0"));
    k.ToonFill(RoundRect({200, 76}, 8, 2.5f, 1), Hex("#8d97a8"), Line(1.6f));
    k.ToonFill(RoundRect({286, 40}, 8, 6, 2), Hex("#ffe38a"), Line(2));
    k.ToonFill(RoundRect({12, 42}, 5, 7, 2), Hex("#ff5a4a"), Line(2));
    k.ToonFill(RoundRect({150, 28}, 146, 5, 3), Hex("#4a5260"), Line(2.5f));
    for (float x : {70.f, 226.f}) {
        // The wheels are drawn late because they have to cover the body's lower edge and the
        // bumper.
        k.ToonFill(Circle({x, 30}, 24), Tyre, Line(3));
        k.ToonFill(Circle({x, 30}, 11), Hex("#c9d1dc"), Line(2));
    }
    float w = TextWidth("$", 40);
    // The same sign is drawn twice: first grown by 2.5 pixels in ink, then at its real size in
    // green, which leaves an even outline. Both have to use the same position.
    k.Fill(Offset(Text("$", {100 - w / 2, 78}, 40, 7), 2.5f), Ink);
    k.Fill(Text("$", {100 - w / 2, 78}, 40, 7), Hex("#3fbf5a"));
    return k;
}

Canvas Helicopter() {
    Canvas k(400, 190);
    Color body = Hex("#3d7ac9");
    k.ToonFill(RoundRect({205, 14}, 90, 4, 3), Hex("#4a5260"), Line(2.5f));
    for (float x : {150.f, 260.f}) k.ToonFill(Capsule({x, 16}, {x + 10, 44}, 3), Hex("#4a5260"), Line(2));
    k.ToonFill(RoundPolygon({{20, 100}, {150, 88}, {150, 104}, {24, 116}}, 6), body, Line(3));
    k.ToonFill(RoundPolygon({{10, 96}, {28, 96}, {36, 136}, {20, 136}}, 4), Darken(body, 0.15f), Line(3));
    // A width of 0 leaves this disc without an outline, so it reads as a blur of turning blades.
    k.ToonFill(Circle({24, 104}, 14), Hex("#c9d1dc40"), Line(0));
    k.ToonFill(Capsule({10, 104}, {38, 104}, 2.5f), Hex("#4a5260"), Line(2));
    // The cabin is painted over the skids, the tail boom and its own lower struts, and hides where
    // they are fixed to it.
    k.ToonFill(Ellipse({230, 86}, 92, 46), body, Line(3.5f));
    // Only the part of the ellipse above y 84 is kept, which gives the window its level lower
    // edge.
    k.ToonFill(Intersect(Ellipse({266, 96}, 52, 34), HalfPlane({0, 84}, {0, -1})), Glass, Line(3));
    k.Fill(Capsule({262, 118}, {292, 104}, 4), Hex("#ffffff90"));
    // The stripe is the cabin's own ellipse limited to y 56 to 62, so its ends follow the curve. A
    // change to the cabin has to be repeated here.
    k.Fill(Subtract(Intersect(Ellipse({230, 86}, 92, 46), HalfPlane({0, 62}, {0, 1})), HalfPlane({0, 56}, {0, 1})), Hex("#ffcf3f"));
    k.ToonFill(RoundRect({216, 138}, 12, 8, 3), Hex("#4a5260"), Line(2.5f));
    k.ToonFill(RoundRect({216, 150}, 170, 4.5f, 4), Hex("#2f343e"), Line(2.5f));
    k.ToonFill(Circle({216, 150}, 7), Hex("#c9d1dc"), Line(2));
    return k;
}

Canvas Boat() {
    Canvas k(360, 170);
    Color hull = Hex("#f4f4f0");
    Shape h = RoundPolygon({{16, 76}, {352, 84}, {300, 16}, {40, 16}}, 10);
    // The hull's paint is built in layers: white, a red band from y 30 to 40, and then blue for
    // everything below 28.
    Paint hp = Layer(Solid(hull), Subtract(HalfPlane({0, 40}, {0, 1}), HalfPlane({0, 30}, {0, 1})), Hex("#e8443c"));
    k.ToonFill(h, Layer(hp, HalfPlane({0, 28}, {0, 1}), Hex("#3d7ac9")), hull, Line(3.5f));
    k.ToonFill(RoundPolygon({{100, 78}, {240, 80}, {220, 134}, {124, 134}}, 8), Hex("#e9edf2"), Line(3));
    for (float x : {144.f, 180.f}) k.ToonFill(RoundRect({x, 108}, 12, 12, 4), Glass, Line(2.5f));
    k.ToonFill(RoundPolygon({{236, 92}, {262, 92}, {246, 132}}, 3), Glass, Line(2.5f));
    k.ToonFill(Capsule({180, 134}, {180, 164}, 3), Hex("#8d97a8"), Line(2));
    k.ToonFill(Polygon({{183, 162}, {210, 156}, {183, 150}}), Hex("#e8443c"), Line(2));
    for (int i = 0; i < 5; ++i) k.Fill(Circle({60.f + i * 56, 58}, 5), Hex("#3d7ac9"));
    return k;
}

Canvas TrainCar() {
    Canvas k(400, 180);
    Color body = Hex("#c9443c");
    k.ToonFill(RoundRect({200, 96}, 190, 62, 12), Layer(Solid(body), Subtract(HalfPlane({0, 58}, {0, 1}), HalfPlane({0, 48}, {0, 1})), Hex("#ffcf3f")), body, Line(3.5f));
    k.ToonFill(RoundRect({200, 164}, 196, 8, 6), Hex("#4a5260"), Line(3));
    for (int i = 0; i < 5; ++i) {
        // Five windows from x 60 to 340 lie evenly about the middle of the car at 200, as do the
        // wheels below.
        float x = 60 + i * 70.f;
        k.ToonFill(RoundRect({x, 112}, 22, 22, 6), Glass, Line(2.5f));
        k.Fill(Capsule({x - 10, 104}, {x - 2, 126}, 3), Hex("#ffffff90"));
    }
    k.ToonFill(RoundRect({200, 30}, 180, 6, 3), Hex("#2f343e"), Line(2.5f));
    for (float x : {60.f, 110.f, 290.f, 340.f}) {
        k.ToonFill(Circle({x, 22}, 17), Tyre, Line(3));
        k.ToonFill(Circle({x, 22}, 7), Hex("#c9d1dc"), Line(2));
    }
    return k;
}

Canvas Door(bool open) {
    Canvas k(120, 200);
    k.ToonFill(RoundRect4({60, 100}, 56, 96, 40, 40, 4, 4), Hex("#6b7280"), Line(3));
    // Both states use this opening: the closed door fills it with planks, the open one with
    // darkness, while the leaf is seen edge-on at the right. Sharing it and the canvas keeps the
    // frame in place when the sprites are swapped.
    Shape hole = RoundRect4({60, 96}, 44, 86, 32, 32, 2, 2);
    if (open) {
        k.Fill(hole, LinearGradient({60, 10}, Hex("#1a1524"), {60, 180}, Hex("#3a2f4a")));
        k.ToonFill(RoundPolygon({{104, 10}, {118, 20}, {118, 176}, {104, 182}}, 3), Hex("#a86a3a"), Line(2.5f));
    } else {
        k.ToonFill(hole, Layer(Solid(Hex("#a86a3a")), Stripes(60, 22, 1.6f, 90), Hex("#7a4a26")), Hex("#a86a3a"), Line(2.5f));
        k.ToonFill(Circle({92, 92}, 6), Hex("#ffcf3f"), Line(2));
    }
    return k;
}

Canvas Bush() {
    Canvas k(130, 70);
    // One joined shape gets one outline. Drawn separately, the circles would show lines inside the
    // bush.
    k.ToonFill(Union({Circle({30, 26}, 22), Circle({62, 38}, 28), Circle({98, 28}, 24), RoundRect({64, 14}, 56, 10, 8)}), Hex("#4fb844"), Line(3));
    for (V2 b : {V2{40, 36}, V2{70, 50}, V2{100, 34}}) k.Fill(Circle(b, 3.5f), Hex("#ff6a8a"));
    return k;
}

Canvas Rock() {
    Canvas k(90, 60);
    k.ToonFill(RoundPolygon({{6, 6}, {84, 6}, {76, 38}, {52, 54}, {20, 46}}, 8), Hex("#9aa3ad"), Line(3));
    k.Fill(Capsule({30, 38}, {46, 44}, 2), Hex("#ffffff60"));
    return k;
}

Canvas TreeRound() {
    Canvas k(150, 220);
    k.ToonFill(RoundPolygon({{64, 4}, {86, 4}, {82, 110}, {68, 110}}, 4), Hex("#8a5a2c"), Line(3));
    k.ToonFill(Union({Circle({75, 150}, 52), Circle({40, 124}, 32), Circle({110, 124}, 32), Circle({75, 186}, 30)}), Hex("#5cc24a"), Line(3));
    for (V2 a : {V2{50, 150}, V2{95, 170}, V2{90, 120}}) k.ToonFill(Circle(a, 5), Hex("#ff5a4a"), Line(1.6f));
    return k;
}

Canvas TreePine() {
    Canvas k(120, 240);
    k.ToonFill(RoundRect({60, 22}, 9, 20, 3), Hex("#7a4a26"), Line(3));
    for (int i = 0; i < 3; ++i) {
        // Each tier is narrower and shorter than the one below: the bases are at 40, 96 and 152
        // and the tips at 130, 176 and 222. A base always lies below the previous tip, and drawing
        // upwards lets it cover that tip.
        float y = 40 + i * 56.f, w = 56 - i * 12.f;
        k.ToonFill(RoundPolygon({{60 - w, y}, {60 + w, y}, {60, y + 90 - i * 10.f}}, 6), Hex("#2f9a5a"), Line(3));
    }
    return k;
}

Canvas Fence() {
    Canvas k(100, 70);
    // The rails overrun the canvas by 2 pixels at each end, and the posts stand 50 apart, so
    // pieces set side by side make one fence.
    k.ToonFill(RoundRect({50, 30}, 52, 4, 2), Hex("#e9d2b0"), Line(2.5f));
    k.ToonFill(RoundRect({50, 50}, 52, 4, 2), Hex("#e9d2b0"), Line(2.5f));
    for (float x : {25.f, 75.f}) k.ToonFill(RoundPolygon({{x - 8, 2}, {x + 8, 2}, {x + 8, 58}, {x, 68}, {x - 8, 58}}, 2), Hex("#f6e6cc"), Line(2.5f));
    return k;
}

Canvas Cone() {
    Canvas k(50, 64);
    k.ToonFill(RoundRect({25, 6}, 22, 4, 2), Hex("#f06a2a"), Line(2.5f));
    Shape cone = RoundPolygon({{10, 8}, {40, 8}, {27, 60}, {23, 60}}, 2);
    k.ToonFill(cone, Layer(Solid(Hex("#f06a2a")), Stripes(28, 100, 9), White), Hex("#f06a2a"), Line(2.5f));
    return k;
}

// Airport departure board: the rows of flights are text laid over it by the game.
Canvas DepartureBoard() {
    Canvas k(360, 220);
    for (float x : {60.f, 300.f}) k.ToonFill(RoundRect({x, 20}, 6, 20, 2), Hex("#4a5260"), Line(2.5f));
    k.ToonFill(RoundRect({180, 124}, 172, 88, 10), Hex("#3a4050"), Line(3));
    k.Fill(RoundRect({180, 118}, 158, 70, 4), Hex("#14161f"));
    // Row rules 30 pixels apart: the board's four flights sit between them.
    for (int r = 0; r < 4; ++r) k.Fill(RoundRect({180, 164 - r * 30.f}, 154, 0.8f, 0.4f), Hex("#2a2e3c"));
    k.ToonFill(RoundRect({180, 198}, 60, 9, 4), Hex("#ffcf3f"), Line(2));
    // The fuselage and the upper wing; the next line adds the lower wing, mirrored about y 198.
    Shape plane = Union(RoundRect({180, 198}, 12, 2.5f, 2.5f), Polygon({{176, 198}, {186, 198}, {178, 206}}));
    k.Fill(Union(plane, Polygon({{176, 198}, {186, 198}, {178, 190}})), Hex("#2a1f33"));
    return k;
}

// ---- Pits ----
// A gap in the ground shows its back wall from the edge: the mouth, three units from the far rim
// down, fades into the dark that the depths carry on down to the pit's floor. Both repeat every
// four units sideways, the depths downwards too, so one pair fits a gap of any width and depth;
// the mouth's last rows are the depths' colour, so the seam between them never shows.
constexpr int PitW = 400, MouthH = 300, DepthsH = 100;

// A vertical ramp through colour stops, heights in pixels from the bottom, lowest first.
Paint VerticalRamp(std::vector<std::pair<float, Color>> stops) {
    // The stops are captured by value because the paint is used after this call has returned and
    // its parameter is gone. The list must hold at least one stop, since front and back are read
    // unchecked.
    return [stops](V2 q) {
        if (q.y <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (q.y <= stops[i].first) {
                // Between two stops the colours mix in proportion: halfway from 40 to 120, at y
                // 80, t is 0.5. Two stops at the same height can't cause a division by zero,
                // because a point that passed the first has also passed the second.
                const float t = (q.y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
                return Mix(stops[i - 1].second, stops[i].second, t);
            }
        return stops.back().second;
    };
}

// Two pixels larger than the tile on each side, so the edge of the box never shows as a faint line
// where tiles meet.
Shape WholeTile(int h) { return RoundRect({PitW / 2.f, h / 2.f}, PitW / 2.f + 2, h / 2.f + 2, 0); }

// How far into the dark a point of the mouth lies: 0 at the rim, 1 at the depths.
float Depth01(float y) { return std::clamp(1 - y / float(MouthH - 40), 0.f, 1.f); }

// Draws at x and again one tile to either side, so what crosses an edge comes round the other.
template <class F>
void Wrapped(float x, F draw) {
    // The callback runs three times, so it must place everything by the x it is given and must not
    // ask for random numbers. Otherwise the part leaving one edge would differ from the part
    // entering at the other.
    for (float off : {-float(PitW), 0.f, float(PitW)}) draw(x + off);
}

// The far rim's line, the same wave as the ground tiles' top edge.
Shape RimBelow(float y) { return Wobble(HalfPlane({0, y}, {0, -1}), 1.6f, 50); }

const Color IceDeep = Hex("#0b1530");
const Color EarthDeep = Hex("#130c0a");
const Color AlleyDeep = Hex("#0a0b12");

// Glacier ice: pale at the rim, blue in the middle, black-blue below, streaked and cracked, with
// icicles hanging off the far rim.
Canvas SnowPitMouth() {
    Canvas k(PitW, MouthH);
    k.Fill(WholeTile(MouthH), VerticalRamp({{0, IceDeep}, {40, IceDeep}, {120, Hex("#1b3564")}, {210, Hex("#3f73ad")}, {300, Hex("#9ccbea")}}));
    // The fixed seed gives the same wall each time. All the details below draw from this one
    // sequence, so adding, removing or moving a single call changes everything painted after it.
    Rng r{31};
    // Pressure streaks: lighter ice in tall slanted bands, strongest near the light.
    for (int i = 0; i < 10; ++i) {
        const float top = r.Range(276, 292), bottom = r.Range(70, 160), w = r.Range(3, 9), lean = r.Range(-6, 6);
        // The last band can reach x 405 on a tile of 400, hence the wrapping. Its random values
        // are taken before the callback, which keeps the three copies alike.
        Wrapped(i * 40.f + r.Range(0, 30), [&](float x) {
            Shape band = Polygon({{x - w, top}, {x + w, top}, {x + w + lean, bottom}, {x - w + lean, bottom}});
            k.Fill(band, LinearGradient({0, top}, Hex("#ffffff40"), {0, bottom}, Hex("#ffffff00")), 2);
        });
    }
    // Cracks in the blue, fading where the light gives out.
    for (int i = 0; i < 6; ++i) {
        std::vector<V2> crack;
        float x = i * 66.f + r.Range(10, 50), y = r.Range(230, 265);
        // The points step down by 18 to 30 pixels and swing left and right in turn. The furthest
        // right is at 387, so the cracks stay within the tile and need no wrapping.
        for (int j = 0; j < 5; ++j, y -= r.Range(18, 30)) crack.push_back({x + (j % 2 ? 1 : -1) * r.Range(3, 7), y});
        k.Fill(Polyline(crack, 1.3f), LinearGradient({0, 260}, Hex("#16305ecc"), {0, 130}, Hex("#16305e00")));
    }
    // Air bubbles caught in the ice.
    for (int i = 0; i < 12; ++i) {
        // The braces fix the order of the two random draws, x before y; as arguments of a function
        // call their order would be open. Staying 6 pixels off each side spares the bubbles the
        // wrapping.
        const V2 b{r.Range(6, PitW - 6.f), r.Range(170, 262)};
        // The alpha falls with depth, from 0.55 near the rim to about 0.36 at y 170.
        k.Fill(Ring(b, r.Range(1.8f, 3), 1.2f), WithAlpha(Hex("#dff3ff"), 0.55f * (1 - Depth01(b.y))));
    }
    // The far rim: a lip of snow, and icicles hanging from it.
    const Color ink = Hex("#2a4a78");
    for (int i = 0; i < 16; ++i) {
        // Longer icicles are thicker, up to a limit: 24 pixels long gives a half width of 5, and
        // from 48 on it stays at 7.
        const float x = 12 + i * 25.f + r.Range(-3, 3), len = r.Range(16, 60), w = std::min(7.f, 3 + len / 12);
        Shape icicle = Polygon({{x - w, 294}, {x + w, 294}, {x + 1, 294 - len}, {x - 1, 294 - len + 2}});
        Canvas::Toon st = Line(1.8f);
        st.ink = ink;
        k.ToonFill(icicle, LinearGradient({0, 294}, Hex("#f4fbff"), {0, 294 - len}, Hex("#a9dcf5")), Hex("#c9ecff"), st);
        k.Fill(Polygon({{x - w + 3, 290}, {x - w + 4.5f, 290}, {x - 0.5f, 300 - len}}), Hex("#ffffffb0"));
    }
    // The snow fills everything above the wavy line at 291 and is painted last, which hides the
    // flat tops of the icicles at 294. Growing the shape by 3 pixels first leaves an ink line
    // along its lower edge.
    Shape rim = RimBelow(291);
    k.Fill(Offset(rim, 3), ink);
    k.Fill(rim, LinearGradient({0, 300}, Hex("#ffffff"), {0, 288}, Hex("#d6e8f6")));
    return k;
}

Canvas SnowPitDepths() {
    Canvas k(PitW, DepthsH);
    k.Fill(WholeTile(DepthsH), IceDeep);
    // The streaks are longer than the tile is high, so they run on without a break from one depths
    // tile to the next.
    for (float x : {20.f, 90.f, 150.f, 260.f, 330.f}) k.Fill(RoundRect({x, 50}, 3, 52, 0), Hex("#ffffff05"), 4);
    return k;
}

// Soil under the park: grass roots at the rim, layered earth with stones and roots, and the dark.
Canvas GrassPitMouth() {
    Canvas k(PitW, MouthH);
    k.Fill(WholeTile(MouthH), VerticalRamp({{0, EarthDeep}, {40, EarthDeep}, {130, Hex("#2f1e15")}, {220, Hex("#5c3b26")}, {300, Hex("#8a5a36")}}));
    Rng r{17};
    // Layers of the earth, each a wavy darker band.
    for (float y : {252.f, 214.f, 172.f, 126.f}) {
        // The band lies between two waves of different length, so it swells and thins. Each moves
        // by up to 2.5 pixels, which leaves between 1 and 11 of the 6 pixel gap. Lengths of 100
        // and 200 both divide the tile's 400.
        Shape band = Subtract(Wobble(HalfPlane({0, y}, {0, 1}), 2.5f, 100), Wobble(HalfPlane({0, y - 6}, {0, 1}), 2.5f, 200, 1.3f));
        k.Fill(band, WithAlpha(Hex("#1e120c"), 0.45f * (1 - 0.6f * Depth01(y))));
    }
    // Stones bedded in the soil, dimmer the deeper they lie.
    for (int i = 0; i < 14; ++i) {
        // A stone may be centred as far left as x 0 and then sticks out over the edge, which is
        // why it goes through Wrapped.
        const V2 c0{i * 28.f + r.Range(0, 20), r.Range(140, 275)};
        const float rx = r.Range(5, 12), ry = rx * r.Range(0.45f, 0.65f), dim = Depth01(c0.y);
        Wrapped(c0.x, [&](float x) {
            const V2 c{x, c0.y};
            k.Fill(Ellipse(c, rx + 1.5f, ry + 1.5f), WithAlpha(Hex("#24160f"), 1 - 0.5f * dim));
            // The stone's colour moves towards the darkness as it lies deeper: at y 260 a fifth of
            // the way, at 140 a bit over half.
            k.Fill(Ellipse(c, rx, ry), Mix(Hex("#9a8a7a"), EarthDeep, 0.2f + 0.75f * dim));
            k.Fill(Ellipse(c + V2{-rx * 0.3f, ry * 0.35f}, rx * 0.45f, ry * 0.3f), WithAlpha(Hex("#ffffff"), 0.25f * (1 - dim)));
        });
    }
    // Roots reaching down from the grass.
    for (int i = 0; i < 7; ++i) {
        std::vector<V2> root;
        float x = i * 57.f + r.Range(5, 40), y = 296;
        // The number of points is drawn in the loop's first part, so it is settled once for each
        // root. In the condition it would be drawn anew at every step and disturb the random
        // sequence.
        for (int j = 0, n = 3 + int(r.Range(0, 3)); j < n; ++j, y -= r.Range(14, 22)) root.push_back({x + (j % 2 ? 1 : -1) * r.Range(2, 6), y});
        k.Fill(Polyline(root, 1.8f), LinearGradient({0, 296}, Hex("#3b2417"), {0, 220}, Hex("#3b241700")));
    }
    // The far rim: a strip of grass with tufts hanging over.
    const Theme& grass = Themes[0];
    for (int i = 0; i < 20; ++i) {
        const float x = 8 + i * 20.f + r.Range(-3, 3), len = r.Range(7, 15);
        // Each tuft starts at y 292, above the rim line at 290, so the grass strip painted
        // afterwards covers its straight top.
        Shape tuft = Polygon({{x - 4, 292}, {x + 4, 292}, {x + 1, 292 - len}});
        k.Fill(Offset(tuft, 1.5f), Ink);
        k.Fill(tuft, grass.topDark);
    }
    Shape rim = RimBelow(290);
    k.Fill(Offset(rim, 3), Ink);
    k.Fill(rim, grass.top);
    return k;
}

Canvas GrassPitDepths() {
    Canvas k(PitW, DepthsH);
    k.Fill(WholeTile(DepthsH), EarthDeep);
    k.Fill(Subtract(Wobble(HalfPlane({0, 60}, {0, 1}), 2.5f, 100), Wobble(HalfPlane({0, 55}, {0, 1}), 2.5f, 200, 1.3f)), Hex("#00000030"));
    return k;
}

// Between two buildings: the back wall of the next one in the shade, bricks with windows and a
// drainpipe near the top, black further down.
Canvas CityPitMouth() {
    Canvas k(PitW, MouthH);
    const Paint shade = VerticalRamp({{0, AlleyDeep}, {40, AlleyDeep}, {140, Hex("#2a2430")}, {230, Hex("#4f434c")}, {300, Hex("#74626a")}});
    // Bricks 25 x 12 pixels, every other row half a brick along; each brick a little lighter or
    // darker than the next, in a fixed scatter, so the dark stays dark.
    Paint bricks = [shade](V2 q) {
        Color c = shade(q);
        const int row = int(std::floor(q.y / 12.f));
        // Odd rows are moved by half a brick, so their last brick runs over the tile's right edge.
        const float along = q.x + (row % 2 ? 12.5f : 0.f);
        const int col = int(std::floor(along / 25.f));
        const float fx = along - col * 25.f, fy = q.y - row * 12.f;
        // Columns wrap at 16, the number of bricks of 25 in a width of 400. In an odd row, x 395
        // falls in column 16, which counts as 0, the same brick as at x 5, so the two halves get
        // one shade at the seam. Adding 16 before the second remainder keeps the result from going
        // negative.
        const int hash = ((col % 16 + 16) % 16) * 7 + row * 13;
        // The first 2 pixels of a brick on its left and lower sides are mortar at 0.65. The rest
        // gets one of five levels from 0.9 to 1.1; column 3 in row 2 gives 47, remainder 2, and so
        // exactly 1.
        const float f = (fx < 2 || fy < 2) ? 0.65f : 0.9f + (hash % 5) * 0.05f;
        c.r *= f;
        c.g *= f;
        c.b *= f;
        return c;
    };
    k.Fill(WholeTile(MouthH), bricks);
    // Windows high on the wall, one lit, one dark.
    for (auto [x, lit] : {std::pair{62.f, true}, std::pair{262.f, false}}) {
        if (lit) k.Fill(RoundRect({x, 232}, 26, 24, 4), Hex("#ffe38a30"), 14);
        k.Fill(RoundRect({x, 232}, 17, 21, 2), Hex("#2f343e"));
        k.Fill(RoundRect({x, 232}, 14, 18, 1), lit ? LinearGradient({0, 250}, Hex("#ffe9a0"), {0, 214}, Hex("#e8b45a"))
                                                  : LinearGradient({0, 250}, Hex("#3a4258"), {0, 214}, Hex("#1c2030")));
        k.Fill(RoundRect({x, 232}, 1.2f, 18, 0), Hex("#2f343e"));
        k.Fill(RoundRect({x, 232}, 14, 1.2f, 0), Hex("#2f343e"));
        k.Fill(RoundRect({x, 208}, 20, 2.5f, 1), Hex("#5d6470"));
    }
    // A drainpipe down the wall into the dark.
    k.Fill(RoundRect({170, 160}, 6, 150, 0), Hex("#1c1f27"));
    k.Fill(RoundRect({170, 160}, 4.5f, 150, 0), LinearGradient({0, 300}, Hex("#6c7480"), {0, 60}, AlleyDeep));
    // The brackets fade by hand because, unlike the pipe, each has one flat colour: the lowest, at
    // y 130, is halfway to the darkness.
    for (float y : {262.f, 196.f, 130.f}) k.Fill(RoundRect({170, y}, 7, 2.5f, 1), Mix(Hex("#4a5260"), AlleyDeep, Depth01(y)));
    k.Fill(RoundRect({168.5f, 160}, 1, 150, 0), LinearGradient({0, 300}, Hex("#ffffff50"), {0, 160}, Hex("#ffffff00")));
    // The far rim: the coping along the top of the wall.
    const Theme& city = Themes[1];
    // Ink is laid from y 286 and the stone from 289, which leaves a line of 3 pixels below the
    // coping.
    k.Fill(Subtract(HalfPlane({0, 300}, {0, 1}), HalfPlane({0, 286}, {0, 1})), Ink);
    k.Fill(Subtract(HalfPlane({0, 300}, {0, 1}), HalfPlane({0, 289}, {0, 1})), city.top);
    k.Fill(Subtract(HalfPlane({0, 292}, {0, 1}), HalfPlane({0, 289}, {0, 1})), city.topDark);
    return k;
}

Canvas CityPitDepths() {
    Canvas k(PitW, DepthsH);
    k.Fill(WholeTile(DepthsH), AlleyDeep);
    // The two lines are at y 24 and 74, 50 apart on a tile 100 high, so the spacing holds from one
    // tile to the next downwards.
    for (float y : {0.f, 50.f}) k.Fill(RoundRect({PitW / 2.f, y + 24}, PitW / 2.f + 2, 0.8f, 0), Hex("#ffffff06"));
    return k;
}

// Ice shards on the floor of a crevasse.
Canvas IceSpikes() {
    // Canvas, plate size and spacing are those of Spikes, and DrawWorld gives both the same pivot,
    // so either can stand in the other's place.
    Canvas k(100, 44);
    k.ToonFill(RoundRect({50, 6}, 52, 6, 2), Hex("#27457a"), Line(2));
    const float hs[] = {40, 30, 42, 34};
    for (int i = 0; i < 4; ++i) {
        const float x = 12.5f + i * 25, h = hs[i];
        Canvas::Toon st = Line(2);
        // Dark blue instead of the usual ink, to go with the ice. Only this copy of the style is
        // changed.
        st.ink = Hex("#1d3563");
        k.ToonFill(Polygon({{x - 10, 9}, {x + 10, 9}, {x + 2, h}, {x - 1, h - 2}}), LinearGradient({0, h}, Hex("#f0fbff"), {0, 9}, Hex("#7cc0e8")),
                   Hex("#a9dcf5"), st);
        k.Fill(Polygon({{x - 2, 13}, {x + 1, 13}, {x, h - 6}}), Hex("#ffffffb0"));
    }
    return k;
}

}  // namespace

// Adds each sprite under its name. The two numbers after a drawing are its pivot as fractions of
// the canvas, measured from the lower left: 0.5 and 0 stand a thing on the ground by the middle of
// its foot. Those that aren't round come from a point in the drawing and have to be worked out
// again when it moves.
void DrawWorld(Atlas& a) {
    for (const Theme& t : Themes) {
        std::string n = t.name;
        a.Add(n + "_ground_top", GroundTop(t, 0));
        a.Add(n + "_ground_top_left", GroundTop(t, -1));
        a.Add(n + "_ground_top_right", GroundTop(t, 1));
        a.Add(n + "_ground_fill", GroundMid(t));
        a.Add(n + "_platform_left", Platform(t, -1));
        a.Add(n + "_platform_mid", Platform(t, 0));
        a.Add(n + "_platform_right", Platform(t, 1));
    }
    a.Add("crate", Crate());
    a.Add("barrel_explosive", Barrel(true), 0.5f, 0.5f);
    a.Add("barrel", Barrel(false), 0.5f, 0.5f);
    a.Add("spikes", Spikes(), 0.5f, 0.f);
    a.Add("ice_spikes", IceSpikes(), 0.5f, 0.f);
    // Pivots at the top: a pit's mouth hangs from its rim.
    a.Add("snow_pit_mouth", SnowPitMouth(), 0.5f, 1.f);
    a.Add("snow_pit_depths", SnowPitDepths(), 0.5f, 1.f);
    a.Add("grass_pit_mouth", GrassPitMouth(), 0.5f, 1.f);
    a.Add("grass_pit_depths", GrassPitDepths(), 0.5f, 1.f);
    a.Add("city_pit_mouth", CityPitMouth(), 0.5f, 1.f);
    a.Add("city_pit_depths", CityPitDepths(), 0.5f, 1.f);
    a.Add("saw_blade", SawBlade());
    // The wheel's centre, at y 50 on a canvas 64 high, is the point that sits on the rope.
    a.Add("zipline_pulley", Pulley(), 0.5f, 50.f / 64.f);
    a.Add("zipline_rope", Rope());
    a.Add("turret_base", TurretBase(), 0.5f, 0.f);
    a.Add("turret_barrel", TurretBarrel(), 0.5f, 0.82f);
    // This is 22 pixels from the left, inside the cuff, so the glove extends to the right of its
    // position.
    a.Add("punch_fist", PunchFist(), 0.2f, 0.5f);
    a.Add("punch_housing", PunchHousing());
    a.Add("elevator", Elevator(), 0.5f, 0.4f);
    // The post stands at x 24 of 80, which is 0.3. The arrow sign and the flags are likewise held
    // by their posts and not by the middle of the picture.
    a.Add("lamp", Lamp(), 0.3f, 0.f);
    a.Add("sign_arrow", SignArrow(), 0.36f, 0.f);
    a.Add("sign_warning", SignWarning(), 0.5f, 0.f);
    a.Add("sign_exit", SignExit());
    a.Add("flag_checkered", Flag("checkered"), 0.14f, 0.f);
    a.Add("flag_red", Flag("red"), 0.14f, 0.f);
    a.Add("flag_green", Flag("green"), 0.14f, 0.f);
    a.Add("waypoint", Waypoint(), 0.5f, 0.f);
    a.Add("finish_banner", FinishBanner(), 0.5f, 0.f);
    a.Add("van", Van(), 0.5f, 0.f);
    a.Add("helicopter", Helicopter(), 0.5f, 0.f);
    // The pivot is 25.5 pixels above the canvas bottom, within the blue part of the hull, so the
    // boat sits that much lower than its position.
    a.Add("boat", Boat(), 0.5f, 0.15f);
    a.Add("train_car", TrainCar(), 0.5f, 0.f);
    a.Add("door_closed", Door(false), 0.5f, 0.f);
    a.Add("door_open", Door(true), 0.5f, 0.f);
    a.Add("bush", Bush(), 0.5f, 0.f);
    a.Add("rock", Rock(), 0.5f, 0.f);
    a.Add("tree_round", TreeRound(), 0.5f, 0.f);
    a.Add("tree_pine", TreePine(), 0.5f, 0.f);
    a.Add("fence", Fence(), 0.5f, 0.f);
    a.Add("cone", Cone(), 0.5f, 0.f);
    a.Add("departure_board", DepartureBoard(), 0.5f, 0.f);
}

}  // namespace hh::gen
