/*
 * Draws the weapons, thrown things, pickups, projectiles and camouflage strips, and packs them
 * into one atlas. Guns are drawn pointing right, with grip and muzzle marked in the same pixel
 * coordinates. DrawItems uses that picture as the icon and turns a copy to point down as the held
 * frame, with the grip as its pivot. The turned muzzle, measured from the grip, goes into the
 * points JSON. Moving a barrel or handle in a drawing therefore means moving its marked point too.
 */
#include <fstream>

#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

// Palette shared by the drawings below. Changing a colour here changes each item that uses it.
const Color Metal = Hex("#5d6675");
const Color DarkMetal = Hex("#3a404c");
const Color Steel = Hex("#c9d1dc");
const Color Wood = Hex("#9a6236");
const Color Brass = Hex("#e6b64a");
const Color White = Hex("#ffffff");

// Default toon shading with only the outline width changed; a width of 0 is used for inner areas
// that should have no line of their own.
Canvas::Toon Line(float w = 2.f) {
    Canvas::Toon t;
    t.outline = w;
    return t;
}

// A picture drawn pointing right, with where the hand grips it and where shots leave it.
struct ItemArt {
    // Both points are in pixels of the unturned image, with y growing upwards, so grips have a
    // smaller y than barrels.
    Canvas image;
    V2 grip, muzzle;
};

// Turns a right-pointing picture so that it points down, the way held items hang.
Canvas PointDown(const Canvas& src) {
    Canvas out(src.H(), src.W());
    for (int y = 0; y < src.H(); ++y)
        for (int x = 0; x < src.W(); ++x) {
            const float* s = src.At(x, y);
            // A quarter turn: the right edge of the source becomes the bottom row, y = 0. Width
            // and height swap, so the output is created as H by W.
            float* d = out.At(y, src.W() - 1 - x);
            for (int k = 0; k < 4; ++k) d[k] = s[k];
        }
    return out;
}
// The same turn for a point. It uses W - x where the pixel loop uses W - 1 - x, because a pixel's
// centre lies half a pixel in: x + 0.5 turns into (W - 1 - x) + 0.5. Changing one of the two
// without the other would shift grips and muzzles against the picture.
V2 PointDown(V2 p, const Canvas& src) { return {p.y, src.W() - p.x}; }

ItemArt Pistol() {
    Canvas k(56, 40);
    // The handle comes first so that the slide, drawn later, covers its top end. The other guns
    // layer their handles under the body in the same way.
    k.ToonFill(RoundPolygon({{14, 22}, {24, 22}, {20, 4}, {9, 4}}, 2.5f), DarkMetal, Line());
    k.Fill(Arc({27, 20}, 5, 180, 360, 2.2f), DarkMetal);
    k.ToonFill(RoundRect({29, 27}, 22, 7, 3), Metal, Line());
    k.Fill(RoundRect({29, 31}, 18, 1.2f, 1), Hex("#8d97a8"));
    k.ToonFill(RoundRect({52, 27}, 2.5f, 4.5f, 1), DarkMetal, Line(1.5f));
    k.ToonFill(RoundRect({12, 35}, 2, 2, 1), DarkMetal, Line(1.2f));
    for (float x : {36.f, 40.f, 44.f}) k.Fill(Capsule({x, 24}, {x, 30}, 0.8f), DarkMetal);
    // The muzzle sits at the tip of the barrel piece, which ends at 52 + 2.5 = 54.5. The grip lies
    // inside the handle.
    return {std::move(k), {17, 14}, {55, 27}};
}

ItemArt Uzi() {
    Canvas k(60, 46);
    // Reaches up to y = 23 while the body starts at 22, so the overlap hides the joint.
    k.ToonFill(RoundRect({30, 12}, 4, 11, 2), DarkMetal, Line());
    k.ToonFill(RoundPolygon({{14, 26}, {24, 26}, {21, 8}, {12, 8}}, 2.5f), DarkMetal, Line());
    k.ToonFill(RoundRect({30, 31}, 24, 9, 3), Metal, Line());
    k.ToonFill(RoundRect({55, 31}, 3, 4, 1), DarkMetal, Line(1.5f));
    k.Fill(RoundRect({32, 36}, 16, 1.5f, 1), Hex("#8d97a8"));
    return {std::move(k), {18, 17}, {58, 31}};
}

