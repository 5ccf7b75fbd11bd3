#include "game/menus/MenuScene.h"

#include <string>
#include <vector>

#include "game/controls/Navigation.h"
#include "game/match/base/PowerUpItem.h"
#include "game/match/base/Settings.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

GameObject* WorldSprite(const char* name, Transform* parent, Vector2 pos, int layer, int order, float scale = 1) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(pos);
    o->GetTransform().SetLocalScale({scale, scale, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Find(name);
    r->sortingLayerID = layer;
    r->sortingOrder = order;
    return o;
}

// Sky, hills, trees and a strip of ground the backdrop stands on.
void BuildLandscape(float fromX, float toX) {
    GameObject* land = GameObject::Create("Landscape");
    Transform* l = &land->GetTransform();
    for (float x = fromX; x < toX; x += 6) WorldSprite("hills_far", l, {x, 1.5f}, SortingLayer::Background, -30, 2.2f);
    for (float x = fromX + 3; x < toX; x += 5) WorldSprite("hills_near", l, {x, 0.3f}, SortingLayer::Background, -20, 1.6f);
    for (float x = fromX + 2; x < toX; x += 6) WorldSprite("trees_far", l, {x, -0.45f}, SortingLayer::Background, -10, 1.4f);
    const char* clouds[] = {"cloud_1", "cloud_2", "cloud_3"};
    for (int i = 0; i < 9; ++i)
        WorldSprite(clouds[i % 3], l, {fromX + 3 + i * 5.3f, 6.0f + (i % 3) * 1.1f}, SortingLayer::Background, -25, 1.2f);
    WorldSprite("sun", l, {9, 8.5f}, SortingLayer::Background, -40, 1.5f);
    WorldSprite("tree_round", l, {-3.5f, 1.4f}, SortingLayer::Default, -5, 1.2f);
    WorldSprite("tree_pine", l, {8.5f, 1.6f}, SortingLayer::Default, -5, 1.2f);
    WorldSprite("bush", l, {6.9f, 0.3f}, SortingLayer::Default, -4);
    WorldSprite("crate", l, {-1.6f, 0.5f}, SortingLayer::Default, -3);
    WorldSprite("van", l, {16, 1.1f}, SortingLayer::Default, -3);
    for (float x = fromX; x < toX; x += 1) {
        WorldSprite("grass_ground_top", l, {x, -0.5f}, SortingLayer::Default, 0);
        for (int k = 1; k < 6; ++k) WorldSprite("grass_ground_fill", l, {x, -0.5f - k}, SortingLayer::Default, 0);
    }
}

// A held weapon for the backdrop: the item's art hanging from the hand, and for the launcher
// its loaded rocket.
std::shared_ptr<PowerUpItem> BackdropGun(const char* sprite, bool withRocket) {
    auto item = std::make_shared<PowerUpItem>();
    item->name = sprite;
    item->weapon = true;
    item->powerUpObj = CodeTemplate(sprite, [sprite, withRocket](GameObject* o) {
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Find(sprite);
        r->SetSortingLayerName("Player");
        r->sortingOrder = 3;
        if (withRocket) {
            GameObject* b = GameObject::Create("Bullet", &o->GetTransform());
            b->GetTransform().SetLocalPosition({0, -0.55f, 0});
            b->GetTransform().SetLocalAngle(180);
            auto* br = b->AddComponent<SpriteRenderer>();
            br->sprite = Sprite::Find("rocket");
            br->SetSortingLayerName("Player");
            br->sortingOrder = 2;
        }
    });
    return item;
}

ParticleSystem* Burst(const char* name, Vector2 pos, const char* sprite, const char* clip) {
    GameObject* o = GameObject::Create(name);
    // Configured before it wakes, so it waits for its cue.
    o->SetActive(false);
    o->GetTransform().SetPosition(pos);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::Find(sprite);
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.6f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 18, 26, 1, 0.01f}};
    ps->startSpeed = FloatRange(1.5f, 4.5f);
    ps->startLifetime = FloatRange(0.4f, 0.9f);
    ps->startSize = FloatRange(0.25f, 0.6f);
    ps->spread = 360;
    ps->drag = 2;
    ps->simulationSpace = ParticleSimulationSpace::World;
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Audio::Find(clip);
    s->playOnAwake = false;
    s->volume = 0.5f;
    o->SetActive(true);
    return ps;
}

