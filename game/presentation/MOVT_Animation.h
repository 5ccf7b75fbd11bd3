#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class RectTransform;
class SpriteRenderer;
struct Sprite;

// One property a MOVT_Animator drives: the animator hands it an eased 0..1 value each step.
class MOVT_Animation : public Component {
public:
    // Capture start values before every play instead of only before the first one.
    bool reinitializeOnPlay = false;

    virtual void AnimationStart();
    virtual void Initialize() {}
    virtual void UpdateAnimation(float /*t*/) {}
    virtual void CompletedAnim() {}

    bool IsInitialized() const { return initialized; }

protected:
    static float Clamp01(float v) { return Mathf::Clamp01(v); }

private:
    bool initialized = false;
};

// Fires a callback once per pass when the value goes past eventPos.
class MOVT_Event : public MOVT_Animation {
public:
    float eventPos = 0;
    Event evnt;

    void UpdateAnimation(float t) override;
    void CompletedAnim() override;

private:
    bool calledEvent = false;
};

// Reports which side of eventPos the value is on, only when that side changes.
class MOVT_EventBool : public MOVT_Animation {
public:
    float eventPos = 0;
    bool invert = false;
    EventList<bool> evnt;

    void UpdateAnimation(float t) override;

private:
    // Kept across plays so a reverse play reports the way back.
    bool active = false;
};

class MOVT_Scale : public MOVT_Animation {
public:
    Vector2 targetScale{1, 1};

    void Initialize() override;
    void UpdateAnimation(float t) override;

private:
    Vector2 startScale{};
};

// Flip-book frames over one pass, `numRepeat` times round.
class MOVT_SprAnim : public MOVT_Animation {
public:
    std::vector<std::shared_ptr<Sprite>> animSprites;
    int numRepeat = 1;

    void Initialize() override;
    void UpdateAnimation(float t) override;
    // The frame shown for value t with n frames.
    static int FrameFor(float t, int n, int numRepeat);

private:
    Handle<SpriteRenderer> sr;
};

class MOVT_SprOpacity : public MOVT_Animation {
public:
    float targetOpacity = 0;

    void Initialize() override;
    void UpdateAnimation(float t) override;

private:
    Handle<SpriteRenderer> sr;
    float startOpacity = 1;
};

// Slides a UI rectangle; unclamped so overshooting curves overshoot.
class MOVT_UIPosition : public MOVT_Animation {
public:
    Vector2 targetPos{};
    // Take targetPos as the anchored position to reach rather than an offset.
    bool worldPosition = false;

    void Initialize() override;
    void UpdateAnimation(float t) override;

private:
    Handle<RectTransform> rt;
    Vector2 startPos{};
    Vector2 endPos{};
};

class MOVT_WorldPos : public MOVT_Animation {
public:
    Vector2 targetPos{};
    bool targetRelativeToStartPos = true;
    bool localPosSpace = false;

    void Initialize() override;
    void UpdateAnimation(float t) override;

private:
    Vector2 startPos{};
    Vector2 endPos{};
};

class MOVT_WorldRot : public MOVT_Animation {
public:
    // Degrees; an offset from the start unless worldRot.
    float targetRot = 0;
    bool worldRot = false;

    void Initialize() override;
    void UpdateAnimation(float t) override;

private:
    float startRot = 0;
    float endRot = 0;
};

}  // namespace hh
