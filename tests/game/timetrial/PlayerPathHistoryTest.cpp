/*
 * Checks how a run is recorded, frozen and replayed as one packed sample per 0.1 s slot. Recording
 * appends to growing lists, SerializeArray copies those lists into the stored arrays, and playback
 * reads the arrays, so a test calls ClearRecording, adds samples and freezes, in that order,
 * before it asks for playback. Tests of loaded ghosts fill the arrays directly instead. Expected
 * values are written out from the bit layout and the slot arithmetic, so a change to either breaks
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/timetrial/PlayerPathHistory.h"

namespace hh {
namespace {

// One row feeds both directions: pos, scaleRight and rot are encoded and compared with word and
// rotation, then those are decoded and compared with decoded and decodedRot. The result differs
// from the input where a value falls between steps of 1/16 unit or 1.40625 degrees, or outside the
// range.
struct EncodeCase {
    const char* name;
    Vector2 pos;
    bool scaleRight;
    float rot;
    std::int32_t word;
    std::uint8_t rotation;
    Vector2 decoded;
    float decodedRot;
};

// The worked example and the edges of the bit layout, rounding and clamping.
const EncodeCase kEncodeCases[] = {
    {"worked example", {12.34f, -3.5f}, true, 90.0f, 0x30315FC8, 64, {12.3125f, -3.5f}, 90.0f},
    {"lowest corner", {-1024.0f, -512.0f}, false, 0.0f, 0, 0, {-1024.0f, -512.0f}, 0.0f},
    {"highest corner pins both codes", {1023.97f, 511.97f}, true, 0.0f, 0x3FFFFFFF, 0, {1023.9375f, 511.9375f}, 0.0f},
    {"halves round down to even", {0.03125f, 0.03125f}, false, 0.0f, 0x10002000, 0, {0.0f, 0.0f}, 0.0f},
    // (0.09375 + 1024) * 16 = 16385.5 -> 16386, the even neighbour above.
    {"halves round up to even", {0.09375f, -511.96875f}, false, 0.0f, (16386 << 14) | 0, 0, {0.125f, -512.0f}, 0.0f},
    {"outside the area pins to the edges", {5000.0f, -9000.0f}, false, 0.0f, 32767 << 14, 0, {1023.9375f, -512.0f}, 0.0f},
    {"infinite positions pin too", {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
     true, 0.0f, (1 << 29) | 16383, 0, {-1024.0f, 511.9375f}, 0.0f},
    {"rotation just below 360 stays at 255", {0.0f, 0.0f}, false, 359.5f, 0x10002000, 255, {0.0f, 0.0f}, 358.59375f},
    {"negative rotation pins to 0", {0.0f, 0.0f}, false, -5.0f, 0x10002000, 0, {0.0f, 0.0f}, 0.0f},
    // 0.703125 / 1.40625 = 0.5 -> 0 and 2.109375 / 1.40625 = 1.5 -> 2.
    {"rotation half to even, down", {0.0f, 0.0f}, false, 0.703125f, 0x10002000, 0, {0.0f, 0.0f}, 0.0f},
    {"rotation half to even, up", {0.0f, 0.0f}, false, 2.109375f, 0x10002000, 2, {0.0f, 0.0f}, 2.8125f},
};

TEST(PlayerPathHistoryCodec, EncodesAndDecodesSamples) {
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        // For the worked example x gives (12.34 + 1024) * 16 = 16581.44, stored as 16581 in bits
        // 14 to 28, and y gives (-3.5 + 512) * 16 = 8136 in bits 0 to 13. Facing right sets bit
        // 29, which makes 0x30315FC8. Decoding yields 16581 / 16 - 1024 = 12.3125.
        const std::int32_t word = PlayerPathHistory::SerializePosScale(c.pos, c.scaleRight);
        EXPECT_EQ(word, c.word) << std::hex << word;
        EXPECT_EQ(PlayerPathHistory::SerializeRotation(c.rot), c.rotation);
        PlayerHistory d = PlayerPathHistory::DeserializeHistory(word, c.rotation);
        EXPECT_EQ(d.pos, c.decoded);
        EXPECT_EQ(d.rot, c.decodedRot);
        EXPECT_EQ(d.scaleRight, c.scaleRight);
        // Neither packed value holds a time or a respawn, so decoding leaves both at their
        // defaults; playback takes respawns from the separate slot list.
        EXPECT_EQ(d.time, 0.0f);
        EXPECT_FALSE(d.respawn);
    }
}

TEST(PlayerPathHistoryCodec, SlotIndexIsSinglePrecisionTruncation) {
    EXPECT_EQ(PlayerPathHistory::SlotIndex(12.34f), 123);
    // The float quotient rounds to exactly 3. In double precision 0.3 / 0.1 falls just below 3 and
    // would truncate to slot 2.
    EXPECT_EQ(PlayerPathHistory::SlotIndex(0.3f), 3);
    EXPECT_EQ(PlayerPathHistory::SlotIndex(-0.05f), 0);
    EXPECT_EQ(PlayerPathHistory::SlotIndex(-0.15f), -1);
    // A float outside the int range, or a NaN, has no defined conversion to int in C++, so such
    // times must be pinned before the cast.
    EXPECT_EQ(PlayerPathHistory::SlotIndex(1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPathHistory::SlotIndex(std::nanf("")), 0);
}

TEST(PlayerPathHistoryCodec, DecodesUpperBitsAsUnsigned) {
    // Bits 30-31 are never written but may be set in a damaged file; they must not leak into x.
    PlayerHistory d = PlayerPathHistory::DeserializeHistory(static_cast<std::int32_t>(0xC0000000u | 0x30315FC8u), 64);
    EXPECT_EQ(d.pos, Vector2(12.3125f, -3.5f));
    EXPECT_TRUE(d.scaleRight);
}

TEST(PlayerPathHistoryCodec, ToStringLeavesOutTimeAndFacing) {
    PlayerHistory h(12.34f, {12.3125f, -3.5f}, 90.0f, true, true);
    EXPECT_EQ(h.ToString(), "Pos: (12.3125, -3.5), rot: 90, respawn: True");
    EXPECT_EQ(PlayerHistory(0, {0.5f, 0}, 358.59375f, false, false).ToString(), "Pos: (0.5, 0), rot: 358.59375, respawn: False");
}

PlayerHistory At(float time, bool respawn = false, float x = 0.0f) {
    return PlayerHistory(time, {x, 0.0f}, 0.0f, true, respawn);
}

class TimeTrialRecording : public ::testing::Test {
protected:
    // Clearing creates the recording lists, which a new history does not have, and FillTo reads
    // their size.
    void SetUp() override { h.ClearRecording(); }
    // One sample in the middle of each slot from the current length up to n samples.
    void FillTo(int n) {
        for (int i = static_cast<int>(h.posScalePoints->size()); i < n; ++i)
            h.UpdatePlayerHistory(At(static_cast<float>(i) * 0.1f + 0.05f, false, static_cast<float>(i)));
    }
    PlayerPathHistory h;
};

TEST_F(TimeTrialRecording, WorkedExampleRespawnAtANewSlot) {
    FillTo(123);
    // 12.34 / 0.1 is 123.4, so the time falls in slot 123. The samples before it occupy indexes 0
    // to 122, so this one is appended at the index that equals its slot.
    h.UpdatePlayerHistory(PlayerHistory(12.34f, {12.34f, -3.5f}, 90.0f, true, true));
    ASSERT_EQ(h.posScalePoints->size(), 124u);
    EXPECT_EQ(h.posScalePoints->back(), 0x30315FC8);
    EXPECT_EQ(h.rotationPoints->back(), 64);
    EXPECT_EQ(*h.respawnPoints, std::vector<std::int16_t>{123});

    // The same slot again: nothing stored, the respawn goes to the following slot.
    h.UpdatePlayerHistory(PlayerHistory(12.38f, {1.0f, 1.0f}, 0.0f, false, true));
    EXPECT_EQ(h.posScalePoints->size(), 124u);
    EXPECT_EQ(*h.respawnPoints, (std::vector<std::int16_t>{123, 124}));
}

TEST_F(TimeTrialRecording, FirstSampleOfASlotWins) {
    h.UpdatePlayerHistory(At(0.01f, false, 1.0f));
    h.UpdatePlayerHistory(At(0.05f, false, 2.0f));
    ASSERT_EQ(h.posScalePoints->size(), 1u);
    EXPECT_EQ(h.posScalePoints->front(), PlayerPathHistory::SerializePosScale({1.0f, 0.0f}, true));
    EXPECT_TRUE(h.respawnPoints->empty());
}

// A sample is appended when its slot number is not below the list length, and skipped slots are
// not filled. After a gap the list index therefore lags behind the slot, while the respawn list
// notes the real slot number.
TEST_F(TimeTrialRecording, AJumpAheadStillAppendsOneSample) {
    FillTo(2);
    h.UpdatePlayerHistory(At(0.45f, true));  // slot 4, list index 2
    EXPECT_EQ(h.posScalePoints->size(), 3u);
    EXPECT_EQ(h.rotationPoints->size(), 3u);
    EXPECT_EQ(*h.respawnPoints, std::vector<std::int16_t>{4});
    h.UpdatePlayerHistory(At(0.35f));  // slot 3 lies beyond index 2, so it is appended too
    EXPECT_EQ(h.posScalePoints->size(), 4u);
}

TEST_F(TimeTrialRecording, StopsAt3001SamplesButKeepsNotingRespawns) {
    FillTo(3005);
    EXPECT_EQ(h.posScalePoints->size(), 3001u);
    EXPECT_EQ(h.rotationPoints->size(), 3001u);
    // At 400 s the slot is 4000. The lists are full, so nothing is stored for it and the respawn
    // is noted for the following slot, 4001.
    h.UpdatePlayerHistory(At(400.0f, true));
    EXPECT_EQ(h.posScalePoints->size(), 3001u);
    EXPECT_EQ(*h.respawnPoints, std::vector<std::int16_t>{4001});
}

// The respawn list holds 16-bit values, so slot 50000 has to be pinned to 32767; a plain narrowing
// would wrap to -15536.
TEST_F(TimeTrialRecording, RespawnSlotsBeyondInt16Saturate) {
    h.UpdatePlayerHistory(At(5000.0f, true));  // slot 50000
    h.UpdatePlayerHistory(At(5000.0f, true));
    EXPECT_EQ(*h.respawnPoints, (std::vector<std::int16_t>{32767, 32767}));
}

TEST_F(TimeTrialRecording, SerializeArrayAcceptsAtMost2999Samples) {
    FillTo(2999);
    ASSERT_TRUE(h.SerializeArray());
    EXPECT_EQ(h.posScalePointsArray->size(), 2999u);
    EXPECT_EQ(*h.posScalePointsArray, *h.posScalePoints);
    EXPECT_EQ(*h.rotationPointsArray, *h.rotationPoints);

    // The limit for freezing is lower than the one for recording, so a run of 3000 or 3001 samples
    // can be recorded yet not stored.
    FillTo(3000);
    EXPECT_FALSE(h.SerializeArray());
    EXPECT_EQ(h.posScalePointsArray->size(), 2999u) << "a failed freeze keeps the previous arrays";
}

TEST_F(TimeTrialRecording, SerializeArrayRefusesUnequalLists) {
    FillTo(3);
    ASSERT_TRUE(h.SerializeArray());
    h.ClearRecording();
    FillTo(5);
    h.rotationPoints->pop_back();
    EXPECT_FALSE(h.SerializeArray());
    EXPECT_EQ(h.posScalePointsArray->size(), 3u);
}

TEST_F(TimeTrialRecording, ClearingKeepsTheStoredArraysForPlayback) {
    FillTo(10);
    ASSERT_TRUE(h.SerializeArray());
    h.ClearRecording();
    EXPECT_TRUE(h.posScalePoints->empty());
    EXPECT_TRUE(h.HasRecordedHistory());
    EXPECT_EQ(h.posScalePointsArray->size(), 10u);
}

TEST(PlayerPathHistory, LoadedHistoryWithoutRecordingCannotBeFrozen) {
    // A loaded ghost has no lists; freezing it must not replace its path by an empty one.
    PlayerPathHistory h;
    h.posScalePointsArray = std::vector<std::int32_t>{1, 2};
    h.rotationPointsArray = std::vector<std::uint8_t>{1, 2};
    EXPECT_FALSE(h.SerializeArray());
    EXPECT_EQ(h.posScalePointsArray->size(), 2u);
}

TEST(PlayerPathHistory, HasRecordedHistoryNeedsBothArraysOfEqualLength) {
    PlayerPathHistory h;
    EXPECT_FALSE(h.HasRecordedHistory());
    h.posScalePointsArray = std::vector<std::int32_t>{1, 2};
    EXPECT_FALSE(h.HasRecordedHistory());
    h.rotationPointsArray = std::vector<std::uint8_t>{1};
    EXPECT_FALSE(h.HasRecordedHistory());
    h.rotationPointsArray->push_back(2);
    EXPECT_TRUE(h.HasRecordedHistory());
}

class TimeTrialPlayback : public ::testing::Test {
protected:
    // 130 samples, x = index, respawns at slots 0 and 123.
    void SetUp() override {
        h.ClearRecording();
        for (int i = 0; i < 130; ++i)
            h.UpdatePlayerHistory(At(static_cast<float>(i) * 0.1f + 0.05f, i == 0 || i == 123, static_cast<float>(i)));
        ASSERT_TRUE(h.SerializeArray());
        ASSERT_EQ(*h.respawnPointsArray, (std::vector<std::int16_t>{0, 123}));
    }
    PlayerPathHistory h;
};

// With t and tl the slots of the current and the last frame, a sample is due only if t is greater
// than tl, and it counts as a respawn if a respawn slot lies in (tl, t]. At time 12.45 and last
// 12.05 the frame jumps from slot 120 to 124: sample 124 is returned, and the respawn at 123 is
// carried along so that a slow frame does not lose it.
TEST_F(TimeTrialPlayback, ReportsTheSampleDueAndRespawnsSinceLastFrame) {
    struct Case {
        float time, last;
        bool due;
        float x;
        bool respawn;
    };
    const Case cases[] = {
        {0.0f, -1.0f, true, 0.0f, true},      // the first frame sees the start respawn
        {0.0f, -0.05f, false, 0.0f, false},   // trunc(-0.5) is slot 0: nothing new
        {0.25f, 0.15f, true, 2.0f, false},
        {0.25f, 0.21f, false, 0.0f, false},   // same slot
        {12.34f, 12.25f, true, 123.0f, true}, // tl = 122, t = 123
        {12.45f, 12.05f, true, 124.0f, true}, // tl = 120, t = 124
        {12.45f, 12.34f, true, 124.0f, false}, // the respawn at 123 is not in (123, 124]
        {500.0f, 12.85f, true, 129.0f, false}, // past the end pins to the last sample
        {500.0f, 400.0f, false, 0.0f, false}, // and then nothing more
        {-3.0f, -5.0f, true, 0.0f, true},     // t clamps to 0 but tl has no lower bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " last " << c.last);
        auto s = h.GetPlayerHistory(c.time, c.last);
        ASSERT_EQ(s.has_value(), c.due);
        if (!c.due) continue;
        EXPECT_EQ(s->pos.x, c.x);
        EXPECT_EQ(s->respawn, c.respawn);
    }
}

TEST_F(TimeTrialPlayback, NextSampleLooksOneSlotAhead) {
    auto s = h.GetNextPlayerHistory(0.25f, 0.15f);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->pos.x, 3.0f);
}

// The fraction is time / 0.1 less the slot number, about 0.4 for 12.34. It is 1 when the slot has
// no sample or there is no path, and it goes negative for times before the start, so callers
// cannot assume a range of 0 to 1.
TEST_F(TimeTrialPlayback, LerpTimeIsTheElapsedFractionOfTheSlot) {
    EXPECT_FLOAT_EQ(h.GetLerpTime(12.34f), 12.34f / 0.1f - 123.0f);
    EXPECT_EQ(h.GetLerpTime(0.3f), 0.0f);
    EXPECT_EQ(h.GetLerpTime(13.0f), 1.0f) << "slot 130 is past the last sample";
    EXPECT_LT(h.GetLerpTime(-0.25f), 0.0f);
    EXPECT_EQ(PlayerPathHistory().GetLerpTime(1.0f), 1.0f);
}

TEST(PlayerPathHistory, EmptyOrMismatchedPathsReplayNothing) {
    PlayerPathHistory empty;
    empty.posScalePointsArray.emplace();
    empty.rotationPointsArray.emplace();
    EXPECT_FALSE(empty.GetPlayerHistory(0.0f, -1.0f).has_value());

    PlayerPathHistory mismatched;
    // Slot 2 exists among the positions but not among the rotations, so reading by index would run
    // past the end of the shorter array.
    mismatched.posScalePointsArray = std::vector<std::int32_t>{0, 0, 0};
    mismatched.rotationPointsArray = std::vector<std::uint8_t>{0};
    EXPECT_FALSE(mismatched.GetPlayerHistory(0.25f, -1.0f).has_value());

    // The respawn array is optional: without it the path still replays, and no sample is marked as
    // a respawn.
    PlayerPathHistory noRespawns;
    noRespawns.posScalePointsArray = std::vector<std::int32_t>{0, 0};
    noRespawns.rotationPointsArray = std::vector<std::uint8_t>{0, 0};
    auto s = noRespawns.GetPlayerHistory(0.0f, -1.0f);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->respawn);
}

}  // namespace
}  // namespace hh
