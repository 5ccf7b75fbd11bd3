/*
 * Gives menu controls their pressed look and click sound, and assembles the buttons, sliders and
 * switches that use them. Pointer events, ButtonShortcut and the navigation manager all drive a
 * push button through the same Down and Up pair, which ignores repeated calls, so several sources
 * can share one button. Down records the change it made and Up reverses it. A switch adds a lock
 * that keeps Up from raising it while its toggle is on. The Add functions build each object
 * inactive and activate it last, once its parts and fields are set.
 */
#include "game/controls/MenuButtons.h"

#include "game/controls/Navigation.h"
#include "game/presentation/UiBuild.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// A missing clip gives null and a log line for each call. Callers keep the result in the shared
// PushButton::soundClip and ask again only while that is null, so a clip once found serves all
// buttons of both kinds.
std::shared_ptr<AudioClip> ButtonSound() {
    auto clip = Audio::Find("ButtonSound");
    if (!clip) Log::Info("No clip 'ButtonSound'; buttons click silently");
    return clip;
}
}  // namespace

// ---- PushButton ----

void PushButton::Awake() { Setup(); }

// Collects the parts Down and Up work on. Each is tested for null before use, so a button without
// a shadow, an image or a child named Target skips that part of the effect. With affectImageSize
// the first child changes instead of the object itself, provided there is a child.
void PushButton::Setup() {
    s = GetComponent<Shadow>();
    if (affectImageSize && GetTransform().ChildCount() > 0)
        t = GetTransform().GetChild(0)->GetGameObject()->GetComponent<RectTransform>();
    else
        t = RequireRectTransform(*GetGameObject());
    if (Transform* target = GetTransform().Find("Target")) targetChild = target->GetGameObject()->GetComponent<RectTransform>();
    image = GetComponent<Image>();
    if (!soundClip) soundClip = ButtonSound();
    auto* a = GetGameObject()->AddComponent<AudioSource>();
    a->clip = soundClip;
    // Off, or the source could sound by itself when the button appears; Up is what plays it.
    a->playOnAwake = false;
    aud = a;
}

void PushButton::OnDisable() {
    // A hidden button comes back up, whatever held it.
    const bool forced = forceDown;
    forceDown = false;
    // A press cut short by hiding may get no release, so the look is undone here, muted because
    // nothing was activated. A button locked down by its toggle stays pressed, matching a value
    // that is still on.
    if (isDown && !forced) {
        const bool sound = playSound;
        playSound = false;
        Up();
        playSound = sound;
    }
    forceDown = forced;
}

// Applies one of three looks and notes which in pushed and moved. A shadow wins when pushDist is
// practically zero: the button moves by the shadow's distance and the shadow is switched off.
// Otherwise affectImageSize changes the height only, and the last case shifts the button by
// pushDist. A button already down is left alone, so shifts cannot add up.
void PushButton::Down() {
    if (isDown) return;
    isDown = true;
    RectTransform* rt = t.Get();
    RectTransform* target = targetChild.Get();
    Shadow* shadow = s.Get();
    if (shadow && pushDist.SqrMagnitude() < 1e-10f) {
        const Vector2 d = shadow->effectDistance;
        if (rt) rt->anchoredPosition += d;
        // The child's size changes by twice the shift, with the opposite sign. For d = (0, -4) the
        // button goes 4 down and the child's sizeDelta.y rises by 8.
        if (target) target->sizeDelta -= d * 2.0f;
        shadow->SetEnabled(false);
        pushed = Pushed::OntoShadow;
        moved = d;
    } else if (affectImageSize) {
        if (rt) rt->sizeDelta.y += pushDist.y;
        pushed = Pushed::Grown;
        moved = pushDist;
    } else {
        if (rt) rt->anchoredPosition += pushDist;
        if (target) target->sizeDelta -= pushDist * 2.0f;
        pushed = Pushed::Moved;
        moved = pushDist;
    }
    if (Image* img = image.Get(); img && downSprite) {
        // Taken at each press, not once at the start, so a button whose sprite was changed while
        // up gets the newer one back.
        upSprite = img->sprite;
        img->sprite = downSprite;
    }
}

