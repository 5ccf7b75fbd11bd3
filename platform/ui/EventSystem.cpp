/*
 * Turns mouse, touch and navigation input into calls on the handler interfaces that components
 * implement. The first enabled system does the work each frame: it lays out the canvases, finds
 * the topmost graphic under each pointer, handles press, hover and drag in that order, then sends
 * navigation to the selected object and advances the selectables' transitions. What a pointer
 * pressed, drags and hovers is kept between frames in its PointerEventData. Handlers may change
 * selection or objects in the middle of this, so handles are read again after calls where it
 * matters.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRenderer.h"

namespace hh {
namespace {
// Enabled systems in the order they were enabled. The front one is current, and the next takes
// over when it is disabled.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}

GameObject* ParentObject(GameObject* o) {
    Transform* p = o ? o->GetTransform().GetParent() : nullptr;
    return p ? p->GetGameObject() : nullptr;
}

// Nearest object that is `a`, `b` or an ancestor of both; an object counts as its own ancestor.
// For a button and its label this is the button. Returns null when either is null or they share no
// root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = ParentObject(x))
        for (GameObject* y = b; y; y = ParentObject(y))
            if (x == y) return x;
    return nullptr;
}
}  // namespace

GameObject* BaseEventData::SelectedObject() const {
    return eventSystem ? eventSystem->CurrentSelectedGameObject() : nullptr;
}

EventSystem* EventSystem::Current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.front();
}

void EventSystem::Awake() {}

void EventSystem::OnEnable() {
    auto& s = Systems();
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
    // Done before leaving the list, so handlers told about the end of a drag or hover can still
    // find this system through Current.
    ReleaseAllPointers();
    std::erase(Systems(), this);
}

// Repeats the removal done in OnDisable; erasing an absent entry does nothing.
void EventSystem::OnDestroy() { std::erase(Systems(), this); }

void EventSystem::Start() {
    // A selection made before Start wins over the configured first one.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::Update() {
    // Only the current system drives the interface when a scene has several.
    if (Current() != this) return;
    // A renderer installed after the canvases still gets the interface drawn over it.
    EnsureUiOverlay();
    Process();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    BaseEventData data(this);
    SetSelectedGameObject(object, data);
}

void EventSystem::SetSelectedGameObject(GameObject* object, const BaseEventData& data) {
    // OnDeselect and OnSelect run while this flag is set, so a handler that tries to select
    // something else is refused and logged instead of recursing.
    if (selecting_) {
        Log::Error("Attempting to select " + (object ? object->name : std::string("nothing")) +
                   " while already selecting an object");
        return;
    }
    selecting_ = true;
    GameObject* old = selected_.Get();
    // Selecting the current object again sends no events.
    if (object == old) {
        selecting_ = false;
        return;
    }
    // Sent before selected_ changes, so during OnDeselect the current selection is still the old
    // object; during OnSelect it is already the new one. A null `object` just clears the
    // selection.
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = Handle<GameObject>(object);
    ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

// Answers from the hover state last processed, without a new raycast. A finger that was lifted has
// no entry and gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const { return Raycast(screenPoint, false); }

std::vector<RaycastResult> EventSystem::Raycast(Vector2 screenPoint, bool firstOnly) const {
    std::vector<RaycastResult> out;
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    std::vector<Graphic*> graphics;
    // Both loops run backwards through the draw order, since what is drawn last lies on top. With
    // canvases of order 0 and 5, all hits in 5 come before those in 0.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        graphics.clear();
        (*it)->CollectGraphics(graphics);
        for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
            Graphic* g = graphics[static_cast<size_t>(i)];
            // The plain flag is tested before the group check, which walks up the hierarchy.
            if (!g->raycastTarget) continue;
            if (!CanvasGroup::AllowsRaycasts(*g->GetGameObject())) continue;
            if (!g->HitTest(screenPoint)) continue;
            RaycastResult r;
            r.gameObject = Handle<GameObject>(g->GetGameObject());
            r.graphic = g;
            r.screenPosition = screenPoint;
            r.sortingOrder = (*it)->sortingOrder;
            r.depth = i;
            out.push_back(r);
            if (firstOnly) return out;
        }
    }
    return out;
}

// `created` tells the caller that there is no earlier position, so a delta can't be computed yet.
// The reference stays valid when other ids are added, as std::map doesn't move its entries.
PointerEventData& EventSystem::PointerData(int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(id, PointerEventData(this)).first;
        it->second.pointerId = id;
    }
    return it->second;
}

void EventSystem::ReleaseAllPointers() {
    for (auto& [id, p] : pointers_) {
        if (p.pointerDrag && p.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
        HandleEnterExit(p, nullptr);
    }
    pointers_.clear();
}

void EventSystem::Process() {
    // Pointers go first, so a press that changes the selection already decides who gets this
    // frame's navigation. Transitions come last and so start from the state both steps leave
    // behind.
    if (pointerInput_) ProcessPointers();
    ProcessNavigation();
    // Copy: a transition never enables or disables anything, but stay safe against it.
    std::vector<Selectable*> all = Selectable::AllSelectables();
    float dt = Time::UnscaledDeltaTime();
    for (Selectable* s : all) s->UpdateTransition(dt);
}

void EventSystem::ProcessPointers() {
    // Rectangles must be up to date before the raycasts below test against them.
    Canvas::UpdateAllLayouts();
    auto raycast = [&](PointerEventData& p) {
        auto hits = Raycast(p.position, true);
        p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    };
    // While any finger is down the mouse is not read at all.
    if (Input::TouchCount() > 0) {
        const std::vector<Touch> touches = Input::Touches();
        for (const Touch& t : touches) {
            bool created = false;
            PointerEventData& p = PointerData(t.fingerId, created);
            p.button = InputButton::Left;
            p.delta = created ? Vector2{} : t.position - p.position;
            p.position = t.position;
            // A new touch may reuse the id of an entry that still exists; the jump from the old
            // position is not a movement.
            if (t.phase == TouchPhase::Began) p.delta = {};
            raycast(p);
            bool pressed = t.phase == TouchPhase::Began;
            bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ProcessPress(p, pressed, released);
            if (!released) {
                ProcessMove(p);
                ProcessDrag(p);
            } else {
                // A lifted finger hovers over nothing, so everything it was over gets its exit
                // before the entry goes.
                HandleEnterExit(p, nullptr);
                pointers_.erase(t.fingerId);
            }
        }
    } else {
        bool created = false;
        PointerEventData& p = PointerData(-1, created);
        Vector2 pos = Input::MousePosition();
        p.delta = created ? Vector2{} : pos - p.position;
        p.position = pos;
        p.scrollDelta = Input::MouseScrollDelta();
        p.button = InputButton::Left;
        raycast(p);
        // Down and up can both be true in one frame; ProcessPress then handles the press first and
        // the release after it.
        ProcessPress(p, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
        ProcessMove(p);
        ProcessDrag(p);
        if (p.scrollDelta.SqrMagnitude() > 0) {
            // The nearest ancestor that handles scrolling gets the wheel, so it works over a
            // button inside a scrolling area.
            GameObject* over = p.pointerCurrentRaycast.gameObject.Get();
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(p); });
        }
    }
}

// Clears the selection when the press lands outside the selected object, including on empty space,
// where `selectable` is null. It doesn't select the new object itself.
void EventSystem::DeselectIfSelectionChanged(GameObject* over, const BaseEventData& data) {
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr, data);
}

void EventSystem::ProcessPress(PointerEventData& p, bool pressed, bool released) {
    GameObject* over = p.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        p.eligibleForClick = true;
        // With a zero delta IsPointerMoving is false, so ProcessDrag can't start a drag in the
        // frame of the press.
        p.delta = {};
        p.dragging = false;
        p.useDragThreshold = true;
        p.pressPosition = p.position;
        p.pointerPressRaycast = p.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, p);
        // Makes sure the object hears that the pointer entered before it hears the press; for a
        // touch both happen in the same frame.
        if (p.pointerEnter.Get() != over) HandleEnterExit(p, over);
        GameObject* newPressed =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
        // An object that handles only clicks still has to be remembered as pressed, or the release
        // could not match it.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        float now = Time::UnscaledTime();
        // Each press moves clickTime, so the 0.3 seconds run from the previous press, not the
        // first. Presses on one object at 1.0, 1.2 and 1.45 seconds count 1, 2 and 3.
        if (newPressed && newPressed == p.lastPress.Get() && now - p.clickTime < 0.3f)
            ++p.clickCount;
        else
            p.clickCount = 1;
        p.clickTime = now;
        p.pointerPress = Handle<GameObject>(newPressed);
        p.lastPress = Handle<GameObject>(newPressed);
        p.rawPointerPress = Handle<GameObject>(over);
        // Found separately from the pressed object and often an ancestor of it: a button can hold
        // the press while the area around it is ready to drag.
        p.pointerDrag = Handle<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
        // This handler gets the data by non-const reference and may turn off useDragThreshold,
        // which was reset above for each press.
        if (GameObject* d = p.pointerDrag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
    }
    if (released) {
        GameObject* press = p.pointerPress.Get();
        // Goes to the object that took the press, even if the pointer is now elsewhere.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs the release to lead to the same object as the press; pressing one button
        // and letting go over another clicks neither.
        if (press && press == upHandler && p.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
        } else if (p.pointerDrag && p.dragging) {
            // OnDrop comes before OnEndDrag, while pointerDrag is still set, so the drop target
            // can read what was dragged.
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(p); });
        }
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
        if (p.pointerDrag && p.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(p); });
        p.dragging = false;
        p.pointerDrag.Reset();
        // The pointer may have moved onto something else while held.
        if (over != p.pointerEnter.Get()) HandleEnterExit(p, over);
    }
}

void EventSystem::ProcessMove(PointerEventData& p) { HandleEnterExit(p, p.pointerCurrentRaycast.gameObject.Get()); }

void EventSystem::ProcessDrag(PointerEventData& p) {
    GameObject* drag = p.pointerDrag.Get();
    if (!drag || !p.IsPointerMoving()) return;
    if (!p.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag. OnDrag follows in the same frame.
        if (!p.useDragThreshold || (p.pressPosition - p.position).SqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
            p.dragging = true;
        }
    }
    if (p.dragging) {
        // A drag takes over from the press: the pressed element is released without a click.
        GameObject* press = p.pointerPress.Get();
        // When the pressed object is also the dragged one, the press is kept, and a release over
        // it can still click.
        if (press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress.Reset();
            p.rawPointerPress.Reset();
        }
        if (GameObject* d = p.pointerDrag.Get())
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
    }
}

// Sends exits and enters only for the part of the hierarchy that differs. Moving from button A to
// button B in one panel exits A and enters B, while the panel hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* newEnter) {
    GameObject* oldEnter = p.pointerEnter.Get();
    // With no old or no new object there is no common ancestor to stop at. The exits then go to
    // the `hovered` list, which still holds the ancestors when the old object itself is gone.
    if (!newEnter || !oldEnter) {
        for (auto& h : p.hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        p.hovered.clear();
        if (!newEnter) {
            p.pointerEnter.Reset();
            return;
        }
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    GameObject* common = CommonRoot(oldEnter, newEnter);
    for (GameObject* o = oldEnter; o && o != common; o = ParentObject(o)) {
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(p); });
        std::erase(p.hovered, Handle<GameObject>(o));
    }
    p.pointerEnter = Handle<GameObject>(newEnter);
    // Runs from the new object upwards and stops below the common ancestor, which was entered
    // earlier.
    for (GameObject* o = newEnter; o && o != common; o = ParentObject(o)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(p); });
        p.hovered.push_back(Handle<GameObject>(o));
    }
}

void EventSystem::ProcessNavigation() {
    if (!sendNavigationEvents) return;
    GameObject* sel = selected_.Get();
    // An inactive object gets no moves, but it stays selected.
    if (sel && !sel->ActiveInHierarchy()) sel = nullptr;
    BaseEventData data(this);
    if (sel) {
        Vector2 move{Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis)};
        // Letting go of the axes forgets the last direction, so the next push acts at once.
        if (move.SqrMagnitude() == 0) {
            consecutiveMoves_ = 0;
            lastMoveVector_ = {};
        } else {
            double now = Time::UnscaledTimeDouble();
            // Positive for directions less than 90 degrees apart. After a release the last vector
            // is zero, the product is 0 and the move counts as new.
            bool similar = Vector2::Dot(move, lastMoveVector_) > 0;
            bool allow = !similar;
            if (!allow) {
                // The first repeat waits repeatDelay, later ones the shorter interval. With 0.5
                // and 10 per second, an axis held from time 0 moves at 0, 0.5, 0.6 and 0.7. The
                // lower limit of 0.01 avoids dividing by zero.
                double wait = consecutiveMoves_ == 1 ? repeatDelay : 1.0 / std::max(0.01f, inputActionsPerSecond);
                allow = now >= prevActionTime_ + wait - 1e-6;
            }
            if (allow) {
                AxisEventData axis(this);
                axis.moveVector = move;
                // On a tie the vertical axis wins: (1, 1) moves up.
                if (std::fabs(move.x) > std::fabs(move.y))
                    axis.moveDir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
                else
                    axis.moveDir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
                // A change of direction restarts the count, so the long delay applies again.
                if (!similar) consecutiveMoves_ = 0;
                ++consecutiveMoves_;
                prevActionTime_ = now;
                lastMoveVector_ = move;
                ExecuteEvents::Execute<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(axis); });
            }
        }
    }
    // OnMove may have changed the selection, so submit goes to the object selected now. The same
    // holds for cancel after submit.
    sel = selected_.Get();
    if (sel && Input::GetButtonDown(submitButton))
        ExecuteEvents::Execute<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    sel = selected_.Get();
    if (sel && Input::GetButtonDown(cancelButton))
        ExecuteEvents::Execute<ICancelHandler>(sel, [&](ICancelHandler& h) { h.OnCancel(data); });
}

}  // namespace hh
