/*
 * Supplies small value types for scalar, vector, rotation, colour and rectangle arithmetic, all
 * inline and without shared state. Results come back as new values; only the compound assignment
 * operators change their object. Mathf sits at the bottom: the other types borrow its clamping,
 * its sign rule and its degree conversion. Callers give and receive angles in degrees, and radians
 * appear only inside the trigonometric steps. Interpolations clamp t to 0..1 unless the name says
 * Unclamped, and the normalising methods return a fixed value for lengths near zero instead of
 * dividing by them.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hh {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest normal float, not the gap between 1 and the next float. Approximately
    // multiplies it by 8 to get its smallest tolerance.
    static constexpr float Epsilon = 1.17549435e-38f;

    // NaN fails both comparisons and so passes through unchanged. With lo above hi, a value below
    // lo gives lo, since that test runs first.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // The a != b test avoids dividing by zero, so an empty range gives 0. Descending ranges work:
    // InverseLerp(10, 0, 4) is -6 / -10 = 0.6.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    // Zero counts as positive, so the result is never 0. SignedAngle relies on this to keep 180
    // degrees for opposite vectors.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Abs(float v) { return std::fabs(v); }
    // floor, unlike fmod, also brings negative t into the range: Repeat(-30, 360) is -30 - (-1 *
    // 360) = 330. The clamp catches rounding at the edges; a tiny negative t can round up to
    // length itself. length must be positive.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Shortest signed difference between two angles in degrees, in [-180, 180).
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        // More than half a turn forward is shorter backward: from 10 to 350 Repeat gives 340,
        // which becomes -20, while from 350 to 10 it gives 20 and stays.
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    // Angle in (-180, 180].
    static float NormalizeAngle(float a) {
        // fmod keeps the sign of a and leaves it strictly between -360 and 360, so one correction
        // by a full turn is enough: 270 becomes -90, and -180 becomes 180.
        a = std::fmod(a, 360.0f);
        if (a <= -180.0f) a += 360.0f;
        if (a > 180.0f) a -= 360.0f;
        return a;
    }
    // Goes the short way round but does not wrap the result: from 350 to 10 at t = 0.5 it gives
    // 350 + 20 * 0.5 = 360.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Returning target itself prevents overshoot and lets callers compare for exact arrival. A
        // negative maxDelta never passes this test when the values differ, so it moves away from
        // target.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The cubic 3t^2 - 2t^3 has zero slope at both ends, so motion starts and stops gently. At
        // t = 0.25 it gives 0.1875 - 0.03125 = 0.15625, so from 10 to 20 the result is 11.5625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger magnitude, about 0.001 near 1000. Near zero that
        // relative part vanishes, so the Epsilon term keeps a positive limit and the strict
        // comparison still accepts 0 against 0.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    // Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static int RoundToInt(float v) { return SaturateToInt(std::nearbyint(v)); }
    // Follows the current floating-point rounding mode, which by default sends halves to the even
    // neighbour.
    static float Round(float v) { return std::nearbyint(v); }
    // Plain conversion: truncation toward zero.
    static int TruncToInt(float v) { return SaturateToInt(v); }
    // Differs from TruncToInt below zero: -0.5 floors to -1 but truncates to 0.
    static int FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
    static int CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }
    // Out-of-range values pin to the int range and NaN gives 0, instead of undefined behaviour.
    static int SaturateToInt(float v) {
        // NaN is the only value that is not equal to itself. It has to be caught here because it
        // would also fail both range tests below and reach the cast.
        if (!(v == v)) return 0;
        // 2147483520 is the largest float below 2^31; the next one up no longer fits an int. The
        // limit is inclusive, so this value itself also gives 2147483647.
        if (v >= 2147483520.0f) return 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so negating that
        // literal would not be an int expression.
        if (v <= -2147483648.0f) return -2147483647 - 1;
        return static_cast<int>(v);
    }
    static float PingPong(float t, float length) {
        // One full cycle is up and back, hence twice the length. With length 3, t = 4 stays 4 and
        // gives 3 - |4 - 3| = 2, on the way down.
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, without tolerance; computed values that should match may differ
    // in the last bits.
    constexpr bool operator==(const Vector2&) const = default;

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        float m = Magnitude();
        // Vectors of length 1e-5 or less have no dependable direction and give zero, so callers
        // must not assume a unit length.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
        Vector2 d = target - cur;
        float m = d.Magnitude();
        // The zero test matters when maxDelta is negative: the first test then fails even for
        // equal points, and the division below would be by zero.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vector2 a, Vector2 b) {
        // One square root of the product replaces two separate lengths. A zero vector has no
        // direction, so the next line answers 0 for it.
        float den = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (den < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns
        // NaN; the clamp prevents that.
        return std::acos(Mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static float SignedAngle(Vector2 a, Vector2 b) {
        // The sign of the 2D cross product gives the turning direction: from (1, 0) to (0, 1) it
        // is 1, so the angle is +90, and swapping the arguments gives -90.
        float s = Mathf::Sign(a.x * b.y - a.y * b.x);
        return Angle(a, b) * s;
    }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // This constructor and the operator below are both implicit, so 2D and 3D vectors mix without
    // casts. A trip through Vector2 drops z, and it comes back as 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the arguments flips
    // the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.Magnitude();
        // As in Vector2, the zero test protects the division when maxDelta is negative.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Holds a rotation as a quaternion, with w as the scalar part and identity as the default.
// Rotating a vector and Inverse expect unit length; the factories produce it up to rounding, while
// the raw constructor and products do not renormalise.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Rotations applied z, then x, then y, as scene tools conventionally do.
    static Quaternion Euler(float ex, float ey, float ez) {
        // Half angles are used because a quaternion turns a vector by twice the angle stored in
        // its components.
        float cx = std::cos(ex * Mathf::Deg2Rad * 0.5f), sx = std::sin(ex * Mathf::Deg2Rad * 0.5f);
        float cy = std::cos(ey * Mathf::Deg2Rad * 0.5f), sy = std::sin(ey * Mathf::Deg2Rad * 0.5f);
        float cz = std::cos(ez * Mathf::Deg2Rad * 0.5f), sz = std::sin(ez * Mathf::Deg2Rad * 0.5f);
        Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
        // The rightmost factor acts first. EulerAngles inverts exactly this order, so the two must
        // change together.
        return qy * qx * qz;
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleZ(float degrees) {
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    // The Hamilton product: a * b rotates by b first and then by a, so swapping the factors
    // generally gives a different rotation.
    Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Expands q * v * conjugate(q) into two cross products, which holds for unit quaternions only.
    // For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0), and the sum (1, 0, 0) + (0, 1,
    // 0) + (-1, 0, 0) is (0, 1, 0).
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion Normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }
    // This is the conjugate, which equals the inverse only at unit length; nothing is divided
    // here.
    Quaternion Inverse() const { return Quaternion{-x, -y, -z, w}; }
    // Normalised linear interpolation along the shorter arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        t = Mathf::Clamp01(t);
        // q and -q are the same rotation, so a negative dot product means b is stored on the far
        // side; flipping its sign makes the blend take the shorter arc.
        float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
        Quaternion r{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                     a.w + (b.w * s - a.w) * t};
        // A straight blend between unit quaternions cuts inside the unit sphere, so its length
        // must be restored. The angular speed is therefore not quite constant over t.
        return r.Normalized();
    }
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const {
        Quaternion q = Normalized();
        float sinx = 2.0f * (q.w * q.x - q.y * q.z);
        // Rounding can carry the sine past 1 in magnitude, and asin would return NaN.
        sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
        // asin covers only -90 to 90 degrees, so x beyond that comes back as an equivalent triple:
        // Euler(100, 0, 0) reads as about (80, 180, 180). Do not expect the original numbers back.
        float ex = std::asin(sinx);
        float ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        float ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
        auto wrap = [](float r) {
            float d = r * Mathf::Rad2Deg;
            d = std::fmod(d, 360.0f);
            // fmod keeps the sign, so negative angles move up a turn: -90 becomes 270.
            if (d < 0) d += 360.0f;
            return d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
    // Angle about the screen axis in (-180, 180].
    float ZAngle() const { return Mathf::NormalizeAngle(2.0f * std::atan2(z, w) * Mathf::Rad2Deg); }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value treats q and -q as equal, which limits the result to 0..180 degrees;
        // the cap at 1 keeps rounding from making acos return NaN.
        float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
        return 2.0f * std::acos(d) * Mathf::Rad2Deg;
    }
};

// Channels are floats with 1 as full intensity, opaque white by default. Arithmetic does not
// clamp, so sums may exceed 1 until the byte accessors limit them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#rrggbb" or "#rrggbbaa" (opaque without alpha), hex digits in either case, as content,
    // animation keys and rich text write colours; nothing for any other text.
    static constexpr std::optional<Color> FromHex(std::string_view s) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Alpha starts at 255 and is overwritten only when the text has a fourth pair.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        // The bound tests the index of the second digit in each pair: 7 characters give three
        // rounds and 9 give four. "#ff8000" becomes 255, 128, 0, and alpha stays 255.
        for (std::size_t i = 0; 2 + 2 * i < s.size(); ++i) {
            const int hi = digit(s[1 + 2 * i]), lo = digit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour channels; use WithAlpha afterwards to keep a chosen
    // opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Clamping first keeps the cast within a byte, and adding 0.5 turns truncation into rounding:
    // 0.5 gives 127.5 + 0.5 = 128. Values made by FromBytes return to their original byte.
    std::uint8_t R8() const { return static_cast<std::uint8_t>(Mathf::Clamp01(r) * 255.0f + 0.5f); }
    std::uint8_t G8() const { return static_cast<std::uint8_t>(Mathf::Clamp01(g) * 255.0f + 0.5f); }
    std::uint8_t B8() const { return static_cast<std::uint8_t>(Mathf::Clamp01(b) * 255.0f + 0.5f); }
    std::uint8_t A8() const { return static_cast<std::uint8_t>(Mathf::Clamp01(a) * 255.0f + 0.5f); }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The left and lower-value edges belong to the rectangle and the opposite ones do not, so
    // rectangles sharing an edge do not both claim a point on it. Zero or negative sizes contain
    // nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace hh
