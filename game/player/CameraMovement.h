#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Camera;

// One human player's game camera: eases after its target once every update of the frame has
// moved it.
class CameraMovement : public Component {
public:
    float lerpSpeed = 5;
    // The view looks a little above the character.
    Vector3 offset{0, 2, 0};
    Handle<GameObject> targetPlayer;
    // How far a moving map has scrolled under this camera; the parallax layers read it.
    Vector2 mapMoveDist{};
    // The lowest world height the view may show (the bottom of the map's ground), so a
    // character falling into a pit drops out of the view instead of dragging it into the void.
    float lowestViewY = -1e9f;

    // Jumps to the target at once (the start view of a round).
    void ForceSet(Transform* targetObj, Vector3 off);
    // Freezes the view where the target is now, so a departing getaway drives off screen.
    void CreateNullTarget();
    void AddMovingDist(Vector2 dist) { mapMoveDist += dist; }
    Vector2 GetMapMoveDist() const { return mapMoveDist; }

    // From a toward b by t on each axis, landing exactly on b once t reaches 1.
    static Vector3 Ease(Vector3 a, Vector3 b, float t);

    // Drawing between physics steps: the camera is drawn easing after its target's drawn pose,
    // as LateUpdate eases after the stepped one, so a followed character moves as smoothly as
    // the world behind it. EndDrawPose puts the stepped pose back exactly; nothing but drawing
    // may run in between, and game code only ever sees the stepped pose.
    void BeginDrawPose();
    void EndDrawPose();
    // Drawn minus stepped world position while the frame is drawn, zero otherwise: what was
    // placed from the stepped camera (a parallax layer) moves its share of it.
    Vector2 DrawShift() const { return drawShift_; }
    // Every enabled follower on an enabled camera, each once a frame however often asked.
    static void BeginDrawPoses();
    static void EndDrawPoses();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FitSplitScreen();
    // y moved up as far as the view's bottom edge needs to stay at or above lowestViewY.
    float KeepAboveFloor(float y) const;
    Vector3 Goal(Vector3 targetPosition) const;

    // This frame's ease, kept for the drawn camera: its share of the way, and where it began.
    std::uint64_t easedFrame_ = 0;
    float easeT_ = 0;
    Vector3 easedFrom_{};
    // Where LateUpdate left the camera: found elsewhere next frame, other code moved it.
    Vector3 leftAt_{};
    // Where the camera was drawn last; the drawn camera eases on from there.
    Vector3 drawnLocal_{};
    bool drawnValid_ = false;
    bool posed_ = false;
    Vector3 heldLocal_{};
    float heldAngle_ = 0;
    Vector2 drawShift_{};
};

// The one shake of the game scene: moves its object (and whatever hangs below it) around the
// origin. Overlapping shakes add up.
class CameraShake : public Component {
public:
    static inline Handle<CameraShake> instance;

    float shakeTime = 0;
    bool shaking = false;
    // Shakes until StopShake.
    bool manualShake = false;
    float strength = 0;

    void ShakeCamera(float strength, float duration);
    void StartShake(float strength);
    void StopShake();

    void Start() override;
    void Update() override;

private:
    void Reset();
};

// Shakes the view from an effect object by itself (an explosion template, a rumbling prop).
class HelperCameraShake : public Component {
public:
    float strength = 0;
    // 0 or less: until stopped.
    float duration = 0;
    bool playOnAwake = true;

    void Play();
    void StopShake();

    void Awake() override;
};

// Pans a preview camera steadily across a map; player 1's lean controls steer it up (left) and
// down (right), read from the player's record like everything else in the world.
class MapPreviewCamera : public Component {
public:
    float horizontalMoveSpeed = 0;
    float verticalMoveSpeed = 0;

    void Update() override;
};

}  // namespace hh
