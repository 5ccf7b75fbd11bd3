#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace hh {

class EventSystem;
class Graphic;

// The graphic a pointer is over, topmost first.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Vector2 screenPosition{};
    int sortingOrder = 0;
    int depth = 0;  // draw index within its canvas
    bool IsValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
    GameObject* SelectedObject() const;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One pointer (the mouse, or one finger) and what it is doing.
class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    // -1 the mouse's left button, -2 right, -3 middle; touches use their finger id.
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    Vector2 scrollDelta{};
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;     // the object that got the down (a pointer-down handler)
    Handle<GameObject> rawPointerPress;  // the object actually under the pointer at the down
    Handle<GameObject> lastPress;
    Handle<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector{};
    MoveDirection moveDir = MoveDirection::None;
};

// Handlers a component implements to hear from the event system.
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEventData&) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(const PointerEventData&) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(const PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect(const BaseEventData&) = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect(const BaseEventData&) = 0; };
class IMoveHandler { public: virtual ~IMoveHandler() = default; virtual void OnMove(const AxisEventData&) = 0; };
class ISubmitHandler { public: virtual ~ISubmitHandler() = default; virtual void OnSubmit(const BaseEventData&) = 0; };
class ICancelHandler { public: virtual ~ICancelHandler() = default; virtual void OnCancel(const BaseEventData&) = 0; };

// Delivers one event to the components of one object.
namespace ExecuteEvents {
// Every active, enabled component of the object implementing H gets the call; true if any did.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
    if (!target || !target->ActiveInHierarchy()) return false;
    bool any = false;
    // Handlers may add or remove components; work on a snapshot of handles.
    std::vector<Handle<Component>> snapshot;
    for (auto& c : target->Components()) snapshot.emplace_back(c.get());
    for (auto& h : snapshot) {
        Component* c = h.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<H*>(c)) {
            call(*handler);
            any = true;
        }
    }
    return any;
}
template <class H>
bool CanHandle(GameObject* target) {
    if (!target || !target->ActiveInHierarchy()) return false;
    for (auto& c : target->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}
// The object itself or its nearest ancestor that handles H.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->GetTransform().GetParent() ? o->GetTransform().GetParent()->GetGameObject() : nullptr)
        if (CanHandle<H>(o)) return o;
    return nullptr;
}
// Sends to the nearest handler up the hierarchy; returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* h = GetEventHandler<H>(start);
    if (h) Execute<H>(h, call);
    return h;
}
}  // namespace ExecuteEvents

// Routes pointer and keyboard/controller input to the interface: one per scene. Each frame
// (its Update) it raycasts every pointer against the raycast-target graphics of all canvases,
// topmost first, and sends enter/exit, down/up/click and drag events; it keeps the selected
// object and sends it submit, cancel and navigation moves (with a repeat delay).
class EventSystem : public Component {
public:
    static EventSystem* Current();

    // Named input buttons and axes read for navigation; a name no input carries turns it off.
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    bool sendNavigationEvents = true;
    float inputActionsPerSecond = 10;
    float repeatDelay = 0.5f;
    int pixelDragThreshold = 10;
    Handle<GameObject> firstSelectedGameObject;

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* object);
    void SetSelectedGameObject(GameObject* object, const BaseEventData& data);
    bool AlreadySelecting() const { return selecting_; }
    // Whether a pointer is over a raycast target (-1 the mouse, or a finger id).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Topmost first: every hit under a screen point.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

    // The frame's work; Update calls it, tests may too.
    void Process();

    // Off for headless runs, which have neither mouse nor touch screen: Process then neither
    // lays out the canvases nor hit-tests them for pointers; navigation and transitions go on.
    static void SetPointerInput(bool on) { pointerInput_ = on; }
    static bool PointerInput() { return pointerInput_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    std::vector<RaycastResult> Raycast(Vector2 screenPoint, bool firstOnly) const;
    void ProcessPointers();
    void ProcessPress(PointerEventData& p, bool pressed, bool released);
    void ProcessMove(PointerEventData& p);
    void ProcessDrag(PointerEventData& p);
    void HandleEnterExit(PointerEventData& p, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* over, const BaseEventData& data);
    void ProcessNavigation();
    PointerEventData& PointerData(int id, bool& created);
    void ReleaseAllPointers();

    Handle<GameObject> selected_;
    bool selecting_ = false;
    std::map<int, PointerEventData> pointers_;
    // Navigation repeat.
    int consecutiveMoves_ = 0;
    double prevActionTime_ = 0;
    Vector2 lastMoveVector_{};
    static inline bool pointerInput_ = true;
};

}  // namespace hh