// Reverses the change with the recorded distance, not with pushDist or the shadow's current one,
// so editing those during a press leaves no offset behind. While forceDown is set it returns
// before touching anything, so releasing the pointer over a switch that is on neither lifts it nor
// clicks.
void PushButton::Up() {
    if (!isDown || forceDown) return;
    isDown = false;
    RectTransform* rt = t.Get();
    RectTransform* target = targetChild.Get();
    switch (pushed) {
        case Pushed::OntoShadow:
            if (rt) rt->anchoredPosition -= moved;
            if (target) target->sizeDelta += moved * 2.0f;
            if (Shadow* shadow = s.Get()) shadow->SetEnabled(true);
            break;
        case Pushed::Grown:
            if (rt) rt->sizeDelta.y -= moved.y;
            break;
        case Pushed::Moved:
            if (rt) rt->anchoredPosition -= moved;
            if (target) target->sizeDelta += moved * 2.0f;
            break;
        case Pushed::None: break;
    }
    pushed = Pushed::None;
    if (Image* img = image.Get(); img && downSprite && upSprite) img->sprite = upSprite;
    AudioSource* a = aud.Get();
    if (a && a->IsEnabled() && playSound) a->Play();
}

void PushButton::OnPointerDown(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Only the press asks whether the button may be used. The release has no such test, so a
    // button disabled while held still comes up.
    if (auto* sel = GetComponent<Selectable>(); sel && !sel->IsInteractable()) return;
    Down();
}

void PushButton::OnPointerUp(const PointerEventData& e) {
    if (e.button == InputButton::Left) Up();
}

// ---- TogglePushButton ----

void TogglePushButton::Setup() {
    // The base goes first: UpdateButton below may call Down at once, and Down needs the handles
    // filled here. For a toggle that starts off, Up finds the button not down and returns, so no
    // click is heard at the start.
    PushButton::Setup();
    if (auto* toggle = GetComponent<Toggle>()) {
        UpdateButton(toggle->IsOn());
        // The listener holds a handle instead of a bare pointer, so a toggle that outlives this
        // component calls nothing.
        toggle->onValueChanged.AddListener([self = Handle<TogglePushButton>(this)](bool on) {
            if (TogglePushButton* b = self.Get()) b->UpdateButton(on);
        });
    }
}

void TogglePushButton::UpdateButton(bool toggled) {
    // Must be set before the calls below: Up returns early while forceDown is true, and a switch
    // turned off would stay pressed.
    forceDown = toggled;
    if (toggled)
        Down();
    else
        Up();
    SetColor(toggled);
}

void TogglePushButton::SetColor(bool toggled) {
    const Color c = toggled ? onColor : offColor;
    if (auto* img = GetComponent<Image>()) img->color = c;
    if (Outline* o = outsideOutline.Get()) o->effectColor = c;
}

// ---- PushInputButton ----

void PushInputButton::Start() {
    // This kind relies on a fixed nesting: the first child is resized and that child's first child
    // carries the sprite. The resting sprite is read once here, so Up goes back to this one even
    // if another was set later.
    if (GetTransform().ChildCount() > 0) {
        Transform* child = GetTransform().GetChild(0);
        t = child->GetGameObject()->GetComponent<RectTransform>();
        if (child->ChildCount() > 0)
            if (auto* img = child->GetChild(0)->GetGameObject()->GetComponent<Image>()) upSprite = img->sprite;
    }
    if (!PushButton::soundClip) PushButton::soundClip = ButtonSound();
    // playSound counts only at this moment: without it no source is added, and Up, which does not
    // test the flag, finds none to play.
    if (playSound) {
        auto* a = GetGameObject()->AddComponent<AudioSource>();
        a->clip = PushButton::soundClip;
        a->playOnAwake = false;
        aud = a;
    }
}

