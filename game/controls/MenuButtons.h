#pragma once
// The menus' buttons, switches and sliders built in code: buttons that look pressed while a key, a
// controller button, the mouse or a finger holds them, their shortcuts and captions, and the one
// look every menu button shares. Moving the focus between them is Navigation.h.
#include <functional>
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
class Button;
class Image;
class Outline;
class RectTransform;
class Selectable;
class Shadow;
class Slider;
class Text;
class Toggle;
struct Sprite;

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

// The caption of a toggle built by AddNavToggle, kept in step with its value every frame.
class ToggleCaption : public Component {
public:
    Handle<Text> text;
    LocalText onLabel = Tr("On"), offLabel = Tr("Off");
    void LateUpdate() override;
};

// A row of the menus that holds a value (a switch, a choice out of a few): Left and Right
// step the value instead of moving the focus; Up and Down still move between rows, and Submit
// keeps doing what the row's button does (cycling forward).
class ValueRow : public Component, public IMoveHandler {
public:
    // -1 for Left, +1 for Right.
    std::function<void(int dir)> onStep;
    void OnMove(const AxisEventData& e) override;
};
// Makes the element a value row stepping with onStep.
ValueRow* MakeValueRow(Selectable* element, std::function<void(int dir)> onStep);
// The same for an on/off switch: either direction flips it, as a press would.
ValueRow* MakeValueRow(Toggle* toggle);

// The look of every menu button built in code: the art's button (its pressed face while held),
// hover and focus tints, the click on release, and the pointer's spot on its left.
// Room a button's or a switch's caption leaves at each end, clear of the art's rounded ends.
inline constexpr float kNavCaptionMargin = 12;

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
// A horizontal slider of the same family: a dark track, a gold fill and a knob that lights up
// with the focus; Left and Right move it while it has the focus.
Slider* AddNavSlider(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, float lo, float hi,
                     bool wholeNumbers);
// An on/off switch in the button art, pressed and green while on, red while off; its caption
// reads onLabel or offLabel.
Toggle* AddNavToggle(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                     const LocalText& onLabel = Tr("On"), const LocalText& offLabel = Tr("Off"));

}  // namespace hh
