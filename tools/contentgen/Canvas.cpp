/*
 * Draws anti-aliased vector pictures into a float pixel buffer. A Shape pairs a distance function,
 * negative inside and measured in drawing units, with a box that bounds the work; the combinators
 * wrap those functions in new ones, so no distance is computed until a fill samples them at pixel
 * centres. A Paint gives the colour at a point, and Blend lays it over what is there, storing
 * colour multiplied by alpha. Each canvas takes the zoom in force when it is made and keeps it.
 */
#include "tools/contentgen/Canvas.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace hh::gen {
namespace {

constexpr float Huge = 1e9f;
const Box HugeBox{-Huge, -Huge, Huge, Huge};

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Distance to the nearest point of the segment: h is how far along from a to b that point lies,
// held to 0..1 so that beyond the ends it is the end itself. A segment of no length counts as the
// point a.
float SegmentDistance(V2 p, V2 a, V2 b) {
    V2 pa = p - a, ba = b - a;
    float bb = Dot(ba, ba);
    float h = bb > 0 ? Clamp01(Dot(pa, ba) / bb) : 0.f;
    return Len(pa - ba * h);
}

Box BoxOf(const std::vector<V2>& pts) {
    Box b{Huge, Huge, -Huge, -Huge};
    for (V2 p : pts) b = b.Union({p.x, p.y, p.x, p.y});
    return b;
}

}  // namespace

Color Hex(const std::string& hex, Color fallback) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return fallback;
    for (char ch : h)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return fallback;
    unsigned long v = std::strtoul(h.c_str(), nullptr, 16);
    if (h.size() == 6) v = (v << 8) | 0xff;
    return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Darken(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }
Color Lighten(Color c, float k) { return Mix(c, {1, 1, 1, c.a}, k); }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color InkOf(Color c) {
    Color d = Darken(c, 0.72f);
    return Mix(d, {0.12f, 0.08f, 0.18f, 1}, 0.45f);
}
Color ShadeOf(Color c) {
    Color d = Darken(c, 0.32f);
    return Mix(d, {0.30f, 0.20f, 0.45f, 1}, 0.18f);
}