ItemArt Rifle() {
    Canvas k(104, 46);
    k.ToonFill(RoundPolygon({{4, 18}, {26, 24}, {26, 34}, {6, 34}}, 3), Wood, Line());
    k.ToonFill(RoundRect({50, 29}, 26, 8, 3), Metal, Line());
    k.ToonFill(RoundPolygon({{52, 22}, {62, 22}, {66, 6}, {56, 4}}, 2.5f), DarkMetal, Line());
    k.ToonFill(RoundPolygon({{32, 22}, {41, 22}, {38, 8}, {30, 8}}, 2.5f), Wood, Line());
    k.ToonFill(RoundRect({86, 30}, 16, 3, 1.5f), DarkMetal, Line());
    k.ToonFill(RoundRect({70, 31}, 8, 5, 2), Wood, Line(1.6f));
    k.ToonFill(RoundRect({50, 40}, 12, 3, 1.5f), DarkMetal, Line(1.6f));
    // The tip ends at 101 + 2 = 103, which is the x of the muzzle point below.
    k.ToonFill(RoundRect({101, 30}, 2, 4, 1), DarkMetal, Line(1.4f));
    return {std::move(k), {36, 16}, {103, 30}};
}

ItemArt Shotgun() {
    Canvas k(104, 40);
    k.ToonFill(RoundPolygon({{3, 12}, {28, 20}, {28, 30}, {4, 30}}, 3), Wood, Line());
    k.ToonFill(RoundPolygon({{30, 20}, {40, 20}, {36, 5}, {28, 6}}, 2.5f), Wood, Line());
    k.ToonFill(RoundRect({44, 25}, 18, 7, 3), DarkMetal, Line());
    k.ToonFill(RoundRect({78, 28}, 24, 3.5f, 1.5f), Metal, Line());
    k.ToonFill(RoundRect({76, 20}, 20, 3.5f, 1.5f), DarkMetal, Line());
    k.ToonFill(RoundRect({70, 20}, 10, 5, 2.5f), Wood, Line(1.8f));
    // The grooves run from y 16.5 to 23.5 and stay inside the wooden piece, which spans 15 to 25.
    for (float x : {64.f, 68.f, 72.f, 76.f}) k.Fill(Capsule({x, 16.5f}, {x, 23.5f}, 0.7f), Darken(Wood, 0.4f));
    return {std::move(k), {34, 13}, {102, 28}};
}

ItemArt Sniper() {
    Canvas k(124, 46);
    k.ToonFill(RoundPolygon({{3, 14}, {30, 22}, {30, 32}, {5, 32}}, 3), Hex("#4c5a3a"), Line());
    k.ToonFill(RoundPolygon({{33, 22}, {42, 22}, {39, 7}, {31, 7}}, 2.5f), Hex("#4c5a3a"), Line());
    k.ToonFill(RoundRect({52, 27}, 22, 6, 3), DarkMetal, Line());
    k.ToonFill(RoundRect({96, 28}, 26, 2.5f, 1.2f), Metal, Line());
    k.ToonFill(RoundRect({52, 39}, 15, 4.5f, 3), Hex("#262a33"), Line());
    k.ToonFill(Circle({68, 39}, 5), Hex("#262a33"), Line(1.6f));
    k.Fill(Circle({68, 39}, 3), Hex("#7fd8ff"));
    // Bridges the gap between the body, whose top is at y = 33, and the scope, whose underside is
    // at 34.5; this piece spans 31 to 35.
    k.ToonFill(RoundRect({50, 33}, 3, 2, 1), DarkMetal, Line(1.2f));
    return {std::move(k), {37, 15}, {122, 28}};
}

