/*
 * Paints the sprites of the interface from geometric shapes and puts them into an atlas under
 * fixed names. Each drawing function builds a Canvas of its own, in pixels with y growing upwards,
 * and fills shapes from back to front, so the order of its calls decides what covers what. DrawUi
 * runs those functions and names their results, while UiSlices separately gives the stretching
 * borders of panels, buttons and slider parts. Only the strings they share tie the two together,
 * so a sprite renamed or resized in one has to be followed up in the other.
 */
#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

const Color White = Hex("#ffffff");
const Color Ink = Hex("#2a1f33");
const Color Gold = Hex("#ffc93c");

// Gives the outline style for the ToonFill calls below: Ink as the colour and w pixels as the
// width. Small parts pass a thinner width so the line doesn't swamp them.
Canvas::Toon Line(float w = 3.f) {
    Canvas::Toon t;
    t.outline = w;
    t.ink = Ink;
    return t;
}

// A panel that stretches by nine-slicing: the corners stay round, the middle is flat.
Canvas Panel(Color fill, Color rim) {
    Canvas k(96, 96);
    // Three nested rounded boxes make the frame. The outer one starts 3 pixels in with a radius of
    // 22, so its corners end at pixel 25, inside the 28 that UiSlices keeps unstretched. A larger
    // radius here needs a larger border there.
    V2 c{48, 48};
    k.Fill(RoundRect(c + V2{0, -3}, 44, 44, 22), Hex("#00000040"), 3);
    k.Fill(RoundRect(c, 45, 45, 22), Ink);
    k.Fill(RoundRect(c, 42, 42, 19), rim);
    // The fill sits 2 pixels above centre, which makes the visible rim uneven: 6 pixels at the
    // bottom, 4 at the sides and 2 at the top. That gives the panel its heavier lower edge.
    k.Fill(RoundRect(c + V2{0, 2}, 38, 38, 16), fill);
    return k;
}

// Chunky push button: a face sitting on a darker lip; pressed, the face sinks onto the lip.
Canvas Button(Color face, bool pressed) {
    Canvas k(160, 72);
    // The lip spans y 6 to 56. With a lift of 2 the face spans the same 6 to 56 and hides the lip;
    // with 8 it spans 12 to 62 and leaves 6 pixels of lip showing below.
    float lift = pressed ? 2 : 8;
    k.Fill(RoundRect({80, 32}, 76, 28, 22), Ink);
    k.Fill(RoundRect({80, 31}, 73, 25, 19), Darken(face, 0.3f));
    Shape top = RoundRect({80, 29 + lift}, 73, 25, 19);
    k.Fill(Offset(top, 3), Ink);
    // The gradient and the highlight strip add the same lift as the face, so the shading travels
    // with it instead of sliding over it when the button goes down.
    k.Fill(top, LinearGradient({0, 54 + lift}, Lighten(face, 0.18f), {0, 6 + lift}, face));
    k.Fill(RoundRect({80, 44 + lift}, 62, 5, 5), Hex("#ffffff50"));
    return k;
}

// Kind 0 points left, 2 is a lightning bolt and any other value points right. DrawUi passes its
// loop index as the kind, so the names in its touch array have to keep this order.
Canvas TouchButton(int kind, bool pressed) {
    Canvas k(144, 144);
    V2 c{72, 72};
    Color face = pressed ? Hex("#ffffffd0") : Hex("#ffffff70");
    k.Fill(Circle(c, 66), Hex("#2a1f3360"));
    k.Fill(Circle(c, 62), face);
    k.Fill(Ring(c, 62, 3), Hex("#ffffffd0"));
    Color mark = pressed ? Hex("#ff8a3a") : Hex("#2a1f33c0");
    if (kind == 2) {
        Shape bolt = Polygon({c + V2{8, 40}, c + V2{-22, -4}, c + V2{-2, -4}, c + V2{-10, -40}, c + V2{22, 8}, c + V2{2, 8}});
        k.Fill(bolt, mark);
    } else {
        float s = kind == 0 ? -1.f : 1.f;
        // Multiplying each x offset by s mirrors the arrow. Head and shaft are joined before
        // filling because the unpressed mark is translucent: filled one by one, they would show a
        // darker patch where they overlap.
        Shape arrow = Union(Polygon({c + V2{s * 34, 0}, c + V2{s * 2, 32}, c + V2{s * 2, -32}}), RoundRect(c + V2{s * -12, 0}, 20, 12, 4));
        k.Fill(arrow, mark);
    }
    return k;
}

Canvas Icon() { return Canvas(64, 64); }
// Centre of the 64 by 64 canvas that Icon returns. The icons give their points as offsets from it,
// so it has to change together with that size.
const V2 C{32, 32};

