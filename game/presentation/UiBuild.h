#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace hh {

class Button;
class GameObject;
class Image;
class Transform;
struct Template;

// The look every panel shares.
namespace UiStyle {
inline const Color kPanel{0.10f, 0.12f, 0.18f, 0.85f};
inline const Color kGold{1.0f, 0.84f, 0.37f, 1.0f};
}  // namespace UiStyle

// Where an interface element sits in its parent: anchors, pivot, anchored position and size.
struct RectDef {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 pos{};
    Vector2 size{100, 100};
};

inline RectDef Fill() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
inline RectDef Centered(Vector2 size, Vector2 pos = {}) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size}; }

// Scene builders write panels in code with these; content files describe the same objects as data.
GameObject* Element(const std::string& name, Transform* parent, const RectDef& r);
// A text made with Tr shows again in the new language when the player switches.
Text* AddText(GameObject* o, const LocalText& s, int size, TextAnchor align, Color color = Color::White());
// A text with the dark drop shadow that keeps it readable over any sky.
Text* ShadowedText(GameObject* o, const LocalText& s, int size, TextAnchor align, Color color = Color::White());
// Lets a text shrink (down to two thirds of size) to fit its box rather than run past it, for
// translations longer than the English; margin keeps that much of the box free at each end (a
// button's rounded ends).
void ShrinkToFit(Text* t, int size, float margin = 0);
// Every text at the size the player chose ("settings-textSize"): as a scene is built, and at once
// when the choice changes.
void ApplyTextSize();
// After the player picked a size in the panel: that size from then on, even in a fit tour.
void ApplyChosenTextSize();
// A panel laid out by hand widens with the text size (TextRoom), its rows spreading out with it:
// share 1 makes it as much wider as the text grows. Its position stays with its owner.
void MakeRoomForText(GameObject* panel, float share = 1);
// sprite: a sprite name, or none for a plain coloured rectangle.
Image* AddImage(GameObject* o, const char* sprite, Color color = Color::White());
Button* AddButton(Transform* parent, const std::string& name, const LocalText& label, Vector2 pos,
                  const char* sprite = "button_green");
// A template written in code: the root is made inactive, filled, and activated by whoever instantiates it.
std::shared_ptr<Template> CodeTemplate(std::string name, std::function<void(GameObject*)> fill);
// An inactive canvas root; the builder activates it once its panels exist.
GameObject* MakeCanvas(const std::string& name, int order);
// The scene's event system, unless one is live already.
void MakeEventSystem();

}  // namespace hh
