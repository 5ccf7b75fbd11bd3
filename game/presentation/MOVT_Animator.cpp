/*
 * Runs one play as a coroutine that moves a position from its start to 1, maps it through the
 * curve and hands the value to the listed animations. The play methods set the direction and the
 * playing flag, then StartPlay launches PlayRoutine. The flag keeps OnEnable from starting a
 * second play and SetAnimPosHard from interfering with a running one.
 */
#include "game/presentation/MOVT_Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"

namespace hh {

void MOVT_Animator::Play() { PlayAtPosition(0); }

void MOVT_Animator::Play(float delayTime) {
    // -1 stands for no override, so a delay of 0 counts as one and skips waitTime. PlayRoutine
    // resets it when the play completes.
    overrideWaitTime = delayTime;
    Play();
}

void MOVT_Animator::PlayReverse() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    // The play position still runs upwards; GetValue uses dir to sample the curve from its far
    // end.
    dir = -1;
    playing = true;
    StartPlay(0);
}

void MOVT_Animator::PlayReverse(float delayTime) {
    overrideWaitTime = delayTime;
    PlayReverse();
}

void MOVT_Animator::PlayAtPosition(float pos) {
    dir = 1;
    playing = true;
    // Showing the object runs OnEnable, which sees `playing` and leaves the play to us.
    GameObject* go = GetGameObject();
    if (!go->ActiveSelf()) go->SetActive(true);
    StartPlay(pos);
}

void MOVT_Animator::StartPlay(float startPos) {
    // Under a hidden parent nothing can run; the engine logs it, and a later show may play.
    if (!StartCoroutine(PlayRoutine(startPos))) playing = false;
}

void MOVT_Animator::SetAnimPosHard(float pos) {
    if (!playing) Apply(pos);
}

void MOVT_Animator::Stop() { StopAllCoroutines(); }

float MOVT_Animator::GetValue(float t) const {
    float x = dir == 1 ? t : 1 - t;
    float v = animCurve.Evaluate(x);
    // With a curve that squares its input, a reverse play at t = 0.25 samples 0.75 and gives
    // 0.5625; reflected, it gives 0.4375.
    return refletAnimation && dir == -1 ? 1 - v : v;
}

void MOVT_Animator::Apply(float t) {
    float v = GetValue(t);
    // By index: an animation's callback may add to the list.
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (MOVT_Animation* a = animations[i].Get()) a->UpdateAnimation(v);
}

void MOVT_Animator::OnEnable() {
    // A list with entries is kept as it is, even when some of its handles are empty.
    if (animations.empty())
        for (MOVT_Animation* a : GetGameObject()->GetComponents<MOVT_Animation>()) animations.emplace_back(a);
    if (playOnEnable && !playing) Play();
}

void MOVT_Animator::OnDisable() { playing = false; }

void MOVT_Animator::SetButtonInteractable(bool interactable) {
    if (Button* b = GetGameObject()->GetComponent<Button>()) b->interactable = interactable;
}

Task MOVT_Animator::PlayRoutine(float t) {
    // A menu button that is still sliding in must not take presses yet.
    SetButtonInteractable(false);
    float delay = 0;
    if (overrideWaitTime != -1) delay = overrideWaitTime;
    else if (dir == 1 && waitTime > 0) delay = waitTime;
    if (overrideWaitTime != -1 || delay > 0) {
        if (unscaledTime) co_await WaitForSecondsRealtime(delay);
        else co_await WaitForSeconds(delay);
    }

    for (std::size_t i = 0; i < animations.size(); ++i)
        if (MOVT_Animation* a = animations[i].Get()) a->AnimationStart();

    while (t < 1 || repeat) {
        float elapsed = unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        // A zero length means an instant pass rather than a division by zero.
        t += animationLength > 0 ? elapsed / animationLength : 1.0f;
        if (repeat && t > 1) {
            for (std::size_t i = 0; i < animations.size(); ++i)
                if (MOVT_Animation* a = animations[i].Get()) a->CompletedAnim();
            // The excess carries into the next pass to keep the rhythm: 0.95 plus a step of 0.1
            // becomes 0.05.
            t -= 1;
        }
        Apply(t);
        if (fixedUpdate) co_await WaitForFixedUpdate();
        else co_await NextFrame();
    }

    // The last step may have gone past 1, so this lands exactly on the end. It comes before
    // CompletedAnim, which would otherwise let a MOVT_Event fire twice in one pass.
    Apply(1);
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (MOVT_Animation* a = animations[i].Get()) a->CompletedAnim();
    SetButtonInteractable(true);
    overrideWaitTime = -1;
    playing = false;

    if (!callbackReverse || dir == -1) {
        for (std::size_t i = 0; i < activateOnEnd.size(); ++i)
            if (MOVT_Animator* next = activateOnEnd[i].Get()) next->Play();
        if (deactivateOnEnd && (!deactivateOnReverseOnly || dir == -1)) GetGameObject()->SetActive(false);
    }
    // A forward play with callbackReverse skipped the end actions above; they run when the reverse
    // play it starts here completes.
    if (dir == 1 && callbackReverse) {
        if (unscaledTime) co_await WaitForSecondsRealtime(reverseCallbackTime);
        else co_await WaitForSeconds(reverseCallbackTime);
        PlayReverse();
    }
}

}  // namespace hh