Canvas Coin() {
    Canvas k = Icon();
    k.ToonFill(Circle(C, 26), Gold, Line());
    k.Fill(Ring(C, 19, 2.5f), Hex("#e0952a"));
    // A glyph is placed by its lower left corner and is about 0.6 of its size wide. At size 26
    // that is 15.6 by 26, so an offset of -8 and -13 centres it on the coin.
    k.Fill(Offset(Glyph('$', C + V2{-8, -13}, 26, 5), 0), Hex("#e0952a"));
    k.Fill(Arc(C, 22, 110, 160, 3), Hex("#ffffffb0"));
    return k;
}

Canvas Skull() {
    Canvas k = Icon();
    Shape s = Union(Circle(C + V2{0, 6}, 22), RoundRect(C + V2{0, -14}, 12, 9, 4));
    // Eyes and nose are cut out of the shape rather than painted on, so the bone colour never
    // fills them. The teeth lines have to wait until the fill is done, or it would cover them.
    s = Subtract(s, Union(Circle(C + V2{-9, 4}, 6.5f), Circle(C + V2{9, 4}, 6.5f)));
    s = Subtract(s, Polygon({C + V2{0, -1}, C + V2{-3.5f, -8}, C + V2{3.5f, -8}}));
    k.ToonFill(s, Hex("#f6f2e8"), Line());
    for (float x : {-5.f, 0.f, 5.f}) k.Fill(Capsule(C + V2{x, -17}, C + V2{x, -22}, 1), Ink);
    return k;
}

Canvas FlagIcon() {
    Canvas k = Icon();
    k.ToonFill(Capsule({14, 6}, {14, 58}, 3), Hex("#c9d1dc"), Line(2.5f));
    Paint p = [](V2 q) {
        // Squares of 8 pixels, coloured by whether column plus row is odd. The point (20, 30)
        // falls in column 2, row 3, and the sum of 5 makes it dark. Rounding with floor keeps the
        // squares even in size on both sides of zero.
        int cx = int(std::floor(q.x / 8.f)), cy = int(std::floor(q.y / 8.f));
        return (cx + cy) % 2 ? Hex("#24222c") : Hex("#fbfbfb");
    };
    k.ToonFill(Wobble(RoundPolygon({{17, 56}, {58, 52}, {58, 28}, {17, 32}}, 2), 1.5f, 24), p, White, Line(2.5f));
    return k;
}

Canvas Trophy() {
    Canvas k = Icon();
    // Each handle is a wide ink ring with a thinner gold ring on top, which leaves ink along both
    // sides. They go first because the cup, drawn later, has to cover their inner halves.
    k.Fill(Union(Ring(C + V2{-17, 16}, 8, 4), Ring(C + V2{17, 16}, 8, 4)), Ink);
    k.Fill(Union(Ring(C + V2{-17, 16}, 8, 2), Ring(C + V2{17, 16}, 8, 2)), Gold);
    k.ToonFill(RoundRect(C + V2{0, -22}, 14, 4, 2), Hex("#8a5a2c"), Line(2.5f));
    k.ToonFill(RoundRect(C + V2{0, -12}, 4, 7, 1), Gold, Line(2.5f));
    k.ToonFill(RoundRect4(C + V2{0, 12}, 16, 16, 2, 2, 16, 16), Gold, Line());
    k.Fill(Star(C + V2{0, 12}, 8, 3.5f, 5), Hex("#fff1a8"));
    return k;
}

Canvas Gear() {
    Canvas k = Icon();
    Shape g = Circle(C, 20);
    // Eight teeth, 45 degrees apart. Each reaches from 15 to 29 pixels off the centre, so its root
    // lies inside the disc of radius 20 and fuses with it, while its tip stays within the canvas
    // half of 32.
    for (int i = 0; i < 8; ++i) g = Union(g, Rotate(RoundRect(C + V2{0, 22}, 6, 7, 2), C, i * 45.f));
    g = Subtract(g, Circle(C, 8));
    k.ToonFill(g, Hex("#a9b4c4"), Line());
    return k;
}

Canvas Pause() {
    Canvas k = Icon();
    k.ToonFill(Union(RoundRect(C + V2{-10, 0}, 6, 22, 3), RoundRect(C + V2{10, 0}, 6, 22, 3)), White, Line());
    return k;
}

Canvas Play() {
    Canvas k = Icon();
    k.ToonFill(RoundPolygon({C + V2{-16, 24}, C + V2{24, 0}, C + V2{-16, -24}}, 5), Hex("#5fd35a"), Line());
    return k;
}

Canvas Back() {
    Canvas k = Icon();
    Shape a = Union(Polygon({C + V2{-24, 0}, C + V2{0, 22}, C + V2{0, -22}}), RoundRect(C + V2{8, 0}, 16, 9, 4));
    k.ToonFill(Offset(Offset(a, -3), 3), White, Line());
    return k;
}

Canvas Arrow(bool right) {
    Canvas k = Icon();
    // The sign mirrors the points, which also reverses the order in which they run round the
    // triangle, so RoundPolygon receives both directions.
    float s = right ? 1.f : -1.f;
    k.ToonFill(RoundPolygon({C + V2{s * 20, 0}, C + V2{s * -12, 24}, C + V2{s * -12, -24}}, 5), White, Line());
    return k;
}

