/*
 * Turns the value an animator hands out into changes on one object: scale, rotation, position,
 * sprite frame, opacity or event calls. AnimationStart comes before the steps of a play and has
 * Initialize capture the start state. The property animations then compute each result from that
 * start, so steps do not accumulate. CompletedAnim ends a pass; here it serves to arm MOVT_Event
 * again.
 */
#include "game/presentation/MOVT_Animation.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

namespace hh {

void MOVT_Animation::AnimationStart() {
    if (!initialized || reinitializeOnPlay) {
        initialized = true;
        Initialize();
    }
}

void MOVT_Event::UpdateAnimation(float t) {
    if (t > eventPos && !calledEvent) {
        // Set first: the callback may play the animator again and land here re-entrantly.
        calledEvent = true;
        evnt.Invoke();
    }
}

void MOVT_Event::CompletedAnim() { calledEvent = false; }

void MOVT_EventBool::UpdateAnimation(float t) {
    // Exactly at eventPos counts as not past it. With invert set, going past reports false and
    // coming back reports true.
    bool s = t > eventPos;
    if (s != active) {
        active = s;
        evnt.Invoke(s != invert);
    }
}

void MOVT_Scale::Initialize() {
    Vector3 s = GetTransform().GetLocalScale();
    startScale = {s.x, s.y};
}

void MOVT_Scale::UpdateAnimation(float t) {
    Vector2 s = startScale + (targetScale - startScale) * Clamp01(t);
    GetTransform().SetLocalScale({s.x, s.y, 1});
}

void MOVT_SprAnim::Initialize() { sr = GetGameObject()->GetComponent<SpriteRenderer>(); }

// With 4 frames and 2 repeats, t = 0.3 gives floor(2.4) = frame 2, and t = 0.6 gives floor(4.8) =
// 4, which wraps to frame 0. Without frames the result is -1, and UpdateAnimation leaves the
// sprite alone.
int MOVT_SprAnim::FrameFor(float t, int n, int numRepeat) {
    if (n <= 0) return -1;
    if (t >= 1) return n - 1;
    // Below 0 there is no frame of its own; the first one stands in. Worked in double so
    // large repeat counts cannot overflow the integer part.
    double f = std::floor(static_cast<double>(numRepeat) * static_cast<double>(t) * n);
    if (!(f > 0)) return 0;
    return static_cast<int>(std::fmod(f, static_cast<double>(n)));
}

void MOVT_SprAnim::UpdateAnimation(float t) {
    SpriteRenderer* r = sr.Get();
    int frame = FrameFor(t, static_cast<int>(animSprites.size()), numRepeat);
    if (r && frame >= 0) r->sprite = animSprites[static_cast<std::size_t>(frame)];
}

void MOVT_SprOpacity::Initialize() {
    sr = GetGameObject()->GetComponent<SpriteRenderer>();
    if (SpriteRenderer* r = sr.Get()) startOpacity = r->color.a;
}

void MOVT_SprOpacity::UpdateAnimation(float t) {
    if (SpriteRenderer* r = sr.Get()) r->color.a = startOpacity + Clamp01(t) * (targetOpacity - startOpacity);
}

void MOVT_UIPosition::Initialize() {
    if (!rt) rt = GetGameObject()->GetComponent<RectTransform>();
    if (RectTransform* r = rt.Get()) startPos = r->anchoredPosition;
    // From x = 10, a targetPos x of 50 ends at 60 as an offset, or at 50 with worldPosition.
    endPos = worldPosition ? targetPos : startPos + targetPos;
}

void MOVT_UIPosition::UpdateAnimation(float t) {
    if (RectTransform* r = rt.Get()) r->anchoredPosition = startPos + (endPos - startPos) * t;
}

void MOVT_WorldPos::Initialize() {
    Vector3 p = localPosSpace ? GetTransform().GetLocalPosition() : GetTransform().GetPosition();
    startPos = {p.x, p.y};
    endPos = targetRelativeToStartPos ? startPos + targetPos : targetPos;
}

void MOVT_WorldPos::UpdateAnimation(float t) {
    Vector2 p = startPos + (endPos - startPos) * Clamp01(t);
    Transform& tr = GetTransform();
    if (localPosSpace) {
        // z is read afresh at each step, so a depth change made elsewhere during the play
        // survives.
        float z = tr.GetLocalPosition().z;
        tr.SetLocalPosition({p.x, p.y, z});
    } else {
        float z = tr.GetPosition().z;
        tr.SetPosition({p.x, p.y, z});
    }
}

void MOVT_WorldRot::Initialize() {
    startRot = GetTransform().GetAngle();
    endRot = worldRot ? targetRot : startRot + targetRot;
}

// Degrees are interpolated plainly, not the short way round: from 350 to 10 the object turns back
// through 340 degrees.
void MOVT_WorldRot::UpdateAnimation(float t) { GetTransform().SetAngle(startRot + Clamp01(t) * (endRot - startRot)); }

}  // namespace hh
