#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// One recorded sample of the trial player; a value, never changed after construction.
struct PlayerHistory {
    float time = 0.0f;
    Vector2 pos;
    float rot = 0.0f;
    bool scaleRight = false;
    bool respawn = false;

    PlayerHistory() = default;
    PlayerHistory(float time_, Vector2 pos_, float rot_, bool scaleRight_, bool respawn_)
        : time(time_), pos(pos_), rot(rot_), scaleRight(scaleRight_), respawn(respawn_) {}

    // Time and facing are left out: the line is for reading ghost paths by eye.
    std::string ToString() const;
};

// The ghost's path: one 32-bit word (position and facing) and one rotation byte per 0.1 s slot,
// plus the slots at which the player respawned. Recording fills growable lists; SerializeArray
// freezes them into the arrays that are stored and replayed, so a loaded ghost can play back
// while the next run records into the same object.
class PlayerPathHistory {
public:
    static constexpr int maxPoints = 3000;
    static constexpr float timeIncrement = 0.1f;
    static constexpr float spaceThreshold = 0.0625f;
    static constexpr float rotationThreshold = 1.40625f;
    static constexpr float posXOffset = 1024.0f;
    static constexpr float posYOffset = 512.0f;
    static constexpr std::uint8_t posXBits = 15;
    static constexpr std::uint8_t posYBits = 14;
    static constexpr std::uint8_t rotBits = 8;
    static constexpr int posXMax = 32767;
    static constexpr int posYMax = 16383;
    static constexpr int rotMax = 255;

    // Stored with the path; nothing depends on it yet.
    int version = 1;

    // Live only while recording (absent on a loaded history); never stored.
    std::optional<std::vector<std::int32_t>> posScalePoints;
    std::optional<std::vector<std::uint8_t>> rotationPoints;
    std::optional<std::vector<std::int16_t>> respawnPoints;

    // What is stored and replayed; absent until SerializeArray succeeds or a file is loaded.
    std::optional<std::vector<std::int32_t>> posScalePointsArray;
    std::optional<std::vector<std::uint8_t>> rotationPointsArray;
    std::optional<std::vector<std::int16_t>> respawnPointsArray;

    // Starts a fresh recording; the stored arrays stay so the old ghost keeps playing.
    void ClearRecording();
    // Called once per frame while the trial clock runs; at most one sample is kept per slot.
    void UpdatePlayerHistory(const PlayerHistory& p);
    // False, changing nothing, when the recording is too long to store or inconsistent.
    bool SerializeArray();
    bool HasRecordedHistory() const;

    // The sample due at `time`, or nothing when it is the one already due at `lastUpdateTime`.
    std::optional<PlayerHistory> GetPlayerHistory(float time, float lastUpdateTime) const;
    std::optional<PlayerHistory> GetNextPlayerHistory(float time, float lastUpdateTime) const;
    // Fraction of the current slot that has elapsed; 1 past the end or with no path.
    float GetLerpTime(float time) const;
    static Vector2 GetMaxMapSize() { return {2048.0f, 1024.0f}; }

    // The codec's steps, public so the bit layout can be checked directly.
    static std::int32_t SerializePosScale(Vector2 pos, bool scaleRight);
    static std::uint8_t SerializeRotation(float rot);
    static PlayerHistory DeserializeHistory(std::int32_t word, std::uint8_t rotation);
    // Did a respawn slot fall in (tl, t]?
    bool DidRespawn(int t, int tl) const;
    // Slot of a trial time: single-precision division, truncated toward zero (saturating).
    static int SlotIndex(float time);
};

}  // namespace hh