Canvas Lock(bool open) {
    Canvas k = Icon();
    // The shackle's legs stand 12 pixels either side of this point. Closed, both are within the
    // body's half width of 20; open, the shift of 10 puts them at -2 and 22, so the right one
    // hangs past the edge.
    V2 top = C + V2{open ? 10.f : 0.f, 8};
    k.Fill(Arc(top, 12, 0, 180, 9), Ink);
    k.Fill(Arc(top, 12, 0, 180, 4.5f), Hex("#a9b4c4"));
    k.ToonFill(RoundRect(C + V2{0, -10}, 20, 16, 5), Gold, Line());
    k.Fill(Union(Circle(C + V2{0, -7}, 4), RoundRect(C + V2{0, -14}, 2, 5, 1)), Hex("#8a5a2c"));
    return k;
}

Canvas StarIcon() {
    Canvas k = Icon();
    // Ten points, going round from the top, alternate between outer tips and inner notches.
    k.ToonFill(RoundPolygon({C + V2{0, 28}, C + V2{7, 9}, C + V2{27, 8}, C + V2{11, -5}, C + V2{17, -25}, C + V2{0, -13}, C + V2{-17, -25},
                             C + V2{-11, -5}, C + V2{-27, 8}, C + V2{-7, 9}},
                            2.5f),
               Gold, Line());
    return k;
}

Canvas Clock() {
    Canvas k = Icon();
    k.ToonFill(Circle(C, 25), White, Line());
    k.Fill(Ring(C, 25, 2), Hex("#5d6f9a"));
    // Twelve dots, 30 degrees apart. Those whose index divides by 3 are the larger ones, which
    // marks 12, 3, 6 and 9.
    for (int i = 0; i < 12; ++i) k.Fill(Circle(C + Rot({0, 19}, i * 30.f), i % 3 ? 1.2f : 2.2f), Ink);
    k.Fill(Union(Capsule(C, C + V2{0, 15}, 2.2f), Capsule(C, C + V2{10, -4}, 2.2f)), Ink);
    k.Fill(Circle(C, 3), Hex("#e8443c"));
    return k;
}

Canvas Ghost() {
    Canvas k = Icon();
    // The wavy half plane keeps what lies above it and so cuts the hem. Its wave of 13.3 pixels
    // fits three times into the body's width of 40, and its lowest point, 23 below the centre,
    // stays above the box's flat bottom at 24.
    Shape g = Intersect(Union(Circle(C + V2{0, 6}, 20), RoundRect(C + V2{0, -8}, 20, 16, 2)), Wobble(HalfPlane(C + V2{0, -20}, {0, -1}), 3, 13.3f));
    k.ToonFill(g, Hex("#eeeaff"), Line());
    k.Fill(Ellipse(C + V2{-7, 6}, 3.5f, 5), Ink);
    k.Fill(Ellipse(C + V2{7, 6}, 3.5f, 5), Ink);
    k.Fill(Ellipse(C + V2{0, -5}, 3, 3.5f), Ink);
    return k;
}

Canvas Medal(int place) {
    Canvas k(64, 80);
    static const char* colors[] = {"#ffc93c", "#c9d3e0", "#e0924a", "#8fb0d8"};
    // The place counts from 1 and must not go beyond 4, since it picks a colour without a check.
    Color m = Hex(colors[place - 1]);
    V2 c{32, 30};
    // The ribbons come first so that the disc, whose top is at y 54, hides their lower ends at 46.
    k.ToonFill(Polygon({{18, 78}, {30, 78}, {38, 46}, {26, 46}}), Hex("#e8443c"), Line(2.5f));
    k.ToonFill(Polygon({{46, 78}, {34, 78}, {26, 46}, {38, 46}}), Hex("#3d7ac9"), Line(2.5f));
    k.ToonFill(Circle(c, 24), m, Line());
    k.Fill(Ring(c, 18, 2.5f), Darken(m, 0.25f));
    std::string n = std::to_string(place);
    float size = 20, w = TextWidth(n, size);
    k.Fill(Offset(Text(n, c + V2{-w / 2, -size / 2}, size, 4.5f), 0), Darken(m, 0.45f));
    return k;
}

Canvas Check() {
    Canvas k = Icon();
    Shape s = Polyline({C + V2{-18, 2}, C + V2{-5, -12}, C + V2{20, 16}}, 6);
    k.ToonFill(s, Hex("#5fd35a"), Line());
    return k;
}

Canvas Cross() {
    Canvas k = Icon();
    k.ToonFill(Union(Capsule(C + V2{-16, -16}, C + V2{16, 16}, 6), Capsule(C + V2{-16, 16}, C + V2{16, -16}, 6)), Hex("#ef5b5b"), Line());
    return k;
}

