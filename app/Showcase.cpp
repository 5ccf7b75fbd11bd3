/*
 * Fills the scene with fixed sprites, a running confetti emitter and a canvas of labels. Two
 * cameras look at different stretches of the same world and share the window, one half each, while
 * the canvas is built once for both. SpriteAt and Label create the objects; the canvas has to
 * exist before the labels, which are its children.
 */
#include "app/Showcase.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {
namespace {

// The frame name also becomes the object's name. Sprites with a higher order are drawn in front of
// those with a lower one.
GameObject* SpriteAt(const char* frame, Vector2 pos, int order = 0, float scale = 1.0f) {
    GameObject* o = GameObject::Create(frame);
    o->GetTransform().SetPosition(pos);
    o->GetTransform().SetLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Find(frame);
    r->sortingOrder = order;
    return o;
}

Text* Label(Transform* parent, const std::string& s, Vector2 anchor, Vector2 pos, int size, TextAnchor align) {
    GameObject* o = GameObject::Create("Label", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    // The pivot follows the anchor, so a label at the top (y 1) is placed by its top edge and one
    // at the bottom (y 0) by its bottom edge. An offset of -20 or 20 then leaves a margin of 20
    // units inside the canvas.
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = {600, 80};
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = Color::White();
    return t;
}

}  // namespace

void BuildShowcaseScene() {
    // Two cameras side by side, as in a two-player race.
    for (int i = 0; i < 2; ++i) {
        GameObject* camObj = GameObject::Create(i == 0 ? "Camera1" : "Camera2");
        camObj->GetTransform().SetPosition({i == 0 ? 2.0f : 14.0f, 2.5f, -10});
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 4.5f;
        // The rectangle is in fractions of the window: camera 0 covers x from 0 to 0.5 and camera
        // 1 from 0.5 to 1, both at full height.
        cam->rect = Rect{i * 0.5f, 0, 0.5f, 1};
        cam->backgroundColor = i == 0 ? Color(0.55f, 0.80f, 0.97f) : Color(0.98f, 0.78f, 0.55f);
        cam->depth = static_cast<float>(i);
    }
    SpriteAt("hills_far", {4, 3}, -20, 2.0f);
    SpriteAt("hills_far", {16, 3}, -20, 2.0f);
    // Thirty columns one unit apart, from x = -6 to 23, so the ground runs beneath both camera
    // positions, 2 and 14.
    for (int x = -6; x < 24; ++x) {
        SpriteAt("grass_ground_top", {static_cast<float>(x), -0.5f}, 0);
        SpriteAt("grass_ground_fill", {static_cast<float>(x), -1.5f}, 0);
    }
    const char* chars[] = {"0_body", "7_body", "21_body", "24_body", "12_body", "28_body"};
    // The six bodies stand 2.6 apart, from x = -1 to -1 + 5 * 2.6 = 12. Order 10 puts them in
    // front of the van and the crate.
    for (int i = 0; i < 6; ++i) SpriteAt(chars[i], {-1.0f + i * 2.6f, 0.9f}, 10);
    SpriteAt("van", {18, 1.1f}, 5);
    SpriteAt("crate", {6.5f, 0.3f}, 4);
    SpriteAt("tree_pine", {1.3f, 1.6f}, -5);
    SpriteAt("finish_banner", {15, 1.8f}, -4);

    GameObject* sparks = GameObject::Create("Confetti");
    sparks->GetTransform().SetPosition({15, 4, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::Find("confetti_1");
    ps->startSpeed = FloatRange(2, 5);
    ps->startLifetime = FloatRange(1.5f, 2.5f);
    ps->startSize = FloatRange(0.15f, 0.3f);
    ps->gravityModifier = 0.4f;
    ps->rateOverTime = 80;
    // At 80 particles a second and at most 2.5 s of life, about 80 * 2.5 = 200 can be alive, so
    // the cap leaves the rate room.
    ps->maxParticles = 200;
    ps->Play();

    GameObject* canvasObj = GameObject::Create("GameCanvas");
    canvasObj->SetTag("GameCanvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    Label(&canvasObj->GetTransform(), "Hop Heist", {0.25f, 1}, {0, -20}, 48, TextAnchor::UpperCenter);
    Label(&canvasObj->GetTransform(), "<color=#ffd75e>Player 2</color> side", {0.75f, 1}, {0, -20}, 40,
          TextAnchor::UpperCenter);
    Label(&canvasObj->GetTransform(), "Hold W or E to lean, release to launch", {0.5f, 0}, {0, 20}, 28,
          TextAnchor::LowerCenter);
    GameObject* bar = GameObject::Create("SplitScreenBar", &canvasObj->GetTransform());
    auto* brt = bar->AddComponent<RectTransform>();
    // The anchors meet in x and span the full height in y. The bar is therefore 8 units wide and
    // always as tall as the canvas, with nothing added to its height.
    brt->anchorMin = {0.5f, 0};
    brt->anchorMax = {0.5f, 1};
    brt->sizeDelta = {8, 0};
    bar->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.15f);
}

}  // namespace hh