Shape Circle(V2 c, float r) {
    return {[=](V2 p) { return Len(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape Ellipse(V2 c, float rx, float ry) {
    // A cheap ellipse field that is exact on the axes and good enough near the edge for anti-aliasing.
    return {[=](V2 p) {
                // The point in a space where the ellipse is a unit circle. k - 1 is zero on the
                // edge, and dividing by the gradient's length turns it back into drawing units.
                // The centre has no gradient, so it answers with the smaller radius.
                V2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
                float k = Len(q);
                if (k < 1e-6f) return -std::min(rx, ry);
                V2 grad{q.x / (rx * k), q.y / (ry * k)};
                float g = Len(grad);
                return (k - 1.f) / std::max(g, 1e-6f);
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape RoundRect(V2 c, float hw, float hh, float radius) {
    return RoundRect4(c, hw, hh, radius, radius, radius, radius);
}

Shape RoundRect4(V2 c, float hw, float hh, float rtl, float rtr, float rbr, float rbl) {
    float lim = std::min(hw, hh);
    rtl = std::min(rtl, lim), rtr = std::min(rtr, lim), rbr = std::min(rbr, lim), rbl = std::min(rbl, lim);
    return {[=](V2 p) {
                V2 d = p - c;
                float r = d.x > 0 ? (d.y > 0 ? rtr : rbr) : (d.y > 0 ? rtl : rbl);
                // q measures from the centre of the corner's curve. With hw 10, hh 5 and radius 2,
                // a point 10 to the right of c gives q (2, -3), so m has length 2, and 2 - 2 = 0:
                // on the edge.
                V2 q{std::abs(d.x) - hw + r, std::abs(d.y) - hh + r};
                V2 m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
                return Len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
            },
            {c.x - hw, c.y - hh, c.x + hw, c.y + hh}};
}

Shape Capsule(V2 a, V2 b, float r) {
    return {[=](V2 p) { return SegmentDistance(p, a, b) - r; },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape Polygon(std::vector<V2> v) {
    // The box has to be taken before v is moved into the lambda.
    Box box = BoxOf(v);
    return {[v = std::move(v)](V2 p) {
                size_t n = v.size();
                if (n < 3) return Huge;
                float d = Dot(p - v[0], p - v[0]);
                float s = 1.f;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    V2 e = v[j] - v[i], w = p - v[i];
                    float ee = Dot(e, e);
                    V2 b = w - e * (ee > 0 ? Clamp01(Dot(w, e) / ee) : 0.f);
                    d = std::min(d, Dot(b, b));
                    // Each edge that crosses the point's level on one side of it flips the sign,
                    // so an odd number of crossings means inside. Pairing >= with < keeps a corner
                    // at exactly that level from counting twice where the outline passes through
                    // it.
                    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            box};
}

Shape RoundPolygon(std::vector<V2> pts, float radius) { return Offset(Offset(Polygon(std::move(pts)), -radius), radius); }

Shape Star(V2 c, float ro, float ri, int points, float rotDeg) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (90.f + rotDeg + 180.f * i / points) * Pi / 180.f;
        float r = (i % 2 == 0) ? ro : ri;
        v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return Polygon(v);
}

Shape Ring(V2 c, float r, float t) {
    return {[=](V2 p) { return std::abs(Len(p - c) - r) - t * 0.5f; },
            {c.x - r - t, c.y - r - t, c.x + r + t, c.y + r + t}};
}

Shape Arc(V2 c, float r, float a0, float a1, float t) {
    float s0 = a0 * Pi / 180.f, s1 = a1 * Pi / 180.f;
    if (s1 < s0) std::swap(s0, s1);
    V2 e0{c.x + std::cos(s0) * r, c.y + std::sin(s0) * r};
    V2 e1{c.x + std::cos(s1) * r, c.y + std::sin(s1) * r};
    return {[=](V2 p) {
                V2 d = p - c;
                // atan2 gives -180 to 180 degrees, so the angle is lifted by whole turns to reach
                // the start. On an arc from 150 to 210, a point at -170 becomes 190 and lies
                // within the span. Outside the span the nearer end gives the distance, which
                // rounds the ends.
                float a = std::atan2(d.y, d.x);
                while (a < s0) a += 2 * Pi;
                if (a <= s1) return std::abs(Len(d) - r) - t * 0.5f;
                return std::min(Len(p - e0), Len(p - e1)) - t * 0.5f;
            },
            {c.x - r - t, c.y - r - t, c.x + r + t, c.y + r + t}};
}

Shape Polyline(const std::vector<V2>& pts, float r) {
    Box b = BoxOf(pts).Grow(r);
    return {[pts, r](V2 p) {
                float d = Huge;
                // A lone point has no segments and becomes a round dot, as under the question
                // mark.
                if (pts.size() == 1) return Len(p - pts[0]) - r;
                for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
                return d - r;
            },
            b};
}

Shape HalfPlane(V2 o, V2 n) {
    float l = Len(n);
    V2 u{n.x / l, n.y / l};
    return {[=](V2 p) { return Dot(p - o, u); }, HugeBox};
}

Shape Stripes(float y0, float period, float width, float angleDeg) {
    return {[=](V2 p) {
                V2 q = Rot(p, -angleDeg);
                // fmod keeps the sign of its first operand, so negative results move up one
                // period. With period 10 and width 4, t = 9 is 1 from the next stripe's centre
                // line, and 1 - 2 = -1 puts it inside.
                float t = std::fmod(q.y - y0, period);
                if (t < 0) t += period;
                return std::min(t, period - t) - width * 0.5f;
            },
            HugeBox};
}

Shape Union(const Shape& a, const Shape& b) {
    // Handing back the other shape means an empty one's function is not called, and lets the list
    // version start from a blank Shape.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {[a, b](V2 p) { return std::min(a.sdf(p), b.sdf(p)); }, a.box.Union(b.box)};
}

Shape Union(const std::vector<Shape>& shapes) {
    Shape out;
    for (const Shape& s : shapes) out = Union(out, s);
    return out;
}

Shape SmoothUnion(const Shape& a, const Shape& b, float k) {
    return {[a, b, k](V2 p) {
                float d1 = a.sdf(p), d2 = b.sdf(p);
                // h leans to the nearer shape, and the last term fills the join, by k/4 where both
                // are equally far: at k 8 and distances of 3, the result is 3 - 2 = 1. k must not
                // be zero.
                float h = Clamp01(0.5f + 0.5f * (d2 - d1) / k);
                return d2 + (d1 - d2) * h - k * h * (1 - h);
            },
            a.box.Union(b.box)};
}

Shape Intersect(const Shape& a, const Shape& b) {
    return {[a, b](V2 p) { return std::max(a.sdf(p), b.sdf(p)); }, a.box.Intersect(b.box)};
}

Shape Subtract(const Shape& a, const Shape& b) {
    return {[a, b](V2 p) { return std::max(a.sdf(p), -b.sdf(p)); }, a.box};
}

Shape Offset(const Shape& s, float d) {
    // Taking d off each distance moves the edge out, or in when d is negative. A shrunken shape
    // keeps the larger box, which still encloses it.
    return {[s, d](V2 p) { return s.sdf(p) - d; }, s.box.Grow(std::max(d, 0.f))};
}

Shape Translate(const Shape& s, V2 t) {
    return {[s, t](V2 p) { return s.sdf(p - t); }, {s.box.x0 + t.x, s.box.y0 + t.y, s.box.x1 + t.x, s.box.y1 + t.y}};
}

Shape Rotate(const Shape& s, V2 pivot, float deg) {
    std::vector<V2> corners{{s.box.x0, s.box.y0}, {s.box.x1, s.box.y0}, {s.box.x0, s.box.y1}, {s.box.x1, s.box.y1}};
    for (V2& c : corners) c = pivot + Rot(c - pivot, deg);
    return {[s, pivot, deg](V2 p) { return s.sdf(pivot + Rot(p - pivot, -deg)); }, BoxOf(corners)};
}

Shape Scale(const Shape& s, V2 pivot, float k) {
    // Distances are multiplied by k again so they stay in drawing units and the edge keeps its
    // width. At k 2, a point 4 units outside is looked up 2 units outside the original, and 2 * 2
    // = 4.
    Box b = s.box;
    return {[s, pivot, k](V2 p) { return s.sdf(pivot + (p - pivot) * (1.f / k)) * k; },
            {pivot.x + (b.x0 - pivot.x) * k, pivot.y + (b.y0 - pivot.y) * k, pivot.x + (b.x1 - pivot.x) * k,
             pivot.y + (b.y1 - pivot.y) * k}};
}

Shape MirrorX(const Shape& s, float ax) {
    return {[s, ax](V2 p) { return s.sdf({2 * ax - p.x, p.y}); }, {2 * ax - s.box.x1, s.box.y0, 2 * ax - s.box.x0, s.box.y1}};
}

Shape Wobble(const Shape& s, float amp, float period, float phase) {
    return {[=](V2 p) { return s.sdf(p) + amp * std::sin(2 * Pi * p.x / period + phase); }, s.box.Grow(amp)};
}

Paint Solid(Color c) {
    return [c](V2) { return c; };
}

Paint LinearGradient(V2 a, Color ca, V2 b, Color cb) {
    V2 ab = b - a;
    float l2 = std::max(Dot(ab, ab), 1e-6f);
    return [=](V2 p) { return Mix(ca, cb, Clamp01(Dot(p - a, ab) / l2)); };
}

Paint RadialGradient(V2 c, float r, Color inner, Color outer) {
    return [=](V2 p) { return Mix(inner, outer, Clamp01(Len(p - c) / r)); };
}

Paint Layer(Paint under, Shape region, Color c) {
    return [=](V2 p) {
        Color u = under(p);
        float k = Coverage(region, p) * c.a;
        // The colour is mixed in at the alpha of the paint below, so a layer tints without
        // changing opacity.
        return k > 0 ? Mix(u, WithAlpha(c, u.a), k) : u;
    };
}

float Coverage(const Shape& s, V2 p) { return s.Empty() ? 0.f : Clamp01(0.5f - s.sdf(p)); }

namespace {
// Each thread has its own zoom, so setting it on one does not change canvases made on another.
thread_local float currentZoom = 1;
}  // namespace

Canvas::Zoom::Zoom(float z) : previous(currentZoom) { currentZoom = z; }
Canvas::Zoom::~Zoom() { currentZoom = previous; }

// Sizes are given in drawing units and kept in pixels: 256 at zoom 2 makes 512. px reads w and h,
// so the class must declare them ahead of it.
Canvas::Canvas(int w_, int h_)
    : w(static_cast<int>(std::lround(w_ * currentZoom))),
      h(static_cast<int>(std::lround(h_ * currentZoom))),
      zoom(currentZoom),
      px(static_cast<size_t>(w) * h * 4, 0.f) {}

// c is straight colour and is multiplied by its alpha here. Half-covered opaque white over opaque
// black gives 0.5, with alpha 0.5 + 1 * 0.5 = 1. Pixels off the canvas are ignored.
void Canvas::Blend(int x, int y, Color c, float cov) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = At(x, y);
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

void Canvas::Fill(const Shape& s, const Paint& paint, float softness) {
    if (s.Empty()) return;
    // A plain edge stays one pixel wide at any zoom; a soft one (a glow) grows with the drawing.
    const float ramp = softness > 1 ? softness * zoom : softness;
    Box g = s.box.Grow(softness + 1);
    // Clipping to the canvas comes before the casts to int, so the near-endless boxes of HalfPlane
    // and Stripes become ordinary pixel ranges.
    Box b = Box{g.x0 * zoom, g.y0 * zoom, g.x1 * zoom, g.y1 * zoom}.Intersect({0, 0, float(w), float(h)});
    int x0 = std::max(0, int(std::floor(b.x0))), x1 = std::min(w, int(std::ceil(b.x1)));
    int y0 = std::max(0, int(std::floor(b.y0))), y1 = std::min(h, int(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            V2 p = V2{x + 0.5f, y + 0.5f} * (1 / zoom);
            float cov = Clamp01(0.5f - s.sdf(p) * zoom / ramp);
            if (cov > 0) Blend(x, y, paint(p), cov);
        }
}

void Canvas::FillClipped(const Shape& s, const Shape& clip, Color c) { Fill(Intersect(s, clip), c); }

void Canvas::ToonFill(const Shape& s, const Paint& paint, Color inkRef, const Toon& st) {
    if (s.Empty()) return;
    // A negative red in st.ink means the ink is derived from inkRef. Either ink then takes
    // inkRef's alpha.
    Color ink = st.ink.r < 0 ? InkOf(inkRef) : st.ink;
    ink.a = inkRef.a;
    float size = std::min(s.box.W(), s.box.H());
    // Without a set shift the shadow scales with the shorter side: 50 units give 6.5, and the
    // result stays within 2 to 14.
    float shift = st.shadowShift > 0 ? st.shadowShift : std::clamp(size * 0.13f, 2.f, 14.f);
    float soft = std::max(1.5f, shift * 0.45f);
    float hs = std::max(1.2f, shift * 0.3f);
    V2 light{-0.6f, 0.8f};
    Box g = s.box.Grow(st.outline + 1);
    Box b = Box{g.x0 * zoom, g.y0 * zoom, g.x1 * zoom, g.y1 * zoom}.Intersect({0, 0, float(w), float(h)});
    int x0 = std::max(0, int(std::floor(b.x0))), x1 = std::min(w, int(std::ceil(b.x1)));
    int y0 = std::max(0, int(std::floor(b.y0))), y1 = std::min(h, int(std::ceil(b.y1)));
    float bh = std::max(1.f, s.box.H());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            V2 p = V2{x + 0.5f, y + 0.5f} * (1 / zoom);
            float d = s.sdf(p);
            // Edges in pixels: the outline keeps its drawn width, the ramp stays one pixel.
            float covO = Clamp01(0.5f - (d - st.outline) * zoom);
            if (covO <= 0) continue;
            // Ink goes under the whole shape and not just the rim, so the soft edge of the fill
            // blends into ink and not into the background.
            if (st.outline > 0) Blend(x, y, ink, covO);
            float covF = Clamp01(0.5f - d * zoom);
            if (covF <= 0) continue;
            Color base = paint(p);
            float t = Clamp01((p.y - s.box.y0) / bh);
            Color c = Mix(Darken(base, st.gradient * 0.6f), Lighten(base, st.gradient), t);
            if (st.shadow > 0) {
                Color shade = ShadeOf(base);
                // The shape is sampled a step away from the light, down and to the right. Points
                // near that edge land outside it, where the distance is positive, and turn to
                // shade.
                float ds = s.sdf(p - light * shift);
                float sf = Clamp01(0.5f + ds / soft);
                c = Mix(c, shade, sf * st.shadow);
                if (st.highlight > 0 && sf < 0.5f) {
                    // The opposite step finds the rim facing the light. The factor 1 - 2 * sf
                    // takes the highlight to nothing as sf reaches 0.5, so it meets the shade
                    // without a seam.
                    float dh = s.sdf(p + light * hs);
                    float hf = Clamp01(0.5f + dh / 1.2f);
                    c = Mix(c, Color{1, 1, 1, c.a}, hf * st.highlight * (1 - 2 * sf));
                }
            }
            // ShadeOf moves alpha towards 1, from 0.5 to 0.59, so without this a translucent fill
            // would grow denser in its shadow.
            c.a = base.a;
            Blend(x, y, c, covF);
        }
}

void Canvas::Draw(const Canvas& src, int ox_, int oy_, float opacity) {
    // The place is in drawing units, like every other drawing call.
    const int ox = static_cast<int>(std::lround(ox_ * zoom)), oy = static_cast<int>(std::lround(oy_ * zoom));
    // Pixels are copied one to one with no scaling, so src should be made at the same zoom.
    for (int y = 0; y < src.h; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < src.w; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= w) continue;
            const float* s = src.At(x, y);
            float a = s[3] * opacity;
            if (a <= 0) continue;
            float* d = At(tx, ty);
            float k = 1 - a;
            for (int i = 0; i < 3; ++i) d[i] = s[i] * opacity + d[i] * k;
            d[3] = a + d[3] * k;
        }
    }
}

void Canvas::AddDropShadow(V2 offset, float blur, Color c) {
    // The shadow comes from the alpha drawn so far, so the picture has to be on the canvas before
    // this is called. That alpha is copied aside, shifted, before any pixel changes.
    std::vector<float> a(static_cast<size_t>(w) * h, 0.f), tmp(a.size(), 0.f);
    int ox = int(std::round(offset.x * zoom)), oy = int(std::round(offset.y * zoom));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x - ox, sy = y - oy;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h) a[size_t(y) * w + x] = At(sx, sy)[3];
        }
    int r = std::max(1, int(blur * zoom));
    // Two box passes per axis come close to a gaussian.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) sum += a[size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                tmp[size_t(y) * w + x] = sum / (2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) sum += tmp[size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                a[size_t(y) * w + x] = sum / (2 * r + 1);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* d = At(x, y);
            // The factor 1 - d[3] puts the shadow behind the picture: where alpha is 0.75, a full
            // shadow at c.a 0.4 adds only 0.1.
            float sa = a[size_t(y) * w + x] * c.a * (1 - d[3]);
            d[0] += c.r * sa;
            d[1] += c.g * sa;
            d[2] += c.b * sa;
            d[3] += sa;
        }
}

// Alpha is left alone and c.a is not used.
void Canvas::Multiply(Color c) {
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] *= c.r;
        px[i + 1] *= c.g;
        px[i + 2] *= c.b;
    }
}

void Canvas::Mask(const Shape& s) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // An empty shape clears the canvas. All four channels shrink together because colour
            // is stored multiplied by alpha.
            float k = s.Empty() ? 0.f : Clamp01(0.5f - s.sdf(V2{x + 0.5f, y + 0.5f} * (1 / zoom)) * zoom);
            float* d = At(x, y);
            for (int i = 0; i < 4; ++i) d[i] *= k;
        }
}