Canvas Heart() {
    Canvas k = Icon();
    // Smooth joining rounds the creases where the two lobes meet each other and the triangle; a
    // plain Union would leave them sharp.
    Shape h = SmoothUnion(Union(Circle(C + V2{-10, 6}, 13), Circle(C + V2{10, 6}, 13)), Polygon({C + V2{-22, 0}, C + V2{22, 0}, C + V2{0, -24}}), 4);
    k.ToonFill(h, Hex("#ff4d6a"), Line());
    return k;
}

Canvas Home() {
    Canvas k = Icon();
    Shape h = Union(RoundPolygon({C + V2{0, 26}, C + V2{28, 2}, C + V2{-28, 2}}, 3), RoundRect(C + V2{0, -10}, 18, 16, 3));
    // The doorway's lower edge is level with the wall's, 26 below the centre, so the cut opens
    // through the bottom instead of leaving a sill.
    h = Subtract(h, RoundRect4(C + V2{0, -16}, 6, 10, 5, 5, 0, 0));
    k.ToonFill(h, White, Line());
    return k;
}

Canvas Restart() {
    Canvas k = Icon();
    // The arc runs anticlockwise from 60 degrees round to 360 and leaves a gap at the upper right.
    // The arrowhead sits on its 60 degree end and points clockwise across that gap.
    Shape r = Union(Arc(C, 18, 60, 360, 8), Polygon({C + V2{2, 32}, C + V2{22, 16}, C + V2{-2, 8}}));
    k.ToonFill(r, White, Line());
    return k;
}

Canvas Speaker(bool on) {
    Canvas k = Icon();
    k.ToonFill(Polygon({C + V2{-22, 9}, C + V2{-10, 9}, C + V2{6, 24}, C + V2{6, -24}, C + V2{-10, -9}, C + V2{-22, -9}}), White, Line());
    if (on) {
        k.Fill(Arc(C + V2{6, 0}, 12, -45, 45, 4), White);
        k.Fill(Arc(C + V2{6, 0}, 21, -45, 45, 4), White);
    } else {
        k.Fill(Union(Capsule(C + V2{14, -8}, C + V2{28, 8}, 3), Capsule(C + V2{14, 8}, C + V2{28, -8}, 3)), Hex("#ef5b5b"));
    }
    return k;
}

Canvas Music() {
    Canvas k = Icon();
    // The right-hand note sits 6 pixels above the left one in head and stem, and the beam rises by
    // the same 6, so moving one note means moving the beam's corners too.
    Shape n = Union({Ellipse(C + V2{-14, -16}, 9, 7), Ellipse(C + V2{14, -10}, 9, 7), RoundRect(C + V2{-6, 4}, 2.5f, 20, 1),
                     RoundRect(C + V2{22, 10}, 2.5f, 20, 1), Polygon({C + V2{-8, 24}, C + V2{24, 30}, C + V2{24, 22}, C + V2{-8, 16}})});
    k.ToonFill(n, White, Line());
    return k;
}

// The hand that points at the selected menu element; frame 1 is the pressed pose.
Canvas Pointer(bool pressed) {
    Canvas k = Icon();
    // Added to every point of the hand, so the pressed pose is the same drawing moved 3 pixels
    // left.
    V2 o = pressed ? V2{-3, 0} : V2{0, 0};
    Shape hand = Union({RoundRect(C + o + V2{-4, -6}, 14, 12, 6), Capsule(C + o + V2{8, 2}, C + o + V2{28, 2}, 4.5f),
                        Capsule(C + o + V2{-4, -14}, C + o + V2{-12, -24}, 4)});
    k.ToonFill(hand, White, Line());
    k.Fill(Capsule(C + o + V2{4, -2}, C + o + V2{8, -2}, 1), Hex("#c9c2d6"));
    return k;
}

Canvas SliderTrack() {
    Canvas k(200, 28);
    k.Fill(RoundRect({100, 14}, 96, 10, 10), Ink);
    k.Fill(RoundRect({100, 14}, 93, 7, 7), Hex("#5d5470"));
    return k;
}

Canvas SliderFill() {
    Canvas k(200, 28);
    // Same canvas size and same box as the groove in SliderTrack, so the two line up when one is
    // laid over the other.
    k.Fill(RoundRect({100, 14}, 93, 7, 7), LinearGradient({0, 21}, Hex("#8ff07a"), {0, 7}, Hex("#4fbf4a")));
    return k;
}

Canvas SliderHandle() {
    Canvas k(48, 48);
    k.ToonFill(Circle({24, 24}, 18), White, Line());
    k.Fill(Circle({24, 24}, 7), Hex("#4fbf4a"));
    return k;
}

Canvas Toggle(bool on) {
    Canvas k(96, 52);
    Color bg = on ? Hex("#5fd35a") : Hex("#a9a2b8");
    k.ToonFill(RoundRect({48, 26}, 44, 22, 22), bg, Line());
    // The track runs from x 4 to 92 with round ends of radius 22, whose centres are at 26 and 70.
    // Placing the knob on those leaves an even gap of 6 pixels around it.
    k.ToonFill(Circle({on ? 70.f : 26.f, 26}, 16), White, Line(2.5f));
    return k;
}

