#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Player;
class Rigidbody2D;

// A straight cable on the map, caught by a character's hand. Its object's position is the
// cable's start; on a gravity cable riders slide downhill, on a powered one they are carried.
class Zipline : public Component {
public:
    // The end, relative to the start.
    Vector2 endPos{};
    bool useGravity = true;
    float poweredSpeed = 5;
    // Given to a rider that drops off; (0, 0) keeps the riding velocity.
    Vector2 exitVelocity{};

    Vector2 startPos{};
    Vector2 endGlobalPos{};
    // Along the cable; downhill on a gravity cable.
    Vector2 direction{};

    // Strictly between the two ends, measured along the cable.
    bool BetweenZipline(Vector2 curPos) const;
    static bool CCW(Vector2 a, Vector2 b, Vector2 c);
    // Whether a hand that moved from startHand to endHand crossed the cable. A gravity cable is
    // only caught from above.
    bool IntersectLine(Vector2 startHand, Vector2 endHand) const;
    // The nearest point of the cable.
    Vector2 GetPosOnLine(Vector2 curPos) const;
    Vector2 GetDirection() const { return direction; }
    // The sine of the slope.
    float GetGravityAccel() const;
    // Whether the cable can be ridden at all: one without length is not.
    bool HasLength() const { return endPos.SqrMagnitude() > 1e-8f; }

    // Computes the cable's points; Start runs it, tests and editors may run it earlier.
    void Setup();
    // Every cable in the scene that can be caught, in the order they came alive.
    static const std::vector<Handle<Zipline>>& Live();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool setUp = false;
};

// The rider side of ziplines, on every character: catches a cable the hand crosses and rides it
// to an end. While riding the character cannot steer or hold anything, and its arm points up.
class PlayerZipline : public Component {
public:
    Handle<Player> player;
    Handle<Rigidbody2D> r;
    Handle<GameObject> armPivot;
    Handle<Zipline> ziplineTarget;
    Vector2 lastHandPos{};

    // A gravity rider slower than this for stuckTime seconds is dropped off, so a level cable
    // or a rider come to rest never leaves a character hanging without input.
    static constexpr float stuckSpeed = 0.1f;
    static constexpr float stuckTime = 1.0f;
    // A gravity cable flatter than this (sine of the slope) carries the rider on like a powered
    // one, in the way it was going: gravity alone would leave it crawling for a minute.
    static constexpr float levelSlope = 0.05f;

    void StartZipline(Zipline* zip);
    // Drops off without exit velocity: death, teleport hand-over, destruction.
    void ResetZipline();
    Zipline* GetZiplineTarget() const { return ziplineTarget.Get(); }
    bool IsRiding() const { return static_cast<bool>(ziplineTarget); }
    Vector2 HandPosition() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Ride(Zipline& zip);
    void StopZipline();
    float slowTime = 0;
};

// Content types "Zipline" and "PlayerZipline".
void RegisterZiplineComponents();

}  // namespace hh
