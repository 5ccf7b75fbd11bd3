/*
 * Keeps one element of the menu in focus and turns a held Submit into a press that acts on
 * release. Each frame the manager first settles Submit on the element tracked so far, then lets
 * the mouse or a first key press choose a focus, adopts what the event system has selected, and
 * last places and animates the pointer icon. selectedObj, curNavPos and cancelSubmit carry this
 * state between frames and are cleared on a scene load. The rest supplies the icon, pointer spots,
 * automatic selection and the registration of components for content.
 */
#include "game/controls/Navigation.h"

#include "game/controls/MenuButtons.h"
#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace hh {

namespace {
// No input carries this name, so the platform's own submit never fires.
constexpr const char* kNullSubmit = "NullSubmit";

// Any touch counts, but of the mouse only the left button.
bool PrimaryPointerHeld() { return Input::GetMouseButton(0) || Input::TouchCount() > 0; }
}  // namespace

// ---- NavigationPos ----

Vector2 NavigationPos::GetPosition(Transform* canvas) const {
    if (auto* rt = GetComponent<RectTransform>()) rt->ApplyChain();
    Vector2 world = GetTransform().GetPosition();
    // The offset is added after the conversion, so it counts in canvas units whatever the
    // element's own scale. Without a canvas the world position is used as it is.
    Vector2 local = canvas ? canvas->InverseTransformPoint(world) : world;
    return local + offset;
}

Vector3 NavigationPos::GetScale() const {
    // Left leaves the icon as drawn; pointing right mirrors it with a scale of -1 across.
    return pointingDirection == Direction::Right ? Vector3{-1, 1, 1} : Vector3{1, 1, 1};
}

// ---- NavigationManager ----

void NavigationManager::Awake() {
    // The first manager keeps the role. A later one does not replace it, and OnDestroy clears
    // Instance only for the manager it names.
    if (!Instance) Instance = this;
}

void NavigationManager::OnEnable() {
    // Zero stands for no listener, so a second enable does not register twice, and OnDisable sets
    // it back to let the next enable register again. The callback holds a handle in case it is
    // called after this object is gone.
    if (listener == 0) listener = Engine::Get().AddSceneLoadedListener([self = Handle<NavigationManager>(this)](int) {
        if (NavigationManager* m = self.Get()) m->OnSceneLoaded();
    });
}

void NavigationManager::OnDisable() {
    if (listener != 0) Engine::Get().RemoveSceneLoadedListener(listener);
    listener = 0;
}

void NavigationManager::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
}

void NavigationManager::OnSceneLoaded() {
    // These refer to the scene before. A submit cancelled there must not block the first press in
    // the new one, and the icon is made anew because it is a child of the scene's canvas.
    selectedObj.Reset();
    firstFocus.Reset();
    curNavPos.Reset();
    cancelSubmit = false;
    CreateIcon();
    es = EventSystem::Current();
    // Takes Submit away from the event system and leaves it to CheckSubmit. Otherwise one press
    // could reach an element twice, from the platform and again on release.
    if (EventSystem* e = es.Get()) e->submitButton = kNullSubmit;
}

bool NavigationManager::isSubmitting() const { return Input::GetButton("Submit") && !cancelSubmit; }

bool NavigationManager::IconShown() const {
    RectTransform* r = iconRect.Get();
    return r && r->GetGameObject()->ActiveSelf();
}

void NavigationManager::CreateIcon() {
    iconRect.Reset();
    GameObject* canvas = GameObject::FindWithTag("GameCanvas");
    sceneCanvas = canvas;
    // A scene without an interface root has nothing to point at.
    if (!canvas) {
        Log::Info("No \"GameCanvas\" in this scene; the navigation pointer is off");
        return;
    }
    GameObject* icon = nullptr;
    // Without a template a plain image of 56 by 56 serves as the pointer and gets its picture from
    // SetIcon.
    if (iconObj && *iconObj) {
        icon = Instantiate(*iconObj, &canvas->GetTransform());
    } else {
        icon = GameObject::Create("NavigationIcon", &canvas->GetTransform());
        auto* img = icon->AddComponent<Image>();
        img->raycastTarget = false;
        icon->GetComponent<RectTransform>()->sizeDelta = {56, 56};
    }
    if (!icon) return;
    iconRect = RequireRectTransform(*icon);
    // The pointer sits above every panel of the canvas.
    icon->GetTransform().SetAsLastSibling();
    // Covers the template case too. The icon lies over the canvas's other children, and as a
    // raycast target it could become the front hit in FollowMouse and mask the element beneath.
    if (auto* img = icon->GetComponent<Image>()) img->raycastTarget = false;
    ResetIcon();
    // Stays hidden until UpdateIconPos finds a focused element with a pointer spot.
    HideIcon();
}

