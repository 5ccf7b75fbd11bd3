/*
 * Packs a run into one word and one rotation byte per sample and unpacks them again for the ghost.
 * Recording goes through UpdatePlayerHistory into the growable lists, SerializeArray copies those
 * into the arrays, and the replay queries read the arrays alone, so an old ghost plays while a new
 * run is recorded. Trial times become slot numbers through SlotIndex on both sides, and the
 * sample's index in the arrays stands for its time, which is not stored. Respawns are kept apart
 * as a list of slots, and replay asks whether one lies between two queries.
 */
#include "game/timetrial/PlayerPathHistory.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace hh {
namespace {

// Float-to-int conversions saturate (NaN gives 0) so that wild positions or times from the
// caller pin to an edge instead of being undefined.
int SaturatingTrunc(double v) {
    // NaN has to be caught first, since both comparisons below are false for it and the cast would
    // be undefined.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Halves go to the even neighbour regardless of the FPU rounding mode (16384.5 -> 16384).
int RoundHalfEven(float v) {
    double f = std::floor(static_cast<double>(v));
    double frac = static_cast<double>(v) - f;  // exact: v is a float
    // The floor also handles negatives: -0.5 has floor -1 and fraction 0.5, and since -1 is odd
    // the result is 0.
    double r;
    if (frac > 0.5) r = f + 1.0;
    else if (frac < 0.5) r = f;
    else r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
    return SaturatingTrunc(r);
}

// Upper bound first, then lower, as the stored format has always done.
int ClampCode(int v, int hi) {
    if (v > hi) v = hi;
    if (v < 0) v = 0;
    return v;
}

// Respawn slots beyond int16 can never be replayed; saturating keeps the list ordered.
std::int16_t ToSlot16(int slot) {
    if (slot > INT16_MAX) return INT16_MAX;
    if (slot < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(slot);
}

void AppendFloat(std::string& out, float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace

std::string PlayerHistory::ToString() const {
    std::string s = "Pos: (";
    AppendFloat(s, pos.x);
    s += ", ";
    AppendFloat(s, pos.y);
    s += "), rot: ";
    AppendFloat(s, rot);
    s += ", respawn: ";
    s += respawn ? "True" : "False";
    return s;
}

int PlayerPathHistory::SlotIndex(float time) {
    float slots = time / timeIncrement;
    return SaturatingTrunc(slots);
}

// Bits 0-13 hold y, bits 14-28 x and bit 29 the facing, in sixteenths of a unit after the offsets
// make the map's range non-negative. Position (0, 0) facing right gives x 16384 and y 8192, so the
// word is 8192 + (16384 + 32768) * 16384 = 805314560. The largest word is 2^30 - 1, so the sum
// cannot overflow.
std::int32_t PlayerPathHistory::SerializePosScale(Vector2 pos, bool scaleRight) {
    // Separate statements keep each step a single-precision operation (no fused multiply-add).
    float a = pos.x + posXOffset;
    a = a * 16.0f;
    float b = pos.y + posYOffset;
    b = b * 16.0f;
    int x = ClampCode(RoundHalfEven(a), posXMax);
    int y = ClampCode(RoundHalfEven(b), posYMax);
    return y + ((x + (scaleRight ? 32768 : 0)) * 16384);
}

// One step is 1.40625 degrees, so 90 becomes 64. A full 360 would be 256 and is pinned to 255,
// which reads back as 358.59375 and not as 0.
std::uint8_t PlayerPathHistory::SerializeRotation(float rot) {
    float r = rot / rotationThreshold;
    return static_cast<std::uint8_t>(ClampCode(RoundHalfEven(r), rotMax));
}

// Time and respawn are not in the word, so they come back as 0 and false; GetPlayerHistory sets
// the respawn flag afterwards.
PlayerHistory PlayerPathHistory::DeserializeHistory(std::int32_t word, std::uint8_t rotation) {
    auto w = static_cast<std::uint32_t>(word);
    float x = static_cast<float>((w >> 14) & 0x7FFFu) * spaceThreshold - posXOffset;
    float y = static_cast<float>(w & 0x3FFFu) * spaceThreshold - posYOffset;
    bool right = ((w >> 29) & 1u) != 0;
    return PlayerHistory(0.0f, {x, y}, static_cast<float>(rotation) * rotationThreshold, right, false);
}

void PlayerPathHistory::ClearRecording() {
    posScalePoints.emplace();
    rotationPoints.emplace();
    respawnPoints.emplace();
}

void PlayerPathHistory::UpdatePlayerHistory(const PlayerHistory& p) {
    // A caller that forgot ClearRecording still gets its run recorded.
    if (!posScalePoints || !rotationPoints || !respawnPoints) ClearRecording();
    const int n = static_cast<int>(posScalePoints->size());
    const int k = SlotIndex(p.time);
    // The n samples held fill indices 0 to n-1, so a slot above n-1 has none yet. One call adds
    // one sample: after a long frame the list catches up over the next calls. It may reach 3001
    // entries while SerializeArray refuses 3000 or more, so an overlong run is turned down and not
    // cut short.
    if (n <= maxPoints && k > n - 1) {
        if (p.respawn) respawnPoints->push_back(ToSlot16(k));
        posScalePoints->push_back(SerializePosScale(p.pos, p.scaleRight));
        rotationPoints->push_back(SerializeRotation(p.rot));
        return;
    }
    // The current slot already has its sample, so the respawn is booked for the following one: at
    // 1.23 s, 12.3 + 1 gives slot 13.
    if (p.respawn) {
        float next = p.time / timeIncrement;
        next = next + 1.0f;
        respawnPoints->push_back(ToSlot16(SaturatingTrunc(next)));
    }
}

bool PlayerPathHistory::SerializeArray() {
    if (!posScalePoints || !rotationPoints || !respawnPoints) return false;
    if (posScalePoints->size() >= static_cast<size_t>(maxPoints)) return false;
    if (posScalePoints->size() != rotationPoints->size()) return false;
    posScalePointsArray = *posScalePoints;
    rotationPointsArray = *rotationPoints;
    respawnPointsArray = *respawnPoints;
    return true;
}

bool PlayerPathHistory::HasRecordedHistory() const {
    return posScalePointsArray && rotationPointsArray && posScalePointsArray->size() == rotationPointsArray->size();
}

// Relies on ascending slots, as recording appends them: the first entry beyond t ends the search.
// With tl 4, t 6 and slots 3, 5, 9, the 3 is passed over and 5 answers true.
bool PlayerPathHistory::DidRespawn(int t, int tl) const {
    if (!respawnPointsArray) return false;
    for (std::int16_t e : *respawnPointsArray) {
        if (tl < e && e <= t) return true;
        if (e > t) return false;
    }
    return false;
}

std::optional<PlayerHistory> PlayerPathHistory::GetPlayerHistory(float time, float lastUpdateTime) const {
    // An empty or mismatched path (possible in a file) has nothing to replay.
    if (!HasRecordedHistory() || posScalePointsArray->empty()) return std::nullopt;
    const int last = static_cast<int>(posScalePointsArray->size()) - 1;
    int t = SlotIndex(time);
    if (t > last) t = last;
    if (t < 0) t = 0;
    int tl = SlotIndex(lastUpdateTime);
    // The last slot is pinned at the top but not at zero. A last time of -1 therefore stays a
    // negative slot and differs from slot 0, which makes the very first sample come out. Past the
    // end both slots equal the last index and nothing more is returned.
    if (tl > last) tl = last;
    if (t == tl) return std::nullopt;
    PlayerHistory h = DeserializeHistory((*posScalePointsArray)[static_cast<size_t>(t)],
                                         (*rotationPointsArray)[static_cast<size_t>(t)]);
    h.respawn = DidRespawn(t, tl);
    return h;
}

std::optional<PlayerHistory> PlayerPathHistory::GetNextPlayerHistory(float time, float lastUpdateTime) const {
    float t = time + timeIncrement;
    float tl = lastUpdateTime + timeIncrement;
    return GetPlayerHistory(t, tl);
}

float PlayerPathHistory::GetLerpTime(float time) const {
    if (!posScalePointsArray) return 1.0f;
    float x = time / timeIncrement;
    if (std::isnan(x)) return 1.0f;
    int i = SaturatingTrunc(x);
    // Compared as signed 64-bit values, so a negative slot is not turned into a huge unsigned one.
    // At 0.25 s the quotient is 2.5 and the result 0.5.
    if (static_cast<long long>(i) < static_cast<long long>(posScalePointsArray->size())) {
        return x - static_cast<float>(i);
    }
    return 1.0f;
}

}  // namespace hh
