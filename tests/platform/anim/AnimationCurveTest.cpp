/*
 * Checks how keyframed float curves are evaluated, edited and read from JSON. A table of cases
 * feeds one parameterised test that compares Evaluate with values worked out by hand, covering
 * segment choice, tangents, steps and times outside the keys. Separate tests build a curve with
 * AddKey, pass NaN as the time, and load curves through FromJson, where rejected input must leave
 * one error in the captured log and give back the caller's fallback.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Log.h"

namespace hh::test {
namespace {

// As the leaving tangent of a key, infinity marks a step: the curve keeps that key's value until
// the next key's time.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CurveCase; without it a parameter would be printed as raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.what << " at t=" << c.time; }

class CurveTable : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTable, Evaluates) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what << " at t=" << c.time;
}

// Three keys with unequal spacing and non-zero tangents, so a segment evaluator that forgets
// to scale tangents by the segment length, or picks the wrong segment, gets a different number.
AnimationCurve Bumpy() {
    return AnimationCurve({Keyframe{0, 0, 0, 2}, Keyframe{2, 0, 0, -1}, Keyframe{3, 1, 3, 0}});
}

INSTANTIATE_TEST_SUITE_P(
    AnimationCurve, CurveTable,
    ::testing::Values(
        CurveCase{"at the first key", Bumpy(), 0, 0},
        CurveCase{"at a middle key", Bumpy(), 2, 0},
        CurveCase{"at the last key", Bumpy(), 3, 1},
        // s = 0.5 on [0, 2]: h10 = 0.125, times dt 2 times tangent 2.
        CurveCase{"between keys, tangents scaled by the segment length", Bumpy(), 1, 0.5f},
        // s = 0.5 on [2, 3]: h01 = 0.5, h10*(-1) = -0.125, h11*3 = -0.375.
        CurveCase{"second segment uses its own tangents", Bumpy(), 2.5f, 0.0f},
        CurveCase{"before the first key holds its value", Bumpy(), -5, 0},
        CurveCase{"after the last key holds its value", Bumpy(), 10, 1},
        CurveCase{"linear midpoint", AnimationCurve::Linear(0, 0, 1, 1), 0.5f, 0.5f},
        CurveCase{"linear with offset range", AnimationCurve::Linear(1, 10, 3, 20), 1.5f, 12.5f},
        CurveCase{"linear holds past its end", AnimationCurve::Linear(0, 0, 1, 1), 1.5f, 1},
        CurveCase{"ease in-out is smoothstep", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        CurveCase{"ease in-out midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        CurveCase{"ease in-out scaled", AnimationCurve::EaseInOut(0, 2, 2, 4), 1.0f, 3.0f},
        CurveCase{"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
        CurveCase{"step tangent holds the left key", AnimationCurve({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}}), 0.99f, 1},
        CurveCase{"step reaches the right key at its time", AnimationCurve({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}}), 1, 5},
        CurveCase{"one key is flat everywhere", AnimationCurve({Keyframe{2, 3, 0, 0}}), -1, 3},
        CurveCase{"empty curve is zero", AnimationCurve(), 0.5f, 0},
        // h01 = 0.84375, h11 = -0.140625 at s = 0.75; the steep arrival lifts it past the key.
        CurveCase{"arrival tangent overshoots", AnimationCurve({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, -4, 0}}), 0.75f, 1.40625f}));

TEST(AnimationCurve, KeysStaySortedAndSameTimeReplaces) {
    AnimationCurve c;
    c.AddKey(1, 10);
    c.AddKey(0, 0);
    // The returned index is the key's place in time order, not insertion order: 0.5 lands between
    // 0 and 1. Adding at 0.5 again overwrites 99 with 5 and leaves the length at 3.
    EXPECT_EQ(c.AddKey(0.5f, 99), 1);
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[1].value, 5);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(c.StartTime(), 0);
    EXPECT_FLOAT_EQ(c.EndTime(), 1);
}

TEST(AnimationCurve, NanTimeGivesTheFirstValue) {
    EXPECT_EQ(AnimationCurve::Linear(0, 3, 1, 4).Evaluate(std::numeric_limits<float>::quiet_NaN()), 3);
}

TEST(AnimationCurveData, ValueOnlyKeysMakeAPolyline) {
    auto c = AnimationCurve::FromJson(nlohmann::json::parse("[[0, 0], [1, 2], [3, 2], [4, 0]]"), "test");
    EXPECT_NEAR(c.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(2.0f), 2.0f, 1e-5f);
    // The quarter point tells a straight segment from an eased one: 2 - 0.25 * 2 = 1.5, where
    // smoothstep would give 1.6875. At 0.5 both shapes give 1.
    EXPECT_NEAR(c.Evaluate(3.25f), 1.5f, 1e-5f);
}

TEST(AnimationCurveData, NamedCurvesTangentsAndSteps) {
    EXPECT_NEAR(AnimationCurve::FromJson("linear", "t").Evaluate(0.3f), 0.3f, 1e-6f);
    EXPECT_NEAR(AnimationCurve::FromJson("easeInOut", "t").Evaluate(0.25f), 0.15625f, 1e-6f);
    auto c = AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0, 0, 0, 2], [2, 0, 0, 0]]})"), "t");
    EXPECT_NEAR(c.Evaluate(1), 0.5f, 1e-5f);
    // JSON has no infinity literal, so the step tangent is written as a string.
    auto step = AnimationCurve::FromJson(nlohmann::json::parse(R"([[0, 1, 0, "inf"], [1, 0]])"), "t");
    EXPECT_EQ(step.Evaluate(0.9f), 1);
}

TEST(AnimationCurveData, BadDataLogsAndFallsBack) {
    const AnimationCurve fallback = AnimationCurve::Constant(0, 1, 42);
    // Each text is valid JSON, so parse succeeds and the refusal has to come from FromJson.
    const char* bad[] = {R"("wobbly")", "[]", "[[0]]", R"([[0, "a"]])", "[[0, 1, 2]]", R"({"key": []})", "17"};
    for (const char* text : bad) {
        Log::BeginCapture();
        auto c = AnimationCurve::FromJson(nlohmann::json::parse(text), "clips/x.clip.json", fallback);
        // Capture ends before the checks, so a failed ASSERT cannot return with it still on.
        auto lines = Log::EndCapture();
        EXPECT_EQ(c.Evaluate(0.5f), 42) << text;
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find("clips/x.clip.json"), std::string::npos) << lines[0].text;
    }
}

}  // namespace
}  // namespace hh::test
