/*
 * Turns a JSON list of characters into sprites and the records that name them. ParseCharacters
 * checks each entry and fills a CharacterLook, whose strings select branches in the drawing
 * helpers and whose colours feed their fills. Pictures are built back to front on small canvases:
 * later fills cover earlier ones, so the order of calls decides what hides what. DrawBody pastes
 * in the result of DrawHead, while the arm stays a picture of its own that turns about its
 * shoulder. DrawCharacters stores four sprites per playerID, and CharacterRecords and
 * RosterRecords build the same sprite names from that id, so the three must change together.
 */
#include "tools/contentgen/Characters.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "tools/contentgen/Log.h"

namespace hh::gen {

// The position in this list is what CharacterLook::category stores, and CategoryColor keeps its
// colours in the same order. A new category needs a colour at the matching place and a wider clamp
// there.
const std::vector<std::string> CharacterCategories{"Standard", "Special", "Action", "Map_Player", "Athlete", "Animals", "Famous"};

namespace {

// Layout of the frames, in pixels at 100 pixels per unit.
constexpr int BodyW = 96, BodyH = 144;
// As wide as the body frame, so DrawBody can paste the head at x 0 without shifting it.
constexpr int HeadW = 96, HeadH = 96;
// Just large enough for the biggest hand: the glove circle in DrawArm is centred at (14, 14) with
// radius 11, which leaves 3 pixels to the left, right and bottom for its outline.
constexpr int ArmW = 28, ArmH = 60;
constexpr int IconSize = 96;
// DrawCharacters divides this by the frame size to get the atlas pivot: 48/96 = 0.5 and 44/144,
// about 0.31. CharacterRecords measures the arm joint from it too, so moving it moves both.
const V2 TorsoC{48, 44};        // body pivot: the middle of the torso
// With HeadOffsetY added, the head centre lands at y 42 + 46 = 88 in the body frame.
const V2 HeadC{48, 42};         // head centre inside the head frame
// The 96 pixel head frame then ends at 142, inside the 144 pixel body frame, so tall hats are not
// cut by the paste.
constexpr int HeadOffsetY = 46; // head frame sits this far up in the body frame
// Hair, hats and masks are placed for a round head of this radius, many of them with fixed
// offsets, so changing it alone pulls them away from the skull.
constexpr float HeadR = 27;
// Minus ArmShoulder this gives (36, 8), the corner where DrawPreview pastes the arm; minus TorsoC
// it gives the armPivot record.
const V2 Shoulder{50, 58};      // where the arm pivot sits in the body frame
// The arm hangs straight down from here. As a fraction of the frame it is the arm sprite's pivot,
// 14/28 = 0.5 and 50/60, about 0.83.
const V2 ArmShoulder{14, 50};   // the same point in the arm frame

const Color Ink = Hex("#2a1f33");
const Color White = Hex("#ffffff");
const Color EyeWhite = Hex("#fdfcf7");
const Color Blush = Hex("#ff8a8a80");

// Exact match against the list. A name given twice changes nothing, because callers ask just
// whether it is there.
bool Has(const CharacterLook& c, const std::string& a) {
    return std::find(c.accessories.begin(), c.accessories.end(), a) != c.accessories.end();
}

// Style for small parts: the default 2.5 pixel outline and strong shadow would swamp a button or a
// strap. The top-to-bottom gradient keeps its default.
Canvas::Toon Thin(float outline = 1.8f) {
    Canvas::Toon t;
    t.outline = outline;
    t.shadow = 0.3f;
    t.highlight = 0.2f;
    return t;
}

// Switches off every shading term, for eyes, mouths and muzzles that should read as one even
// colour. With no argument the outline is gone too.
Canvas::Toon Flat(float outline = 0.f) {
    Canvas::Toon t;
    t.outline = outline;
    t.shadow = 0;
    t.highlight = 0;
    t.gradient = 0;
    return t;
}

// These heads get their nose and mouth from DrawAnimalFace and skip the human nose, DrawMouth and
// cheeks. Robot and ghost are not in the list although they have head shapes of their own.
bool IsAnimal(const std::string& head) {
    return head == "cat" || head == "dog" || head == "bear" || head == "fox" || head == "frog" || head == "penguin";
}

// A negative red marks a colour the character did not set, so the sleeve then follows the shirt.
Color SleeveOf(const CharacterLook& c) { return c.sleeve.r < 0 ? c.shirt : c.sleeve; }
// Same convention as the sleeve: without a glove colour the hand shows skin.
Color GloveOf(const CharacterLook& c) { return c.glove.r < 0 ? c.skin : c.glove; }

// ---------------------------------------------------------------- head

Shape HeadShape(const CharacterLook& c, V2 C) {
    // The outline returned here is also grown by a pixel or two to cut hair, beard, headband and
    // goggle strap, so those follow whatever shape is chosen.
    if (c.head == "robot") return RoundRect(C, HeadR, HeadR - 3, 9);
    // Wide and flat, 31 by 23, and 2 pixels lower, which leaves the top free for the eye bumps
    // that DrawEars adds.
    if (c.head == "frog") return Ellipse(C + V2{0, -2}, HeadR + 4, HeadR - 4);
    if (c.head == "cat" || c.head == "fox") return Ellipse(C, HeadR + 1.5f, HeadR - 1);
    if (c.head == "ghost") return Circle(C, HeadR + 1);
    return Circle(C, HeadR);
}

// Runs before the head is filled, so the head hides the inner part of each ear and no careful
// joint is needed.
void DrawEars(Canvas& k, const CharacterLook& c, V2 C) {
    const std::string& h = c.head;
    Color fur = c.skin, inner = Hex("#ffb3b8");
    if (h == "human") {
        // Headgear and hair that cover the sides of the head would otherwise have ears sticking
        // out from under them.
        if (c.hat == "hood" || c.hat == "astronaut" || c.hat == "aviator" || c.mask == "balaclava" || c.hair == "long") return;
        for (float sx : {-1.f, 1.f}) {
            // The ear spans 20 to 32 pixels from the centre and the head ends at 27, so about 5
            // pixels show.
            V2 e = C + V2{sx * (HeadR - 1), -2};
            k.ToonFill(Ellipse(e, 6, 7.5f), c.skin, Thin(2.2f));
            k.Fill(Ellipse(e + V2{sx * -0.5f, 0}, 2.8f, 4), Darken(c.skin, 0.12f));
        }
    } else if (h == "cat" || h == "fox") {
        // Scales the outer triangle and most of the inner one. A fox tip reaches 14 + 19 * 1.25 =
        // 37.75 above the head centre, about 80 in the 96 pixel frame.
        float big = h == "fox" ? 1.25f : 1.f;
        for (float sx : {-1.f, 1.f}) {
            V2 b = C + V2{sx * 15, 14};
            // Multiplying x by sx mirrors the ear, and it also reverses the order of the corners,
            // so the polygon is built in both windings.
            std::vector<V2> tri{b + V2{-sx * 9 * big, -4}, b + V2{sx * 10 * big, -6}, b + V2{sx * 5 * big, 19 * big}};
            k.ToonFill(RoundPolygon(tri, 2.5f), fur, Thin(2.4f));
            std::vector<V2> in{b + V2{-sx * 4, -1}, b + V2{sx * 6 * big, -2}, b + V2{sx * 4 * big, 12 * big}};
            k.Fill(RoundPolygon(in, 1.5f), h == "fox" ? Hex("#3a2a2a") : inner);
        }
    } else if (h == "bear") {
        for (float sx : {-1.f, 1.f}) {
            V2 e = C + V2{sx * 19, 19};
            k.ToonFill(Circle(e, 9), fur, Thin(2.4f));
            k.Fill(Circle(e + V2{0, -1}, 5), Lighten(fur, 0.35f));
        }
    } else if (h == "dog") {
        // Floppy ears hang from the sides; drawn behind the head only in part, so they sit in front later.
    } else if (h == "frog") {
        for (float sx : {-1.f, 1.f}) {
            // The extra 3 puts the bumps at -10 and +16 instead of -13 and +13, matching the
            // turned face. DrawHead sets the frog's eyes at the same x values, so shift both
            // together.
            V2 e = C + V2{sx * 13 + 3, 20};
            k.ToonFill(Circle(e, 10.5f), fur, Thin(2.4f));
        }
    }
}

// The part of the hair that belongs behind the skull; DrawHairFront adds the part in front. Styles
// without a branch here, such as short or spiky, have nothing to show behind the head.
void DrawHairBack(Canvas& k, const CharacterLook& c, V2 C) {
    Color hc = c.hairColor;
    if (c.hair == "long") {
        // The circle frames the skull and the slab carries the hair down past the chin. Both lean
        // left, towards the back of a head that looks right.
        k.ToonFill(Union(Circle(C + V2{-2, 3}, HeadR + 3), RoundRect(C + V2{-4, -14}, HeadR + 1, 16, 10)), hc, Thin(2.4f));
    } else if (c.hair == "afro") {
        std::vector<Shape> puffs;
        // Angles run from 200 down to -20 degrees in steps of 27.5, which carries the puffs over
        // the crown and a little below the middle on both sides.
        for (int i = 0; i < 9; ++i) {
            float a = (200 - i * 27.5f) * Pi / 180.f;
            puffs.push_back(Circle(C + V2{std::cos(a) * 25, 6 + std::sin(a) * 22}, 12));
        }
        // Fills the gap inside the ring of puffs. Taking the union before the fill gives one
        // outline around the cloud instead of a line around every circle.
        puffs.push_back(Circle(C + V2{0, 8}, 28));
        k.ToonFill(Union(puffs), hc, Thin(2.4f));
    } else if (c.hair == "bun") {
        k.ToonFill(Circle(C + V2{-14, 26}, 10), hc, Thin(2.2f));
    } else if (c.hair == "wild") {
        for (float sx : {-1.f, 1.f}) {
            std::vector<Shape> tufts;
            // Three circles down the side at heights 4, -5 and -14 with radii 9, 8 and 7, so the
            // tuft tapers downwards.
            for (int i = 0; i < 3; ++i) tufts.push_back(Circle(C + V2{sx * (HeadR + 3), 4 - i * 9.f}, 9 - i));
            k.ToonFill(Union(tufts), hc, Thin(2.2f));
        }
    } else if (c.hair == "curly") {
        std::vector<Shape> curls;
        // Eight curls from 190 down to 15 degrees. The middle stays open, because the head is
        // filled over it afterwards.
        for (int i = 0; i < 8; ++i) {
            float a = (190 - i * 25.f) * Pi / 180.f;
            curls.push_back(Circle(C + V2{std::cos(a) * 24, 2 + std::sin(a) * 24}, 8.5f));
        }
        k.ToonFill(Union(curls), hc, Thin(2.2f));
    }
}

// Top hair, drawn over the head and under any hat.
void DrawHairFront(Canvas& k, const CharacterLook& c, V2 C, const Shape& head) {
    Color hc = c.hairColor;
    // Keeps what lies above C.y + cut of a head grown by 1.5 pixels. A half plane is inside where
    // the dot product is negative, so the normal (0, -1) keeps the upper side and (0, 1) the
    // lower; bands and lids below use the same rule.
    auto cap = [&](float cut) { return Intersect(Offset(head, 1.5f), HalfPlane(C + V2{0, cut}, {0, -1})); };
    if (c.hair == "short" || c.hair == "long" || c.hair == "bun") {
        Shape s = Union(cap(9), Circle(C + V2{-9, 13}, 12));
        // A fringe swept towards the face.
        s = Union(s, Polygon({C + V2{-4, 22}, C + V2{22, 16}, C + V2{10, 7}, C + V2{2, 12}}));
        // Trims again because the circle and fringe are laid out for a round head. On the frog the
        // grown head tops out at 22.5 above the centre while the circle reaches 25.
        k.ToonFill(Intersect(s, Offset(head, 1.5f)), hc, Thin(2.2f));
    } else if (c.hair == "spiky") {
        // Starts at the left of the hairline; the loop adds the spikes over the crown, and the
        // three points after it come back along the forehead to close the outline.
        std::vector<V2> pts{C + V2{-HeadR - 1, 2}};
        for (int i = 0; i <= 6; ++i) {
            float a = (175 - i * 28.f) * Pi / 180.f;
            // Even steps are tips at radius 37 and odd steps are valleys at 28. Seven steps from
            // 175 to 7 degrees give four tips with three valleys between them, so the row begins
            // and ends on a tip.
            float r = (i % 2 == 0) ? HeadR + 10 : HeadR + 1;
            pts.push_back(C + V2{std::cos(a) * r, 4 + std::sin(a) * r});
        }
        pts.push_back(C + V2{HeadR + 1, 6});
        pts.push_back(C + V2{10, 12});
        pts.push_back(C + V2{-8, 14});
        k.ToonFill(RoundPolygon(pts, 2), hc, Thin(2.2f));
    } else if (c.hair == "pompadour") {
        // Not trimmed to the head, unlike the short styles: the roll has to stand out above and in
        // front of the forehead.
        Shape s = Union(cap(8), Ellipse(C + V2{8, 27}, 22, 11));
        s = Union(s, Circle(C + V2{22, 22}, 9));
        k.ToonFill(s, hc, Thin(2.2f));
        k.Fill(Arc(C + V2{6, 26}, 12, 30, 150, 2.5f), Lighten(hc, 0.35f));
    } else if (c.hair == "mohawk") {
        std::vector<Shape> fins;
        for (int i = 0; i < 5; ++i) {
            float a = (150 - i * 24.f) * Pi / 180.f;
            // The foot of each fin lies 4 pixels inside the head edge, so no gap opens between fin
            // and skull. Tips lie at radius 40 plus the 5 of the capsule, which still fits the
            // frame above the head.
            V2 base = C + V2{std::cos(a) * (HeadR - 4), std::sin(a) * (HeadR - 4)};
            V2 tip = C + V2{std::cos(a) * (HeadR + 13), std::sin(a) * (HeadR + 13)};
            fins.push_back(Capsule(base, tip, 5));
        }
        k.ToonFill(Union(fins), hc, Thin(2.2f));
    } else if (c.hair == "slick") {
        // The notch cut out of the hairline leaves skin showing as a parting.
        Shape s = Subtract(cap(10), Polygon({C + V2{-2, 10}, C + V2{12, 10}, C + V2{5, 19}}));
        k.ToonFill(s, hc, Thin(2.2f));
        k.Fill(Arc(C + V2{-6, 14}, 14, 100, 150, 2.5f), Lighten(hc, 0.4f));
    } else if (c.hair == "afro" || c.hair == "curly") {
        // The bulk of these two styles was drawn by DrawHairBack, so here a patch on the forehead
        // is enough, trimmed so it does not break the outline of the curls.
        Shape s = Intersect(Union(Circle(C + V2{-10, 20}, 13), Circle(C + V2{8, 22}, 12)), Offset(head, 1.5f));
        k.ToonFill(s, c.hairColor, Thin(2.f));
    } else if (c.hair == "wild") {
        k.ToonFill(Union(Circle(C + V2{-6, 26}, 8), Circle(C + V2{7, 27}, 7)), hc, Thin(2.f));
    }
}

// Draws one eye around e, with size scaling its main dimensions. Parts are added from the white
// outwards, so a sleepy lid covers pupil and glint.
void DrawEye(Canvas& k, const CharacterLook& c, V2 e, float size, bool left) {
    const std::string& s = c.eyes;
    Color ink = c.eyeColor;
    // A closed, smiling eye is a single upper arc; returning here skips the white and the pupil.
    if (s == "happy") {
        k.Fill(Arc(e + V2{0, -2}, 5.f * size, 20, 160, 2.8f), ink);
        return;
    }
    float rx = 5.2f * size, ry = 6.6f * size;
    // Enlarges the white alone. The pupil keeps its size, so more white surrounds it and the eye
    // looks startled.
    if (s == "wide") rx *= 1.15f, ry *= 1.15f;
    Shape white = Ellipse(e, rx, ry);
    k.ToonFill(white, EyeWhite, Flat(1.6f));
    // Pushed to the right to look where the face is turned. At size 1 its edge reaches 1.8 + 3.4 =
    // 5.2, exactly the half width of a normal white, so it is cut by the white before filling.
    Shape pupil = Circle(e + V2{1.8f * size, -0.6f}, 3.4f * size);
    k.Fill(Intersect(pupil, white), ink);
    k.Fill(Circle(e + V2{2.6f * size, 1.2f * size}, 1.3f * size), White);
    if (s == "sleepy") {
        // Covers everything above the middle of the eye. The extra 1.2 pixels let the lid hide
        // most of the outline of the white as well.
        Shape lid = Intersect(Offset(white, 1.2f), HalfPlane(e + V2{0, 0.5f}, {0, -1}));
        k.ToonFill(lid, c.head == "human" ? Darken(c.skin, 0.05f) : c.skin, Flat(1.6f));
    }
    if (s == "angry") {
        float dir = left ? -1.f : 1.f;
        V2 a = e + V2{-5.5f * size, 7.f * size + dir * 1.5f}, b = e + V2{5.5f * size, 7.f * size - dir * 1.5f};
        k.Fill(Capsule(a, b, 1.7f), ink);
    }
}

// Draws the mouth around m. A value that matches none of the special cases ends as the plain smile
// at the bottom, so the smile needs no test of its own.
void DrawMouth(Canvas& k, const CharacterLook& c, V2 m) {
    const std::string& s = c.mouth;
    Color ink = Ink;
    if (s == "grin" || s == "teeth" || s == "open") {
        // A grin or teeth mouth is the lower half of an ellipse, flat on top. Open is a small full
        // oval.
        Shape mouth = s == "open" ? Ellipse(m + V2{0, -1}, 4, 4.5f)
                                  : Intersect(Ellipse(m + V2{0, 1}, 8, 7), HalfPlane(m + V2{0, 1}, {0, 1}));
        k.ToonFill(mouth, Hex("#6b1f2e"), Flat(1.6f));
        // The tongue circle reaches up to 2 below m while the grin ends at 6 below, so after
        // cutting it to the mouth a low bump remains.
        k.Fill(Intersect(Circle(m + V2{1, -7}, 5), mouth), Hex("#ff7a85"));
        if (s == "teeth") k.Fill(Intersect(RoundRect(m + V2{0, 0}, 8, 2, 1), mouth), White);
        return;
    }
    // Uneven arc ends make it lopsided: at 235 degrees the left end sits about 0.7 below m, and at
    // 320 degrees the right end about 0.5 above.
    if (s == "smirk") {
        k.Fill(Arc(m + V2{2, 5}, 7, 235, 320, 2.4f), ink);
        return;
    }
    if (s == "flat") {
        k.Fill(Capsule(m + V2{-4, 0}, m + V2{4, 0.5f}, 1.2f), ink);
        return;
    }
    // The bottom of a circle centred 5 above m, so the middle dips to 2 below m and the corners
    // rise to about 1 above. The fangs hang from this line and need it drawn first.
    k.Fill(Arc(m + V2{0, 5}, 7, 215, 325, 2.4f), ink);
    if (s == "fangs") {
        for (float sx : {-3.5f, 3.5f})
            k.ToonFill(Polygon({m + V2{sx - 1.8f, -0.3f}, m + V2{sx + 1.8f, -0.6f}, m + V2{sx, -4.5f}}), White, Flat(1.f));
    }
}

// Takes the place of DrawMouth for animals, so the character's mouth setting has no effect on
// them.
void DrawAnimalFace(Canvas& k, const CharacterLook& c, V2 F) {
    const std::string& h = c.head;
    if (h == "dog" || h == "bear" || h == "fox" || h == "cat") {
        Color muzzle = h == "fox" ? Hex("#fff6ea") : Lighten(c.skin, h == "cat" ? 0.45f : 0.4f);
        if (h != "cat") k.ToonFill(Ellipse(F + V2{2, -9}, 11, 8), muzzle, Flat(0));
        // Both noses sit slightly right of the face centre to keep the turned look.
        Shape nose = h == "cat" ? Polygon({F + V2{-2.5f, -4}, F + V2{3.5f, -4}, F + V2{0.5f, -7.5f}})
                                : Ellipse(F + V2{4, -5}, 4.5f, 3.2f);
        k.ToonFill(nose, h == "cat" ? Hex("#ff8fa0") : Hex("#2a1f2a"), Flat(1.2f));
        // Two small arcs centred 5 pixels apart with radius 3 meet near x 0.5 and together make
        // the double curve under the nose.
        k.Fill(Arc(F + V2{-2, -9}, 3, 200, 340, 1.8f), Ink);
        k.Fill(Arc(F + V2{3, -9}, 3, 200, 340, 1.8f), Ink);
        if (h == "dog") k.ToonFill(RoundRect4(F + V2{1, -16}, 3.5f, 4, 0, 0, 3.5f, 3.5f), Hex("#ff7a85"), Flat(1.2f));
        if (h == "cat") {
            // The pair starts 3 pixels apart at the cheek and ends 7.5 apart, because the offset
            // is multiplied by 2.5 at the far end, so the whiskers fan out.
            for (float sy : {-1.5f, 1.5f}) {
                k.Fill(Capsule(F + V2{9, -6 + sy}, F + V2{20, -5 + sy * 2.5f}, 0.7f), Ink);
                k.Fill(Capsule(F + V2{-8, -6 + sy}, F + V2{-19, -5 + sy * 2.5f}, 0.7f), Ink);
            }
        }
    } else if (h == "frog") {
        k.Fill(Arc(F + V2{0, 2}, 16, 220, 320, 2.6f), Ink);
        k.Fill(Circle(F + V2{-2, -1}, 1.1f), Ink);
        k.Fill(Circle(F + V2{4, -1}, 1.1f), Ink);
    } else if (h == "penguin") {
        k.ToonFill(RoundPolygon({F + V2{-3, -2}, F + V2{-3, -10}, F + V2{14, -6}}, 1.5f), Hex("#ffb43d"), Thin(1.6f));
    }
}

// Canvas of just the head, hat and face, centred on HeadC.
Canvas DrawHead(const CharacterLook& c) {
    // The result is used twice: pasted into the body by DrawBody and stored as the separate head
    // sprite by DrawCharacters.
    Canvas k(HeadW, HeadH);
    V2 C = HeadC;
    Shape head = HeadShape(c, C);
    bool animal = IsAnimal(c.head);

    // Back hair, hood and aviator shell are larger than the skull and have to go down first, so
    // that just their rims remain visible around it.
    DrawHairBack(k, c, C);
    if (c.hat == "hood") k.ToonFill(Union(Circle(C + V2{-2, 2}, HeadR + 4), Capsule(C + V2{-24, 0}, C + V2{-34, -12}, 4)), c.hatColor);
    if (c.hat == "aviator") k.ToonFill(Union(Circle(C + V2{-1, 3}, HeadR + 3), RoundRect(C + V2{-1, -10}, HeadR + 2, 10, 8)), c.hatColor);
    // Dog ears are painted here instead of in DrawEars, each tilted about a point near its top so
    // it hangs. The head fill that follows hides their inner part.
    if (c.head == "dog") {
        for (float sx : {-1.f, 1.f}) {
            Shape ear = Rotate(Ellipse(C + V2{sx * 24, 4}, 8, 15), C + V2{sx * 24, 14}, sx * 18);
            k.ToonFill(ear, Darken(c.skin, 0.35f), Thin(2.2f));
        }
    }
    DrawEars(k, c, C);

    // Skin, with animal and costume markings laid into the paint so they share the shading.
    Paint skin = Solid(c.skin);
    // The skin paint may hold several colours, so ToonFill is given one separate colour to derive
    // the outline from. It must be switched whenever a mask or hood becomes the main colour.
    Color headInk = c.skin;
    if (c.head == "penguin") {
        Shape face = Union(Circle(C + V2{-2, -4}, 15), Circle(C + V2{12, -4}, 13));
        skin = Layer(skin, Intersect(face, HalfPlane(C + V2{0, 14}, {0, 1})), Hex("#fbfbf6"));
    } else if (c.head == "fox") {
        skin = Layer(skin, Union(Ellipse(C + V2{-10, -12}, 13, 10), Ellipse(C + V2{16, -12}, 14, 10)), Hex("#fff6ea"));
    } else if (c.head == "cat") {
        // A period of 100 is longer than the 96 pixel frame, so a single band crosses the forehead
        // instead of a row of stripes.
        skin = Layer(skin, Stripes(C.y + 20, 100, 3.5f, 0), Darken(c.skin, 0.2f));
        skin = Layer(skin, Union(Capsule(C + V2{-2, 27}, C + V2{-2, 20}, 1.6f), Capsule(C + V2{6, 27}, C + V2{6, 20}, 1.6f)), Darken(c.skin, 0.22f));
    }
    // Works the other way round from the markings above: the head starts in mask colour and skin
    // is laid back in for the eye slot and the mouth hole. Starting from a new Solid drops any fur
    // markings.
    if (c.mask == "balaclava") {
        skin = Layer(Solid(c.maskColor), RoundRect(C + V2{6, 2}, 19, 8, 7), c.skin);
        skin = Layer(skin, Ellipse(C + V2{7, -12}, 7, 5), c.skin);
        headInk = c.maskColor;
    }
    // Starts the paint afresh like the balaclava does, so a character with both shows the hood.
    if (c.hat == "hood") {
        skin = Layer(Solid(c.hatColor), RoundRect(C + V2{7, 3}, 19, 7.5f, 6), c.skin);
        headInk = c.hatColor;
    }
    Canvas::Toon headStyle;
    if (c.head == "robot") headStyle.highlight = 0.5f;
    k.ToonFill(head, skin, headInk, headStyle);
    if (c.head == "robot") {
        // A dark screen for the glowing eyes and mouth drawn later; it must come after the head
        // and before them.
        k.ToonFill(RoundRect(C + V2{5, 1}, 19, 11, 6), Hex("#24303f"), Thin(1.8f));
    }

    V2 F = C + V2{5, 0};  // the face looks a little to the right, the way the character faces
    // Cheeks are left out where skin is not what shows there. The accessory noblush draws nothing
    // itself and serves purely as a switch for this test.
    if (!animal && c.head != "robot" && c.mask != "balaclava" && c.hat != "hood" && !Has(c, "noblush")) {
        k.Fill(Ellipse(F + V2{-14, -8}, 5, 3), Blush, 1.8f);
        k.Fill(Ellipse(F + V2{14, -8}, 4.5f, 3), Blush, 1.8f);
    }
    if (Has(c, "freckles"))
        for (V2 d : {V2{-15, -5}, V2{-12, -8}, V2{-17, -9}, V2{12, -5}, V2{15, -8}, V2{10, -9}})
            k.Fill(Circle(F + d, 0.9f), Darken(c.skin, 0.35f));
    if (c.head == "ghost") k.Fill(Ellipse(F + V2{-12, -8}, 5, 3), Hex("#c9b6ff90"), 1.8f);

    // Robber's domino mask sits on the eyes; the eyes are drawn on top of it.
    if (c.mask == "domino") {
        // The two ellipses use the same centres as the ordinary eyes set below, so the holes of
        // the mask and the eyes have to be moved together.
        Shape band = Union(Ellipse(F + V2{-7, 4}, 10, 7.5f), Ellipse(F + V2{9, 4}, 10, 7.5f));
        band = Union(band, RoundRect(F + V2{1, 5}, 8, 3, 2));
        k.ToonFill(band, c.maskColor, Thin(1.6f));
        k.ToonFill(Union(Capsule(C + V2{-26, 5}, C + V2{-33, -3}, 2.5f), Capsule(C + V2{-26, 5}, C + V2{-35, 3}, 2.5f)), c.maskColor, Thin(1.4f));
    }

    // The eyes are centred on F.x + 1, not on F.x, and start as the human layout. Later pieces
    // such as glasses and the eyepatch use these two points, so they follow the eyes of other
    // heads.
    V2 eyeL = F + V2{-7, 4}, eyeR = F + V2{9, 4};
    float eyeSize = animal ? 0.95f : 1.f;
    if (c.head == "frog") {
        // Places the eyes on the bumps from DrawEars, one pixel above the bump centres.
        eyeL = C + V2{-10, 21};
        eyeR = C + V2{16, 21};
        eyeSize = 1.05f;
    }
    if (c.head == "robot") {
        // Robots skip DrawEye, so the eyes and eye colour settings do not apply. The wide soft
        // circle beneath is the glow, helped by a softness of 3.
        for (V2 e : {eyeL + V2{0, -2}, eyeR + V2{0, -2}}) {
            k.Fill(Circle(e, 6), Hex("#6ff3ff50"), 3);
            k.Fill(RoundRect(e, 3.5f, 4.5f, 2), Hex("#7ff6ff"));
        }
        k.Fill(Arc(F + V2{1, -1}, 6, 215, 325, 2.2f), Hex("#7ff6ff"));
    } else {
        DrawEye(k, c, eyeL, eyeSize, true);
        DrawEye(k, c, eyeR, eyeSize, false);
    }
    if (Has(c, "eyepatch")) {
        // Strap first, then the patch, and both after the eyes: the right eye is drawn normally
        // and simply covered.
        k.Fill(Capsule(C + V2{-HeadR + 1, 12}, C + V2{HeadR - 3, -4}, 1.4f), Ink);
        k.ToonFill(Ellipse(eyeR, 6.5f, 7), Hex("#1e1a24"), Thin(1.4f));
    }

    // Nose and mouth.
    if (!animal && c.head != "robot" && c.head != "penguin") {
        // The red nose replaces the usual nose line and is drawn even over a balaclava or hood,
        // which suppress just the plain one.
        if (Has(c, "rednose")) {
            k.ToonFill(Circle(F + V2{3, -4}, 5.5f), Hex("#ff3b3b"), Thin(1.8f));
        } else if (c.mask != "balaclava" && c.hat != "hood") {
            k.Fill(Arc(F + V2{2, -4}, 2.6f, 180, 330, 1.8f), Darken(c.skin, 0.35f));
        }
        if (c.hat != "hood") DrawMouth(k, c, F + V2{2, -12});
    }
    if (animal) DrawAnimalFace(k, c, F);
    if (c.head == "ghost") DrawMouth(k, c, F + V2{2, -11});

    if (Has(c, "moustache")) {
        // Two ovals side by side with a small curl at each outer end, joined before filling so
        // that no outline runs through the middle.
        Shape m = Union(Ellipse(F + V2{-3, -8}, 6, 3), Ellipse(F + V2{7, -8}, 6, 3));
        m = Union(m, Union(Circle(F + V2{-9, -6}, 2.2f), Circle(F + V2{13, -6}, 2.2f)));
        k.ToonFill(m, c.hairColor, Thin(1.6f));
    }
    if (Has(c, "beard")) {
        // The lower part of the head, grown by 2 so it sticks out past the jaw. The hole cut from
        // it is centred on the point given to DrawMouth for a human face, which keeps the mouth
        // drawn earlier visible.
        Shape b = Intersect(Offset(head, 2), HalfPlane(C + V2{0, -6}, {0, 1}));
        b = Subtract(b, Ellipse(F + V2{2, -12}, 6, 3.5f));
        k.ToonFill(b, c.hairColor, Thin(2));
    }

    // After the face, so a fringe can fall over it, and before the hats, which press the hair
    // down.
    DrawHairFront(k, c, C, head);

    // Hats.
    Color hc = c.hatColor;
    const std::string& hat = c.hat;
    // The upper part of a circle rather than of the head, so hats keep their form on any head
    // shape. The grow values used below run from 2 to 4, more than the 1.5 that hair adds, so a
    // cap of hair on a round head stays underneath.
    auto dome = [&](float cut, float grow) {
        return Intersect(Circle(C + V2{0, 1}, HeadR + grow), HalfPlane(C + V2{0, cut}, {0, -1}));
    };
    if (hat == "beanie") {
        // The stripes are part of the paint so they are shaded with the dome. Since a paint has no
        // single colour, hc is passed again for the outline.
        k.ToonFill(dome(9, 2.5f), Layer(Solid(hc), Stripes(C.y + 22, 7, 2.2f), Lighten(hc, 0.15f)), hc, Canvas::Toon{});
        k.ToonFill(RoundRect(C + V2{0, 11}, HeadR + 3, 5.5f, 4), Darken(hc, 0.15f), Thin(2.2f));
        k.ToonFill(Circle(C + V2{-3, HeadR + 7}, 6.5f), c.accent, Thin(2.2f));
    } else if (hat == "cap") {
        // Peak first, dome second, so the dome covers the back of the peak and it seems to come
        // out from under it.
        k.ToonFill(Ellipse(C + V2{20, 12}, 19, 4.5f), c.accent, Thin(2.2f));
        k.ToonFill(dome(10, 2), hc);
        k.Fill(Circle(C + V2{0, HeadR + 2.5f}, 2.5f), Darken(hc, 0.2f));
    } else if (hat == "police" || hat == "conductor" || hat == "captain") {
        Color band = hat == "captain" ? Hex("#23283a") : Darken(hc, 0.35f);
        // A crown that widens upwards and a bit further to the right, the facing side. Conductors
        // swap it for a straight drum on the next step; band and peak are shared.
        Shape crown = RoundPolygon({C + V2{-HeadR - 3, 14}, C + V2{HeadR + 3, 14}, C + V2{HeadR + 8, 31}, C + V2{-HeadR - 6, 33}}, 4);
        if (hat == "conductor") crown = RoundRect(C + V2{0, 23}, HeadR + 1, 10, 4);
        k.ToonFill(crown, hc);
        k.ToonFill(RoundRect(C + V2{0, 16}, HeadR + 2, 4.5f, 2), band, Thin(2));
        k.ToonFill(Ellipse(C + V2{19, 11}, 15, 4), Hex("#1d1b26"), Thin(2));
        if (hat == "police") k.ToonFill(Star(C + V2{6, 24}, 6, 3, 5), c.accent, Thin(1.4f));
        if (hat == "captain") {
            k.Fill(Union(Ring(C + V2{6, 24}, 4, 2), Capsule(C + V2{6, 28}, C + V2{6, 19}, 1.2f)), c.accent);
        }
        if (hat == "conductor") k.Fill(RoundRect(C + V2{0, 16}, HeadR + 1, 1.2f, 0.5f), c.accent);
    } else if (hat == "helmet") {
        k.ToonFill(Union(dome(6, 4), RoundRect(C + V2{0, 7}, HeadR + 5, 4, 3)), hc);
        k.ToonFill(RoundRect(C + V2{8, 12}, 18, 4, 3), Hex("#9fd7ff"), Thin(1.8f));
        k.Fill(RoundRect(C + V2{2, 13}, 6, 1.2f, 1), Hex("#ffffffb0"));
    } else if (hat == "tricorn") {
        Shape h = RoundPolygon({C + V2{-HeadR - 10, 12}, C + V2{HeadR + 12, 12}, C + V2{HeadR + 2, 28}, C + V2{0, 40}, C + V2{-HeadR - 2, 30}}, 5);
        k.ToonFill(h, hc);
        // The circle is centred far below the hat, at -30 with radius 44, so its top lies 14 above
        // the head centre. From 62 to 118 degrees that gives a shallow trim about 41 pixels wide.
        k.Fill(Arc(C + V2{0, -30}, 44, 62, 118, 2.5f), c.accent);
        V2 s = C + V2{2, 25};
        k.ToonFill(Circle(s, 5), White, Thin(1.2f));
        k.Fill(Circle(s + V2{-2, 0.5f}, 1.3f), Ink);
        k.Fill(Circle(s + V2{2, 0.5f}, 1.3f), Ink);
    } else if (hat == "cowboy") {
        k.ToonFill(Ellipse(C + V2{0, 15}, HeadR + 15, 6), hc);
        // The ellipse bites into the top edge of the crown and leaves the dent of a pinched hat.
        Shape crown = Subtract(RoundRect4(C + V2{0, 27}, 19, 12, 9, 9, 2, 2), Ellipse(C + V2{0, 40}, 6, 4));
        k.ToonFill(crown, hc);
        k.ToonFill(RoundRect(C + V2{0, 18}, 19, 3, 1), c.accent, Thin(1.6f));
    } else if (hat == "astronaut") {
        // Glass bowl over the whole head: rim, tinted glass and a highlight streak.
        k.Fill(Circle(C + V2{0, 2}, HeadR + 7), Hex("#bfe9ff38"));
        // The rings share one centre: the pale rim at radius 34, a dark line at 36.5 outside it
        // and a grey one at 31.5 inside. The lines hug the edges of the 4.5 pixel rim, so radii
        // and thickness change as a set.
        k.Fill(Ring(C + V2{0, 2}, HeadR + 7, 4.5f), Hex("#e9eef5"));
        k.Fill(Ring(C + V2{0, 2}, HeadR + 9.5f, 1.6f), Ink);
        k.Fill(Ring(C + V2{0, 2}, HeadR + 4.5f, 1.2f), Hex("#8da0b8"));
        k.Fill(Arc(C + V2{0, 2}, HeadR + 1, 105, 150, 3.5f), Hex("#ffffffc0"));
        k.ToonFill(Capsule(C + V2{18, HeadR + 6}, C + V2{22, HeadR + 15}, 1.3f), Hex("#c8ced8"), Thin(1.2f));
        k.ToonFill(Circle(C + V2{22, HeadR + 16}, 3), Hex("#ff5d5d"), Thin(1.4f));
    } else if (hat == "aviator") {
        k.ToonFill(dome(8, 3), hc);
        // Goggles pushed up on the cap, spaced about the middle of the turned face (1.5) and not
        // about the head centre.
        for (float sx : {-7.f, 10.f}) {
            k.ToonFill(Circle(C + V2{sx, 18}, 7), Hex("#9a7b4f"), Thin(1.8f));
            k.Fill(Circle(C + V2{sx, 18}, 4.8f), Hex("#8fe0ff"));
            k.Fill(Circle(C + V2{sx + 1.5f, 19.5f}, 1.5f), White);
        }
    } else if (hat == "hardhat") {
        k.ToonFill(Union(dome(10, 3), RoundRect(C + V2{2, 11}, HeadR + 9, 3, 2.5f)), hc);
        k.Fill(RoundRect(C + V2{0, 24}, 3, 7, 2), Lighten(hc, 0.3f));
    } else if (hat == "headband") {
        // Two facing half planes leave a strip from 12 to 19 above the centre, and cutting the
        // grown head with it bends the ends to the shape of the head.
        Shape band = Intersect(Offset(head, 1.5f), Intersect(HalfPlane(C + V2{0, 19}, {0, 1}), HalfPlane(C + V2{0, 12}, {0, -1})));
        k.ToonFill(band, hc, Thin(1.8f));
        k.ToonFill(Union(Capsule(C + V2{-25, 15}, C + V2{-35, 8}, 2.5f), Capsule(C + V2{-25, 15}, C + V2{-34, 17}, 2.5f)), hc, Thin(1.4f));
    } else if (hat == "crown") {
        Shape cr = Polygon({C + V2{-18, 16}, C + V2{18, 16}, C + V2{21, 36}, C + V2{11, 26}, C + V2{0, 39}, C + V2{-11, 26}, C + V2{-21, 36}});
        // Growing the outline by a pixel softens the sharp points before it is inked.
        k.ToonFill(Offset(cr, 1), hc);
        k.ToonFill(Circle(C + V2{0, 21}, 3), Hex("#e83a5b"), Thin(1.2f));
        k.ToonFill(Circle(C + V2{-11, 21}, 2.2f), Hex("#3a8bff"), Thin(1.2f));
        k.ToonFill(Circle(C + V2{11, 21}, 2.2f), Hex("#3ad07a"), Thin(1.2f));
    } else if (hat == "tophat") {
        k.ToonFill(Ellipse(C + V2{0, 17}, HeadR + 6, 5), hc);
        k.ToonFill(RoundRect(C + V2{0, 33}, 18, 16, 3), hc);
        k.ToonFill(RoundRect(C + V2{0, 22}, 18, 4, 1), c.accent, Thin(1.6f));
    } else if (hat == "bow") {
        V2 b = C + V2{-10, 25};
        k.ToonFill(Union(Polygon({b, b + V2{-12, 8}, b + V2{-12, -8}}), Polygon({b, b + V2{12, 8}, b + V2{12, -8}})), hc, Thin(1.8f));
        k.ToonFill(Circle(b, 3.5f), Darken(hc, 0.15f), Thin(1.6f));
    } else if (hat == "party") {
        Shape cone = RoundPolygon({C + V2{-12, 20}, C + V2{14, 21}, C + V2{4, 50}}, 1.5f);
        // The paint runs in canvas coordinates, so the slanted stripes need no fitting; the cone
        // cuts them off.
        k.ToonFill(cone, Layer(Solid(hc), Stripes(C.y, 10, 4, 25), c.accent), hc, Canvas::Toon{});
        k.ToonFill(Circle(C + V2{4, 51}, 4), c.accent, Thin(1.6f));
    }

    if (Has(c, "sunglasses")) {
        // Lens corners are 2 pixels at the top and 6 at the bottom, which gives the flat brow
        // line. The lenses are placed from the face centre, not from the eye points.
        Shape g = Union(RoundRect4(F + V2{-8, 4}, 8, 5, 2, 2, 6, 6), RoundRect4(F + V2{10, 4}, 8, 5, 2, 2, 6, 6));
        k.ToonFill(g, Hex("#1b1826"), Thin(1.6f));
        k.Fill(Capsule(F + V2{-2, 7}, F + V2{4, 7}, 1.3f), Hex("#1b1826"));
        k.Fill(Capsule(F + V2{-11, 6}, F + V2{-7, 8}, 1.1f), Hex("#ffffff90"));
        k.Fill(Capsule(F + V2{7, 6}, F + V2{11, 8}, 1.1f), Hex("#ffffff90"));
    }
    if (Has(c, "glasses")) {
        k.Fill(Union(Ring(eyeL, 7.5f, 2), Ring(eyeR, 7.5f, 2)), Ink);
        // The bridge joins the inner sides of the rings. Ordinary eyes are 16 apart, which leaves
        // 2 pixels; a frog's are 26 apart, which stretches it to 12.
        k.Fill(Capsule(eyeL + V2{7, 1}, eyeR + V2{-7, 1}, 1), Ink);
    }
    if (Has(c, "goggles")) {
        // The strip is cut from the head between 1 and 8 above the centre, where it is wide, then
        // lifted by 10 onto the forehead. The lenses get the same lift of 10 from the eyes.
        Shape strap = Intersect(Offset(head, 1.5f), Intersect(HalfPlane(C + V2{0, 8}, {0, 1}), HalfPlane(C + V2{0, 1}, {0, -1})));
        k.ToonFill(Translate(strap, {0, 10}), Hex("#3b3340"), Thin(1.4f));
        for (V2 e : {eyeL, eyeR}) {
            k.ToonFill(Circle(e + V2{0, 10}, 6.5f), Hex("#b08d57"), Thin(1.6f));
            k.Fill(Circle(e + V2{0, 10}, 4.2f), Hex("#7fd8ff"));
            k.Fill(Circle(e + V2{1.5f, 11.5f}, 1.3f), White);
        }
    }
    return k;
}

// ---------------------------------------------------------------- body

Shape TorsoShape(const CharacterLook& c) {
    // Patterns and the belt are cut from this same outline, so they fit any body. A name without a
    // branch gets the round body from the last line.
    const std::string& b = c.body;
    if (b == "tall") return RoundRect(TorsoC + V2{0, 2}, 21, 25, 13);
    if (b == "wide") return RoundRect(TorsoC, 28, 22, 17);
    if (b == "egg") return Ellipse(TorsoC + V2{0, 1}, 25, 25);
    if (b == "robot") return RoundRect(TorsoC, 25, 22, 6);
    if (b == "ghost") return Intersect(RoundRect(TorsoC + V2{0, 6}, 25, 32, 18), Wobble(HalfPlane({0, 10}, {0, -1}), 3.5f, 17));
    return RoundRect(TorsoC, 24, 23, 16);
}

// Puts the pattern into the paint instead of filling it separately. ToonFill then shades cloth and
// pattern alike and cuts it at the torso edge, so shapes here may run past the body. Patterns made
// of raised parts are left to DrawTorsoDetails and stay plain shirt here.
Paint TorsoPaint(const CharacterLook& c, const Shape& torso) {
    Paint p = Solid(c.shirt);
    Color pc = c.patternColor;
    V2 T = TorsoC;
    const std::string& pat = c.pattern;
    if (pat == "stripes") p = Layer(p, Stripes(T.y - 14, 11, 5.5f), pc);
    else if (pat == "vstripes") p = Layer(p, Stripes(T.x, 10, 4, 90), pc);
    else if (pat == "dots") {
        std::vector<Shape> dots;
        // Five rows of seven dots, with odd rows moved half a step sideways. For row -1 the
        // remainder is -1, which still counts as true, so rows below the middle are staggered like
        // those above.
        for (int iy = -2; iy <= 2; ++iy)
            for (int ix = -3; ix <= 3; ++ix) dots.push_back(Circle(T + V2{ix * 12.f + (iy % 2 ? 6.f : 0.f), iy * 11.f}, 3));
        p = Layer(p, Union(dots), pc);
    } else if (pat == "vest") {
        // Subtracting the triangle leaves a V at the neck where the shirt shows through.
        p = Layer(p, Intersect(RoundRect(T + V2{0, -2}, 18, 30, 4), Subtract(torso, Polygon({T + V2{-6, 30}, T + V2{12, 30}, T + V2{3, 6}}))), pc);
    } else if (pat == "suit") {
        // The visible shirt front. The lapels in DrawTorsoDetails run along two sides of this
        // triangle and reuse its corners, so edit them together.
        p = Layer(p, Polygon({T + V2{-7, 24}, T + V2{13, 24}, T + V2{3, -4}}), pc);
    } else if (pat == "overalls") {
        p = Layer(p, Union(RoundRect(T + V2{2, -10}, 26, 14, 3), RoundRect(T + V2{3, 2}, 13, 12, 3)), pc);
        p = Layer(p, Union(Capsule(T + V2{-8, 14}, T + V2{-10, 28}, 2.5f), Capsule(T + V2{14, 14}, T + V2{15, 28}, 2.5f)), pc);
    } else if (pat == "belly") {
        p = Layer(p, Ellipse(T + V2{4, -4}, 16, 18), pc);
    } else if (pat == "spacesuit") {
        p = Layer(p, RoundRect(T + V2{-26, -8}, 30, 4, 2), pc);
    } else if (pat == "sash") {
        p = Layer(p, Capsule(T + V2{-22, 22}, T + V2{22, -20}, 5), pc);
    } else if (pat == "jersey") {
        p = Layer(p, Union(RoundRect(T + V2{-24, 0}, 4, 30, 1), RoundRect(T + V2{24, 0}, 4, 30, 1)), pc);
    }
    return p;
}

// Adds the parts that carry their own outline. They need the filled torso beneath them and are
// drawn before the head, which may overlap those at the neck.
void DrawTorsoDetails(Canvas& k, const CharacterLook& c) {
    V2 T = TorsoC;
    const std::string& pat = c.pattern;
    if (pat == "suit") {
        Shape lapL = Polygon({T + V2{-7, 24}, T + V2{-1, 24}, T + V2{3, -4}});
        Shape lapR = Polygon({T + V2{7, 24}, T + V2{13, 24}, T + V2{3, -4}});
        k.ToonFill(Union(lapL, lapR), Darken(c.shirt, 0.15f), Thin(1.4f));
        for (float y : {-6.f, -14.f}) k.ToonFill(Circle(T + V2{6, y}, 1.8f), Darken(c.shirt, 0.4f), Thin(1));
    }
    if (pat == "uniform") {
        k.ToonFill(RoundRect(T + V2{-9, 8}, 6, 5, 1.5f), Darken(c.shirt, 0.1f), Thin(1.4f));
        k.ToonFill(RoundRect(T + V2{13, 8}, 6, 5, 1.5f), Darken(c.shirt, 0.1f), Thin(1.4f));
        for (float y : {14.f, 2.f, -10.f}) k.ToonFill(Circle(T + V2{3, y}, 1.9f), c.accent, Thin(1));
    }
    if (pat == "spacesuit") {
        k.ToonFill(RoundRect(T + V2{4, 6}, 11, 8, 3), Hex("#dfe5ee"), Thin(1.6f));
        k.Fill(Circle(T + V2{0, 8}, 2.2f), Hex("#ff5d5d"));
        k.Fill(Circle(T + V2{7, 8}, 2.2f), Hex("#4fd06f"));
        k.Fill(RoundRect(T + V2{4, 3}, 7, 1.3f, 1), Hex("#3b82f6"));
    }
    if (pat == "jersey" && !c.number.empty()) {
        // Measured with the same size that Text gets, so that taking off half the width centres
        // the number 3 pixels right of the torso middle. Both calls rely on the same default
        // spacing.
        float size = 17, w = TextWidth(c.number, size);
        Shape num = Text(c.number, T + V2{3 - w / 2, -6}, size, 4.2f);
        // The grown, dark copy goes first and shows as a border around the digits. An empty number
        // leaves the jersey blank.
        k.Fill(Offset(num, 1.6f), InkOf(c.patternColor));
        k.Fill(num, c.patternColor);
    }
    if (pat == "sparkle") {
        for (V2 s : {V2{-12, 10}, V2{10, -8}, V2{14, 14}, V2{-6, -14}})
            k.Fill(Star(T + s, 4.5f, 1.4f, 4), Hex("#fff6c9"));
    }
    if (pat == "robot") {
        k.ToonFill(RoundRect(T + V2{3, 4}, 12, 9, 3), Hex("#24303f"), Thin(1.6f));
        // Bars at x -4, 3 and 10, centred on the panel, with half heights 2.5, 4.5 and 2.5.
        for (int i = 0; i < 3; ++i) k.Fill(RoundRect(T + V2{-4.f + i * 7, 4}, 2, 2.5f + (i % 2) * 2.f, 1), Hex("#7ff6ff"));
    }
    if (Has(c, "belt")) {
        // A strip from 15 to 9 below the torso centre, cut from the body's own shape, so it is as
        // wide as that body is. The half pixel taken off keeps it inside the torso outline.
        Shape belt = Intersect(Offset(TorsoShape(c), -0.5f), Intersect(HalfPlane(T + V2{0, -9}, {0, 1}), HalfPlane(T + V2{0, -15}, {0, -1})));
        k.ToonFill(belt, Hex("#3a2b26"), Thin(1.4f));
        k.ToonFill(RoundRect(T + V2{4, -12}, 4.5f, 3.5f, 1), c.accent, Thin(1.2f));
    }
    if (Has(c, "badge")) k.ToonFill(Star(T + V2{-8, 8}, 6.5f, 3.2f, 5, 0), c.accent, Thin(1.4f));
    if (Has(c, "medal")) {
        // The ribbon narrows down to y 6 and the medal is drawn over its end.
        k.Fill(Polygon({T + V2{-2, 22}, T + V2{6, 22}, T + V2{4, 6}}), Hex("#3b82f6"));
        k.ToonFill(Circle(T + V2{4, 4}, 5.5f), Hex("#ffcf3f"), Thin(1.4f));
    }
    if (Has(c, "tie")) {
        k.ToonFill(RoundPolygon({T + V2{1, 22}, T + V2{6, 22}, T + V2{7, -2}, T + V2{3.5f, -7}, T + V2{0, -2}}, 1), c.accent, Thin(1.4f));
    }
    if (Has(c, "buttons"))
        for (float y : {10.f, 0.f, -10.f}) k.ToonFill(Circle(T + V2{4, y}, 2.2f), c.accent, Thin(1));
    if (Has(c, "ruffle"))
        for (float x : {-8.f, 3.f, 14.f}) k.ToonFill(Circle(T + V2{x, 21}, 6), c.accent, Thin(1.6f));
}

// Called first by DrawBody, so legs, torso and head cover the inner parts. Most pieces sit left of
// the torso centre, which is the back of a figure facing right.
void DrawBehind(Canvas& k, const CharacterLook& c) {
    V2 T = TorsoC;
    if (Has(c, "cape")) {
        Shape cape = RoundPolygon({T + V2{-16, 26}, T + V2{14, 26}, T + V2{6, -22}, T + V2{-30, -20}}, 5);
        k.ToonFill(Wobble(cape, 1.5f, 12), c.accent);
    }
    if (Has(c, "bag")) {
        V2 b = T + V2{-22, 6};
        Shape sack = Union(Circle(b, 17), Polygon({b + V2{-5, 14}, b + V2{5, 14}, b + V2{0, 24}}));
        k.ToonFill(sack, Hex("#c9a36b"));
        // The tie goes over the place where the round sack meets its gathered top and hides the
        // joint.
        k.ToonFill(RoundRect(b + V2{0, 15}, 6, 2.5f, 1), Hex("#7a5a3a"), Thin(1.4f));
        Shape dollar = Text("$", b + V2{-5.5f, -9}, 17, 3.2f);
        k.Fill(dollar, Hex("#3f7d3a"));
    }
    if (Has(c, "backpack")) k.ToonFill(RoundRect(T + V2{-24, 4}, 11, 18, 6), c.accent);
    if (Has(c, "jetpack")) {
        for (float x : {-28.f, -20.f}) k.ToonFill(RoundRect(T + V2{x, 6}, 6, 17, 5), Hex("#c9d2de"));
        k.ToonFill(Polygon({T + V2{-31, -12}, T + V2{-17, -12}, T + V2{-24, -24}}), Hex("#ff9d2e"), Thin(1.4f));
    }
    // The shape depends on the head. Whatever is not fox, cat or dog gets a round stub, including
    // heads that are not animals.
    if (Has(c, "tail")) {
        const std::string& h = c.head;
        V2 b = T + V2{-22, -14};
        if (h == "fox") {
            Shape t = Rotate(Ellipse(b + V2{-7, 10}, 15, 8), b, 50);
            k.ToonFill(t, Layer(Solid(c.skin), Circle(b + V2{-20, 22}, 8), Hex("#fff6ea")), c.skin, Canvas::Toon{});
        } else if (h == "cat") {
            k.ToonFill(Polyline({b + V2{4, 2}, b + V2{-10, 0}, b + V2{-16, 12}, b + V2{-12, 24}, b + V2{-18, 30}}, 4), c.skin);
        } else if (h == "dog") {
            k.ToonFill(Capsule(b + V2{2, 4}, b + V2{-12, 16}, 4.5f), c.skin);
        } else {
            k.ToonFill(Circle(b + V2{0, 2}, 7), c.skin);
        }
    }
}

// Drawn before the torso. The legs run up to y 27 and the bodies that have legs end between 20 and
// 22, so the tops are hidden at any body shape.
void DrawLegs(Canvas& k, const CharacterLook& c) {
    if (c.body == "ghost") return;
    // The left leg is the far one. It comes first and is darkened by 0.1 so the two can be told
    // apart where they touch.
    for (float lx : {39.f, 57.f}) {
        bool back = lx < 48;
        Color pants = back ? Darken(c.pants, 0.1f) : c.pants;
        k.ToonFill(Capsule({lx, 27}, {lx, 12}, 7.5f), pants, Thin(2.2f));
        Color shoes = back ? Darken(c.shoes, 0.1f) : c.shoes;
        Shape shoe = c.head == "penguin" || c.head == "frog" ? Ellipse({lx + 4, 7}, 11, 5)
                                                               : RoundRect4({lx + 3.5f, 8}, 10, 6, 6, 6, 3, 3);
        k.ToonFill(shoe, shoes, Thin(2.2f));
    }
}

// A separate canvas because the arm is a sprite with its own pivot. The whole limb must therefore
// be laid out from ArmShoulder, not from the body frame.
Canvas DrawArm(const CharacterLook& c) {
    Canvas k(ArmW, ArmH);
    V2 s = ArmShoulder;
    Color sl = SleeveOf(c), hand = GloveOf(c);
    const std::string& a = c.arm;
    // Wisp and flipper are one piece in the sleeve colour with no hand, so they return early and
    // the glove colour is not used.
    if (a == "wisp") {
        k.ToonFill(Union(Circle(s + V2{0, -2}, 8), Capsule(s, s + V2{0, -30}, 6)), sl);
        return k;
    }
    if (a == "flipper") {
        k.ToonFill(RoundPolygon({s + V2{-8, 4}, s + V2{8, 4}, s + V2{3, -38}, s + V2{-3, -38}}, 3.5f), sl);
        return k;
    }
    k.ToonFill(Capsule(s + V2{0, 2}, s + V2{0, -22}, 7.5f), sl, Thin(2.2f));
    k.Fill(Capsule(s + V2{-5, -1}, s + V2{-5, -18}, 1.4f), Hex("#ffffff30"));
    // The middle of the hand, 34 below the shoulder, at (14, 16) in the frame. The hand shapes
    // below are placed from it.
    V2 h = s + V2{0, -34};
    if (a == "glove") {
        k.ToonFill(RoundRect(s + V2{0, -24}, 9, 4, 2), White, Thin(1.8f));
        k.ToonFill(Circle(h + V2{0, -2}, 11), hand);
        k.ToonFill(Ellipse(h + V2{7, 1}, 4, 6), hand, Thin(1.6f));
    } else if (a == "hook") {
        k.ToonFill(RoundRect(s + V2{0, -25}, 8, 4, 2), Hex("#6b4a2b"), Thin(1.8f));
        k.Fill(Capsule(s + V2{0, -28}, s + V2{0, -34}, 2), Hex("#b8c2cc"));
        // The sweep passes 360 and ends at 40 degrees, 220 degrees in total, which makes an open
        // hook.
        k.ToonFill(Arc(h + V2{-3, -5}, 5, 180, 400, 3.2f), Hex("#d9e0e8"), Thin(1.6f));
    } else if (a == "claw") {
        k.ToonFill(Circle(h, 6), Hex("#9aa7b8"), Thin(1.8f));
        k.ToonFill(Union(Capsule(h + V2{-3, -3}, h + V2{-6, -11}, 2.2f), Capsule(h + V2{3, -3}, h + V2{6, -11}, 2.2f)), Hex("#c8d0da"), Thin(1.6f));
    } else if (a == "paw" || a == "mitten") {
        k.ToonFill(Circle(h + V2{0, 1}, 8.5f), hand, Thin(2.2f));
        if (a == "paw")
            for (float x : {-3.5f, 0.5f, 4.5f}) k.Fill(Circle(h + V2{x, -4}, 1.6f), Darken(hand, 0.3f));
    } else {
        // Also the fallback for an arm value without a branch: a round fist and a thumb on the
        // facing side.
        k.ToonFill(Circle(h + V2{0, 1}, 7.5f), hand, Thin(2.2f));
        k.ToonFill(Ellipse(h + V2{6, 3}, 3, 4.5f), hand, Thin(1.6f));
    }
    return k;
}

}  // namespace

// The arm is left out because it is added on top at run of DrawPreview or kept as its own sprite.
Canvas DrawBody(const CharacterLook& c) {
    Canvas k(BodyW, BodyH);
    DrawBehind(k, c);
    DrawLegs(k, c);
    Shape torso = TorsoShape(c);
    k.ToonFill(torso, TorsoPaint(c, torso), c.shirt, Canvas::Toon{});
    DrawTorsoDetails(k, c);
    // The head's lower edge falls at 88 - 27 = 61 and a round torso ends at 67, so the head covers
    // 6 pixels of it and no neck is drawn.
    k.Draw(DrawHead(c), 0, HeadOffsetY);
    // At y 64, inside that overlap, and 3 to the right like the other front details. Items tied
    // here come after the head so that they lie over the chin.
    V2 neck{TorsoC.x + 3, TorsoC.y + 20};
    if (Has(c, "bowtie")) {
        k.ToonFill(RoundPolygon({neck, neck + V2{-9, 6}, neck + V2{-9, -6}}, 1.5f), c.accent, Thin(1.6f));
        k.ToonFill(RoundPolygon({neck, neck + V2{9, 6}, neck + V2{9, -6}}, 1.5f), c.accent, Thin(1.6f));
        k.ToonFill(Circle(neck, 3), Darken(c.accent, 0.2f), Thin(1.4f));
    }
    if (Has(c, "scarf")) {
        k.ToonFill(RoundRect(neck + V2{-3, 0}, 22, 5, 5), c.accent, Thin(2));
        k.ToonFill(RoundRect4(neck + V2{-14, -10}, 4.5f, 10, 2, 2, 4, 4), Darken(c.accent, 0.1f), Thin(1.8f));
    }
    if (Has(c, "collar")) {
        k.ToonFill(Polygon({neck + V2{-24, -2}, neck + V2{-4, -4}, neck + V2{-30, 22}}), Darken(c.accent, 0.1f), Thin(1.8f));
        k.ToonFill(Polygon({neck + V2{22, -2}, neck + V2{2, -4}, neck + V2{28, 22}}), c.accent, Thin(1.8f));
    }
    if (Has(c, "dogcollar")) {
        k.ToonFill(RoundRect(neck + V2{-3, 0}, 19, 3.5f, 3), c.accent, Thin(1.8f));
        k.ToonFill(Circle(neck + V2{4, -5}, 3.5f), Hex("#ffcf3f"), Thin(1.4f));
    }
    return k;
}

Canvas DrawPreview(const CharacterLook& c) {
    Canvas k = DrawBody(c);
    // The offsets are whole numbers, (36, 8), so the cast loses nothing. With fractional shoulder
    // points it would cut them and shift the arm.
    k.Draw(DrawArm(c), int(Shoulder.x - ArmShoulder.x), int(Shoulder.y - ArmShoulder.y));
    return k;
}

namespace {

Color CategoryColor(int cat) {
    static const char* colors[] = {"#4f8ef7", "#f5b82e", "#ef5b5b", "#2bb3a3", "#5fc24a", "#ff8c3a", "#a66cf0"};
    // The clamp keeps an index outside 0..6 from reading past the array; it takes the nearest end
    // colour instead.
    return Hex(colors[std::clamp(cat, 0, 6)]);
}

// Takes the finished body as a parameter so that DrawCharacters can use one drawing for both the
// icon and the body sprite.
Canvas DrawIcon(const CharacterLook& c, const Canvas& body) {
    Canvas k(IconSize, IconSize);
    V2 mid{IconSize / 2.f, IconSize / 2.f};
    // 88 pixels wide in a 96 pixel icon, leaving 4 on every side for the rim that reaches 2
    // outside the frame.
    Shape frame = RoundRect(mid, 44, 44, 16);
    Color bg = CategoryColor(c.category);
    k.Fill(frame, RadialGradient(mid + V2{-10, 14}, 70, Lighten(bg, 0.35f), Darken(bg, 0.15f)));
    // Soft rays behind the portrait make it read as a trading card.
    for (int i = 0; i < 8; ++i)
        k.Fill(Intersect(frame, Rotate(Polygon({mid, mid + V2{-9, 80}, mid + V2{9, 80}}), mid, i * 45.f + 10)), Hex("#ffffff1c"));
    // The portrait gets its own canvas because Mask works on everything in a canvas and would cut
    // the background too.
    Canvas portrait(IconSize, IconSize);
    // Moves the body down so that rows 44 to 139 fill the icon: the head centre goes from y 88 to
    // 44, near the middle, and the legs drop out of view.
    portrait.Draw(body, 0, -44);
    portrait.Mask(frame);
    k.Draw(portrait, 0, 0);
    // A band from 1.5 inside the frame edge to 2 outside. Drawn last, it covers the cut edges of
    // rays and portrait.
    k.Fill(Subtract(Offset(frame, 2), Offset(frame, -1.5f)), InkOf(bg));
    return k;
}

// A missing key quietly gives the fallback; a wrong type or unreadable colour is logged and gives
// it too, so one bad field does not cost the character.
Color ColorField(const nlohmann::json& j, const char* key, Color fallback, const std::string& who) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        Log::Error("Character " + who + ": " + key + " is not a colour string");
        return fallback;
    }
    // Passed to Hex as its failure value. A red of -2 cannot come from a real colour, and it also
    // stays apart from an unset colour marked with -1, so failure can be told from success.
    Color bad{-2, 0, 0, 0};
    Color c = Hex(j[key].get<std::string>(), bad);
    if (c.r < -1) {
        Log::Error("Character " + who + ": bad colour " + j[key].get<std::string>() + " for " + key);
        return fallback;
    }
    return c;
}

