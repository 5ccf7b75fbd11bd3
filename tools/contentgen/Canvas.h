#pragma once
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace hh::gen {

constexpr float Pi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Rot(V2 a, float deg) {
    float r = deg * Pi / 180.f, c = std::cos(r), s = std::sin(r);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

// Straight (not premultiplied) colour, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
Color Hex(const std::string& hex, Color fallback = {1, 0, 1, 1});
Color Mix(Color a, Color b, float t);
Color Darken(Color c, float amount);
Color Lighten(Color c, float amount);
Color WithAlpha(Color c, float a);
// The dark line colour of a fill: same hue, much darker and a little cooler.
Color InkOf(Color c);
// Shadow tone: darker and shifted towards violet, which reads warmer than plain black.
Color ShadeOf(Color c);

// Conservative pixel bounds of a shape.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box Grow(float g) const { return {x0 - g, y0 - g, x1 + g, y1 + g}; }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    Box Intersect(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
};

// A signed distance field in canvas pixels (negative inside) with its bounds.
struct Shape {
    std::function<float(V2)> sdf;
    Box box;
    bool Empty() const { return !sdf; }
};

// Primitive shapes; all coordinates in canvas pixels, y pointing up.
Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry);
Shape RoundRect(V2 c, float hw, float hh, float radius);
Shape RoundRect4(V2 c, float hw, float hh, float rTopLeft, float rTopRight, float rBottomRight, float rBottomLeft);
Shape Capsule(V2 a, V2 b, float r);
Shape Polygon(std::vector<V2> pts);
Shape RoundPolygon(std::vector<V2> pts, float radius);
Shape Star(V2 c, float rOuter, float rInner, int points, float rotDeg = 0);
Shape Ring(V2 c, float r, float thickness);
Shape Arc(V2 c, float r, float a0Deg, float a1Deg, float thickness);
Shape Polyline(const std::vector<V2>& pts, float r);
Shape HalfPlane(V2 p, V2 normal);  // inside where Dot(x - p, normal) < 0
// Horizontal bands of the given period and width; unbounded, so always intersect it with something.
Shape Stripes(float y0, float period, float width, float angleDeg = 0);

// Combinators.
Shape Union(const Shape& a, const Shape& b);
Shape Union(const std::vector<Shape>& shapes);
Shape SmoothUnion(const Shape& a, const Shape& b, float k);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Offset(const Shape& s, float d);  // grows by d (shrinks for negative)
Shape Translate(const Shape& s, V2 t);
Shape Rotate(const Shape& s, V2 pivot, float deg);
Shape Scale(const Shape& s, V2 pivot, float k);
Shape MirrorX(const Shape& s, float axisX);
// Wavy edge on a shape: displaces the field by a sine of x.
Shape Wobble(const Shape& s, float amplitude, float period, float phase = 0);

using Paint = std::function<Color(V2)>;
Paint Solid(Color c);
Paint LinearGradient(V2 a, Color ca, V2 b, Color cb);
Paint RadialGradient(V2 c, float r, Color inner, Color outer);
// A paint with a region of another colour laid over it (stripes, patches, bellies).
Paint Layer(Paint under, Shape region, Color c);
// Coverage of a shape at a point, with an edge ramp of one pixel.
float Coverage(const Shape& s, V2 p);

// Premultiplied RGBA float image, row 0 at the bottom.
class Canvas {
public:
    // While one lives, new canvases get `zoom` pixels per drawing unit: the same drawing code
    // (shapes, outlines, offsets all in drawing units) comes out sharp at a larger size instead
    // of being scaled up afterwards. Only the drawing calls honour it, not At()/W()/H().
    class Zoom {
    public:
        explicit Zoom(float zoom);
        ~Zoom();
        Zoom(const Zoom&) = delete;
        Zoom& operator=(const Zoom&) = delete;

    private:
        float previous;
    };

    Canvas() = default;
    Canvas(int w, int h);
    int W() const { return w; }
    int H() const { return h; }
    // Premultiplied pixel.
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    void Blend(int x, int y, Color c, float coverage);

    // Plain anti-aliased fill; softness widens the edge ramp (blurred shapes, glows).
    void Fill(const Shape& s, const Paint& p, float softness = 1.f);
    void Fill(const Shape& s, Color c, float softness = 1.f) { Fill(s, Solid(c), softness); }
    // Fill clipped by another shape (patterns on clothes).
    void FillClipped(const Shape& s, const Shape& clip, Color c);

    // The house style: dark outline, base colour with a soft top light, a shadow crescent
    // away from the light, and a thin rim highlight.
    struct Toon {
        float outline = 2.5f;
        float shadow = 0.45f;      // strength of the shadow crescent
        float shadowShift = 0.f;   // crescent offset in px; 0 picks one from the size
        float highlight = 0.28f;   // strength of the rim light
        float gradient = 0.10f;    // top-to-bottom brightening
        Color ink{-1, 0, 0, 0};    // outline colour; r < 0 means derived from the fill
    };
    void ToonFill(const Shape& s, const Paint& base, Color inkRef, const Toon& style);
    void ToonFill(const Shape& s, Color base, const Toon& style) { ToonFill(s, Solid(base), base, style); }
    void ToonFill(const Shape& s, Color base) { ToonFill(s, Solid(base), base, Toon{}); }

    // Draws another canvas with its bottom-left corner at (x, y).
    void Draw(const Canvas& src, int x, int y, float opacity = 1.f);
    // Soft drop shadow of everything drawn so far.
    void AddDropShadow(V2 offset, float blur, Color c);
    // Tints every pixel: multiplies colour keeping alpha.
    void Multiply(Color c);
    // Keeps only what lies inside the shape.
    void Mask(const Shape& s);
    // Bounds of the non-transparent pixels; empty box when there are none.
    Box ContentBounds() const;

private:
    int w = 0, h = 0;
    // Pixels per drawing unit (see Zoom).
    float zoom = 1;
    std::vector<float> px;
};

// A tiny stroke font for signs, medals and the power-up box: digits, a few letters and marks.
Shape Glyph(char ch, V2 origin, float size, float stroke);
Shape Text(const std::string& s, V2 origin, float size, float stroke, float spacing = 0.72f);
float TextWidth(const std::string& s, float size, float spacing = 0.72f);

// Map preview cards: 256 x 144 pictures in a rounded card. A preview paints its picture on a
// canvas of that size; FramePreview cuts it to the card and adds an ink rim and a light edge.
Shape PreviewCardShape();
Canvas FramePreview(Canvas& pic, Color ink);

// A small deterministic generator, so every build draws the same skylines and scatter.
struct Rng {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / float(1 << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

}  // namespace hh::gen