void PushInputButton::Down() {
    if (isDown) return;
    isDown = true;
    RectTransform* rt = t.Get();
    if (!rt) return;
    // Both axes change: with pushDist (6, 6) a sizeDelta of (80, 80) becomes (86, 86). Up
    // subtracts pushDist as it then stands, so it must not be edited during a press.
    rt->sizeDelta += pushDist;
    if (rt->GetTransform().ChildCount() > 0)
        if (auto* img = rt->GetTransform().GetChild(0)->GetGameObject()->GetComponent<Image>(); img && downSprite)
            img->sprite = downSprite;
}

void PushInputButton::Up() {
    if (!isDown) return;
    isDown = false;
    if (RectTransform* rt = t.Get()) {
        rt->sizeDelta -= pushDist;
        if (rt->GetTransform().ChildCount() > 0)
            if (auto* img = rt->GetTransform().GetChild(0)->GetGameObject()->GetComponent<Image>(); img && upSprite)
                img->sprite = upSprite;
    }
    if (AudioSource* a = aud.Get()) a->Play();
}

void PushInputButton::OnPointerDown(const PointerEventData& e) {
    if (e.button == InputButton::Left) Down();
}
void PushInputButton::OnPointerUp(const PointerEventData& e) {
    if (e.button == InputButton::Left) Up();
}

// ---- ButtonShortcut ----

bool ButtonShortcut::InScreen() const {
    auto* rt = GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetRootCanvas() : nullptr;
    // Without a rectangle or a canvas there is nothing to measure, and the shortcut stays usable.
    if (!rt || !canvas) return true;
    const Rect screen = canvas->GetRectTransform()->GetScreenRect();
    rt->ApplyChain();
    const Vector2 p = rt->GetScreenRect().Center();
    // Only the centre is tested, edges included. On a screen rectangle from 0 to 1280 across, a
    // centre at 1270 passes though part of the button may stick out, and one at 1290 fails.
    return p.x >= screen.x && p.x <= screen.x + screen.width && p.y >= screen.y && p.y <= screen.y + screen.height;
}

void ButtonShortcut::Update() {
    if (inputOnlyInScreen && !InScreen()) {
        SetButton(false);
        return;
    }
    if (cancelKey && Check(Input::GetButtonDown("Cancel"), Input::GetButtonUp("Cancel"))) return;
    for (KeyCode k : shortcutKeys)
        if (Check(Input::GetKeyDown(k), Input::GetKeyUp(k))) return;
}

// Works in two steps: a key going down arms the button, a key coming up presses it. The result is
// true when the button was armed or called off, which ends the round over the keys in Update. The
// armed state does not record its key, so the release of any listed key completes the press.
// Submit held meanwhile calls it off.
bool ButtonShortcut::Check(bool inputDown, bool inputUp) {
    if (down) {
        if (Input::GetButton("Submit")) {
            SetButton(false);
            return true;
        }
        if (inputUp) {
            // Raised before the press, since what Press sets off may hide this object or open
            // something over it.
            SetButton(false);
            if (auto* b = GetComponent<Button>()) b->Press();
        }
        return false;
    }
    // A button that takes no presses now (its panel covered or sliding away) does not arm
    // either, so the key that closes a panel over it is not also taken by it.
    const auto* button = GetComponent<Button>();
    if (inputDown && !Input::GetButton("Submit") && (!button || button->IsInteractable())) {
        SetButton(true);
        return true;
    }
    return false;
}

void ButtonShortcut::SetButton(bool b) {
    // Acts on changes only, so Update can pass false in every frame spent off screen without
    // lifting a button that the mouse or Submit is holding.
    if (b == down) return;
    down = b;
    if (auto* p = GetComponent<PushButton>()) b ? p->Down() : p->Up();
    if (auto* p = GetComponent<PushInputButton>()) b ? p->Down() : p->Up();
}