void NavigationManager::HideIcon() {
    if (RectTransform* r = iconRect.Get()) r->GetGameObject()->SetActive(false);
}

void NavigationManager::ShowIcon() {
    if (RectTransform* r = iconRect.Get()) {
        r->GetGameObject()->SetActive(true);
        r->GetTransform().SetAsLastSibling();
    }
}

void NavigationManager::Update() {
    // The order matters: a released Submit must reach the element that was in focus while it was
    // held, before the steps below can move the focus. The icon comes last, so it follows the
    // focus of this same frame.
    CheckSubmit();
    FollowMouse();
    FocusOnFirstPress();
    UpdateSelectedObject();
    if (Settings::IsMobile())
        CheckMobileDelay();
    else
        UpdateIconPos();
    UpdateIcon();
}

// One focus, whichever moved last: a mouse moved over an element gives it the focus, and the
// arrows go on from there; an arrow press moves the focus away from under a still mouse.
// Elements the arrows never stop on (arrow buttons, full-screen tap targets) are passed by.
void NavigationManager::FollowMouse() {
    const Vector2 mouse = Input::MousePosition();
    // The first frame only records a position, having nothing to compare it with. lastMouse is
    // stored before the returns below, so movement made while the mouse may not choose is
    // forgotten instead of counting later.
    const bool moved = hasMouse && (mouse.x != lastMouse.x || mouse.y != lastMouse.y);
    lastMouse = mouse;
    hasMouse = true;
    EventSystem* e = es.Get();
    if (!moved || !e || !EventSystem::PointerInput() || Input::TouchCount() > 0 || e->AlreadySelecting()) return;
    // A held submit keeps its element; the mouse does not take it away mid-press.
    if (Input::GetButton("Submit") || Input::GetMouseButton(0)) return;
    const std::vector<RaycastResult> hits = e->RaycastAll(mouse);
    if (hits.empty()) return;
    // Only the front hit counts, so a panel lying over a button shields it from the mouse.
    GameObject* over = ExecuteEvents::GetEventHandler<ISelectHandler>(hits.front().gameObject.Get());
    auto* s = over ? over->GetComponent<Selectable>() : nullptr;
    if (!s || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) return;
    if (e->CurrentSelectedGameObject() != over) s->Select();
}

void NavigationManager::FocusOnFirstPress() {
    EventSystem* e = es.Get();
    Selectable* first = firstFocus.Get();
    if (!e || !first || selectedObj || e->CurrentSelectedGameObject() || e->AlreadySelecting()) return;
    const bool submit = Input::GetButtonDown("Submit");
    const bool direction = Input::GetAxisRaw("Horizontal") != 0 || Input::GetAxisRaw("Vertical") != 0;
    if (!submit && !direction) return;
    if (!first->IsActiveAndEnabled() || !first->IsInteractable()) return;
    first->Select();
    // Adopted at once, so the submit that brought the focus is this element's own press and
    // acts when it is released (a submit held while the focus moves is cancelled instead).
    UpdateSelectedObject(first->GetGameObject());
    // Has to follow the adoption above, which sets cancelSubmit whenever Submit is held.
    cancelSubmit = false;
}