GameObject* Spot(Transform* spots, const char* name, Vector3 pos, float size, float curve, float speed) {
    GameObject* o = GameObject::Create(name, spots);
    o->GetTransform().SetPosition(pos);
    auto* m = o->AddComponent<MenuCamera>();
    m->cameraSize = size;
    m->curveFactor = curve;
    m->moveSpeed = speed;
    return o;
}

Image* PanelBack(GameObject* o, const char* sprite = "panel_dark", float alpha = 0.92f) {
    Image* img = AddImage(o, sprite, Color(1, 1, 1, alpha));
    img->type = ImageType::Sliced;
    img->borderLeft = img->borderRight = img->borderTop = img->borderBottom = 28;
    return img;
}

// A stage's panel on the left of the screen: hidden off to the left, slid in by its animator
// and out again in reverse, then hidden.
GameObject* StagePanel(Transform* canvas, const char* name, Vector2 size, const std::string& title, float wait) {
    constexpr float slide = 620;
    GameObject* p = Element(name, canvas, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60 - slide, 0}, size});
    p->SetActive(false);
    p->AddComponent<CanvasGroup>();
    if (!title.empty()) {
        PanelBack(p);
        ShadowedText(Element("Title", &p->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {size.x - 40, 60}}),
                     title, 40, TextAnchor::MiddleCenter, UiStyle::kGold);
    }
    auto* move = p->AddComponent<MOVT_UIPosition>();
    move->targetPos = {slide, 0};
    auto* anim = p->AddComponent<MOVT_Animator>();
    anim->animationLength = 0.55f;
    anim->animCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    anim->playOnEnable = false;
    anim->waitTime = wait;
    anim->deactivateOnEnd = true;
    anim->deactivateOnReverseOnly = true;
    return p;
}

Button* MenuButton(Transform* parent, const char* name, const char* label, float y, const char* sprite = "button_green") {
    NavButtonDef d;
    d.name = name;
    d.label = label;
    d.pos = {0, y};
    d.sprite = sprite;
    d.size = {320, 76};
    return AddNavButton(parent, d);
}

// Escape, Backspace or the controller's B press the button: the way back.
void BackShortcut(Button* b) { b->GetGameObject()->AddComponent<ButtonShortcut>()->cancelKey = true; }

template <class F>
void OnClick(Button* b, Handle<MainMenu> menu, F f) {
    b->onClick.AddListener([menu, f] {
        if (MainMenu* m = menu.Get()) f(*m);
    });
}

}  // namespace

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
        ar->sortingOrder = 4;
        GameObject::Create("HoldingSpot", &pivot->GetTransform())->GetTransform().SetLocalPosition({0, -0.42f, 0});
    });
}