ItemArt TeleportGun() {
    Canvas k(72, 50);
    Color body = Hex("#7a5cf0"), glow = Hex("#58f2ff");
    k.ToonFill(RoundPolygon({{16, 26}, {27, 26}, {23, 6}, {13, 6}}, 3), Hex("#3a2e6e"), Line());
    // One union rather than two fills, so a single outline runs round both parts and no line
    // crosses the body.
    k.ToonFill(Union(Circle({24, 32}, 12), RoundRect({38, 32}, 16, 8, 6)), body, Line());
    // With a half height of 10 against the body's 8, the bands stand out 2 pixels above and below
    // it.
    for (float x : {38.f, 46.f}) k.ToonFill(RoundRect({x, 32}, 2.2f, 10, 1.5f), Hex("#3a2e6e"), Line(1.4f));
    k.ToonFill(Polygon({{52, 24}, {60, 28}, {60, 36}, {52, 40}}), Hex("#3a2e6e"), Line());
    k.Fill(Circle({64, 32}, 9), WithAlpha(glow, 0.35f), 4);
    k.ToonFill(Circle({63, 32}, 5), glow, Line(1.6f));
    k.Fill(Circle({63.5f, 33}, 2), White);
    k.Fill(Circle({24, 32}, 6), WithAlpha(glow, 0.5f), 3);
    k.ToonFill(Circle({24, 32}, 4), glow, Line(1.4f));
    // The orb's right edge is at 63 + 5 = 68, so shots leave just in front of it.
    return {std::move(k), {20, 16}, {69, 32}};
}

ItemArt RocketLauncher() {
    Canvas k(112, 46);
    Color tube = Hex("#5f8a3e");
    k.ToonFill(RoundPolygon({{44, 20}, {54, 20}, {52, 4}, {42, 4}}, 2.5f), DarkMetal, Line());
    k.ToonFill(RoundRect({56, 27}, 44, 9, 4), tube, Line());
    k.ToonFill(RoundRect({10, 27}, 6, 12, 3), DarkMetal, Line());
    k.ToonFill(RoundRect({102, 27}, 7, 11, 3), DarkMetal, Line());
    k.Fill(RoundRect({56, 27}, 36, 2, 1), Hex("#f2c14e"));
    k.ToonFill(RoundRect({62, 40}, 6, 4, 1.5f), DarkMetal, Line(1.6f));
    k.ToonFill(RoundPolygon({{70, 20}, {78, 20}, {76, 10}, {70, 10}}, 2), DarkMetal, Line(1.6f));
    return {std::move(k), {48, 12}, {110, 27}};
}

ItemArt GrenadeLauncher() {
    Canvas k(90, 50);
    k.ToonFill(RoundPolygon({{3, 16}, {24, 24}, {24, 34}, {5, 34}}, 3), Wood, Line());
    k.ToonFill(RoundPolygon({{26, 24}, {36, 24}, {33, 8}, {24, 8}}, 2.5f), DarkMetal, Line());
    k.ToonFill(RoundRect({44, 29}, 14, 13, 5), Metal, Line());
    // The three dots are spaced 8 pixels apart around y = 29, the middle of the drum.
    for (float y : {21.f, 29.f, 37.f}) k.ToonFill(Circle({44, y}, 3), DarkMetal, Line(1.2f));
    k.ToonFill(RoundRect({72, 31}, 16, 7, 3), DarkMetal, Line());
    k.ToonFill(RoundRect({86, 31}, 2.5f, 8.5f, 1.5f), Hex("#f2c14e"), Line(1.6f));
    return {std::move(k), {30, 15}, {88, 31}};
}

Canvas Grenade() {
    Canvas k(34, 40);
    Shape body = Ellipse({17, 16}, 12, 14);
    // Two stripe layers, the outer one turned by 90 degrees, cross each other into a grid over the
    // green. The body's centre (17, 16) is also the frame's pivot in DrawItems: 17/34 = 0.5 and
    // 16/40 = 0.4.
    k.ToonFill(body, Layer(Layer(Solid(Hex("#5e8f3a")), Stripes(16, 8, 1.6f), Hex("#3f6a26")), Stripes(17, 8, 1.6f, 90), Hex("#3f6a26")), Hex("#5e8f3a"), Line());
    k.ToonFill(RoundRect({17, 31}, 6, 4, 1.5f), Metal, Line());
    k.ToonFill(RoundPolygon({{20, 34}, {25, 34}, {29, 20}, {26, 19}}, 1), Steel, Line(1.5f));
    k.Fill(Ring({10, 35}, 3.5f, 1.6f), Hex("#f2c14e"));
    return k;
}

Canvas Mine() {
    Canvas k(50, 26);
    k.ToonFill(RoundRect({25, 7}, 22, 5, 3), DarkMetal, Line());
    // The cut at y = 10 falls within the plate's span of 2 to 12, so dome and plate meet without a
    // gap.
    k.ToonFill(Intersect(Ellipse({25, 11}, 17, 11), HalfPlane({0, 10}, {0, -1})), Hex("#6b7280"), Line());
    k.Fill(Circle({25, 19}, 6), Hex("#ff3b3b60"), 3);
    k.ToonFill(Circle({25, 19}, 3.2f), Hex("#ff3b3b"), Line(1.4f));
    k.Fill(Circle({26, 20}, 1), White);
    return k;
}