// An empty allowed list means any text is accepted. The fallback itself is not checked against the
// list, so callers must pass one that fits.
std::string StringField(const nlohmann::json& j, const char* key, const std::string& fallback, const std::string& who,
                        const std::vector<std::string>& allowed = {}) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
        Log::Error("Character " + who + ": " + key + " is not a string");
        return fallback;
    }
    std::string v = j[key].get<std::string>();
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), v) == allowed.end()) {
        Log::Error("Character " + who + ": unknown " + key + " \"" + v + "\", using \"" + fallback + "\"");
        return fallback;
    }
    return v;
}

}  // namespace

// Reads what it can: a broken document gives an empty list, a broken entry is skipped, a broken
// field gets its default. The order of the input is kept.
std::vector<CharacterLook> ParseCharacters(const nlohmann::json& doc, const std::string& source) {
    std::vector<CharacterLook> out;
    if (!doc.is_object() || !doc.contains("characters") || !doc["characters"].is_array()) {
        Log::Error(source + ": expected an object with a \"characters\" array");
        return out;
    }
    // Ids taken so far. The first entry with an id wins and later ones are dropped, because sprite
    // names are made from the id and would collide.
    std::set<int> ids;
    for (const auto& j : doc["characters"]) {
        if (!j.is_object()) {
            Log::Error(source + ": a character entry is not an object; skipped");
            continue;
        }
        CharacterLook c;
        // The name is read first since later messages use it; until then the entry is called "?".
        c.name = StringField(j, "name", "", "?");
        if (c.name.empty()) {
            Log::Error(source + ": a character without a name; skipped");
            continue;
        }
        // A reference into c, so it is valid until c is moved into the list at the end of the
        // loop.
        const std::string& who = c.name;
        // The type test has to come before the reads, and the range is checked as long long before
        // the value is narrowed to int. A number written as 12.0 is not an integer here and is
        // refused.
        if (!j.contains("playerID") || !j["playerID"].is_number_integer() || j["playerID"].get<long long>() < 0 ||
            j["playerID"].get<long long>() > 9999) {
            Log::Error("Character " + who + ": playerID must be an integer 0..9999; skipped");
            continue;
        }
        c.playerID = j["playerID"].get<int>();
        if (!ids.insert(c.playerID).second) {
            Log::Error("Character " + who + ": playerID " + std::to_string(c.playerID) + " is taken; skipped");
            continue;
        }
        std::string cat = StringField(j, "category", "Standard", who, CharacterCategories);
        // StringField returns a listed name or "Standard", which is listed too, so the search
        // succeeds and the index lies in 0..6.
        c.category = int(std::find(CharacterCategories.begin(), CharacterCategories.end(), cat) - CharacterCategories.begin());
        c.summary = StringField(j, "summary", "", who);
        c.specialUnlocks = StringField(j, "specialUnlocks", "None", who, {"None", "Free", "Twitter"});
        // From here each default is the value CharacterLook starts with. The lists must match the
        // strings tested in the drawing functions: a name added here alone passes the check but
        // draws as the fallback branch.
        c.body = StringField(j, "body", c.body, who, {"round", "tall", "wide", "egg", "robot", "ghost"});
        c.head = StringField(j, "head", c.head, who, {"human", "cat", "dog", "bear", "fox", "frog", "penguin", "robot", "ghost"});
        c.hair = StringField(j, "hair", c.hair, who, {"none", "short", "spiky", "long", "bun", "afro", "pompadour", "mohawk", "wild", "slick", "curly"});
        c.hat = StringField(j, "hat", c.hat, who,
                            {"none", "beanie", "cap", "police", "helmet", "hood", "tricorn", "cowboy", "astronaut", "aviator",
                             "captain", "conductor", "hardhat", "headband", "crown", "tophat", "bow", "party"});
        c.eyes = StringField(j, "eyes", c.eyes, who, {"normal", "happy", "sleepy", "angry", "wide"});
        c.mouth = StringField(j, "mouth", c.mouth, who, {"smile", "grin", "open", "smirk", "teeth", "fangs", "flat"});
        c.mask = StringField(j, "mask", c.mask, who, {"none", "domino", "balaclava"});
        c.pattern = StringField(j, "pattern", c.pattern, who,
                                {"solid", "stripes", "vstripes", "dots", "vest", "suit", "jersey", "overalls", "belly", "uniform",
                                 "spacesuit", "sparkle", "sash", "robot"});
        c.arm = StringField(j, "arm", c.arm, who, {"hand", "glove", "hook", "paw", "flipper", "claw", "wisp", "mitten"});
        // Must be quoted in the JSON: 7 is logged as not being a string, while "7" works. It is
        // drawn on the jersey pattern alone.
        c.number = StringField(j, "number", "", who);
        if (j.contains("accessories")) {
            static const std::vector<std::string> known{"bag", "cape", "badge", "bowtie", "tie", "scarf", "belt", "medal", "moustache",
                                                        "beard", "sunglasses", "glasses", "goggles", "eyepatch", "jetpack", "backpack",
                                                        "rednose", "collar", "dogcollar", "tail", "freckles", "buttons", "ruffle", "noblush"};
            if (!j["accessories"].is_array()) {
                Log::Error("Character " + who + ": accessories must be a list");
            } else {
                for (const auto& a : j["accessories"]) {
                    // The string test comes first because get would throw on another type. Unknown
                    // names are logged and left out, the rest are kept.
                    if (!a.is_string() || std::find(known.begin(), known.end(), a.get<std::string>()) == known.end()) {
                        Log::Error("Character " + who + ": unknown accessory " + a.dump() + "; ignored");
                        continue;
                    }
                    c.accessories.push_back(a.get<std::string>());
                }
            }
        }
        // Colours left out keep their defaults, which lets sleeve and glove stay unset and follow
        // shirt and skin when drawn.
        c.skin = ColorField(j, "skin", c.skin, who);
        c.shirt = ColorField(j, "shirt", c.shirt, who);
        c.patternColor = ColorField(j, "patternColor", c.patternColor, who);
        c.sleeve = ColorField(j, "sleeve", c.sleeve, who);
        c.pants = ColorField(j, "pants", c.pants, who);
        c.shoes = ColorField(j, "shoes", c.shoes, who);
        c.hairColor = ColorField(j, "hairColor", c.hairColor, who);
        c.hatColor = ColorField(j, "hatColor", c.hatColor, who);
        c.accent = ColorField(j, "accent", c.accent, who);
        c.maskColor = ColorField(j, "maskColor", c.maskColor, who);
        c.eyeColor = ColorField(j, "eyeColor", c.eyeColor, who);
        c.glove = ColorField(j, "glove", c.glove, who);
        out.push_back(std::move(c));
    }
    return out;
}

