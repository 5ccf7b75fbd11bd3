#include "game/controls/ButtonPanel.h"

#include <string>

#include "game/controls/ButtonManager.h"
#include "game/controls/TouchManager.h"
#include "game/core/KeyNames.h"
#include "game/core/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// Makes a child with a RectTransform. Where the two anchors are equal, size is the element's own
// size; where they differ, it is added to the span between them, so a zero size fills that span
// exactly.
RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 pos, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

void Caption(Transform* parent, const char* name, const LocalText& s, bool active) {
    RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {340, 40});
    // Half a screen holds it at any text size; larger text widens it before it shrinks.
    rt->GetGameObject()->AddComponent<TextRoom>();
    auto* t = rt->GetGameObject()->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = 24;
    t->alignment = TextAnchor::LowerCenter;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // A long caption shrinks to its box rather than running over the other player's buttons.
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = t->fontSize;
    t->resizeTextMinSize = t->fontSize * 2 / 3;
    t->raycastTarget = false;
    rt->GetGameObject()->AddComponent<Shadow>()->effectDistance = {2, -2};
    rt->GetGameObject()->SetActive(active);
}

// A caption above its buttons: child 1 names the keys, child 2 tells a touch player what to do.
void Label(Transform* labels, const char* name, const LocalText& keys, const LocalText& touch) {
    RectTransform* rt = Element(name, labels, {0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {0, 0});
    Transform* t = &rt->GetTransform();
    Element("Anchor", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Caption(t, "Keys", keys, true);
    Caption(t, "Touch", touch, false);
    // Above the buttons, clear of the fingers.
    for (int i = 1; i <= 2; ++i)
        t->GetChild(i)->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, 150};
    rt->GetGameObject()->AddComponent<ButtonPlatformLabel>();
}

// A square button in the group's bottom left corner. SetAnchor later moves it to whichever corner
// the layout asks for.
void Pad(Transform* group, const std::string& name, const char* sprite, float size) {
    RectTransform* rt = Element(name, group, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {size, size});
    GameObject* o = rt->GetGameObject();
    // Named before it wakes: a new button records itself as released under its name.
    o->SetActive(false);
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprite::TryFind(sprite);
    img->color = Color(1, 1, 1, 0.85f);
    img->preserveAspect = true;
    o->AddComponent<TouchButton>()->buttonName = name;
    o->SetActive(true);
}

}  // namespace

void BuildButtonPanel(ButtonManager& panel) {
    Transform* root = &panel.GetTransform();
    struct Side {
        const char* name;
        const char* left;
        const char* right;
        const char* power;
        float x0, x1;
    };
    // Player 2's group keeps the right half; player 1's is widened by the layout with one human.
    const Side sides[2] = {{"Player1", "JL1", "JR1", "P1", 0, 0.5f}, {"Player2", "JL2", "JR2", "P2", 0.5f, 1}};
    for (int player = 0; player < 2; ++player) {
        const Side& s = sides[player];
        // The keys as chosen in the settings; the gap keeps each over its own jump button.
        const auto keys = Settings::keyBindings().PlayerKeys(player);
        RectTransform* g = Element(s.name, root, {s.x0, 0}, {s.x1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Transform* group = &g->GetTransform();
        RectTransform* labels = Element("Labels", group, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The two keys stand apart, each over its own button: a layout, nothing to translate.
        Label(&labels->GetTransform(), "JumpLabel", LocalText::Lookup({}, "{0}      {1}", {KeyText(keys[0]), KeyText(keys[1])}),
              Tr("hold to lean, let go to jump"));
        // TRANSLATORS: over the on-screen button that uses the held item.
        Label(&labels->GetTransform(), "PowerLabel", KeyText(keys[2]), TrC("button", "item"));
        Pad(group, s.left, "touch_left", ButtonManager::jumpButtonWidth);
        Pad(group, s.right, "touch_right", ButtonManager::jumpButtonWidth);
        Pad(group, s.power, "touch_item", ButtonManager::powerButtonWidth);
        RectTransform* ready = Element("Ready", group, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {72, 72});
        auto* mark = ready->GetGameObject()->AddComponent<Image>();
        mark->sprite = Sprite::TryFind("icon_check");
        mark->raycastTarget = false;
        ready->GetGameObject()->SetActive(false);
    }
}

}  // namespace hh
