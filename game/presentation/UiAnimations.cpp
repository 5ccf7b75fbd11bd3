/*
 * Moves, resizes, fades and blinks UI elements over time. Position animations remember where the
 * element stood at Start or OnEnable and compute each frame from that base, so rounding does not
 * build up. Slides, scrolls and swings advance in Update, while fades and colour blinks run as
 * coroutines that the object's own callbacks start. A slide, scroll or fade whose duration is zero
 * or less completes in a single step instead of dividing by zero.
 */
#include "game/presentation/UiAnimations.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Searches only while the caller's handle is empty, then reuses the cached rectangle. Returns null
// when the object has none, so callers must check.
RectTransform* RequireRect(Component& c, Handle<RectTransform>& cache) {
    if (!cache) cache = c.GetGameObject()->GetComponent<RectTransform>();
    return cache.Get();
}
void ReportNoRect(const Component& c, const char* type) {
    Log::Error(std::string(type) + " on '" + c.GetName() + "' has no RectTransform to move");
}
}  // namespace

// ---- Anim_RectPos ----

void Anim_RectPos::OnEnable() {
    RectTransform* r = RequireRect(*this, rt);
    if (!r) {
        ReportNoRect(*this, "Anim_RectPos");
        return;
    }
    // The start is read on each enable, so a slide begins from wherever the element is now.
    // localTargetPos keeps the signed travel, which ReverseMovement needs later to work out the
    // way back.
    startPos = r->anchoredPosition;
    localTargetPos = targetPos - startPos;
    CancelInvoke("Move");
    Invoke("Move", waitTime, [this] { Move(); });
}

// A slide scheduled for a hidden element must not start behind its back when shown again.
void Anim_RectPos::OnDisable() { CancelInvoke("Move"); }

void Anim_RectPos::Move() {
    moving = true;
    if (Component* c = overideScript.Get()) c->SetEnabled(false);
}

void Anim_RectPos::Update() {
    if (!moving) return;
    RectTransform* r = rt.Get();
    // The frame that brings curPos to 1 places the element exactly on targetPos and returns; the
    // completion steps below run on the next Update. With animationTime 1 and 0.25 s frames, four
    // frames move the element and the fifth finishes.
    if (curPos < 1) {
        curPos += animationTime > 0 ? Time::DeltaTime() / animationTime : 1.0f;
        if (r) r->anchoredPosition = startPos + (targetPos - startPos) * std::min(curPos, 1.0f);
        return;
    }
    moving = false;
    curPos = 0;
    if (destroyOnEnd) {
        Destroy(GetGameObject());
        return;
    }
    // Disabling comes before hiding. ReverseMovement reactivates the object before it has set the
    // new targetPos, and a component still enabled at that point would start a slide with the old
    // one.
    SetEnabled(false);
    if (deactivateOnEnd) {
        deactivateOnEnd = false;
        GetGameObject()->SetActive(false);
    }
    if (Animator* a = GetGameObject()->GetComponent<Animator>()) a->SetEnabled(true);
    if (Component* c = animationScript.Get()) c->SetEnabled(true);
}

// Does nothing during a slide. Otherwise it subtracts the last travel from the current position:
// after a slide from 0 to 100 the travel is 100, so the new target is 0. Enabling then lets
// OnEnable record a travel of -100, which makes the following call head for 100 again.
void Anim_RectPos::ReverseMovement(float wTime) {
    if (moving) return;
    GameObject* go = GetGameObject();
    if (!go->ActiveSelf()) go->SetActive(true);
    if (localTargetPos != Vector2{0, 0}) {
        RectTransform* r = RequireRect(*this, rt);
        if (r) targetPos = r->anchoredPosition - localTargetPos;
    }
    waitTime = wTime;
    SetEnabled(true);
}

void Anim_RectPos::MoveWithDeactivate(float wTime) {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    deactivateOnEnd = true;
    ReverseMovement(wTime);
}