Canvas WhiteSquare() {
    Canvas k(4, 4);
    // The box reaches one pixel past the canvas on each side, which keeps its edge away from the
    // pixels and leaves them plain white.
    k.Fill(RoundRect({2, 2}, 3, 3, 0), White);
    return k;
}

// Red edges that fade in as a human player loses health.
Canvas DamageVignette() {
    Canvas k(256, 144);
    V2 c{128, 72};
    k.Fill(RoundRect(c, 130, 74, 0), [c](V2 p) {
        // Scaling by half the width and half the height puts each corner at (1, 1), a length of
        // 1.414, so r is 1 there whatever the aspect ratio.
        V2 d{(p.x - c.x) / 128.f, (p.y - c.y) / 72.f};
        float r = std::sqrt(d.x * d.x + d.y * d.y) / 1.414f;
        // Nothing shows up to an r of 0.45, and the squared ramp then starts gently. The middle of
        // the right edge has an r of 0.707, which gives 0.47 and an alpha of about 0.22; a corner
        // reaches 1.
        float a = std::clamp((r - 0.45f) / 0.55f, 0.f, 1.f);
        return Color{0.85f, 0.05f, 0.1f, a * a};
    });
    return k;
}

// The tip under a human's floating name tag, and the disc behind a head on the progress bar:
// white, so the interface tints them in the player's colour, and drawn at the size they are
// shown, since the software renderer samples a tinted picture it has to scale coarsely.
Canvas MarkerArrow() {
    Canvas k(24, 20);
    k.ToonFill(RoundPolygon({{3, 17}, {21, 17}, {12, 4}}, 2), White, Line(2));
    return k;
}

Canvas HeadDisc() {
    Canvas k(38, 38);
    k.ToonFill(Circle({19, 19}, 16), White, Line(2.5f));
    return k;
}

// The four player shapes, so players are told apart by more than colour: a circle, a square, a
// triangle pointing down and a diamond, drawn white for the game to tint, filling a box of
// `size` with a margin for the outline.
Shape PlayerShape(int slot, float size, float margin) {
    // The radius is what the margin leaves of half the box: 9 for a size of 24 and a margin of 3.
    // The square takes only 0.9 of it, because its corners reach further out than the circle.
    const float c = size / 2, r = size / 2 - margin;
    switch (slot) {
        case 0: return Circle({c, c}, r);
        case 1: return RoundRect({c, c}, r * 0.9f, r * 0.9f, r * 0.18f);
        case 2: return RoundPolygon({{c - r, c + r * 0.8f}, {c + r, c + r * 0.8f}, {c, c - r}}, r * 0.12f);
        default: return RoundPolygon({{c, c + r}, {c + r, c}, {c, c - r}, {c - r, c}}, r * 0.1f);
    }
}

// A player's tag under their name over the character.
Canvas MarkerShape(int slot) {
    Canvas k(24, 24);
    k.ToonFill(PlayerShape(slot, 24, 3), White, Line(2));
    return k;
}

// The plate behind a player's head on the progress bar: its corners show round the head.
Canvas HeadPlate(int slot) {
    Canvas k(40, 40);
    k.ToonFill(PlayerShape(slot, 40, 1.5f), White, Line(2.5f));
    return k;
}

Canvas Badge(Color c) {
    Canvas k(48, 48);
    k.ToonFill(Circle({24, 24}, 18), c, Line());
    return k;
}

// The game's title for the main menu: bouncy chunky letters.
Canvas Logo() {
    Canvas k(860, 250);
    const std::string title = "HOP HEIST";
    float size = 112, stroke = 27, pitch = 90;
    float total = 0;
    // Adds up the steps from letter to letter, with narrower ones beside the space: six of 90 and
    // two of 67.5 make 675. The last letter's own width of 67.2 is then counted in, so the title
    // starts at about x 59. The drawing loop repeats this rule and has to stay the same, or the
    // title drifts off centre.
    for (size_t i = 0; i + 1 < title.size(); ++i) total += title[i] == ' ' || title[i + 1] == ' ' ? pitch * 0.75f : pitch;
    float x = (860 - total - size * 0.6f) / 2;
    // Both start as default shapes and grow letter by letter, which relies on such a shape adding
    // nothing to a Union.
    Shape letters, shine;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] != ' ') {
            V2 o{x, 74 + 12 * std::sin(i * 1.3f)};
            V2 mid = o + V2{size * 0.3f, size * 0.5f};
            float tilt = (i % 2 ? 5.f : -5.f);
            letters = Union(letters, Rotate(Glyph(title[i], o, size, stroke), mid, tilt));
            // The shine is the same glyph with a thin stroke, moved up and left. It turns about
            // the letter's own centre by the same angle, so it stays in line with the tilted
            // letter.
            shine = Union(shine, Rotate(Translate(Glyph(title[i], o, size, stroke * 0.2f), {-5, 7}), mid, tilt));
        }
        if (i + 1 < title.size()) x += title[i] == ' ' || title[i + 1] == ' ' ? pitch * 0.75f : pitch;
    }
    // The layers go from the largest outline to the smallest, each leaving a ring of the one
    // before. All letters share each layer, so one letter's outline can't cover its neighbour's
    // face.
    k.Fill(Translate(Offset(letters, 12), {0, -10}), Hex("#2a1f3390"), 6);
    k.Fill(Offset(letters, 11), Ink);
    k.Fill(Offset(letters, 6.5f), Hex("#ffffff"));
    k.Fill(Offset(letters, 3), Ink);
    k.Fill(letters, LinearGradient({0, 200}, Hex("#fff06a"), {0, 60}, Hex("#ff8a1c")));
    // Only shine at least 4 pixels inside a letter's edge is kept.
    k.Fill(Intersect(shine, Offset(letters, -4)), Hex("#ffffff80"));
    return k;
}

