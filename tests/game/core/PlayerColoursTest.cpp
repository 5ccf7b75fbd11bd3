// The player colours as players with each kind of colour blindness see them. Each simulation is
// Machado, Oliveira and Fernandes' (2009) matrix at full severity, applied to linear RGB; the
// difference between two colours is CIEDE2000 in CIELAB under D65. The figure of a palette is
// the smallest difference between any two of its four colours.
//
// Measured, smallest difference between two player colours:
//
//                        normal   protanopia   deuteranopia   tritanopia
//   standard palette      29.45         9.71           5.15        16.48
//   colour-blind palette  33.58        29.52          27.85        31.56
//
// The standard palette's red and green all but meet for deuteranopes (5.15) and protanopes; the
// colour-blind palette (rose, aqua, violet, yellow) keeps every pair at 27 or more for everyone,
// leaning on lightness where a simulation takes a hue away.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>

#include "game/core/Settings.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
struct Lab {
    double L, a, b;
};

constexpr Mat3 kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3 kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat3 kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat3 kTritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Lab LabOfLinear(const std::array<double, 3>& rgb) {
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The colour as the simulated eye sees it, in CIELAB.
Lab Seen(Color c, const Mat3& m) {
    const std::array<double, 3> lin{Linear(c.r), Linear(c.g), Linear(c.b)};
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    return LabOfLinear(out);
}

double Deg(double r) { return r * 180 / std::numbers::pi; }
double Rad(double d) { return d * std::numbers::pi / 180; }

double Ciede2000(Lab p, Lab q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cBar = (c1 + c2) / 2;
    const double c7 = std::pow(cBar, 7), g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.L - p.L, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
    const double lBar = (p.L + q.L) / 2, cBarP = (c1p + c2p) / 2;
    double hBar = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) hBar = (h1 + h2) / 2;
        else hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Rad(hBar - 30)) + 0.24 * std::cos(Rad(2 * hBar)) +
                     0.32 * std::cos(Rad(3 * hBar + 6)) - 0.20 * std::cos(Rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double cb7 = std::pow(cBarP, 7), rc = 2 * std::sqrt(cb7 / (cb7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cBarP, sh = 1 + 0.015 * cBarP * t;
    const double rt = -std::sin(Rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double SmallestDifference(const std::array<Color, 4>& palette, const Mat3& eye) {
    double smallest = 1e9;
    for (std::size_t i = 0; i < palette.size(); ++i)
        for (std::size_t j = i + 1; j < palette.size(); ++j)
            smallest = std::min(smallest, Ciede2000(Seen(palette[i], eye), Seen(palette[j], eye)));
    return smallest;
}

// Sharma, Wu and Dalal's (2005) reference pairs: the metric above is the published one.
TEST(ColourDifference, MatchesThePublishedCiede2000Pairs) {
    struct Pair {
        Lab p, q;
        double expected;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& c : pairs) {
        EXPECT_NEAR(Ciede2000(c.p, c.q), c.expected, 1e-4);
        EXPECT_NEAR(Ciede2000(c.q, c.p), c.expected, 1e-4) << "symmetric";
    }
    // White stays white in every simulation; pure red does not.
    for (const Mat3* eye : {&kProtanopia, &kDeuteranopia, &kTritanopia})
        EXPECT_LT(Ciede2000(Seen(Color::White(), *eye), Seen(Color::White(), kNormal)), 0.5);
    EXPECT_GT(Ciede2000(Seen(Color::Red(), kDeuteranopia), Seen(Color::Red(), kNormal)), 10);
}

struct PaletteCase {
    const char* label;
    const std::array<Color, 4>* palette;
    const Mat3* eye;
    double measured;
    // The palette must keep its colours this far apart (0: no promise).
    double atLeast;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.label; }

class PaletteFigures : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteFigures, SmallestDifferenceBetweenPlayerColours) {
    const PaletteCase& c = GetParam();
    const double figure = SmallestDifference(*c.palette, *c.eye);
    EXPECT_NEAR(figure, c.measured, 0.05);
    if (c.atLeast > 0) {
        EXPECT_GE(figure, c.atLeast);
    }
}

const std::array<Color, 4>& Standard() { return Settings::standardPlayerColors; }
const std::array<Color, 4>& ColourBlind() { return Settings::colourBlindPlayerColors; }

INSTANTIATE_TEST_SUITE_P(
    Table, PaletteFigures,
    ::testing::Values(PaletteCase{"standard_normal", &Standard(), &kNormal, 29.45, 20},
                      PaletteCase{"standard_protanopia", &Standard(), &kProtanopia, 9.71, 0},
                      PaletteCase{"standard_deuteranopia", &Standard(), &kDeuteranopia, 5.15, 0},
                      PaletteCase{"standard_tritanopia", &Standard(), &kTritanopia, 16.48, 0},
                      PaletteCase{"colour_blind_normal", &ColourBlind(), &kNormal, 33.58, 20},
                      PaletteCase{"colour_blind_protanopia", &ColourBlind(), &kProtanopia, 29.52, 20},
                      PaletteCase{"colour_blind_deuteranopia", &ColourBlind(), &kDeuteranopia, 27.85, 20},
                      PaletteCase{"colour_blind_tritanopia", &ColourBlind(), &kTritanopia, 31.56, 20}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.label); });

// The table everything reads its player colours from follows the stored switch at every read.
TEST(PlayerColorTable, FollowsTheStoredChoiceAtEveryRead) {
    const std::string dir = UseFreshDataDir("playercolours");
    Settings::Reload();
    for (std::size_t id = 0; id < Settings::playerColors.size(); ++id)
        EXPECT_EQ(Settings::playerColors[id], Settings::standardPlayerColors[id]);
    Settings::colourBlindColours().SetValue(true);
    for (std::size_t id = 0; id < Settings::playerColors.size(); ++id)
        EXPECT_EQ(Settings::playerColors[id], Settings::colourBlindPlayerColors[id]);
    // Player IDs past the four wrap round, as the old array's callers made them.
    EXPECT_EQ(Settings::playerColors[5], Settings::colourBlindPlayerColors[1]);
    Prefs::Reload();
    std::filesystem::remove_all(dir);
    Settings::Reload();
}

}  // namespace
}  // namespace hh::test