Box Canvas::ContentBounds() const {
    // The box starts inside out, so a canvas with nothing drawn ends in the empty result. The
    // bounds are in pixels, far sides exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6.
    Box b{float(w), float(h), 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (At(x, y)[3] > 0.004f) b = {std::min(b.x0, float(x)), std::min(b.y0, float(y)), std::max(b.x1, float(x + 1)), std::max(b.y1, float(y + 1))};
    if (b.x1 <= b.x0) return {};
    return b;
}

namespace {

using Strokes = std::vector<std::vector<V2>>;

std::vector<V2> ArcPts(float cx, float cy, float rx, float ry, float a0, float a1, int n = 14) {
    std::vector<V2> v;
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * i / n) * Pi / 180.f;
        v.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return v;
}

std::vector<V2> Cat(std::vector<V2> a, const std::vector<V2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Glyphs live in a box 0.6 wide and 1 high.
const std::map<char, Strokes>& GlyphTable() {
    // Built once, on first use. Each inner list is one pen stroke; Cat joins pieces that must run
    // on without a lift.
    static const std::map<char, Strokes> table = [] {
        std::map<char, Strokes> t;
        t['0'] = {ArcPts(0.3f, 0.5f, 0.27f, 0.48f, 0, 360, 24)};
        t['1'] = {{{0.12f, 0.78f}, {0.34f, 1.f}, {0.34f, 0.f}}};
        t['2'] = {Cat(ArcPts(0.3f, 0.72f, 0.26f, 0.27f, 160, -35), {{0.04f, 0.f}, {0.58f, 0.f}})};
        t['3'] = {ArcPts(0.3f, 0.76f, 0.24f, 0.24f, 150, -90), ArcPts(0.3f, 0.27f, 0.27f, 0.27f, 90, -150)};
        t['4'] = {{{0.44f, 0.f}, {0.44f, 1.f}, {0.02f, 0.32f}, {0.6f, 0.32f}}};
        t['5'] = {Cat({{0.55f, 1.f}, {0.1f, 1.f}, {0.06f, 0.56f}}, ArcPts(0.3f, 0.32f, 0.28f, 0.32f, 125, -145))};
        t['6'] = {ArcPts(0.3f, 0.3f, 0.27f, 0.3f, 0, 360, 20), {{0.04f, 0.32f}, {0.16f, 0.74f}, {0.45f, 1.f}}};
        t['7'] = {{{0.02f, 1.f}, {0.58f, 1.f}, {0.2f, 0.f}}};
        t['8'] = {ArcPts(0.3f, 0.76f, 0.21f, 0.23f, 0, 360, 18), ArcPts(0.3f, 0.27f, 0.27f, 0.27f, 0, 360, 20)};
        t['9'] = {ArcPts(0.3f, 0.7f, 0.27f, 0.3f, 0, 360, 20), {{0.56f, 0.68f}, {0.44f, 0.26f}, {0.15f, 0.f}}};
        t['?'] = {Cat(ArcPts(0.3f, 0.72f, 0.26f, 0.27f, 165, -60), {{0.3f, 0.34f}}), {{0.3f, 0.03f}}};
        t['!'] = {{{0.3f, 1.f}, {0.3f, 0.32f}}, {{0.3f, 0.03f}}};
        t['E'] = {{{0.55f, 1.f}, {0.06f, 1.f}, {0.06f, 0.f}, {0.55f, 0.f}}, {{0.06f, 0.5f}, {0.44f, 0.5f}}};
        t['X'] = {{{0.03f, 1.f}, {0.57f, 0.f}}, {{0.57f, 1.f}, {0.03f, 0.f}}};
        t['I'] = {{{0.3f, 1.f}, {0.3f, 0.f}}};
        t['T'] = {{{0.f, 1.f}, {0.6f, 1.f}}, {{0.3f, 1.f}, {0.3f, 0.f}}};
        t['S'] = {Cat(ArcPts(0.3f, 0.75f, 0.25f, 0.25f, 20, 270), ArcPts(0.3f, 0.25f, 0.27f, 0.25f, 90, -160))};
        // This and the O below copy finished entries, so S and 0 have to be filled in first.
        t['$'] = {t['S'][0], {{0.3f, -0.12f}, {0.3f, 1.12f}}};
        t['O'] = t['0'];
        t['P'] = {Cat({{0.06f, 0.f}, {0.06f, 1.f}, {0.3f, 1.f}}, Cat(ArcPts(0.3f, 0.75f, 0.25f, 0.25f, 90, -90), {{0.06f, 0.5f}}))};
        t['G'] = {Cat(ArcPts(0.3f, 0.5f, 0.28f, 0.48f, 50, 340, 20), {{0.57f, 0.42f}, {0.33f, 0.42f}})};
        t['A'] = {{{0.02f, 0.f}, {0.3f, 1.f}, {0.58f, 0.f}}, {{0.12f, 0.34f}, {0.48f, 0.34f}}};
        t['N'] = {{{0.06f, 0.f}, {0.06f, 1.f}, {0.54f, 0.f}, {0.54f, 1.f}}};
        t['H'] = {{{0.06f, 0.f}, {0.06f, 1.f}}, {{0.54f, 0.f}, {0.54f, 1.f}}, {{0.06f, 0.52f}, {0.54f, 0.52f}}};
        t['L'] = {{{0.08f, 1.f}, {0.08f, 0.f}, {0.56f, 0.f}}};
        t['R'] = {Cat({{0.06f, 0.f}, {0.06f, 1.f}, {0.3f, 1.f}}, Cat(ArcPts(0.3f, 0.75f, 0.25f, 0.25f, 90, -90), {{0.06f, 0.5f}, {0.3f, 0.5f}, {0.56f, 0.f}}))};
        t['U'] = {Cat({{0.06f, 1.f}}, Cat(ArcPts(0.3f, 0.28f, 0.24f, 0.28f, 180, 360), {{0.54f, 1.f}}))};
        t['C'] = {ArcPts(0.32f, 0.5f, 0.28f, 0.48f, 50, 310, 20)};
        t['D'] = {Cat({{0.06f, 0.f}, {0.06f, 1.f}, {0.22f, 1.f}}, Cat(ArcPts(0.22f, 0.5f, 0.34f, 0.5f, 90, -90), {{0.06f, 0.f}}))};
        t['+'] = {{{0.3f, 0.15f}, {0.3f, 0.85f}}, {{-0.05f, 0.5f}, {0.65f, 0.5f}}};
        t['-'] = {{{0.05f, 0.5f}, {0.55f, 0.5f}}};
        return t;
    }();
    return table;
}

}  // namespace

Shape Glyph(char ch, V2 o, float size, float stroke) {
    const auto& t = GlyphTable();
    auto it = t.find(ch);
    // Characters without an entry, such as a space, draw nothing, yet Text still leaves their gap
    // since it places each glyph by index.
    if (it == t.end()) return {};
    std::vector<Shape> parts;
    for (const auto& line : it->second) {
        std::vector<V2> pts;
        for (V2 p : line) pts.push_back({o.x + p.x * size, o.y + p.y * size});
        parts.push_back(Polyline(pts, stroke * 0.5f));
    }
    return Union(parts);
}

float TextWidth(const std::string& s, float size, float spacing) {
    // Without this, size() - 1 would wrap to a huge number.
    if (s.empty()) return 0;
    // The last glyph takes its own 0.6 and each earlier one a full step: two at size 10 and
    // spacing 0.8 give 14.
    return size * (0.6f + spacing * (s.size() - 1));
}

Shape Text(const std::string& s, V2 o, float size, float stroke, float spacing) {
    Shape out;
    for (size_t i = 0; i < s.size(); ++i) out = Union(out, Glyph(s[i], {o.x + size * spacing * i, o.y}, size, stroke));
    return out;
}

Shape PreviewCardShape() { return RoundRect({128, 72}, 124, 68, 16); }

Canvas FramePreview(Canvas& pic, Color ink) {
    Canvas k(256, 144);
    const Shape card = PreviewCardShape();
    // The caller's picture is cut to the card in place. The ink goes down first, 3 units larger,
    // so it shows as a rim around the picture, and the pale band lies on top, just inside the
    // edge.
    pic.Mask(card);
    k.Fill(Offset(card, 3), ink);
    k.Draw(pic, 0, 0);
    k.Fill(Subtract(card, Offset(card, -3)), Hex("#ffffff70"));
    return k;
}

}  // namespace hh::gen
