#pragma once
#include <vector>

#include "game/presentation/MOVT_Animation.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

// Drives the MOVT_Animation components of its object along an eased 0..1 play, forwards or
// back, so menus and start sequences are assembled in data instead of code.
class MOVT_Animator : public Component {
public:
    // Filled with every MOVT_Animation on this object when empty at enable time.
    std::vector<Handle<MOVT_Animation>> animations;
    float animationLength = 1;
    bool playOnEnable = true;
    // Forward plays only.
    float waitTime = 0;
    bool repeat = false;
    bool fixedUpdate = false;
    // Keeps menus animating while the game is paused.
    bool unscaledTime = false;
    bool refletAnimation = false;
    std::vector<Handle<MOVT_Animator>> activateOnEnd;
    AnimationCurve animCurve = AnimationCurve::Linear(0, 0, 1, 1);
    bool callbackReverse = false;
    float reverseCallbackTime = 0;
    bool deactivateOnEnd = false;
    bool deactivateOnReverseOnly = false;

    void Play();
    void Play(float delayTime);
    void PlayReverse();
    void PlayReverse(float delayTime);
    void PlayAtPosition(float pos);
    void SetAnimPosHard(float pos);
    bool IsPlaying() const { return playing; }
    void SetDeactive(bool e) { deactivateOnEnd = e; }
    void Stop();

    // The value handed to the animations at play position t, for the current direction.
    float GetValue(float t) const;
    int Direction() const { return dir; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void StartPlay(float startPos);
    Task PlayRoutine(float startPos);
    void Apply(float t);
    void SetButtonInteractable(bool interactable);

    int dir = 0;
    float overrideWaitTime = -1;
    bool playing = false;
};

}  // namespace hh