// Cancel pressed during a held Submit calls the press off: the button comes up, and cancelSubmit
// blocks both the pressed look and the release. The flag is cleared at the very end because the
// release test still reads it in that frame. So Submit down, Cancel down, Submit up fires nothing,
// and the next Submit works again.
void NavigationManager::CheckSubmit() {
    if (Input::GetButton("Submit") && Input::GetButtonDown("Cancel")) {
        cancelSubmit = true;
        SetPushButton(false);
    }
    GameObject* tracked = selectedObj.Get();
    if (tracked && isSubmitting()) SetPushButton(true);
    if (tracked && Input::GetButtonUp("Submit") && !cancelSubmit) {
        // The look is undone first, while selectedObj is still this element; the submit handler
        // may move the focus or hide it.
        SetPushButton(false);
        BaseEventData data(es.Get());
        ExecuteEvents::Execute<ISubmitHandler>(tracked, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    }
    if (Input::GetButtonUp("Submit")) cancelSubmit = false;
}

void NavigationManager::UpdateSelectedObject() {
    EventSystem* e = es.Get();
    // The event system may not be there yet when the scene loads, so it is looked for until found
    // and then gets the same unused submit name.
    if (!e) {
        e = EventSystem::Current();
        es = e;
        if (e) e->submitButton = kNullSubmit;
    }
    if (!e) return;
    GameObject* sel = e->CurrentSelectedGameObject();
    GameObject* tracked = selectedObj.Get();
    if (sel && sel != tracked) {
        UpdateSelectedObject(sel);
    } else if (sel && sel == tracked && !sel->ActiveInHierarchy()) {
        // Has to run before the reset, as SetPushButton acts on selectedObj. If the event system
        // keeps the hidden element selected, later frames try to adopt it and are refused until it
        // is active again.
        if (isSubmitting()) SetPushButton(false);
        selectedObj.Reset();
        curNavPos.Reset();
        HideIcon();
    } else if (!sel && tracked && tracked->ActiveInHierarchy() && !e->AlreadySelecting()) {
        // A click on empty space never leaves the menu without a selection.
        e->SetSelectedGameObject(tracked);
    }
}

// Makes obj the tracked element; an inactive one is refused and the old one stays. The old element
// is lifted before selectedObj changes, or it would keep its pressed look. An obj without a
// NavigationPos is tracked too, but UpdateIconPos then hides the pointer.
void NavigationManager::UpdateSelectedObject(GameObject* obj) {
    if (!obj || !obj->ActiveInHierarchy()) return;
    curNavPos = obj->GetComponent<NavigationPos>();
    if (Settings::IsMobile()) {
        mobileDelayTime = 0;
        HideIcon();
    }
    SetPushButton(false);
    // A submit held while the selection moved does not fire on the new element.
    if (Input::GetButton("Submit")) cancelSubmit = true;
    selectedObj = obj;
    iconTime = 0;
    curIcon = 0;
    SetIcon(0);
}

void NavigationManager::SetPushButton(bool s) {
    GameObject* o = selectedObj.Get();
    if (!o) return;
    if (auto* p = o->GetComponent<PushButton>()) s ? p->Down() : p->Up();
    if (auto* p = o->GetComponent<PushInputButton>()) s ? p->Down() : p->Up();
}

void NavigationManager::UpdateIconPos() {
    NavigationPos* pos = curNavPos.Get();
    RectTransform* r = iconRect.Get();
    if (!pos || !pos->IsActiveAndEnabled() || !selectedObj) {
        HideIcon();
        return;
    }
    if (!r) return;
    GameObject* canvas = sceneCanvas.Get();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->anchoredPosition = pos->GetPosition(canvas ? &canvas->GetTransform() : nullptr);
    r->GetTransform().SetLocalScale(pos->GetScale());
    if (!IconShown()) ShowIcon();
    // A panel opened over the menu since (the layout editor, a list) would hide the pointer.
    Transform& t = r->GetTransform();
    // Moved only when it is not last already, so the child order is not rewritten in each frame.
    if (Transform* parent = t.GetParent(); parent && parent->GetChild(parent->ChildCount() - 1) != &t) t.SetAsLastSibling();
}

// On mobile the pointer waits until one element has kept the focus for longer than
// mobileIconDelay; each new focus sets the count back to zero. Unscaled time keeps it counting
// while game time is stopped.
void NavigationManager::CheckMobileDelay() {
    mobileDelayTime += Time::UnscaledDeltaTime();
    if (mobileDelayTime <= mobileIconDelay) return;
    if (!IconShown()) ResetIcon();
    UpdateIconPos();
}

void NavigationManager::UpdateIcon() {
    if (PrimaryPointerHeld()) {
        SetIcon(1);
        // Preloaded so that, with an iconFrameTime of up to 1, the animation steps in the first
        // idle frame after the release. With two icons it goes from 1 to (1 + 1) % 2 = 0.
        iconTime = 1;
        curIcon = 1;
    } else if (Input::GetButton("Submit")) {
        SetIcon(cancelSubmit ? 0 : 1);
        // Here the count starts from zero instead, so after the release the frame shown stays
        // until iconFrameTime has passed.
        iconTime = 0;
        curIcon = 0;
    } else if (cancelSubmit) {
        ResetIcon();
    } else {
        iconTime += Time::UnscaledDeltaTime();
        if (iconTime > iconFrameTime) {
            iconTime = 0;
            // An empty icon list has no frame to step to.
            if (!icons.empty()) curIcon = (curIcon + 1) % static_cast<int>(icons.size());
            SetIcon(curIcon);
        }
    }
}

void NavigationManager::SetIcon(int i) {
    RectTransform* r = iconRect.Get();
    if (!r || icons.empty()) return;
    // The range is enforced here, so callers may ask for frame 1 of a single icon and get frame 0.
    const auto k = static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(icons.size()) - 1));
    if (auto* img = r->GetComponent<Image>()) img->sprite = icons[k];
}