Canvas Bomb() {
    Canvas k(44, 50);
    // The ball's centre (20, 19) on the 44 by 50 canvas gives the pivot 0.45, 0.38 in DrawItems,
    // so the bomb turns about its ball and not about the canvas centre.
    k.ToonFill(Circle({20, 19}, 16), Hex("#2f2f3d"), Line());
    k.ToonFill(RoundRect({25, 35}, 5, 4, 1.5f), Metal, Line(1.6f));
    k.Fill(Arc({33, 40}, 6, 90, 200, 2), Hex("#b58a5a"));
    k.Fill(Circle({34, 46}, 4), Hex("#ffd34d80"), 3);
    k.Fill(Star({34, 46}, 4.5f, 1.6f, 5), Hex("#fff2a0"));
    k.Fill(Ellipse({13, 26}, 4, 2.5f), Hex("#ffffff50"), 2);
    return k;
}

Canvas Knife() {
    Canvas k(52, 16);
    // The handle's centre is at x = 11. Turned to point down, that is 52 - 11 = 41 of 52 pixels
    // up, close to the 0.8 pivot of the held frame.
    k.ToonFill(RoundRect({11, 8}, 9, 3.5f, 2), Hex("#3b3f4a"), Line(1.6f));
    k.ToonFill(RoundRect({21, 8}, 2, 5.5f, 1), Brass, Line(1.4f));
    k.ToonFill(Polygon({{23, 4.5f}, {42, 4.5f}, {50, 8}, {42, 11}, {23, 11}}), Steel, Line(1.6f));
    k.Fill(Capsule({25, 9}, {42, 9}, 0.7f), White);
    return k;
}

Canvas ShieldHeld() {
    Canvas k(44, 50);
    Shape s = RoundPolygon({{4, 44}, {40, 44}, {39, 22}, {22, 4}, {5, 22}}, 4);
    k.ToonFill(s, Hex("#3a7bf0"), Line());
    // The shape shrunk by 6 pixels leaves an even blue border all round, whatever the outline of
    // the shield.
    k.ToonFill(Offset(s, -6), Hex("#8ec5ff"), Line(0));
    k.ToonFill(Star({22, 27}, 9, 4, 5), Hex("#ffd34d"), Line(1.6f));
    return k;
}

Canvas ShieldBubble() {
    Canvas k(128, 128);
    V2 c{64, 64};
    // The alpha rises from hex 10 at the centre to 70 at the rim, so whatever is behind the middle
    // stays visible.
    k.Fill(Circle(c, 58), RadialGradient(c, 58, Hex("#8ee8ff10"), Hex("#8ee8ff70")));
    k.Fill(Ring(c, 57, 3.5f), Hex("#c8f6ffd0"));
    k.Fill(Arc(c, 48, 110, 160, 6), Hex("#ffffffa0"));
    k.Fill(Circle(c + V2{-26, 30}, 4), Hex("#ffffffc0"));
    return k;
}

Canvas Medkit() {
    Canvas k(46, 40);
    k.Fill(Arc({23, 30}, 7, 0, 180, 3.2f), DarkMetal);
    k.ToonFill(RoundRect({23, 16}, 20, 13, 4), White, Line());
    // Joined into one shape first, since two separate bars would each draw an outline across the
    // other.
    Shape cross = Union(RoundRect({23, 16}, 3.5f, 9, 1), RoundRect({23, 16}, 9, 3.5f, 1));
    k.ToonFill(cross, Hex("#e8343f"), Line(1.4f));
    return k;
}

Canvas PowerUpBox() {
    Canvas k(64, 64);
    V2 c{32, 32};
    Shape box = RoundRect(c, 26, 26, 8);
    k.ToonFill(box, Layer(Solid(Hex("#ffb627")), Stripes(0, 15, 5, 45), Hex("#ffc94d")), Hex("#ffb627"), Line(2.5f));
    k.ToonFill(Offset(RoundRect(c, 18, 18, 5), 0), Hex("#fff4d1"), Line(2));
    Shape q = Glyph('?', c + V2{-7, -12}, 24, 6);
    // The grown copy must come before the plain glyph, which then leaves a 2-pixel dark edge
    // visible.
    k.Fill(Offset(q, 2), Hex("#7a3b10"));
    k.Fill(q, Hex("#ff7b1c"));
    return k;
}