// A missing file and invalid JSON both give an empty list, so a caller can tell them from an empty
// roster just by the log.
std::vector<CharacterLook> LoadCharacters(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open character list " + path);
        return {};
    }
    // The last argument turns exceptions off; a syntax error then comes back as a discarded value,
    // which is tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Character list " + path + " is not valid JSON");
        return {};
    }
    return ParseCharacters(doc, path);
}

// Gives the same picture as the _icon sprite, for use without an atlas.
Canvas DrawCard(const CharacterLook& c) { return DrawIcon(c, DrawBody(c)); }

// Adds four sprites per character under names starting with the plain id, such as 7_body. Pivots
// are passed as fractions of the frame.
void DrawCharacters(const std::vector<CharacterLook>& chars, Atlas& atlas) {
    for (const CharacterLook& c : chars) {
        std::string id = std::to_string(c.playerID);
        Canvas body = DrawBody(c);
        // Must come before the next line, which moves the body away.
        atlas.Add(id + "_icon", DrawIcon(c, body));
        atlas.Add(id + "_body", std::move(body), TorsoC.x / BodyW, TorsoC.y / BodyH);
        atlas.Add(id + "_arm", DrawArm(c), ArmShoulder.x / ArmW, ArmShoulder.y / ArmH);
        atlas.Add(id + "_head", DrawHead(c), HeadC.x / HeadW, HeadC.y / HeadH);
    }
}

