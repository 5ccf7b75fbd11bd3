/*
 * Builds menu scenery, panels, buttons and carousels in code out of game objects and UI elements.
 * The world half places every landscape sprite through one helper, while the canvas half nests
 * elements and reuses one sliced panel for both the modal box and the carousel's focus plate. The
 * functions keep no state of their own and hand what they built to the caller to finish: a modal
 * panel arrives inactive, and a carousel has to exist before its arrows can be tied to it.
 */
#include "game/menus/MenuBuild.h"

#include "game/controls/ItemSelectUI.h"
#include "game/controls/MenuButtons.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace hh {

// One name serves twice, as the object's name and as the sprite looked up. The position is in
// world space whatever the parent, while the scale is relative to it.
GameObject* WorldSprite(const char* name, Transform* parent, Vector2 pos, int layer, int order, float scale) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(pos);
    o->GetTransform().SetLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Find(name);
    r->sortingLayerID = layer;
    r->sortingOrder = order;
    return o;
}

// Depth comes from the order numbers: the sun at -40 lies behind the far hills at -30, then come
// clouds at -25, near hills at -20 and -15, and far trees at -10. The rows stop short of toX, and
// their different starts and steps keep the shapes from lining up.
void BuildLandscape(float fromX, float toX) {
    GameObject* land = GameObject::Create("Landscape");
    Transform* l = &land->GetTransform();
    for (float x = fromX; x < toX; x += 6) WorldSprite("hills_far", l, {x, 1.5f}, SortingLayer::Background, -30, 2.2f);
    for (float x = fromX + 3; x < toX; x += 5) WorldSprite("hills_near", l, {x, 0.3f}, SortingLayer::Background, -20, 1.6f);
    // A lower row fills in behind the tree line, so no sky shows between the trunks.
    for (float x = fromX + 0.5f; x < toX; x += 5) WorldSprite("hills_near", l, {x, -0.7f}, SortingLayer::Background, -15, 1.6f);
    for (float x = fromX + 2; x < toX; x += 6) WorldSprite("trees_far", l, {x, -0.6f}, SortingLayer::Background, -10, 1.4f);
    const char* clouds[] = {"cloud_1", "cloud_2", "cloud_3"};
    // i % 3 picks both picture and height: i = 4 gives cloud_2 at fromX + 24.2 and y 7.1. The
    // count is fixed, so the last cloud sits at fromX + 45.4 however far toX reaches.
    for (int i = 0; i < 9; ++i)
        WorldSprite(clouds[i % 3], l, {fromX + 3 + i * 5.3f, 6.0f + (i % 3) * 1.1f}, SortingLayer::Background, -25, 1.2f);
    // From here to the van the positions are fixed world points that ignore fromX and toX, so the
    // range must cover them for the props to have ground beneath.
    WorldSprite("sun", l, {9, 8.5f}, SortingLayer::Background, -40, 1.5f);
    WorldSprite("tree_round", l, {-3.5f, 1.4f}, SortingLayer::Default, -5, 1.2f);
    WorldSprite("tree_pine", l, {8.5f, 1.6f}, SortingLayer::Default, -5, 1.2f);
    WorldSprite("bush", l, {6.9f, 0.3f}, SortingLayer::Default, -4);
    WorldSprite("crate", l, {-1.6f, 0.5f}, SortingLayer::Default, -3);
    WorldSprite("van", l, {16, 1.1f}, SortingLayer::Default, -3);
    for (float x = fromX; x < toX; x += 1) {
        WorldSprite("grass_ground_top", l, {x, -0.5f}, SortingLayer::Default, 0);
        // Five fill tiles go under each top tile, from y -1.5 down to -5.5.
        for (int k = 1; k < 6; ++k) WorldSprite("grass_ground_fill", l, {x, -0.5f - k}, SortingLayer::Default, 0);
    }
}

Image* PanelBack(GameObject* o, const char* sprite, float alpha) {
    Image* img = AddImage(o, sprite, Color(1, 1, 1, alpha));
    img->type = ImageType::Sliced;
    // Sliced drawing keeps these margins at their size and stretches only what lies between them.
    img->borderLeft = img->borderRight = img->borderTop = img->borderBottom = 28;
    return img;
}

ModalPanel BuildModalPanel(Transform* canvas, const std::string& name, Vector2 size, const LocalText& title,
                           float titleWidth, float titleY) {
    ModalPanel p;
    p.root = Element(name, canvas, Fill());
    // Switched off before anything is added, so the panel stays unseen until the caller has filled
    // it and activates the root.
    p.root->SetActive(false);
    // Dims the menu and keeps pointers off it.
    AddImage(p.root, nullptr, Color(0, 0, 0, 0.55f));
    p.group = p.root->AddComponent<CanvasGroup>();
    p.box = Element("Box", &p.root->GetTransform(), Centered(size));
    PanelBack(p.box, "panel_dark", 0.95f);
    ShadowedText(Element("Title", &p.box->GetTransform(), Centered({titleWidth, 50}, {0, titleY})), title, 36,
                 TextAnchor::MiddleCenter, UiStyle::kGold);
    return p;
}

Button* MenuButton(Transform* parent, const char* name, const LocalText& label, float y, const char* sprite) {
    return AddNavButton(parent, {name, label, {0, y}, sprite, {320, 76}});
}