// Spinning decoration behind the box's item icon.
Canvas PowerUpSpin() {
    Canvas k(96, 96);
    V2 c{48, 48};
    for (int i = 0; i < 12; ++i)
        k.Fill(Rotate(Polygon({c, c + V2{-6, 46}, c + V2{6, 46}}), c, i * 30.f), Hex("#fff3a860"), 2);
    k.Fill(Ring(c, 34, 3), Hex("#ffffffa0"));
    // The stars sit on the ring of radius 34, one on every second ray.
    for (int i = 0; i < 6; ++i) k.Fill(Star(c + Rot({0, 34}, i * 60.f), 5, 2, 4), Hex("#ffffff"));
    return k;
}

Canvas PowerUpBubble() {
    Canvas k(80, 80);
    V2 c{40, 40};
    k.Fill(Circle(c, 36), RadialGradient(c + V2{-8, 8}, 40, Hex("#ffffff30"), Hex("#9fd8ff60")));
    k.Fill(Ring(c, 36, 2.5f), Hex("#ffffffb0"));
    k.Fill(Arc(c, 29, 115, 165, 5), Hex("#ffffffb0"));
    return k;
}

Canvas Bullet() {
    Canvas k(20, 10);
    k.ToonFill(Union(RoundRect({8, 5}, 6, 3, 1), Ellipse({13, 5}, 5, 3)), Brass, Line(1.2f));
    return k;
}

Canvas Rocket() {
    Canvas k(56, 26);
    k.Fill(Ellipse({8, 13}, 8, 5), Hex("#ffb03a90"), 3);
    k.ToonFill(Union(Polygon({{10, 13}, {4, 23}, {18, 16}}), Polygon({{10, 13}, {4, 3}, {18, 10}})), Hex("#d8443c"), Line(1.6f));
    k.ToonFill(Union(RoundRect({27, 13}, 17, 6, 5), Ellipse({44, 13}, 9, 6)), Hex("#e9edf2"), Line(1.8f));
    // The nose reuses the body's front ellipse so that the edges match, and has outline 0 because
    // the body has already drawn its line.
    k.ToonFill(Intersect(Ellipse({44, 13}, 9, 6), HalfPlane({45, 0}, {-1, 0})), Hex("#d8443c"), Line(0));
    k.Fill(RoundRect({26, 13}, 6, 6, 0), Hex("#d8443c"));
    return k;
}

Canvas Casing() {
    Canvas k(10, 16);
    k.ToonFill(RoundRect({5, 8}, 3, 6, 1.5f), Brass, Line(1.2f));
    k.Fill(Capsule({3.8f, 5}, {3.8f, 12}, 0.6f), Hex("#fff1b0"));
    return k;
}

Canvas Shell() {
    Canvas k(12, 20);
    k.ToonFill(RoundRect({6, 12}, 4, 7, 1.5f), Hex("#d83a3a"), Line(1.2f));
    k.ToonFill(RoundRect({6, 4}, 4, 2.5f, 1), Brass, Line(1.2f));
    return k;
}

// Camouflage layers for weapons, one per rank. Templates clip them to their weapon.
Canvas Camo(int rank) {
    // The rank is 0 to 3 and indexes both colour tables unchecked. A new rank needs an entry in
    // each table, and the loop in DrawItems extended.
    Canvas k(64, 20);
    Shape strip = RoundRect({32, 10}, 30, 8, 4);
    static const char* base[] = {"#6b7a3a", "#c8a86a", "#f08c2a", "#ffd34d"};
    static const char* spot[] = {"#3e4a22", "#8a6a3a", "#2a2024", "#fff3b0"};
    Color b = Hex(base[rank]), s = Hex(spot[rank]);
    k.Fill(strip, b);
    if (rank == 2) {
        // The strip ends at x = 62, and the last bar runs from x = 62 to 66. Intersecting with the
        // strip cuts off what would stick out; the other patterns are cut the same way.
        for (int i = 0; i < 8; ++i) k.Fill(Intersect(strip, Capsule({6.f + i * 8, 18}, {10.f + i * 8, 2}, 1.6f)), s);
    } else if (rank == 3) {
        for (int i = 0; i < 5; ++i) k.Fill(Intersect(strip, Star({8.f + i * 12, 10}, 5, 2, 4)), s);
    } else {
        // Odd spots sit at y = 14 and even ones at y = 6, which makes a zigzag.
        for (int i = 0; i < 7; ++i) k.Fill(Intersect(strip, Ellipse({5.f + i * 9.5f, i % 2 ? 14.f : 6.f}, 5, 3.5f)), s);
    }
    return k;
}

}  // namespace