// ---- TextShadow ----

void TextShadow::ApplyShadow() {
    Shadow* shadow = GetGameObject()->GetComponent<Shadow>();
    if (!shadow) {
        Log::Error("TextShadow on '" + GetName() + "' has no shadow effect to colour");
        return;
    }
    Color c = Color::Green();
    if (Text* t = GetGameObject()->GetComponent<Text>()) c = t->color;
    else if (Image* i = GetGameObject()->GetComponent<Image>()) c = i->color;
    // The default offset of -0.35 turns a white channel into 0.65, and a channel at 0.2 is clamped
    // to 0. The shadow's alpha is 1 whatever the element's own alpha is.
    shadow->effectColor = {Mathf::Clamp01(c.r + addedShadow), Mathf::Clamp01(c.g + addedShadow),
                           Mathf::Clamp01(c.b + addedShadow), 1};
}

// ---- Anim_ContinousMove ----

void Anim_ContinousMove::Start() {
    if (RectTransform* r = RequireRect(*this, rt)) start = r->anchoredPosition;
    else ReportNoRect(*this, "Anim_ContinousMove");
}

void Anim_ContinousMove::Update() {
    RectTransform* r = rt.Get();
    if (!r) return;
    progress += repeatTime > 0 ? Time::DeltaTime() / repeatTime : 1.0f;
    if (progress < 1) {
        // Only x is written, so y stays free for others until the wrap below restores the whole
        // start position.
        r->anchoredPosition.x = start.x + repeatX * progress;
    } else {
        progress = 0;
        r->anchoredPosition = start;
    }
}

// ---- Anim_Fade ----

void Anim_Fade::Start() { StartCoroutine(FadeRoutine()); }

// The components are held as handles because they may be destroyed while the coroutine is
// suspended; each is checked again before every write. The starting alpha comes from the group
// first, then the text, then the image, but every one present receives the same faded value.
Task Anim_Fade::FadeRoutine() {
    co_await WaitForSeconds(waitTime);
    GameObject* go = GetGameObject();
    Handle<CanvasGroup> group(go->GetComponent<CanvasGroup>());
    Handle<Text> text(go->GetComponent<Text>());
    Handle<Image> image(go->GetComponent<Image>());
    float start = 1;
    if (group) start = group->alpha;
    else if (text) start = text->color.a;
    else if (image) start = image->color.a;
    float progress = 0;
    while (progress < 1) {
        progress += timeLength > 0 ? Time::DeltaTime() / timeLength : 1.0f;
        float alpha = start + (targetAlpha - start) * std::min(progress, 1.0f);
        if (Image* i = image.Get()) i->color.a = alpha;
        if (Text* t = text.Get()) t->color.a = alpha;
        if (CanvasGroup* g = group.Get()) g->alpha = alpha;
        co_await NextFrame();
    }
}

// ---- Anim_FlashColor ----

void Anim_FlashColor::OnEnable() {
    index = 0;
    StartCoroutine(FlashRoutine());
}

// Switching the component off and on again must not leave two loops blinking out of step.
void Anim_FlashColor::OnDisable() { StopAllCoroutines(); }

Task Anim_FlashColor::FlashRoutine() {
    for (;;) {
        co_await WaitForSeconds(flashTime);
        // The index flips before it is used, so flashColors[1] appears first, one flashTime after
        // enabling, and flashColors[0] one flashTime later.
        index = index == 0 ? 1 : 0;
        GameObject* go = GetGameObject();
        if (Image* i = go->GetComponent<Image>()) i->color = flashColors[static_cast<std::size_t>(index)];
        // The shadow is derived from the element's current colour, so it must be refreshed after
        // the image has been tinted.
        if (TextShadow* s = go->GetComponent<TextShadow>()) s->ApplyShadow();
    }
}

// ---- Anim_Input_Flash ----

