/*
 * Builds interface objects in code from small steps: Element makes an object with its rectangle,
 * and the Add functions put text, images and buttons on it. A second group handles text size, by
 * setting one global scale from the settings or a fit run and adding TextRoom components so that
 * panels widen with it.
 */
#include "game/presentation/UiBuild.h"

#include <algorithm>

#include "game/core/Settings.h"
#include "game/presentation/TextFitWatch.h"
#include "game/presentation/UiAnimations.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace hh {

GameObject* Element(const std::string& name, Transform* parent, const RectDef& r) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = r.anchorMin;
    rt->anchorMax = r.anchorMax;
    rt->pivot = r.pivot;
    rt->anchoredPosition = r.pos;
    rt->sizeDelta = r.size;
    return o;
}

Text* AddText(GameObject* o, const LocalText& s, int size, TextAnchor align, Color color) {
    auto* t = o->AddComponent<Text>();
    t->SetText(s);
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->verticalOverflow = VerticalWrapMode::Overflow;
    return t;
}

// The text colour and the Shadow are in place before ApplyShadow runs, as the shade follows the
// element's colour.
Text* ShadowedText(GameObject* o, const LocalText& s, int size, TextAnchor align, Color color) {
    Text* t = AddText(o, s, size, align, color);
    auto* sh = o->AddComponent<Shadow>();
    sh->effectDistance = {2, -2};
    o->AddComponent<TextShadow>()->ApplyShadow();
    return t;
}

Image* AddImage(GameObject* o, const char* sprite, Color color) {
    auto* img = o->AddComponent<Image>();
    if (sprite) img->sprite = Sprite::Find(sprite);
    img->color = color;
    return img;
}

// The margin comes off both ends, so 10 narrows the rectangle by 20. Each call subtracts again, so
// call it once per text.
void ShrinkToFit(Text* t, int size, float margin) {
    if (!t) return;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    // Integer arithmetic: size 26 gives 52 / 3 = 17. The lower bound of 1 matters for size 1,
    // where the division gives 0.
    t->resizeTextMinSize = std::max(1, size * 2 / 3);
    // Looked up, not taken from the text, which knows its rectangle only once awake.
    if (auto* r = t->GetGameObject()->GetComponent<RectTransform>()) r->sizeDelta.x -= 2 * margin;
}

namespace {
// Set by ApplyChosenTextSize and never cleared, so later scene builds keep the player's size too.
bool textSizeChosen = false;
}  // namespace

void ApplyTextSize() {
    // The setting is a percentage: 125 becomes 1.25.
    float scale = static_cast<float>(Settings::textSize().value) / 100.0f;
    // A fit tour plays at the size it measures, whatever the data folder holds, until its script
    // picks a size in the panel as a player would.
    if (const std::optional<float> tour = TextFitWatch::RequestedScale(); tour && !textSizeChosen) scale = *tour;
    Text::SetTextScale(scale);
}

namespace {
void SpreadWith(Transform& parent, float share) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        GameObject* o = parent.GetChild(i)->GetGameObject();
        // A child without a rectangle is skipped along with everything below it.
        if (!o->GetComponent<RectTransform>()) continue;
        o->AddComponent<TextRoom>()->share = share;
        // What draws or takes input is widened whole; its inside is anchored to it.
        if (!o->GetComponent<Graphic>() && !o->GetComponent<Selectable>()) SpreadWith(o->GetTransform(), share);
    }
}
}  // namespace

// Only children that exist now get a TextRoom, so call this after the rows are built, and once per
// panel because each call adds components.
void MakeRoomForText(GameObject* panel, float share) {
    auto* room = panel->AddComponent<TextRoom>();
    room->share = share;
    // Where the panel stands is its owner's (it may slide in); only its width changes.
    room->moveWithWidth = false;
    SpreadWith(panel->GetTransform(), share);
}

// The flag must be set first, or ApplyTextSize would still take the fit run's scale.
void ApplyChosenTextSize() {
    textSizeChosen = true;
    ApplyTextSize();
}

// The label is a child that fills the button's 220 by 64 box. No click handler is attached here.
Button* AddButton(Transform* parent, const std::string& name, const LocalText& label, Vector2 pos,
                  const char* sprite) {
    GameObject* o = Element(name, parent, Centered({220, 64}, pos));
    AddImage(o, sprite);
    auto* b = o->AddComponent<Button>();
    ShadowedText(Element("Label", &o->GetTransform(), Fill()), label, 26, TextAnchor::MiddleCenter);
    return b;
}

std::shared_ptr<Template> CodeTemplate(std::string name, std::function<void(GameObject*)> fill) {
    auto t = std::make_shared<Template>();
    t->name = name;
    // The lambda owns its copies of name and fill, so the template can outlive this call. The same
    // fill runs for each build and must not rely on running once.
    t->build = [name, fill = std::move(fill)](Transform* parent) {
        GameObject* o = GameObject::Create(name, parent);
        o->SetActive(false);
        fill(o);
        return o;
    };
    return t;
}

GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* o = GameObject::Create(name);
    // Switched off before the canvas is added, so the sorting order is set while the object is
    // inactive.
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortingOrder = order;
    return o;
}

void MakeEventSystem() {
    if (!EventSystem::Current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

}  // namespace hh