void DrawItems(Atlas& a, nlohmann::ordered_json& points) {
    struct Gun {
        const char* name;
        ItemArt (*draw)();
    };
    // The name serves as held frame name, as key in the points JSON and, with _icon added, as icon
    // frame name, so renaming a gun changes all three.
    for (Gun g : {Gun{"pistol", Pistol}, Gun{"uzi", Uzi}, Gun{"rifle", Rifle}, Gun{"shotgun", Shotgun}, Gun{"sniper", Sniper},
                  Gun{"teleport_gun", TeleportGun}, Gun{"rocket_launcher", RocketLauncher}, Gun{"grenade_launcher", GrenadeLauncher}}) {
        ItemArt art = g.draw();
        Canvas held = PointDown(art.image);
        V2 grip = PointDown(art.grip, art.image), muzzle = PointDown(art.muzzle, art.image);
        // Offset from grip to muzzle at 100 pixels per world unit. For the pistol, the grip (17,
        // 14) turns into (14, 39) and the muzzle (55, 27) into (27, 1), giving x = 0.13 and y =
        // -0.38: the muzzle hangs below the hand.
        points[g.name] = {{"muzzle", {{"x", (muzzle.x - grip.x) / 100.0}, {"y", (muzzle.y - grip.y) / 100.0}}}};
        a.Add(std::string(g.name) + "_icon", art.image);
        // The pivot is a fraction of the turned picture, whose width is the original height. For
        // the pistol that is 14/40 = 0.35 and 39/56, about 0.70.
        a.Add(g.name, std::move(held), grip.x / art.image.H(), grip.y / art.image.W());
    }
    struct Thing {
        const char* name;
        Canvas (*draw)();
        float px, py;
    };
    for (Thing t : {Thing{"grenade", Grenade, 0.5f, 0.4f}, Thing{"mine", Mine, 0.5f, 0.25f}, Thing{"bomb", Bomb, 0.45f, 0.38f},
                    Thing{"throwing_knife", Knife, 0.5f, 0.5f}, Thing{"shield", ShieldHeld, 0.5f, 0.6f},
                    Thing{"shield_bubble", ShieldBubble, 0.5f, 0.5f}, Thing{"medkit", Medkit, 0.5f, 0.8f},
                    Thing{"powerup_box", PowerUpBox, 0.5f, 0.5f}, Thing{"powerup_spin", PowerUpSpin, 0.5f, 0.5f},
                    Thing{"powerup_bubble", PowerUpBubble, 0.5f, 0.5f}, Thing{"bullet", Bullet, 0.5f, 0.5f},
                    Thing{"rocket", Rocket, 0.5f, 0.5f}, Thing{"casing", Casing, 0.5f, 0.5f}, Thing{"shell", Shell, 0.5f, 0.5f}}) {
        // The pivots in the table are fractions of each canvas, so resizing a canvas or moving its
        // drawing means working them out again.
        a.Add(t.name, t.draw(), t.px, t.py);
    }
    // Held versions of the thrown things hang from the hand too.
    a.Add("throwing_knife_held", PointDown(Knife()), 0.5f, 0.8f);
    // Icons come from the same drawing functions as the frames above, so a change to a picture
    // reaches both.
    a.Add("grenade_icon", Grenade());
    a.Add("mine_icon", Mine());
    a.Add("bomb_icon", Bomb());
    a.Add("throwing_knife_icon", Knife());
    a.Add("shield_icon", ShieldHeld());
    a.Add("medkit_icon", Medkit());
    // Frame names count from 1 while ranks count from 0: camo_1 is rank 0.
    for (int r = 0; r < 4; ++r) a.Add("camo_" + std::to_string(r + 1), Camo(r));
}

}  // namespace hh::gen