void NavigationManager::ResetIcon() {
    iconTime = 0;
    curIcon = 0;
    SetIcon(0);
}

// ---- SelectOnEnable, SelectFirstActive ----

void SelectOnEnable::OnEnable() {
    if (auto* s = GetComponent<Selectable>()) s->Select();
}

// The order of candidates is their priority: the first one active and interactable gets the focus.
// A selection that is still active is left alone, so this acts again only once the selected
// element is hidden or cleared.
void SelectFirstActive::Update() {
    EventSystem* e = EventSystem::Current();
    if (!e || e->AlreadySelecting()) return;
    GameObject* sel = e->CurrentSelectedGameObject();
    if (sel && sel->ActiveInHierarchy()) return;
    for (const Handle<Selectable>& h : candidates)
        if (Selectable* s = h.Get(); s && s->IsActiveAndEnabled() && s->IsInteractable()) {
            s->Select();
            return;
        }
}

// ---- building ----

std::shared_ptr<Template> NavigationIconTemplate() {
    return CodeTemplate("NavigationIcon", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {60, 60};
        // The picture until SetIcon puts in a frame from icons, if there are any.
        Image* img = AddImage(o, "pointer_0");
        img->preserveAspect = true;
        img->raycastTarget = false;
    });
}

NavigationPos* PointAt(GameObject* element, float width) {
    auto* pos = element->AddComponent<NavigationPos>();
    // Half the width reaches the left edge and 30 more clears it: for a button 260 wide the
    // pointer sits at x = -160. This counts on a pivot in the middle of the element.
    pos->offset = {-width / 2 - 30, 0};
    pos->pointingDirection = Direction::Right;
    return pos;
}

// ---- content ----

void RegisterNavigationComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<NavigationPos>("NavigationPos", {
        Field("offset", &NavigationPos::offset),
        // 1 points right; any other number, left.
        Field("pointingDirection", &NavigationPos::pointingDirection,
              [](const json& f, std::string_view k, ContentContext& ctx, Direction) {
                  // An absent value reads as 0 and gives left, as 2 would.
                  return ctx.Int(f, k, 0) == 1 ? Direction::Right : Direction::Left;
              }),
    });
    ComponentRegistry::Register<PushButton>("PushButton", {
        Field("pushDist", &PushButton::pushDist),
        Field("affectImageSize", &PushButton::affectImageSize),
        Field("playSound", &PushButton::playSound),
    });
    ComponentRegistry::Register<TogglePushButton>("TogglePushButton");
    ComponentRegistry::Register<PushInputButton>("PushInputButton", {
        Field("pushDist", &PushInputButton::pushDist),
        Field("playSound", &PushInputButton::playSound),
    });
    // shortcutKeys is not among these fields, so this entry lets content turn on Cancel, while
    // other keys are added in code.
    ComponentRegistry::Register<ButtonShortcut>("ButtonShortcut", {
        Field("cancelKey", &ButtonShortcut::cancelKey),
        Field("inputOnlyInScreen", &ButtonShortcut::inputOnlyInScreen),
    });
    ComponentRegistry::Register<InvertButton>("InvertButton");
    ComponentRegistry::Register<ButtonClick>("ButtonClick");
    ComponentRegistry::Register<SelectOnEnable>("SelectOnEnable");
    // Lets content call Click by name; the arguments passed along are ignored.
    ComponentRegistry::Method<ButtonClick>("ButtonClick", "Click", [](ButtonClick& b, const json&) { b.Click(); });
}

}  // namespace hh