void Anim_Input_Flash::Awake() {
    Image* i = GetGameObject()->GetComponent<Image>();
    if (!i) {
        Log::Error("Anim_Input_Flash on '" + GetName() + "' has no image to tint");
        return;
    }
    i->color = Color::White();
    i->InstantiateMaterial().color = flashColors[0];
}

void Anim_Input_Flash::OnEnable() {
    index = 0;
    StartCoroutine(FlashRoutine());
}

void Anim_Input_Flash::OnDisable() { StopAllCoroutines(); }

Task Anim_Input_Flash::FlashRoutine() {
    for (;;) {
        co_await WaitForSeconds(flashTime);
        index = index == 0 ? 1 : 0;
        if (Image* i = GetGameObject()->GetComponent<Image>())
            i->InstantiateMaterial().color = flashColors[static_cast<std::size_t>(index)];
    }
}

// ---- Anim_RectSize ----

void Anim_RectSize::Awake() { moving = true; }

void Anim_RectSize::Update() {
    if (!moving) return;
    // A moveSpeed of 1 means 100 units per second, or 2 units in a 0.02 s frame.
    float step = moveSpeed * 100.0f * Time::DeltaTime();
    if (LayoutElement* le = GetGameObject()->GetComponent<LayoutElement>()) {
        Vector2 now = Vector2::MoveTowards({le->preferredWidth, le->preferredHeight}, targetSize, step);
        le->preferredWidth = now.x;
        le->preferredHeight = now.y;
        if (now.x == targetSize.x && now.y == targetSize.y) moving = false;
        return;
    }
    RectTransform* r = GetGameObject()->GetComponent<RectTransform>();
    if (!r) {
        ReportNoRect(*this, "Anim_RectSize");
        moving = false;
        return;
    }
    r->sizeDelta = Vector2::MoveTowards(r->sizeDelta, targetSize, step);
    // The squared distance is compared, so the resize ends within 0.00001 units of the target.
    // Only Awake sets moving, so a targetSize changed after that does not restart it.
    if ((r->sizeDelta - targetSize).SqrMagnitude() < 1e-10f) moving = false;
}

// ---- Anim_RepeatPos ----

void Anim_RepeatPos::Start() {
    if (RectTransform* r = RequireRect(*this, rt)) start = r->anchoredPosition;
    else ReportNoRect(*this, "Anim_RepeatPos");
}

void Anim_RepeatPos::Update() {
    RectTransform* r = rt.Get();
    if (!r) return;
    phase += Time::DeltaTime() * moveSpeed;
    // Phase is in radians, so a swing takes about 6.28 / moveSpeed seconds. At phase 0 the cosine
    // is 1, so a y swing begins at maxDist from the start position; with both axes on, the element
    // circles it.
    r->anchoredPosition = start + Vector2{xAxis ? std::sin(phase) * maxDist : 0.0f, yAxis ? std::cos(phase) * maxDist : 0.0f};
}

// ---- TextFlash ----

void TextFlash::Start() {
    if (Text* t = GetGameObject()->GetComponent<Text>()) t->InstantiateMaterial();
    else Log::Error("TextFlash on '" + GetName() + "' has no text to flash");
}

void TextFlash::Update() {
    // Opacity changes by 1 per flashTime. With the defaults a climbs to 1.5 in about 1.5 s and
    // falls as long, staying above 1 for roughly 1 s of each 3 s cycle.
    float step = flashTime > 0 ? Time::DeltaTime() / flashTime : flashMax;
    if (rising) {
        // The limit is tested before the step is added, so a can pass flashMax, or drop below 0,
        // by up to one step. The frame that turns round leaves it unchanged.
        if (a < flashMax) a += step;
        else rising = false;
    } else {
        if (a > 0) a -= step;
        else rising = true;
    }
    Text* t = GetGameObject()->GetComponent<Text>();
    if (!t) return;
    Color c{1, 1, 1, a};
    if (doColor) t->color = c;
    else t->InstantiateMaterial().color = c;
}

}  // namespace hh
