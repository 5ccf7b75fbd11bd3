#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class RectTransform;

// Slides a UI rectangle to targetPos once per enable, then switches itself off so that
// ReverseMovement can send it back the same way (the top bar, the tutorial panels).
class Anim_RectPos : public Component {
public:
    float animationTime = 1;
    Vector2 targetPos{};
    float waitTime = 0;
    bool destroyOnEnd = false;
    // Cleared when it has hidden the object, so the next slide keeps it shown.
    bool deactivateOnEnd = false;
    Handle<Component> animationScript;
    Handle<Component> overideScript;

    void Move();
    void ReverseMovement(float wTime);
    void MoveWithDeactivate(float wTime);
    bool IsMoving() const { return moving; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Handle<RectTransform> rt;
    bool moving = false;
    Vector2 startPos{};
    float curPos = 0;
    Vector2 localTargetPos{};
};

// Keeps a text's or image's shadow a darker shade of the element, whatever colour it is given.
class TextShadow : public Component {
public:
    float addedShadow = -0.35f;

    void ApplyShadow();
};

// A scroll along x that starts over every repeatTime seconds.
class Anim_ContinousMove : public Component {
public:
    float repeatX = 0;
    float repeatTime = 1;

    void Start() override;
    void Update() override;

private:
    Handle<RectTransform> rt;
    Vector2 start{};
    float progress = 0;
};

// Fades a canvas group, text or image once, after waitTime.
class Anim_Fade : public Component {
public:
    float targetAlpha = 0;
    float timeLength = 1;
    float waitTime = 0;

    void Start() override;

private:
    Task FadeRoutine();
};

// Blinks an image between two colours while shown.
class Anim_FlashColor : public Component {
public:
    std::array<Color, 2> flashColors{Color::White(), Color::White()};
    float flashTime = 0.5f;

    void OnEnable() override;
    void OnDisable() override;

private:
    Task FlashRoutine();
    int index = 0;
};

// Blinks an image through its own material, leaving the image's colour white.
class Anim_Input_Flash : public Component {
public:
    std::array<Color, 2> flashColors{Color::White(), Color::White()};
    float flashTime = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Task FlashRoutine();
    int index = 0;
};

// Grows or shrinks an element (its layout element's preferred size if it has one) to a size.
class Anim_RectSize : public Component {
public:
    Vector2 targetSize{};
    float moveSpeed = 1;

    void Awake() override;
    void Update() override;
    bool IsMoving() const { return moving; }

private:
    bool moving = false;
};

// Swings an element about its start position: sine along x, cosine along y.
class Anim_RepeatPos : public Component {
public:
    bool xAxis = false;
    bool yAxis = false;
    float moveSpeed = 1;
    float maxDist = 100;

    void Start() override;
    void Update() override;

private:
    Handle<RectTransform> rt;
    Vector2 start{};
    float phase = 0;
};

// Pulses a text's opacity; a peak above 1 keeps it fully visible for part of each cycle.
class TextFlash : public Component {
public:
    float flashTime = 1;
    float flashMax = 1.5f;
    bool doColor = false;

    void Start() override;
    void Update() override;
    float Value() const { return a; }

private:
    float a = 0;
    bool rising = true;
};

}  // namespace hh
