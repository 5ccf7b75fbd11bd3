// Game-controller button glyphs for the how-to-play panel and any on-screen hint that names a
// controller button: face buttons in the colours players know them by, shoulders and
// triggers as the shapes they have in the hand, in their own atlas.
#include "tools/contentgen/Generators.h"

namespace hh::gen {
namespace {

const Color Ink = Hex("#2a1f33");
const Color Letter = Hex("#ffffff");

// Strokes of the few letters the stroke font lacks, in the font's units (0..0.6 wide, 0..1 high).
Shape LetterB(V2 o, float size, float stroke) {
    auto at = [&](float x, float y) { return V2{o.x + x * size, o.y + y * size}; };
    const float r = stroke * 0.5f;
    Shape stem = Polyline({at(0.08f, 0), at(0.08f, 1)}, r);
    Shape top = Union(Polyline({at(0.08f, 1), at(0.3f, 1)}, r), Polyline({at(0.08f, 0.53f), at(0.32f, 0.53f)}, r));
    Shape bottom = Polyline({at(0.08f, 0), at(0.32f, 0)}, r);
    Shape upperBowl = Arc(at(0.3f, 0.765f), 0.235f * size, -90, 90, stroke);
    Shape lowerBowl = Arc(at(0.32f, 0.265f), 0.265f * size, -90, 90, stroke);
    return Union({stem, top, bottom, upperBowl, lowerBowl});
}

Shape LetterY(V2 o, float size, float stroke) {
    auto at = [&](float x, float y) { return V2{o.x + x * size, o.y + y * size}; };
    const float r = stroke * 0.5f;
    return Union({Polyline({at(0.02f, 1), at(0.3f, 0.48f), at(0.58f, 1)}, r), Polyline({at(0.3f, 0.48f), at(0.3f, 0)}, r)});
}

Shape Word(const std::string& s, V2 centre, float size, float stroke) {
    const float spacing = 0.68f;
    const float w = TextWidth(s, size, spacing);
    const V2 o{centre.x - w / 2, centre.y - size / 2};
    Shape out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const V2 at{o.x + size * spacing * static_cast<float>(i), o.y};
        Shape g = s[i] == 'B' ? LetterB(at, size, stroke) : s[i] == 'Y' ? LetterY(at, size, stroke) : Glyph(s[i], at, size, stroke);
        out = out.Empty() ? g : Union(out, g);
    }
    return out;
}

// A round face button: a dark rim, the button's colour lit from above, its letter in white
// with a soft drop so it reads on any backdrop.
Canvas FaceButton(char letter, Color face) {
    Canvas k(72, 72);
    const V2 c{36, 36};
    k.Fill(Circle(c + V2{0, -3}, 31), Hex("#00000050"), 3);
    k.Fill(Circle(c, 31), Ink);
    k.Fill(Circle(c, 27.5f), RadialGradient(c + V2{-6, 9}, 34, Lighten(face, 0.25f), Darken(face, 0.12f)));
    k.Fill(Arc(c, 22, 100, 165, 3.5f), Hex("#ffffff70"));
    const std::string s(1, letter);
    k.Fill(Word(s, c + V2{0, -2}, 30, 6.5f), Hex("#00000040"), 2);
    k.Fill(Word(s, c, 30, 6), Letter);
    return k;
}

// A shoulder button seen from the front: a wide rounded bar, flatter on the side that faces
// the middle of the controller.
Canvas Shoulder(const std::string& label, bool left) {
    Canvas k(112, 64);
    const V2 c{56, 32};
    const float outer = 20, inner = 8;
    const Shape bar = left ? RoundRect4(c, 50, 22, outer, inner, inner, inner) : RoundRect4(c, 50, 22, inner, outer, inner, inner);
    k.Fill(Translate(bar, {0, -3}), Hex("#00000050"), 3);
    k.Fill(Offset(bar, 3), Ink);
    k.Fill(bar, LinearGradient({0, 54}, Hex("#6d6a7c"), {0, 10}, Hex("#3f3c4c")));
    k.Fill(RoundRect(c + V2{0, 14}, 40, 3, 3), Hex("#ffffff40"));
    k.Fill(Word(label, c + V2{0, -2}, 28, 6.5f), Hex("#00000050"), 2);
    k.Fill(Word(label, c, 28, 6), Letter);
    return k;
}

// A trigger seen from the front: taller than a shoulder, rounded on top.
Canvas Trigger(const std::string& label) {
    Canvas k(96, 80);
    const V2 c{48, 38};
    const Shape body = RoundRect4(c, 38, 30, 26, 26, 8, 8);
    k.Fill(Translate(body, {0, -3}), Hex("#00000050"), 3);
    k.Fill(Offset(body, 3), Ink);
    k.Fill(body, LinearGradient({0, 68}, Hex("#6d6a7c"), {0, 8}, Hex("#3f3c4c")));
    k.Fill(RoundRect(c + V2{0, 20}, 24, 3, 3), Hex("#ffffff40"));
    k.Fill(Word(label, c + V2{0, -4}, 28, 6.5f), Hex("#00000050"), 2);
    k.Fill(Word(label, c + V2{0, -2}, 28, 6), Letter);
    return k;
}

// The d-pad with one arm lit: the direction the hint means.
Canvas Dpad(int lit) {
    Canvas k(80, 80);
    const V2 c{40, 40};
    const Shape cross = Union(RoundRect(c, 33, 12, 4), RoundRect(c, 12, 33, 4));
    k.Fill(Translate(cross, {0, -3}), Hex("#00000050"), 3);
    k.Fill(Offset(cross, 3), Ink);
    k.Fill(cross, Hex("#4a4758"));
    const V2 dirs[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    const V2 d = dirs[lit];
    const Shape arm = Intersect(cross, Circle(c + d * 24, 12));
    k.Fill(arm, Hex("#ffc93c"));
    const V2 tip = c + d * 29, side{-d.y, d.x};
    k.Fill(Polygon({tip, tip - d * 9 + side * 6, tip - d * 9 - side * 6}), Ink);
    return k;
}

// Start: a small pill with three bars, as most controllers mark it.
Canvas StartButton() {
    Canvas k(72, 52);
    const V2 c{36, 26};
    const Shape pill = RoundRect(c, 28, 16, 16);
    k.Fill(Translate(pill, {0, -3}), Hex("#00000050"), 3);
    k.Fill(Offset(pill, 3), Ink);
    k.Fill(pill, LinearGradient({0, 42}, Hex("#6d6a7c"), {0, 10}, Hex("#3f3c4c")));
    for (int i = -1; i <= 1; ++i) k.Fill(RoundRect(c + V2{0, i * 6.f}, 10, 1.6f, 1.6f), Letter);
    return k;
}

}  // namespace

void DrawPadGlyphs(Atlas& a) {
    a.Add("pad_a", FaceButton('A', Hex("#4fbf4a")));
    a.Add("pad_b", FaceButton('B', Hex("#e5484d")));
    a.Add("pad_x", FaceButton('X', Hex("#3f8ef0")));
    a.Add("pad_y", FaceButton('Y', Hex("#f2b72c")));
    a.Add("pad_lb", Shoulder("LB", true));
    a.Add("pad_rb", Shoulder("RB", false));
    a.Add("pad_lt", Trigger("LT"));
    a.Add("pad_rt", Trigger("RT"));
    a.Add("pad_dpad_left", Dpad(0));
    a.Add("pad_dpad_right", Dpad(1));
    a.Add("pad_start", StartButton());
}

}  // namespace hh::gen
