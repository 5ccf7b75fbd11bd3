#include "game/menus/MenuScene.h"

#include <string>
#include <vector>

#include "game/controls/MenuButtons.h"
#include "game/core/PowerUpItem.h"
#include "game/core/Settings.h"
#include "game/menus/CharacterScreen.h"
#include "game/menus/CharacterSelect.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapScreen.h"
#include "game/menus/MapSelect.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/ReplaysScreen.h"
#include "game/menus/MenuBursts.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/OnlineMenu.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "game/presentation/UiBuild.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// A held weapon for the backdrop: the item's art hanging from the hand, and for the launcher
// its loaded rocket.
std::shared_ptr<PowerUpItem> BackdropGun(const char* sprite, bool withRocket) {
    // The template's build function keeps the sprite pointer, not a copy of the text, so the name
    // has to outlive the template. The callers pass string literals, which last as long as the
    // program.
    auto item = std::make_shared<PowerUpItem>();
    item->name = sprite;
    item->weapon = true;
    item->powerUpObj = CodeTemplate(sprite, [sprite, withRocket](GameObject* o) {
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Find(sprite);
        r->SetSortingLayerName("Player");
        // Orders within the Player layer stack the hand's parts: the rocket at 2 lies behind the
        // weapon at 3, and the arm of the figure at 4 covers both.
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
    BurstLook look;
    look.sprite = sprite;
    look.drag = 2;
    ParticleSystem* ps = BuildBurst(name, pos, look);
    GameObject* o = ps->GetGameObject();
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Audio::Find(clip);
    s->playOnAwake = false;
    s->volume = 0.5f;
    o->SetActive(true);
    return ps;
}

// The order of the calls matters, since the spots are children of one object and are told apart by
// their number. The speed belongs to the spot being left, not the one being reached.
GameObject* Spot(Transform* spots, const char* name, Vector3 pos, float size, float curve, float speed) {
    GameObject* o = GameObject::Create(name, spots);
    o->GetTransform().SetPosition(pos);
    auto* m = o->AddComponent<MenuCamera>();
    m->cameraSize = size;
    m->curveFactor = curve;
    m->moveSpeed = speed;
    return o;
}

// A stage's panel on the left of the screen: hidden off to the left, slid in by its animator
// and out again in reverse, then hidden.
GameObject* StagePanel(Transform* canvas, const char* name, Vector2 size, const LocalText& title, float wait) {
    constexpr float slide = 620;
    GameObject* p = Element(name, canvas, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60 - slide, 0}, size});
    p->SetActive(false);
    p->AddComponent<CanvasGroup>();
    if (!title.Empty()) {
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

// Wraps a handler so that it receives the live menu. The handle is looked up at each click, and a
// click after the menu is gone does nothing.
template <class F>
void OnClick(Button* b, Handle<MainMenu> menu, F f) {
    b->onClick.AddListener([menu, f] {
        if (MainMenu* m = menu.Get()) f(*m);
    });
}


// Where the camera looks for each stage; spot 3 is also where it starts.
GameObject* BuildCameraSpots() {
    GameObject* spots = GameObject::Create("CameraSpots");
    Transform* st = &spots->GetTransform();
    Spot(st, "Title", {-1.6f, 2.3f, 0}, 4.5f, 0, 3);
    Spot(st, "Players", {1.2f, 1.9f, 0}, 3.6f, 1.5f, 1.6f);
    Spot(st, "TwoPlayers", {2.4f, 1.7f, 0}, 3.3f, 0, 1.6f);
    // Matches the camera's first position in BuildMenuScene, so the two have to be changed
    // together. Leaving here takes 2.5 seconds, and the title panel waits 2.0 and slides for 0.55,
    // so both come to rest at nearly the same time.
    Spot(st, "Start", {-7, 7.5f, 0}, 6, 0, 2.5f);
    return spots;
}

// Stage 0: the title and the way into everything else.
GameObject* BuildTitlePanel(Transform* c, Handle<MainMenu> m, Button*& focus) {
    GameObject* main = StagePanel(c, "MainPanel", {440, 680}, "", 2.0f);
    AddImage(Element("Logo", &main->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {440, 230}}), "logo")
        ->preserveAspect = true;
    Button* play = MenuButton(&main->GetTransform(), "Play", Tr("Play"), -5);
    Button* settings = MenuButton(&main->GetTransform(), "Settings", Tr("Settings"), -85, "button_yellow");
    // TRANSLATORS: the title's button to the list of recorded matches.
    Button* replays = MenuButton(&main->GetTransform(), "Replays", Tr("Replays"), -165, "button_purple");
    // TRANSLATORS: opens the studio's page in the browser.
    Button* follow = MenuButton(&main->GetTransform(), "Follow", Tr("Follow us"), -245, "button_blue");
    Button* quit = MenuButton(&main->GetTransform(), "Quit", Tr("Quit"), -325, "button_red");
    // Phones and tablets leave an app from the system, not from its menu.
    if (Settings::IsMobile()) quit->GetGameObject()->SetActive(false);
    OnClick(play, m, [](MainMenu& mm) { mm.SetMenuStage(1); });
    OnClick(replays, m, [](MainMenu& mm) { mm.ShowReplays(); });
    OnClick(settings, m, [](MainMenu& mm) { mm.SetMenuStage(3); });
    OnClick(follow, m, [](MainMenu& mm) { mm.OpenURL(URLManager::profileURL); });
    OnClick(quit, m, [](MainMenu& mm) { mm.Quit(); });
    focus = play;
    return main;
}

// Stage 1: who plays.
GameObject* BuildPlayersPanel(Transform* c, Handle<MainMenu> m, Button*& focus) {
    GameObject* players = StagePanel(c, "PlayersPanel", {440, 600}, Tr("Who's playing?"), 0.35f);
    Button* one = MenuButton(&players->GetTransform(), "OnePlayer", Tr("1 Player"), 150);
    Button* two = MenuButton(&players->GetTransform(), "TwoPlayers", Tr("2 Players"), 62, "button_yellow");
    Button* trial = MenuButton(&players->GetTransform(), "TimeTrial", Tr("Time Trial"), -26, "button_purple");
    // With the other ways to play, where a player looking for friends elsewhere looks first.
    // TRANSLATORS: opens hosting, joining and the games on the local network.
    Button* online = MenuButton(&players->GetTransform(), "Online", Tr("Online"), -114, "button_blue");
    Button* back = MenuButton(&players->GetTransform(), "Back", Tr("Back"), -222, "button_grey");
    BackShortcut(back);
    OnClick(one, m, [](MainMenu& mm) {
        mm.SetPlayers(1);
        mm.ChooseCharacters();
    });
    OnClick(two, m, [](MainMenu& mm) {
        mm.SetPlayers(2);
        mm.SetMenuStage(2);
    });
    OnClick(trial, m, [](MainMenu& mm) {
        mm.SetTimeTrial();
        mm.ChooseMap();
    });
    OnClick(online, m, [](MainMenu& mm) { mm.OpenOnline(); });
    OnClick(back, m, [](MainMenu& mm) { mm.SetMenuStage(0); });
    focus = one;
    // Half as wide again for text half as large again would cover the characters beside it.
    MakeRoomForText(players, 0.5f);
    return players;
}

// Shows the player count in effect on the computer-players switch whenever the two-player
// panel opens: the menu settles the count as it starts, after the switch was built.
// Under the switch, a line says what its state means for the match.
class BotsSwitchShowsCount : public Component {
public:
    Handle<Toggle> toggle;
    Handle<Text> meaning;
    void OnEnable() override {
        if (Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(Settings::amountOfPlayers().value != 2);
    }
    void LateUpdate() override {
        Toggle* t = toggle.Get();
        Text* m = meaning.Get();
        if (!t || !m) return;
        // TRANSLATORS: under "Computer players: On" in the two-player panel.
        const LocalText want = t->IsOn() ? Tr("Two computer players race with you")
                                         // TRANSLATORS: under "Computer players: Off" in the two-player panel.
                                         : Tr("Just the two of you");
        if (!(m->Source() == want)) m->SetText(want);
    }
};

// The switch for computer players in a two-human match, showing the count in effect.
Toggle* BotsSwitch(Transform* parent, Handle<MainMenu> m) {
    Toggle* bots = AddNavToggle(parent, "Bots", {0, 120}, {320, 76}, Tr("Computer players: On"),
                                Tr("Computer players: Off"));
    bots->SetIsOnWithoutNotify(Settings::amountOfPlayers().value != 2);
    MakeValueRow(bots);
    auto* shows = parent->GetGameObject()->AddComponent<BotsSwitchShowsCount>();
    shows->toggle = bots;
    shows->meaning = ShadowedText(Element("BotsMeaning", parent, Centered({400, 32}, {0, 64})), "", 20,
                                  TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f));
    ShrinkToFit(shows->meaning.Get(), 20);
    bots->onValueChanged.AddListener([m](bool on) {
        if (MainMenu* mm = m.Get()) mm->SetBots(on);
    });
    return bots;
}

// Stage 2: two humans, with or without computer players.
GameObject* BuildTwoPlayerPanel(Transform* c, Handle<MainMenu> m, Toggle*& focus) {
    GameObject* duo = StagePanel(c, "TwoPlayerPanel", {440, 520}, Tr("Two players"), 0.35f);
    focus = BotsSwitch(&duo->GetTransform(), m);
    Button* start = MenuButton(&duo->GetTransform(), "Start", Tr("Start match"), 0, "button_yellow");
    Button* back = MenuButton(&duo->GetTransform(), "Back", Tr("Back"), -190, "button_grey");
    BackShortcut(back);
    OnClick(start, m, [](MainMenu& mm) { mm.ChooseCharacters(); });
    OnClick(back, m, [](MainMenu& mm) { mm.SetMenuStage(1); });
    MakeRoomForText(duo, 0.5f);
    return duo;
}

// The balance, and the way to spend it once it buys a draw.
void BuildShop(Transform* c, Handle<MainMenu> m) {
    CoinUpdate* coins = BuildCoinCounter(c, {{1, 1}, {1, 1}, {1, 1}, {-24, -20}, {220, 64}});
    NavButtonDef def;
    def.name = "Unlock";
    def.label = Tr("Unlock characters");
    def.anchor = {1, 1};
    def.pos = {-154, -130};
    def.sprite = "button_purple";
    def.size = {280, 68};
    def.fontSize = 26;
    Button* unlock = AddNavButton(c, def);
    OnClick(unlock, m, [](MainMenu& mm) { mm.BuyCharacter(); });
    // Widens towards the middle: its right edge stays by the screen's.
    unlock->GetGameObject()->AddComponent<TextRoom>()->share = 0.5f;
    coins->buyCharacterButton = unlock->GetGameObject();
    unlock->GetGameObject()->SetActive(false);
}

// The four armed characters standing on the ground right of the panels.
void DressMenu(MainMenu& menu) {
    GameObject* holder = GameObject::Create("PlayerHolder");
    // The stands are 1.5 apart, at x 0.9, 2.4, 3.9 and 5.4, just above the ground line at 0.
    for (int i = 0; i < 4; ++i)
        GameObject::Create("Stand" + std::to_string(i + 1), &holder->GetTransform())
            ->GetTransform()
            .SetPosition({0.9f + 1.5f * i, 0.02f, 0});
    menu.player = MenuFigureTemplate();
    menu.playerHolder = holder;
    // Guns and rotations are parallel lists with one entry per stand, so both need a new entry
    // when a stand is added.
    menu.playerGuns = {BackdropGun("pistol", false), BackdropGun("rocket_launcher", true), BackdropGun("shotgun", false),
                       BackdropGun("uzi", false)};
    // The figures face right, so their arms turn clockwise on screen: from held high to aimed.
    menu.gunRotations = {250, 238, 258, 244};
    menu.explosions = {Handle<ParticleSystem>(Burst("Explosion", {2.8f, 1.6f}, "smoke", "MenuWhoosh")),
                       Handle<ParticleSystem>(Burst("Implosion", {2.8f, 1.6f}, "sparkle", "MenuWhoosh"))};
}

}  // namespace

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

    GameObject* canvas = MakeCanvas("MenuCanvas", 0);
    canvas->SetTag("GameCanvas");
    Transform* c = &canvas->GetTransform();

    GameObject* ctl = GameObject::Create("MainMenu");
    ctl->SetActive(false);
    auto* menu = ctl->AddComponent<MainMenu>();
    Handle<MainMenu> m(menu);
    DressMenu(*menu);
    menu->cameraSpots = BuildCameraSpots();
    menu->canvas = canvas;

    // The title panel is the canvas's first child: the menu finds "Play" there.
    Button* play = nullptr;
    Button* one = nullptr;
    Toggle* bots = nullptr;
    GameObject* main = BuildTitlePanel(c, m, play);
    GameObject* players = BuildPlayersPanel(c, m, one);
    GameObject* duo = BuildTwoPlayerPanel(c, m, bots);
    GameObject* settingsPanel = StagePanel(c, "SettingsPanel", {560, 680}, Tr("Settings"), 0.35f);
    Selectable* settingsFocus = BuildSettingsPanel(settingsPanel, m);
    BuildShop(c, m);
    // Under the character screen, which opens over it as players choose before they connect.
    menu->onlineScreen = BuildOnlineScreen(c, menu)->GetGameObject();
    menu->characterScreen = BuildCharacterScreen(c, menu)->GetGameObject();
    menu->mapScreen = BuildMapScreen(c, menu, menu->characterScreen.Get())->GetGameObject();
    menu->replaysScreen = BuildReplaysScreen(c, menu);
    ShadowedText(Element("Version", c, {{1, 0}, {1, 0}, {1, 0}, {-16, 10}, {300, 30}}), "v" + Application::Version(), 18,
                 TextAnchor::LowerRight, Color(1, 1, 1, 0.8f));

    for (GameObject* p : {main, players, duo, settingsPanel})
        menu->stageUIAnimators.emplace_back(p->GetComponent<MOVT_Animator>());
    menu->stageUISelectables = {Handle<Selectable>(play), Handle<Selectable>(one), Handle<Selectable>(bots),
                                Handle<Selectable>(settingsFocus)};

    canvas->SetActive(true);
    ctl->SetActive(true);
    // The title slides in while the camera flies to it.
    main->GetComponent<MOVT_Animator>()->Play();
}

}  // namespace hh