// A card for the map screen: sky, far scenery and ground in one of the three looks.
Canvas MapPreview(int theme) {
    V2 c{128, 72};
    Canvas pic(256, 144);
    // Both sky tables are indexed by theme without a check, so it has to be 0 to 4. Themes 0, 1, 3
    // and 4 have branches of their own, and 2 takes the last one.
    static const char* skyTop[] = {"#5aa8f0", "#ff9a6a", "#9fc4e8", "#4f9be6", "#62b4ee"};
    static const char* skyLow[] = {"#cfeaff", "#ffd9a0", "#eef6ff", "#d6efff", "#dff4ff"};
    pic.Fill(RoundRect(c, 130, 74, 0), LinearGradient({0, 144}, Hex(skyTop[theme]), {0, 40}, Hex(skyLow[theme])));
    if (theme == 0) {
        pic.Fill(Circle({200, 110}, 18), Hex("#ffd34d"));
        pic.Fill(Wobble(HalfPlane({0, 62}, {0, 1}), 10, 128), Hex("#9bd6a8"));
        pic.Fill(Wobble(HalfPlane({0, 46}, {0, 1}), 6, 85, 1), Hex("#6cc25a"));
        pic.Fill(HalfPlane({0, 30}, {0, 1}), Hex("#4fae40"));
        pic.Fill(HalfPlane({0, 22}, {0, 1}), Hex("#b07a4a"));
    } else if (theme == 1) {
        pic.Fill(Circle({60, 70}, 22), Hex("#ffe38a"));
        for (int i = 0; i < 9; ++i) {
            // The remainder scatters the heights without random numbers: the towers are 40, 68,
            // 96, 54 and 82 pixels high, and then the pattern starts again. Each stands on y 24,
            // where the road drawn afterwards begins.
            float x = 14 + i * 29.f, h = 40 + (i * 37 % 5) * 14.f;
            pic.Fill(RoundRect4({x, 24 + h / 2}, 12, h / 2, 3, 3, 0, 0), Hex("#5d6f9a"));
            for (int w = 0; w < 3; ++w) pic.Fill(RoundRect({x - 4 + (w % 2) * 8, 34 + w * 14.f}, 2, 3, 0.5f), Hex("#ffe38a"));
        }
        pic.Fill(HalfPlane({0, 24}, {0, 1}), Hex("#5d6470"));
        for (int i = 0; i < 6; ++i) pic.Fill(RoundRect({20 + i * 44.f, 12}, 10, 1.5f, 1), Hex("#f2c14e"));
    } else if (theme == 3) {
        // The harbour: a quay stacked with containers under a crane, a freighter on the water.
        pic.Fill(Circle({214, 112}, 15), Hex("#fff1a8"));
        pic.Fill(HalfPlane({0, 38}, {0, 1}), Hex("#2f78c4"));
        // Each ripple is what two opposing half planes have in common, a strip 2 pixels high. The
        // strips are 8 pixels apart, and their shifted waves keep them from looking copied.
        for (int i = 0; i < 4; ++i)
            pic.Fill(Wobble(Intersect(HalfPlane({0, 34.f - i * 8}, {0, 1}), HalfPlane({0, 32.f - i * 8}, {0, -1})), 1.2f, 14, i * 0.7f),
                     Hex("#7fb8ea"));
        pic.Fill(Polygon({{150, 40}, {248, 40}, {238, 22}, {160, 22}}), Hex("#a8323a"));
        pic.Fill(Polygon({{150, 40}, {248, 40}, {246, 36}, {152, 36}}), Hex("#f4f4f4"));
        pic.Fill(RoundRect({222, 50}, 16, 10, 2), Hex("#f4f4f4"));
        for (int w = 0; w < 3; ++w) pic.Fill(RoundRect({212 + w * 10.f, 52}, 3, 3, 1), Hex("#3a4a66"));
        pic.Fill(RoundRect({232, 66}, 3, 8, 1), Hex("#3a4a66"));
        pic.Fill(RoundRect({70, 26}, 74, 16, 0), Hex("#8d949e"));
        pic.Fill(RoundRect({70, 11}, 74, 2, 0), Hex("#5d6470"));
        static const char* boxes[] = {"#e2463a", "#3f7de0", "#3fae5a", "#f2b13a", "#8a5ad6"};
        for (int i = 0; i < 5; ++i) {
            // This c hides the picture's centre of the same name within the loop. The boxes rest
            // on the quay, whose top is at y 42, and the upper row starts at 58, where these end.
            const V2 c{18 + i * 23.f, 50};
            pic.Fill(RoundRect(c, 10, 8, 1), Hex(boxes[i]));
            for (int r = -1; r <= 1; ++r) pic.Fill(RoundRect(c + V2{r * 5.f, 0}, 0.8f, 6, 0.4f), Hex("#00000030"));
        }
        // Starting three colours further on keeps each upper box different from the two it rests
        // on.
        for (int i = 0; i < 3; ++i) pic.Fill(RoundRect({30 + i * 23.f, 66}, 10, 8, 1), Hex(boxes[(i + 3) % 5]));
        pic.Fill(RoundRect({118, 84}, 3.5f, 44, 1), Hex("#f2c14e"));
        pic.Fill(RoundRect({96, 126}, 44, 3.5f, 1), Hex("#f2c14e"));
        pic.Fill(Polygon({{114, 124}, {122, 124}, {118, 136}}), Hex("#f2c14e"));
        pic.Fill(RoundRect({74, 112}, 0.8f, 13, 0.4f), Hex("#3a3350"));
        pic.Fill(RoundRect({74, 98}, 6, 2, 1), Hex("#3a3350"));
    } else if (theme == 4) {
        // The bank: columns under a gable with a gold coin sign, the getaway van at the kerb.
        pic.Fill(Wobble(HalfPlane({0, 58}, {0, 1}), 8, 110), Hex("#a6dcae"));
        pic.Fill(HalfPlane({0, 26}, {0, 1}), Hex("#5fbf52"));
        pic.Fill(HalfPlane({0, 16}, {0, 1}), Hex("#8d949e"));
        pic.Fill(RoundRect({100, 30}, 66, 4, 0), Hex("#c9ced8"));
        pic.Fill(RoundRect({100, 36}, 60, 3, 0), Hex("#dde2ea"));
        pic.Fill(RoundRect({100, 70}, 56, 31, 0), Hex("#e9e4d8"));
        for (int i = 0; i < 5; ++i) {
            const float x = 56 + i * 22.f;
            pic.Fill(RoundRect({x, 68}, 5, 28, 1), Hex("#fbfaf5"));
            pic.Fill(RoundRect({x, 68}, 1, 26, 0.5f), Hex("#d8d2c4"));
        }
        // The door is drawn after the columns because it has to cover the foot of the middle one,
        // which stands at the same x.
        pic.Fill(RoundRect({100, 52}, 9, 13, 2), Hex("#5a3f2e"));
        pic.Fill(RoundRect({100, 103}, 62, 4, 1), Hex("#d8d2c4"));
        pic.Fill(Polygon({{34, 106}, {166, 106}, {100, 134}}), Hex("#f0ebe0"));
        pic.Fill(Circle({100, 118}, 8), Hex("#f2c14e"));
        pic.Fill(Offset(Text("$", {96.5f, 112}, 12, 2.2f), 0.2f), Hex("#8a5a14"));
        pic.Fill(RoundRect4({206, 34}, 28, 13, 8, 3, 2, 2), Hex("#2f3a4a"));
        pic.Fill(RoundRect4({222, 38}, 9, 6, 0, 5, 0, 0), Hex("#9fd4f5"));
        for (float x : {190.f, 224.f}) {
            pic.Fill(Circle({x, 20}, 6), Hex("#1f1d2a"));
            pic.Fill(Circle({x, 20}, 2.5f), Hex("#c9ced8"));
        }
    } else {
        pic.Fill(Polygon({{-10, 40}, {60, 120}, {120, 50}, {180, 126}, {270, 40}}), Hex("#a9b7d6"));
        // The same outline as the mountains, cut to what lies above y 100, gives the snow caps.
        // The two point lists have to be changed together.
        pic.Fill(Intersect(Polygon({{-10, 40}, {60, 120}, {120, 50}, {180, 126}, {270, 40}}), HalfPlane({0, 100}, {0, -1})), Hex("#f4fbff"));
        pic.Fill(Wobble(HalfPlane({0, 30}, {0, 1}), 3, 40), Hex("#f4fbff"));
        pic.Fill(HalfPlane({0, 16}, {0, 1}), Hex("#7d8fb3"));
        // Multiplying and taking remainders spreads the flakes the same way on each run; the
        // fourth lands at (111, 99).
        for (int i = 0; i < 18; ++i) pic.Fill(Circle({float(i * 37 % 256), float(40 + i * 53 % 100)}, 1.6f), Hex("#ffffff"));
    }
    return FramePreview(pic, Ink);
}

}  // namespace

