#pragma once
// Pieces the menu-side scenes (the main menu and the unlock) are built from, so both look alike.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Translation.h"

namespace hh {

class Button;
class CanvasGroup;
class ItemSelectUI;
class GameObject;
class Image;
class Transform;
struct Template;

// A sprite of the world by its art name.
GameObject* WorldSprite(const char* name, Transform* parent, Vector2 pos, int layer, int order, float scale = 1);
// Sky, hills, trees and a strip of ground the backdrop stands on, from fromX to toX.
void BuildLandscape(float fromX, float toX);
// The art's rounded panel, stretched without bending its corners.
Image* PanelBack(GameObject* o, const char* sprite = "panel_dark", float alpha = 0.92f);
// A panel over the menu, built inactive: a full-canvas root `name` that dims the menu and keeps
// pointers off it, with its own group, and a dark box of `size` in the middle with the title
// across its top (titleWidth wide, titleY above the box's centre).
struct ModalPanel {
    GameObject* root = nullptr;
    GameObject* box = nullptr;
    CanvasGroup* group = nullptr;
};
ModalPanel BuildModalPanel(Transform* canvas, const std::string& name, Vector2 size, const LocalText& title,
                           float titleWidth, float titleY);
// A menu button of the common size, centred at y in its parent.
Button* MenuButton(Transform* parent, const char* name, const LocalText& label, float y,
                   const char* sprite = "button_green");
// Escape, Backspace or the controller's B press the button: the way back.
void BackShortcut(Button* b);
// A character figure without a body of its own: "PlayerGraphics" holding "CharacterBody" and
// "ArmPivot" with "CharacterArm" and "HoldingSpot", facing right, arm held high.
std::shared_ptr<Template> MenuFigureTemplate();
// The selection screens' carousel on o: a drag area of directionsSize with the swipe hint
// swipeY below it, and a row of tiles of tileSize, spacing apart. Left and right step through
// the row; up and down leave it for the buttons.
ItemSelectUI* AddCarouselRow(GameObject* o, Vector2 directionsSize, float swipeY, Vector2 tileSize, float spacing);
// Arrow buttons at left and right (positions in parent) that step the carousel back and
// forward for the mouse and fingers; the arrow keys never stop on them, and the focus stays on
// the carousel.
void AddCarouselArrows(Transform* parent, ItemSelectUI* carousel, Vector2 left, Vector2 right);

}  // namespace hh