void ButtonShortcut::OnDisable() { SetButton(false); }

// ---- InvertButton ----

void InvertButton::Start() {
    shadows.clear();
    for (Shadow* s : GetGameObject()->GetComponents<Shadow>()) shadows.emplace_back(s);
    if (shadows.size() < 2) Log::Error("InvertButton '" + GetName() + "' needs two shadow effects");
}

// Running it twice restores the start, so press and release share it. Each run exchanges the two
// colours and flips whether the first shadow is enabled. With fewer than two shadows, or with
// either one gone, nothing changes.
void InvertButton::Swap() {
    if (shadows.size() < 2) return;
    Shadow* a = shadows[0].Get();
    Shadow* b = shadows[1].Get();
    if (!a || !b) return;
    std::swap(a->effectColor, b->effectColor);
    a->SetEnabled(!a->IsEnabled());
}

void InvertButton::OnPointerDown(const PointerEventData&) { Swap(); }

void InvertButton::OnPointerUp(const PointerEventData&) {
    Swap();
    if (auto* a = GetComponent<AudioSource>()) a->Play();
}

// ---- ButtonClick ----

void ButtonClick::Click() {
    if (auto* a = GetComponent<AudioSource>()) a->Play();
}
// ---- building ----

Text* NavButtonCaption(Button* b) {
    if (!b) return nullptr;
    // Relies on the child name AddNavButton gives the caption; the two must stay the same.
    Transform* label = b->GetTransform().Find("Label");
    return label ? label->GetGameObject()->GetComponent<Text>() : nullptr;
}

Button* AddNavButton(Transform* parent, const NavButtonDef& def) {
    GameObject* o = Element(def.name, parent, {def.anchor, def.anchor, {0.5f, 0.5f}, def.pos, def.size});
    o->SetActive(false);
    Image* img = AddImage(o, def.sprite);
    img->type = ImageType::Sliced;
    // The art's rounded ends and lip stay whole however wide the button is.
    img->borderLeft = img->borderRight = img->borderTop = 26;
    img->borderBottom = 30;
    auto* b = o->AddComponent<Button>();
    // Resting buttons sit a shade darker, so the one under the pointer or the focus stands out.
    b->colors.normalColor = {0.86f, 0.86f, 0.86f, 1};
    // Hovering gives the focus (see NavigationManager), so only the focus lights a button: a
    // mouse left resting on one never shows a second focus once the arrows move on.
    b->colors.highlightedColor = b->colors.normalColor;
    b->colors.selectedColor = {1, 1, 1, 1};
    b->colors.pressedColor = {0.75f, 0.75f, 0.75f, 1};
    auto* push = o->AddComponent<PushButton>();
    push->pushDist = {0, -3};
    // The pressed face is found by name: button_green leads to button_green_pressed. Without one,
    // Down leaves the sprite alone and just moves the button 3 units down.
    push->downSprite = Sprite::Find(std::string(def.sprite) + "_pressed");
    GameObject* label = Element("Label", &o->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 3}, {0, 0}});
    // A caption longer than its button (a translation, a larger text size) shrinks, clear of the
    // rounded ends, rather than running past them.
    ShrinkToFit(ShadowedText(label, def.label, def.fontSize, TextAnchor::MiddleCenter), def.fontSize, kNavCaptionMargin);
    PointAt(o, def.size.x);
    o->SetActive(true);
    return b;
}