void BackShortcut(Button* b) { b->GetGameObject()->AddComponent<ButtonShortcut>()->cancelKey = true; }

ItemSelectUI* AddCarouselRow(GameObject* o, Vector2 directionsSize, float swipeY, Vector2 tileSize, float spacing) {
    // Catches the finger or the mouse anywhere along the row.
    GameObject* directions = Element("Directions", &o->GetTransform(), Centered(directionsSize));
    AddImage(directions, nullptr, Color(0, 0, 0, 0));
    ShadowedText(Element("Swipe", &directions->GetTransform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, swipeY}, {600, 30}}),
                 // TRANSLATORS: under a carousel (characters, maps); the < > frame it.
                 Tr("<   arrows or swipe   >"), 20, TextAnchor::MiddleCenter, Color(1, 1, 1, 0.8f));
    // Created after Directions, so the tiles draw over it and over the focus frame inside it.
    // Anchor and pivot are both at the left edge, so the row extends rightwards from there.
    GameObject* row = Element("Row", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, tileSize});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = spacing;
    layout->childAlignment = TextAnchor::MiddleLeft;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    auto* scroll = o->AddComponent<ScrollRect>();
    scroll->content = row->GetComponent<RectTransform>();
    scroll->vertical = false;
    scroll->inertia = false;
    // The row may travel past its ends instead of being held at them, and with inertia off it does
    // not glide on after a drag.
    scroll->movementType = ScrollMovementType::Unrestricted;
    // A soft gold plate behind the current item while the carousel has the focus.
    GameObject* frame = Element("FocusFrame", &directions->GetTransform(),
                                Centered({tileSize.x * 2 + 36, tileSize.y * 2 + 36}));
    // The frame is twice the tile plus 36 each way: a 100 by 120 tile gets 236 by 276. The colour
    // set next replaces the 0.28 alpha passed here.
    Image* plate = PanelBack(frame, "panel_blue", 0.28f);
    plate->color = Color(1, 0.86f, 0.35f, 0.3f);
    // Lets pointers through to the drag area behind the plate.
    plate->raycastTarget = false;
    frame->SetActive(false);
    auto* carousel = o->AddComponent<ItemSelectUI>();
    carousel->directionsObj = directions;
    carousel->focusFrame = frame;
    carousel->transition = SelectableTransition::None;
    carousel->navigation.mode = NavigationMode::Vertical;
    return carousel;
}

void AddCarouselArrows(Transform* parent, ItemSelectUI* carousel, Vector2 left, Vector2 right) {
    // The clicks reach the carousel through a handle, so a press after it is destroyed does
    // nothing.
    Handle<ItemSelectUI> c(carousel);
    struct Side {
        const char* name;
        const char* sprite;
        Vector2 pos;
        int dir;
    };
    for (Side side : {Side{"PreviousItem", "icon_arrow_left", left, -1}, Side{"NextItem", "icon_arrow_right", right, 1}}) {
        GameObject* o = Element(side.name, parent, Centered({64, 64}, side.pos));
        Image* img = AddImage(o, side.sprite);
        img->preserveAspect = true;
        auto* b = o->AddComponent<Button>();
        b->navigation.mode = NavigationMode::None;
        b->colors.normalColor = {1, 1, 1, 0.85f};
        b->colors.highlightedColor = UiStyle::kGold;
        b->colors.pressedColor = {0.8f, 0.7f, 0.3f, 1};
        o->AddComponent<PushButton>()->pushDist = {0, -3};
        // dir is copied because side ends with each pass of the loop, long before a click.
        b->onClick.AddListener([c, dir = side.dir] {
            if (ItemSelectUI* x = c.Get()) x->Step(dir);
        });
    }
}

// Neither renderer gets a sprite here, so the figure shows nothing until its user sets them.
std::shared_ptr<Template> MenuFigureTemplate() {
    return CodeTemplate("MenuFigure", [](GameObject* o) {
        GameObject* g = GameObject::Create("PlayerGraphics", &o->GetTransform());
        // Mirrored like a fresh character, which faces right.
        g->GetTransform().SetLocalScale({-1, 1, 1});
        GameObject* body = GameObject::Create("CharacterBody", &g->GetTransform());
        body->GetTransform().SetLocalPosition({0, 0.32f, 0});
        auto* br = body->AddComponent<SpriteRenderer>();
        br->SetSortingLayerName("Player");
        GameObject* pivot = GameObject::Create("ArmPivot", &g->GetTransform());
        pivot->GetTransform().SetLocalPosition({0.02f, 0.46f, 0});
        // Held high until the backdrop takes aim.
        pivot->GetTransform().SetLocalAngle(200);
        GameObject* arm = GameObject::Create("CharacterArm", &pivot->GetTransform());
        auto* ar = arm->AddComponent<SpriteRenderer>();
        ar->SetSortingLayerName("Player");
        // Puts the arm in front of the body, which shares its layer.
        ar->sortingOrder = 4;
        // Hangs from the pivot, so it swings with the arm. At 200 degrees the offset (0, -0.42)
        // turns to about (-0.14, 0.39), above the pivot, and the mirrored parent flips it to the
        // right, the side the figure faces.
        GameObject::Create("HoldingSpot", &pivot->GetTransform())->GetTransform().SetLocalPosition({0, -0.42f, 0});
    });
}

}  // namespace hh
