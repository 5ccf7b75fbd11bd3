/*
 * Pins the numeric conventions of the maths and random helpers on fixed inputs: rounding, draw
 * ranges, rotation about z, blending and hex colours. The generator behind Random is shared static
 * state, so each random test seeds it before drawing and depends on no other test.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace hh::test {
namespace {

TEST(Rounding, HalvesGoToEvenAndConversionTruncates) {
    struct Case { float v; int round, trunc; };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 0.49999997f is the largest float
    // below one half; adding 0.5f to it rounds up to 1, so rounding by floor(v + 0.5f) would fail
    // here.
    for (Case c : {Case{2.5f, 2, 2}, Case{3.5f, 4, 3}, Case{-2.5f, -2, -2}, Case{-3.7f, -4, -3},
                   Case{0.49999997f, 0, 0}, Case{1.5f, 2, 1}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::TruncToInt(c.v), c.trunc) << c.v;
    }
}

TEST(RandomTest, IntegerDrawsExcludeUpperBoundAndRealDrawsReachBoth) {
    Random::InitState(7);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLo |= v == 0;
        sawHi |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLo && sawHi);
    // Equal bounds leave nothing below the upper one, so the lower bound comes back.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    float fa = Random::Value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), fa);
}

TEST(QuaternionTest, EulerZRoundTripAndNlerp) {
    Quaternion q = Quaternion::Euler(0, 0, 120);
    EXPECT_NEAR(q.EulerAngles().z, 120, 1e-3);
    EXPECT_NEAR(Quaternion::Euler(0, 0, -30).EulerAngles().z, 330, 1e-3);
    Quaternion mid = Quaternion::Lerp(Quaternion::AngleZ(0), Quaternion::AngleZ(90), 0.5f);
    EXPECT_NEAR(mid.ZAngle(), 45, 1e-3);
    // The two angles lie 20 degrees apart through 180, where a plain average would give 0. A half
    // turn may read as 180 or -180, hence the fabs.
    Quaternion across = Quaternion::Lerp(Quaternion::AngleZ(170), Quaternion::AngleZ(-170), 0.5f);
    EXPECT_NEAR(std::fabs(across.ZAngle()), 180, 1e-3) << "takes the short way round";
}

TEST(MathfTest, DeltaAngleAndColorLerp) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(170, -170), 20);
    // 170 - (-170) is 340, brought to -20 by taking off a full turn.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(-170, 170), -20);
    Color c = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, 4}), 11);
    EXPECT_FLOAT_EQ((Vector2{3, 4}).Magnitude(), 5);
}

// The one reader of "#rrggbb(aa)" that content, animation keys and rich text share.
TEST(ColorTest, FromHexReadsSixOrEightDigitsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<Color> want;
    };
    const Case cases[] = {
        {"#ff8000", Color::FromBytes(255, 128, 0)},
        {"#FF8000", Color::FromBytes(255, 128, 0)},
        {"#0000ff80", Color::FromBytes(0, 0, 255, 128)},
        {"#000000", Color::Black()},
        {"#ff800", std::nullopt},
        {"#ff80000", std::nullopt},
        {"ff8000", std::nullopt},
        {"#ff80g0", std::nullopt},
        {"#0000ff8z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals tells a refused text from one read as some default colour.
        EXPECT_EQ(Color::FromHex(c.text), c.want);
    }
    static_assert(Color::FromHex("#ffffff") == Color::White(), "usable at compile time");
}

}  // namespace
}  // namespace hh::test
