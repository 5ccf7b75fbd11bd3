#pragma once
// Keyboard and controller navigation of the menus: a pointer icon beside the selected element,
// submit acting on release (and Cancel aborting a held submit), and buttons that look pressed
// while a key, a controller button, the mouse or a finger holds them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Translation.h"
#include "platform/ui/EventSystem.h"

namespace hh {

class AudioClip;
class AudioSource;
class Image;
class Outline;
class RectTransform;
class Shadow;
class Toggle;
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
};

// Shifts (or shrinks, or grows) while held and clicks on release, for every way of pressing.
class PushButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Vector2 pushDist{};
    bool affectImageSize = false;
    bool playSound = true;
    // Our art draws each button twice: shown while held, when set.
    std::shared_ptr<Sprite> downSprite;

    static inline std::shared_ptr<AudioClip> soundClip;

    void Awake() override;
    void OnDisable() override;
    void Down();
    void Up();
    bool IsDown() const { return isDown; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    virtual void Setup();
    bool forceDown = false;

private:
    Handle<Shadow> s;
    Handle<RectTransform> t;
    Handle<RectTransform> targetChild;
    Handle<AudioSource> aud;
    Handle<Image> image;
    std::shared_ptr<Sprite> upSprite;
    bool isDown = false;
    // What Down did, so Up undoes exactly that.
    enum class Pushed { None, OntoShadow, Grown, Moved } pushed = Pushed::None;
    Vector2 moved{};
};

// Stays pressed while its toggle is on; green when on, red when off.
class TogglePushButton : public PushButton {
public:
    Color offColor{231 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1};
    Color onColor{110 / 255.0f, 231 / 255.0f, 80 / 255.0f, 1};
    Handle<Outline> outsideOutline;

    void UpdateButton(bool toggled);
    void SetColor(bool toggled);

protected:
    void Setup() override;
};

// Swaps its sprite and grows while held (the character and map screens' arrows).
class PushInputButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Vector2 pushDist{};
    std::shared_ptr<Sprite> downSprite;
    bool playSound = true;

    void Start() override;
    void Down();
    void Up();
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    Handle<RectTransform> t;
    std::shared_ptr<Sprite> upSprite;
    Handle<AudioSource> aud;
    bool isDown = false;
};

// Keys (or Cancel) that press the button on the same object, with its pressed look.
class ButtonShortcut : public Component {
public:
    std::vector<KeyCode> shortcutKeys;
    bool cancelKey = false;
    bool inputOnlyInScreen = false;

    void Update() override;
    void OnDisable() override;
    bool IsDown() const { return down; }

private:
    bool Check(bool inputDown, bool inputUp);
    void SetButton(bool b);
    bool InScreen() const;
    bool down = false;
};

// Swaps its first two shadow colours while pressed.
class InvertButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    void Start() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void Swap();
    std::vector<Handle<Shadow>> shadows;
};

// Plays the audio source on its object; bound to interface events.
class ButtonClick : public Component {
public:
    void Click();
};

class Text;
// The caption of a toggle built by AddNavToggle, kept in step with its value every frame.
class ToggleCaption : public Component {
public:
    Handle<Text> text;
    LocalText onLabel = "On", offLabel = "Off";
    void LateUpdate() override;
};

// Selects the element on its object whenever it is shown.
class SelectOnEnable : public Component {
public:
    void OnEnable() override;
};

class Selectable;

// Keeps the focus on this panel: whenever nothing shown is selected, the first shown candidate is.
class SelectFirstActive : public Component {
public:
    std::vector<Handle<Selectable>> candidates;
    void Update() override;
};

class Button;
class Text;

// The look of every menu button built in code: the art's button (its pressed face while held),
// hover and focus tints, the click on release, and the pointer's spot on its left.
struct NavButtonDef {
    std::string name;
    LocalText label;
    Vector2 pos{};
    const char* sprite = "button_green";
    Vector2 size{260, 72};
    int fontSize = 30;
    // Where the anchors sit in the parent; the centre by default.
    Vector2 anchor{0.5f, 0.5f};
};
Button* AddNavButton(Transform* parent, const NavButtonDef& def);
// The caption of a button made by AddNavButton; null for none.
Text* NavButtonCaption(Button* b);
class Slider;
// A horizontal slider of the same family: a dark track, a gold fill and a knob that lights up
// with the focus; Left and Right move it while it has the focus.
Slider* AddNavSlider(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float lo, float hi,
                     bool wholeNumbers);
// An on/off switch in the button art, pressed and green while on, red while off; its caption
// reads onLabel or offLabel.
Toggle* AddNavToggle(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                     const LocalText& onLabel = "On", const LocalText& offLabel = "Off");
// The pointer icon: the art's hand, drawn over everything and never in the pointer's way.
std::shared_ptr<Template> NavigationIconTemplate();
// The pointer beside an element: just left of its left edge, pointing at it.
NavigationPos* PointAt(GameObject* element, float width);

// Content types of the navigation pieces.
void RegisterNavigationComponents();

}  // namespace hh
