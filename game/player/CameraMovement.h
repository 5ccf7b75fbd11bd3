#pragma once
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

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FitSplitScreen();
    // y moved up as far as the view's bottom edge needs to stay at or above lowestViewY.
    float KeepAboveFloor(float y) const;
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

// Pans a preview camera steadily across a map; W and S steer it up and down.
class MapPreviewCamera : public Component {
public:
    float horizontalMoveSpeed = 0;
    float verticalMoveSpeed = 0;

    void Update() override;
};

}  // namespace hh