void BuildMenuScene(Color sky) {
    GameObject* camObj = GameObject::Create("MenuCamera");
    camObj->SetTag("MainCamera");
    camObj->GetTransform().SetPosition({-7, 7.5f, MainMenu::cameraDepth});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = sky;
    // The standard zoom at start: the menu fits its spots to the view it sees now.
    cam->orthographicSize = 4.5f;
    BuildLandscape(-20, 30);
    MakeEventSystem();

    // Where the camera looks for each stage; spot 3 is also where it starts.
    GameObject* spots = GameObject::Create("CameraSpots");
    Transform* st = &spots->GetTransform();
    Spot(st, "Title", {-1.6f, 2.3f, 0}, 4.5f, 0, 3);
    Spot(st, "Players", {1.2f, 1.9f, 0}, 3.6f, 1.5f, 1.6f);
    Spot(st, "TwoPlayers", {2.4f, 1.7f, 0}, 3.3f, 0, 1.6f);
    Spot(st, "Start", {-7, 7.5f, 0}, 6, 0, 2.5f);

    // The four backdrop characters stand on the ground right of the panels.
    GameObject* holder = GameObject::Create("PlayerHolder");
    for (int i = 0; i < 4; ++i)
        GameObject::Create("Stand" + std::to_string(i + 1), &holder->GetTransform())
            ->GetTransform()
            .SetPosition({0.9f + 1.5f * i, 0.02f, 0});

    GameObject* canvas = MakeCanvas("MenuCanvas", 0);
    canvas->SetTag("GameCanvas");
    Transform* c = &canvas->GetTransform();

    GameObject* ctl = GameObject::Create("MainMenu");
    ctl->SetActive(false);
    auto* menu = ctl->AddComponent<MainMenu>();
    Handle<MainMenu> m(menu);
    menu->player = MenuFigureTemplate();
    menu->playerHolder = holder;
    menu->playerGuns = {BackdropGun("pistol", false), BackdropGun("rocket_launcher", true), BackdropGun("shotgun", false),
                        BackdropGun("uzi", false)};
    // The figures face right, so their arms turn clockwise on screen: from held high to aimed.
    menu->gunRotations = {250, 238, 258, 244};
    menu->cameraSpots = spots;
    menu->canvas = canvas;
    menu->explosions = {Handle<ParticleSystem>(Burst("Explosion", {2.8f, 1.6f}, "smoke", "MenuWhoosh")),
                        Handle<ParticleSystem>(Burst("Implosion", {2.8f, 1.6f}, "sparkle", "MenuWhoosh"))};

    // Stage 0: the title and the way into everything else.
    GameObject* main = StagePanel(c, "MainPanel", {440, 600}, "", 2.0f);
    AddImage(Element("Logo", &main->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {440, 230}}), "logo")
        ->preserveAspect = true;
    Button* play = MenuButton(&main->GetTransform(), "Play", "Play", -20);
    // The settings panel plugs in here: a "Settings" button below Play, leading to stage 3.
    Button* follow = MenuButton(&main->GetTransform(), "Follow", "Follow us", -115, "button_blue");
    Button* quit = MenuButton(&main->GetTransform(), "Quit", "Quit", -210, "button_red");
    // Phones and tablets leave an app from the system, not from its menu.
    if (Settings::IsMobile()) quit->GetGameObject()->SetActive(false);
    OnClick(play, m, [](MainMenu& mm) { mm.SetMenuStage(1); });
    OnClick(follow, m, [](MainMenu& mm) { mm.OpenURL(URLManager::profileURL); });
    OnClick(quit, m, [](MainMenu& mm) { mm.Quit(); });

    // Stage 1: who plays.
    GameObject* players = StagePanel(c, "PlayersPanel", {440, 520}, "Who's playing?", 0.35f);
    Button* one = MenuButton(&players->GetTransform(), "OnePlayer", "1 Player", 110);
    Button* two = MenuButton(&players->GetTransform(), "TwoPlayers", "2 Players", 20, "button_yellow");
    Button* trial = MenuButton(&players->GetTransform(), "TimeTrial", "Time Trial", -70, "button_purple");
    Button* back1 = MenuButton(&players->GetTransform(), "Back", "Back", -190, "button_grey");
    BackShortcut(back1);
    OnClick(one, m, [](MainMenu& mm) {
        mm.SetPlayers(1);
        mm.PlayGame();
    });
    OnClick(two, m, [](MainMenu& mm) {
        mm.SetPlayers(2);
        mm.SetMenuStage(2);
    });
    OnClick(trial, m, [](MainMenu& mm) {
        mm.SetTimeTrial();
        mm.PlayGame();
    });
    OnClick(back1, m, [](MainMenu& mm) { mm.SetMenuStage(0); });

    // Stage 2: two humans, with or without computer players.
    GameObject* duo = StagePanel(c, "TwoPlayerPanel", {440, 520}, "Two players", 0.35f);
    GameObject* botsObj = Element("Bots", &duo->GetTransform(), Centered({320, 76}, {0, 110}));
    botsObj->SetActive(false);
    Image* botsImg = AddImage(botsObj, "button_grey");
    botsImg->type = ImageType::Sliced;
    botsImg->borderLeft = botsImg->borderRight = botsImg->borderTop = 26;
    botsImg->borderBottom = 30;
    auto* bots = botsObj->AddComponent<Toggle>();
    bots->colors.normalColor = {0.86f, 0.86f, 0.86f, 1};
    bots->colors.selectedColor = bots->colors.highlightedColor = {1, 1, 1, 1};
    bots->SetIsOnWithoutNotify(Settings::amountOfPlayers().value != 2);
    Text* botsLabel = ShadowedText(Element("Label", &botsObj->GetTransform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 3}, {0, 0}}),
                                   "", 24, TextAnchor::MiddleCenter);
    auto label = [h = Handle<Text>(botsLabel)](bool on) {
        if (Text* t = h.Get()) t->text = on ? "Computer players: On" : "Computer players: Off";
    };
    label(bots->IsOn());
    botsObj->AddComponent<TogglePushButton>()->pushDist = {0, -3};
    PointAt(botsObj, 320);
    bots->onValueChanged.AddListener([m, label](bool on) {
        label(on);
        if (MainMenu* mm = m.Get()) mm->SetBots(on);
    });
    botsObj->SetActive(true);
    Button* start = MenuButton(&duo->GetTransform(), "Start", "Start match", 20, "button_yellow");
    Button* back2 = MenuButton(&duo->GetTransform(), "Back", "Back", -190, "button_grey");
    BackShortcut(back2);
    OnClick(start, m, [](MainMenu& mm) { mm.PlayGame(); });
    OnClick(back2, m, [](MainMenu& mm) { mm.SetMenuStage(1); });

    // The balance, and the way to spend it once it buys a draw.
    CoinUpdate* coins = BuildCoinCounter(c, {{1, 1}, {1, 1}, {1, 1}, {-24, -20}, {220, 64}});
    NavButtonDef unlockDef;
    unlockDef.name = "Unlock";
    unlockDef.label = "Unlock characters";
    unlockDef.anchor = {1, 1};
    unlockDef.pos = {-154, -130};
    unlockDef.sprite = "button_purple";
    unlockDef.size = {280, 68};
    unlockDef.fontSize = 26;
    Button* unlock = AddNavButton(c, unlockDef);
    OnClick(unlock, m, [](MainMenu& mm) { mm.BuyCharacter(); });
    coins->buyCharacterButton = unlock->GetGameObject();
    unlock->GetGameObject()->SetActive(false);

    ShadowedText(Element("Version", c, {{1, 0}, {1, 0}, {1, 0}, {-16, 10}, {300, 30}}), "v" + Application::Version(), 18,
                 TextAnchor::LowerRight, Color(1, 1, 1, 0.8f));

    for (GameObject* p : {main, players, duo}) menu->stageUIAnimators.emplace_back(p->GetComponent<MOVT_Animator>());
    menu->stageUISelectables = {Handle<Selectable>(play), Handle<Selectable>(one), Handle<Selectable>(bots)};

    canvas->SetActive(true);
    ctl->SetActive(true);
    // The title slides in while the camera flies to it.
    main->GetComponent<MOVT_Animator>()->Play();
}