// Expects category to be a valid index, as ParseCharacters leaves it; unlike CategoryColor,
// nothing here clamps it.
nlohmann::ordered_json CharacterRecords(const std::vector<CharacterLook>& chars) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CharacterLook& c : chars) {
        std::string id = std::to_string(c.playerID);
        // The sprite names must match those given to atlas.Add. The arm joint comes out as (50 -
        // 48) / 100 = 0.02 and (58 - 44) / 100 = 0.14.
        list.push_back({{"playerName", c.name},
                        {"playerID", c.playerID},
                        {"category", CharacterCategories[c.category]},
                        {"summary", c.summary},
                        {"specialUnlocks", c.specialUnlocks},
                        {"body", id + "_body"},
                        {"arm", id + "_arm"},
                        {"head", id + "_head"},
                        {"icon", id + "_icon"},
                        // The arm joint relative to the body pivot, in world units.
                        {"armPivot", {{"x", (Shoulder.x - TorsoC.x) / 100.0}, {"y", (Shoulder.y - TorsoC.y) / 100.0}}}});
    }
    nlohmann::ordered_json doc;
    doc["atlas"] = "sprites/characters.atlas.json";
    doc["characters"] = list;
    return doc;
}

// Writes the same characters as a flat list of typed records, five for each: one CharacterItem
// followed by its body, arm, head and icon sprites.
nlohmann::ordered_json RosterRecords(const std::vector<CharacterLook>& chars) {
    // Paths are zero-padded so a folder's name order is the playerID order the roster indexes by.
    auto padded = [](int id) {
        std::string s = std::to_string(id);
        // 7 becomes 007 and 42 becomes 042. The size test matters for four digits: the subtraction
        // is unsigned, so 3 - 4 would wrap to a huge count.
        return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
    };
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const CharacterLook& c : chars) {
        // Two spellings of one id: the padded key goes into paths, the plain id into sprite names,
        // because the atlas entries were added without padding.
        std::string id = std::to_string(c.playerID), key = padded(c.playerID);
        records.push_back({{"type", "CharacterItem"},
                           {"path", "Characters/" + key},
                           {"playerName", c.name},
                           {"playerID", c.playerID},
                           {"category", CharacterCategories[c.category]},
                           {"summary", c.summary},
                           {"specialUnlocks", c.specialUnlocks}});
        records.push_back({{"type", "Sprite"}, {"path", "Players/" + key}, {"sprite", "Sprites/" + id + "_body"}});
        records.push_back({{"type", "Sprite"}, {"path", "Arms/" + key}, {"sprite", "Sprites/" + id + "_arm"}});
        records.push_back({{"type", "Sprite"}, {"path", "Heads/" + key}, {"sprite", "Sprites/" + id + "_head"}});
        records.push_back({{"type", "Sprite"}, {"path", "Icons/" + key}, {"sprite", "Sprites/" + id + "_icon"}});
    }
    nlohmann::ordered_json doc;
    doc["records"] = records;
    return doc;
}

}  // namespace hh::gen
