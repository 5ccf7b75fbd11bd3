#pragma once
// Keyboard and controller navigation of the menus: the pointer icon beside the selected element,
// submit acting on release (and Cancel aborting a held submit), and keeping the focus on a panel.
// The buttons it presses are in MenuButtons.h.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/EventSystem.h"

namespace hh {

class RectTransform;
class Selectable;
struct Sprite;
struct Template;

enum class Direction { Left = 0, Right = 1 };

// Where the pointer icon sits beside an element and which way it points.
class NavigationPos : public Component {
public:
    Vector2 offset{};
    Direction pointingDirection = Direction::Left;

    // The element's world position in the canvas's local space, plus offset.
    Vector2 GetPosition(Transform* canvas) const;
    Vector3 GetScale() const;
};

// One for the whole run. The platform never submits by itself (its submit button is set to a
// name no input carries); this manager submits the tracked element when Submit is released.
class NavigationManager : public Component {
public:
    static inline Handle<NavigationManager> Instance;
    // Also the length of one idle frame, in real seconds.
    static constexpr float iconFrameTime = 0.5f;
    // On touch screens the pointer shows once the selection has stayed this long.
    static constexpr float mobileIconDelay = 4.0f;

    std::shared_ptr<Template> iconObj;
    // 0 resting, 1 pressed; all of them make the idle cycle.
    std::vector<std::shared_ptr<Sprite>> icons;

    Handle<GameObject> sceneCanvas;
    Handle<RectTransform> iconRect;
    Handle<GameObject> selectedObj;
    Handle<NavigationPos> curNavPos;
    Handle<EventSystem> es;
    bool cancelSubmit = false;
    // What a press takes the focus to while nothing has it yet (the menu's first button, before
    // its panel has flown in): the first press is never lost. Forgotten at every scene load.
    Handle<Selectable> firstFocus;
    float iconTime = 0;
    int curIcon = 0;
    float mobileDelayTime = 0;

    // Submit is held and was not aborted.
    bool isSubmitting() const;
    bool IconShown() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Also called when the manager is made after its first scene was built.
    void OnSceneLoaded();

private:
    void CheckSubmit();
    void FollowMouse();
    void FocusOnFirstPress();
    void UpdateSelectedObject();
    void UpdateSelectedObject(GameObject* obj);
    void UpdateIconPos();
    void CheckMobileDelay();
    void UpdateIcon();
    void SetIcon(int i);
    void ResetIcon();
    void SetPushButton(bool s);
    void CreateIcon();
    void HideIcon();
    void ShowIcon();

    int listener = 0;
    Vector2 lastMouse{};
    bool hasMouse = false;
};

// Selects the element on its object whenever it is shown.
class SelectOnEnable : public Component {
public:
    void OnEnable() override;
};

// Keeps the focus on this panel: whenever nothing shown is selected, the first shown candidate is.
class SelectFirstActive : public Component {
public:
    std::vector<Handle<Selectable>> candidates;
    void Update() override;
};

// The pointer icon: the art's hand, drawn over everything and never in the pointer's way.
std::shared_ptr<Template> NavigationIconTemplate();
// The pointer beside an element: just left of its left edge, pointing at it.
NavigationPos* PointAt(GameObject* element, float width);

// Content types of the navigation pieces and the menu buttons.
void RegisterNavigationComponents();

}  // namespace hh