// Pixels to keep unstretched at each side of a sprite, under the names that DrawUi gives to the
// atlas. Both states of a button share one border and one canvas size, so swapping them doesn't
// move its edges.
nlohmann::ordered_json UiSlices() {
    nlohmann::ordered_json s;
    auto border = [](int l, int r, int t, int b) { return nlohmann::ordered_json{{"left", l}, {"right", r}, {"top", t}, {"bottom", b}}; };
    for (const char* p : {"panel", "panel_dark", "panel_blue"}) s[p] = border(28, 28, 28, 28);
    for (const char* b : {"green", "blue", "red", "yellow", "purple", "grey"}) {
        // The button's outline starts 4 pixels in with a radius of 22, hence 26. The bottom keeps
        // 4 more because the lip shows there.
        s[std::string("button_") + b] = border(26, 26, 26, 30);
        s[std::string("button_") + b + "_pressed"] = border(26, 26, 26, 30);
    }
    // Zero at top and bottom means that the slider parts are divided only across their width.
    s["slider_track"] = border(12, 12, 0, 0);
    s["slider_fill"] = border(12, 12, 0, 0);
    return s;
}

void DrawUi(Atlas& a) {
    a.Add("panel", Panel(Hex("#fff8ec"), Hex("#ffd98a")));
    a.Add("panel_dark", Panel(Hex("#3a3350"), Hex("#5d5478")));
    a.Add("panel_blue", Panel(Hex("#eaf4ff"), Hex("#7fb6f5")));
    struct Named {
        const char* name;
        const char* color;
    };
    for (Named b : {Named{"green", "#5fd35a"}, Named{"blue", "#4f9af7"}, Named{"red", "#ef5b5b"}, Named{"yellow", "#ffc93c"},
                    Named{"purple", "#a66cf0"}, Named{"grey", "#a9a2b8"}}) {
        a.Add(std::string("button_") + b.name, Button(Hex(b.color), false));
        a.Add(std::string("button_") + b.name + "_pressed", Button(Hex(b.color), true));
    }
    // The position in this list is the kind that TouchButton receives.
    const char* touch[] = {"touch_left", "touch_right", "touch_item"};
    for (int i = 0; i < 3; ++i) {
        a.Add(touch[i], TouchButton(i, false));
        a.Add(std::string(touch[i]) + "_pressed", TouchButton(i, true));
    }
    a.Add("icon_coin", Coin());
    a.Add("icon_skull", Skull());
    a.Add("icon_flag", FlagIcon());
    a.Add("icon_trophy", Trophy());
    a.Add("icon_gear", Gear());
    a.Add("icon_pause", Pause());
    a.Add("icon_play", Play());
    a.Add("icon_back", Back());
    a.Add("icon_arrow_left", Arrow(false));
    a.Add("icon_arrow_right", Arrow(true));
    a.Add("icon_lock", Lock(false));
    a.Add("icon_unlock", Lock(true));
    a.Add("icon_star", StarIcon());
    a.Add("icon_clock", Clock());
    a.Add("icon_ghost", Ghost());
    a.Add("icon_check", Check());
    a.Add("icon_cross", Cross());
    a.Add("icon_heart", Heart());
    a.Add("icon_home", Home());
    a.Add("icon_restart", Restart());
    a.Add("icon_sound_on", Speaker(true));
    a.Add("icon_sound_off", Speaker(false));
    a.Add("icon_music", Music());
    // The pivot is the centre of the disc rather than of the picture: it lies at y 30 on a canvas
    // 80 high, and 30 / 80 is 0.375.
    for (int m = 1; m <= 4; ++m) a.Add("medal_" + std::to_string(m), Medal(m), 0.5f, 0.375f);
    a.Add("pointer_0", Pointer(false));
    a.Add("pointer_1", Pointer(true));
    a.Add("slider_track", SliderTrack());
    a.Add("slider_fill", SliderFill());
    a.Add("slider_handle", SliderHandle());
    a.Add("toggle_on", Toggle(true));
    a.Add("toggle_off", Toggle(false));
    a.Add("white", WhiteSquare());
    a.Add("damage_vignette", DamageVignette());
    // Player colour dots for the race position bar.
    a.Add("player_dot", Badge(White));
    a.Add("marker_arrow", MarkerArrow());
    a.Add("head_disc", HeadDisc());
    // These names have to follow the order of the cases in PlayerShape, because the index picks
    // both the name and the drawing.
    const char* shapes[] = {"circle", "square", "triangle", "diamond"};
    for (int slot = 0; slot < 4; ++slot) {
        a.Add(std::string("marker_") + shapes[slot], MarkerShape(slot));
        a.Add(std::string("head_plate_") + shapes[slot], HeadPlate(slot));
    }
    a.Add("logo", Logo());
    // The order is that of the theme numbers in MapPreview. A new name here also needs an entry in
    // both of its sky tables and a higher loop limit.
    const char* themes[] = {"grass", "city", "snow", "docks", "bank"};
    for (int t = 0; t < 5; ++t) a.Add(std::string("map_preview_") + themes[t], MapPreview(t));
}

}  // namespace hh::gen