Slider* AddNavSlider(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float lo, float hi,
                     bool wholeNumbers) {
    GameObject* o = Element(name, parent, Centered(size, pos));
    o->SetActive(false);
    AddImage(o, nullptr, Color(0.05f, 0.06f, 0.1f, 0.9f));
    GameObject* fill = Element("Fill", &o->GetTransform(), Fill());
    AddImage(fill, nullptr, UiStyle::kGold);
    // Anchored to the bottom and top of the track, so 22 is added to its height: on a track 30
    // high the knob is 52 high and sticks out 11 above and below. The width is not stretched and
    // is a plain 26.
    GameObject* handle = Element("Handle", &o->GetTransform(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {26, 22}});
    Image* knob = AddImage(handle, nullptr, Color(0.9f, 0.9f, 0.9f, 1));
    auto* s = o->AddComponent<Slider>();
    s->fillRect = Handle<RectTransform>(fill->GetComponent<RectTransform>());
    s->handleRect = Handle<RectTransform>(handle->GetComponent<RectTransform>());
    // The tints below go to the knob alone; the track and the fill keep their colours.
    s->targetGraphic = Handle<Graphic>(knob);
    s->colors.normalColor = {0.75f, 0.75f, 0.75f, 1};
    s->colors.highlightedColor = s->colors.normalColor;
    s->colors.selectedColor = {1, 1, 1, 1};
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    s->SetWholeNumbers(wholeNumbers);
    PointAt(o, size.x);
    o->SetActive(true);
    return s;
}

Toggle* AddNavToggle(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, const LocalText& onLabel,
                     const LocalText& offLabel) {
    GameObject* o = Element(name, parent, Centered(size, pos));
    o->SetActive(false);
    // Grey art, because SetColor writes the switch's red or green into this image's colour.
    Image* img = AddImage(o, "button_grey");
    img->type = ImageType::Sliced;
    img->borderLeft = img->borderRight = img->borderTop = 26;
    img->borderBottom = 30;
    auto* t = o->AddComponent<Toggle>();
    t->colors.normalColor = {0.86f, 0.86f, 0.86f, 1};
    t->colors.highlightedColor = t->colors.normalColor;
    t->colors.selectedColor = {1, 1, 1, 1};
    Text* text = ShadowedText(Element("Label", &o->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 3}, {0, 0}}), offLabel,
                              24, TextAnchor::MiddleCenter);
    ShrinkToFit(text, 24, kNavCaptionMargin);
    // The caption follows the value however it is set, also without notifying.
    auto* caption = o->AddComponent<ToggleCaption>();
    caption->text = text;
    caption->onLabel = onLabel;
    caption->offLabel = offLabel;
    o->AddComponent<TogglePushButton>()->pushDist = {0, -3};
    PointAt(o, size.x);
    o->SetActive(true);
    return t;
}

void ToggleCaption::LateUpdate() {
    auto* t = GetComponent<Toggle>();
    Text* x = text.Get();
    if (!t || !x) return;
    const LocalText& want = t->IsOn() ? onLabel : offLabel;
    // Compared by source, so the text is set only when the wanted caption differs and not in every
    // frame.
    if (!(x->Source() == want)) x->SetText(want);
    // A value set without notifying reaches the pressed look here.
    if (auto* push = GetComponent<TogglePushButton>())
        if (push->IsDown() != t->IsOn()) push->UpdateButton(t->IsOn());
}

void ValueRow::OnMove(const AxisEventData& e) {
    // Calling an empty std::function would throw.
    if (!onStep) return;
    if (e.moveDir == MoveDirection::Left) onStep(-1);
    if (e.moveDir == MoveDirection::Right) onStep(1);
}

ValueRow* MakeValueRow(Selectable* element, std::function<void(int dir)> onStep) {
    // Left and Right belong to the value: the focus only moves up and down from here.
    element->navigation.mode = NavigationMode::Vertical;
    auto* row = element->GetGameObject()->AddComponent<ValueRow>();
    row->onStep = std::move(onStep);
    return row;
}

ValueRow* MakeValueRow(Toggle* toggle) {
    // The callback keeps a handle, so it does nothing once the toggle is gone. The direction is
    // dropped because a switch has just two values: from on, Left and Right both lead to off.
    Handle<Toggle> t(toggle);
    return MakeValueRow(toggle, [t](int) {
        if (Toggle* x = t.Get(); x && x->IsInteractable()) x->SetIsOn(!x->IsOn());
    });
}

}  // namespace hh