void BuildUnlockScene(Color sky) {
    GameObject* camObj = GameObject::Create("UnlockCamera");
    camObj->SetTag("MainCamera");
    camObj->GetTransform().SetPosition({3, 2.0f, MainMenu::cameraDepth});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->orthographicSize = 3.2f;
    BuildLandscape(-10, 20);
    MakeEventSystem();

    // The prize: a box on the ground that gives way to the character drawn.
    GameObject* box = WorldSprite("powerup_box", nullptr, {3, 0.42f}, SortingLayer::Default, 5, 1.6f);
    box->AddComponent<Anim_RepeatPos>();
    GameObject* figure = Instantiate(*MenuFigureTemplate(), Vector3{3, 0.02f, 0}, 0, nullptr);
    figure->GetTransform().SetLocalScale({1.8f, 1.8f, 1});
    // The prize stands at ease.
    if (Transform* arm = figure->GetTransform().Find("PlayerGraphics/ArmPivot")) arm->SetLocalAngle(0);
    figure->SetActive(false);
    GameObject* confetti = GameObject::Create("Confetti");
    confetti->SetActive(false);
    confetti->GetTransform().SetPosition({3, 3.5f});
    auto* ps = confetti->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::Find("confetti_1");
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.5f;
    ps->rateOverTime = 60;
    ps->bursts = {ParticleBurst{0, 40, 50, 1, 0.01f}};
    ps->startSpeed = FloatRange(2, 5);
    ps->startLifetime = FloatRange(1.5f, 2.5f);
    ps->startSize = FloatRange(0.12f, 0.25f);
    ps->gravityModifier = 0.4f;
    ps->spread = 360;
    ps->simulationSpace = ParticleSimulationSpace::World;

    GameObject* canvas = MakeCanvas("UnlockCanvas", 0);
    canvas->SetTag("GameCanvas");
    Transform* c = &canvas->GetTransform();
    CoinUpdate* coins = BuildCoinCounter(c, {{1, 1}, {1, 1}, {1, 1}, {-24, -20}, {220, 64}});

    GameObject* ctl = GameObject::Create("CharacterUnlock");
    ctl->SetActive(false);
    auto* unlock = ctl->AddComponent<CharacterUnlock>();
    auto* voice = ctl->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    unlock->sounds = {Audio::Find("UnlockJingle"), Audio::Find("Tie")};
    unlock->characterObj = figure;
    unlock->particles = confetti;
    Handle<CharacterUnlock> u(unlock);

    // Before the draw: what it costs, and the button once the balance pays for it.
    GameObject* offer = Element("Offer", c, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 0}, {460, 460}});
    PanelBack(offer);
    ShadowedText(Element("Title", &offer->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {420, 60}}),
                 "Unlock a character", 38, TextAnchor::MiddleCenter, UiStyle::kGold);
    Text* pitch = ShadowedText(Element("Pitch", &offer->GetTransform(), Centered({400, 120}, {0, 80})),
                               "100 coins open the box:\na random character that\nis not free already", 24,
                               TextAnchor::MiddleCenter);
    pitch->horizontalOverflow = HorizontalWrapMode::Wrap;
    GameObject* need = Element("NeedMore", &offer->GetTransform(), Centered({400, 70}, {0, -30}));
    ShadowedText(need, "Win matches to earn coins", 24, TextAnchor::MiddleCenter, Color(1, 0.7f, 0.6f, 1));
    NavButtonDef buyDef;
    buyDef.name = "Buy";
    buyDef.label = "Open for 100";
    buyDef.pos = {0, -40};
    buyDef.sprite = "button_purple";
    buyDef.size = {320, 76};
    Button* buy = AddNavButton(&offer->GetTransform(), buyDef);
    buy->onClick.AddListener([u] {
        if (CharacterUnlock* x = u.Get()) x->getCharacter();
    });
    coins->buyCharacterButton = buy->GetGameObject();
    NavButtonDef backDef;
    backDef.name = "Back";
    backDef.label = "Back";
    backDef.pos = {0, -150};
    backDef.sprite = "button_grey";
    backDef.size = {320, 76};
    Button* back = AddNavButton(&offer->GetTransform(), backDef);
    BackShortcut(back);
    back->onClick.AddListener([u] {
        if (CharacterUnlock* x = u.Get()) x->LoadScene(0);
    });
    // The buy button, when shown, takes the focus; the back button otherwise.
    offer->AddComponent<SelectFirstActive>()->candidates = {Handle<Selectable>(buy), Handle<Selectable>(back)};

    // After the draw: who it was, and where to go.
    GameObject* result = Element("UnlockMenu", c, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 0}, {460, 460}});
    PanelBack(result);
    ShadowedText(Element("Title", &result->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {420, 60}}), "",
                 44, TextAnchor::MiddleCenter, UiStyle::kGold);
    ShadowedText(Element("CharacterName", &result->GetTransform(), Centered({420, 60}, {0, 90})), "", 36,
                 TextAnchor::MiddleCenter);
    ShadowedText(Element("Category", &result->GetTransform(), Centered({420, 40}, {0, 45})), "", 24,
                 TextAnchor::MiddleCenter, Color(0.75f, 0.85f, 1, 1));
    GameObject* buttons = Element("ButtonHolder", &result->GetTransform(), Centered({420, 200}, {0, -100}));
    NavButtonDef menuDef;
    menuDef.name = "Menu";
    menuDef.label = "Menu";
    menuDef.pos = {0, -50};
    menuDef.sprite = "button_blue";
    menuDef.size = {320, 76};
    Button* toMenu = AddNavButton(&buttons->GetTransform(), menuDef);
    BackShortcut(toMenu);
    toMenu->onClick.AddListener([u] {
        if (CharacterUnlock* x = u.Get()) x->LoadScene(0);
    });
    NavButtonDef againDef = menuDef;
    againDef.name = "Again";
    againDef.label = "Open another";
    againDef.pos = {0, 40};
    againDef.sprite = "button_purple";
    Button* again = AddNavButton(&buttons->GetTransform(), againDef);
    again->onClick.AddListener([u] {
        if (CharacterUnlock* x = u.Get()) x->LoadScene(2);
    });
    result->SetActive(false);

    unlock->unlockMenu = result;
    unlock->deactivateObjects = {Handle<GameObject>(offer), Handle<GameObject>(box)};
    // The notice under the buy button shows only while the balance is short.
    need->SetActive(Prefs::GetInt(CoinUpdate::kCoinsKey, 0) < CoinUpdate::drawCost);

    canvas->SetActive(true);
    ctl->SetActive(true);
}

}  // namespace hh
