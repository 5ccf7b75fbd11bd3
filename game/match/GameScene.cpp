#include "game/match/GameScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "game/controls/ButtonManager.h"
#include "game/core/MatchEvents.h"
#include "game/controls/ButtonPanel.h"
#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/controls/TouchManager.h"
#include "game/match/ControllerPause.h"
#include "game/match/Gamemanager.h"
#include "game/match/HudBuild.h"
#include "game/match/GameoverMenu.h"
#include "game/core/GamePoolManager.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/maps/MapManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/PowerUpMenu.h"
#include "game/presentation/LineDrawing.h"
#include "game/weapons/WeaponStats.h"
#include "game/presentation/TextFitWatch.h"
#include "game/presentation/UiBuild.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/MusicAndSound.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// The pause panel with its two race buttons: title, Resume and Menu, and a margin below.
constexpr float kPauseHeight = 310;

// Escape (or the pause key chosen in the settings) pauses and resumes through the match
// manager, showing the pause panel meanwhile. Escape always works, so a player who moved pause
// elsewhere and forgot where still gets to the pause panel.
class PauseKey : public Component {
public:
    Handle<GameObject> pauseMenu;
    Handle<Gamemanager> gm;
    // While the pause panel asks whether to leave, Escape answers that question (No) instead.
    Handle<GameObject> leaveConfirm;

    void Update() override {
        // A match played from elsewhere (a replay) is not paused from here.
        if (MatchEvents::Supplied()) return;
        if (!Input::GetButtonDown("Pause") && !Input::GetKeyDown(Settings::keyBindings().Get(KeyBindings::Pause)))
            return;
        if (GameObject* ask = leaveConfirm.Get(); ask && ask->ActiveInHierarchy()) return;
        GameObject* menu = pauseMenu.Get();
        Gamemanager* g = gm.Get();
        // The end-of-match and end-of-trial panels have their own buttons; a pause on top of
        // them would hide them.
        if (!menu || !g || g->ResultShowing()) return;
        const bool pausing = !menu->ActiveSelf();
        if (GameObject* ask = leaveConfirm.Get(); ask && pausing) ask->SetActive(false);
        menu->SetActive(pausing);
        g->Pause(pausing ? 0 : 1);
    }
};

// Every map record in the content, in name order, for content without a registry template.
std::shared_ptr<Template> FallbackRegistry() {
    // Gives the same result as the content template would: an object whose MapManager holds the
    // map records.
    return CodeTemplate("MapRegistry", [](GameObject* o) {
        auto* m = o->AddComponent<MapManager>();
        m->maps = Resources::LoadAll<MapData>("Maps");
    });
}

// The pooled effects every weapon and character asks for by key.
std::vector<GamePoolManager::ObjectPool> EffectPools() {
    struct Def {
        const char* key;
        int size;
    };
    std::vector<GamePoolManager::ObjectPool> pools;
    for (Def d : {Def{"Blood", 8}, Def{"ShootLine", 12}, Def{"ShotHitParticles", 8}, Def{"Bullet", 12}, Def{"Explosion", 4}}) {
        GamePoolManager::ObjectPool pool;
        pool.name = d.key;
        pool.obj = Resources::Load<Template>(std::string("Effects/") + d.key);
        if (!pool.obj) {
            Log::Error(std::string("No effect template 'Effects/") + d.key + "'; that pool stays empty");
            // The entry is left out rather than added with a null template, and the remaining
            // effects still get their pools.
            continue;
        }
        pool.initPoolSize = d.size;
        pools.push_back(std::move(pool));
    }
    return pools;
}

// Item records, weapon kill counts and camouflage, beside the match manager.
void AddItemServices(GameObject& holder) {
    auto* items = holder.AddComponent<PowerUpManager>();
    items->squareSprite = Sprite::TryFind("square");
    // A static field, so line renderers share this sprite, and it is set again on each scene
    // build.
    BasicLineRenderer::squareSprite = items->squareSprite;
    auto* stats = holder.AddComponent<WeaponStats>();
    // Rank 0 (under five kills) shows no pattern.
    stats->Camos = {nullptr};
    // The list index is the rank: null at 0, then camo_1 to camo_4 at 1 to 4. Each result is added
    // unchecked, so a sprite that is not found does not shift the ranks after it.
    for (int rank = 1; rank <= 4; ++rank) stats->Camos.push_back(Sprite::TryFind("camo_" + std::to_string(rank)));
    stats->upgradeCamoObj = Resources::Load<Template>("Effects/CamoPopup");
}

// Player 1's camera fills the screen until a second human takes the right half. Both hang below
// the shake object, which rests at the origin and jitters for shots and blasts.
std::array<Camera*, 2> BuildCameras(Color sky) {
    GameObject* shake = GameObject::Create("CameraShake");
    shake->AddComponent<CameraShake>();
    std::array<Camera*, 2> cams{};
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create(i == 0 ? "Camera1" : "Camera2", &shake->GetTransform());
        o->GetTransform().SetPosition({0, 0, -10});
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = 7;
        cam->backgroundColor = sky;
        cam->rect = i == 0 ? Rect{0, 0, 1, 1} : Rect{0.5f, 0, 0.5f, 1};
        cam->depth = static_cast<float>(i);
        // Split-screen parallax copies sit on layer 9 + player: each camera hides the other's.
        cam->cullingMask = ~(1u << (i == 0 ? 10 : 9));
        o->AddComponent<CameraMovement>();
        if (i == 1) o->SetActive(false);
        cams[static_cast<std::size_t>(i)] = cam;
    }
    return cams;
}

ButtonManager* BuildTouchButtons(Transform& canvas) {
    GameObject* buttons = Element("ButtonManager", &canvas, Fill());
    auto* buttonManager = buttons->AddComponent<ButtonManager>();
    BuildButtonPanel(*buttonManager);
    buttons->SetActive(false);
    return buttonManager;
}

struct PausePanel {
    GameObject* panel = nullptr;
    Button* resume = nullptr;
    Button* menu = nullptr;
    // "Leave the match?" over the panel, with its answers.
    GameObject* leaveConfirm = nullptr;
    Button* leave = nullptr;
    Button* stay = nullptr;
    // Shown in the time trial only.
    Button* restart = nullptr;
};

// Sized for two buttons; the time trial's third one makes it taller (everything hangs from the
// top), so a race's panel has no empty band at the bottom.
PausePanel BuildPausePanel(Transform& canvas) {
    GameObject* pause = Element("PauseMenu", &canvas, Centered({480, kPauseHeight}));
    Image* pauseBack = AddImage(pause, "panel_dark");
    pauseBack->type = ImageType::Sliced;
    pauseBack->borderLeft = pauseBack->borderRight = pauseBack->borderTop = pauseBack->borderBottom = 28;
    ShrinkToFit(ShadowedText(Element("Title", &pause->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -60}, {440, 70}}),
                             Tr("Paused"), 48, TextAnchor::MiddleCenter, UiStyle::kGold),
                48);
    Transform* pauseT = &pause->GetTransform();
    const Vector2 top{0.5f, 1};
    PausePanel p;
    p.panel = pause;
    p.resume = AddNavButton(pauseT, {"Resume", Tr("Resume"), {0, -150}, "button_green", {300, 72}, 30, top});
    p.resume->GetGameObject()->AddComponent<SelectOnEnable>();
    p.menu = AddNavButton(pauseT, {"Menu", Tr("Menu"), {0, -240}, "button_blue", {300, 72}, 30, top});
    p.restart = AddNavButton(pauseT, {"Restart", Tr("Restart"), {0, -330}, "button_yellow", {300, 72}, 30, top});
    p.restart->GetGameObject()->SetActive(false);
    // Menu asks first: a stray press must not throw a match away. No has the focus, and
    // Escape or B answers No. The answers stand apart enough for the pointer between them.
    GameObject* ask = Element("LeaveConfirm", pauseT, Fill());
    Image* askBack = AddImage(ask, "panel_dark");
    askBack->type = ImageType::Sliced;
    askBack->borderLeft = askBack->borderRight = askBack->borderTop = askBack->borderBottom = 28;
    // TRANSLATORS: asked when the pause panel's Menu button is pressed during a match.
    ShrinkToFit(ShadowedText(Element("Question", &ask->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -90}, {440, 70}}),
                             Tr("Leave the match?"), 40, TextAnchor::MiddleCenter, UiStyle::kGold),
                40);
    ask->GetTransform().Find("Question")->GetGameObject()->AddComponent<TextRoom>()->share = 0.2f;
    // TRANSLATORS: the answer that leaves the match for the menu.
    p.leave = AddNavButton(&ask->GetTransform(), {"Yes", Tr("Yes"), {-115, -200}, "button_red", {160, 68}, 28, top});
    // TRANSLATORS: the answer that stays in the paused match.
    p.stay = AddNavButton(&ask->GetTransform(), {"No", Tr("No"), {115, -200}, "button_green", {160, 68}, 28, top});
    p.stay->GetGameObject()->AddComponent<SelectOnEnable>();
    BackShortcut(p.stay);
    for (Button* b : {p.leave, p.stay}) b->navigation.mode = NavigationMode::Explicit;
    p.leave->navigation.selectOnRight = p.leave->navigation.selectOnLeft = p.stay;
    p.stay->navigation.selectOnRight = p.stay->navigation.selectOnLeft = p.leave;
    ask->SetActive(false);
    p.leaveConfirm = ask;
    pause->SetActive(false);
    return p;
}

struct TrialOverPanel {
    Button* restart = nullptr;
    Button* menu = nullptr;
};

// The end of a time trial: the run's time, then "new record" or the record to beat.
TrialOverPanel BuildTrialOver(Transform& canvas) {
    GameObject* trialOver = Element("TrialOver", &canvas, Centered({640, 380}));
    AddImage(trialOver, nullptr, UiStyle::kPanel);
    GameObject* result = Element("Result", &trialOver->GetTransform(), Centered({600, 100}, {0, 110}));
    ShadowedText(result, "", 64, TextAnchor::MiddleCenter);
    GameObject* newRecord = Element("NewRecord", &result->GetTransform(), Centered({600, 50}, {0, -75}));
    ShrinkToFit(ShadowedText(newRecord, Tr("New record!"), 36, TextAnchor::MiddleCenter, UiStyle::kGold), 36);
    newRecord->SetActive(false);
    GameObject* recordLine = Element("RecordLine", &result->GetTransform(), Centered({600, 44}, {0, -125}));
    ShrinkToFit(ShadowedText(recordLine, "", 30, TextAnchor::MiddleCenter), 30);
    recordLine->SetActive(false);
    GameObject* gap = Element("Gap", &result->GetTransform(), Centered({600, 36}, {0, -165}));
    ShrinkToFit(ShadowedText(gap, "", 26, TextAnchor::MiddleCenter, Color(0.85f, 0.88f, 0.95f, 1)), 26);
    for (GameObject* line : {newRecord, recordLine, gap}) line->AddComponent<TextRoom>()->share = 0.3f;
    gap->SetActive(false);
    TrialOverPanel p;
    p.restart = AddNavButton(&trialOver->GetTransform(), {"Restart", Tr("Race again"), {-140, -120}, "button_yellow"});
    // A keyboard or controller player lands on "Race again", the likelier choice after a run.
    p.restart->GetGameObject()->AddComponent<SelectOnEnable>();
    p.menu = AddNavButton(&trialOver->GetTransform(), {"Menu", Tr("Menu"), {140, -120}, "button_blue"});
    trialOver->SetActive(false);
    return p;
}

// Everything of the interface the match manager and the buttons are wired to.
struct GameCanvas {
    GameObject* canvas = nullptr;
    TopBar topBar;
    GameObject* splitScreenBar = nullptr;
    GameObject* playerTwoCanvas = nullptr;
    ButtonManager* buttonManager = nullptr;
    GameObject* readyUp = nullptr;
    GameObject* announcement = nullptr;
    GameObject* roundWinner = nullptr;
    GameObject* roundWinnerCaption = nullptr;
    GameObject* tieText = nullptr;
    GameoverPanel gameover;
    PausePanel pause;
    TrialOverPanel trialOver;
};

// The panels in drawing order, back to front.
GameCanvas BuildGameCanvas(int humans, const std::array<Camera*, 2>& cams) {
    GameCanvas ui;
    ui.canvas = MakeCanvas("GameCanvas", 0);
    ui.canvas->SetTag("GameCanvas");
    Transform& c = ui.canvas->GetTransform();
    ui.topBar = BuildTopBar(c);
    BuildKillLog(c);
    BuildDamageOverlay(c, humans);
    ui.splitScreenBar = BuildSplitScreenBar(c);
    ui.playerTwoCanvas = BuildSplitScreenLabels(c, humans);
    BuildPlayerMarkers(c, humans, cams);
    BuildPowerUpMenu(c);
    ui.buttonManager = BuildTouchButtons(c);
    ui.readyUp = BuildReadyUp(c, humans);
    ui.announcement = BuildAnnouncement(c);
    ui.roundWinner = BuildRoundWinner(c);
    ui.roundWinnerCaption = BuildRoundWinnerCaption(c);
    BuildRoundSummary(c);
    ui.tieText = BuildTieNotice(c);
    ui.gameover = BuildGameoverPanel(&c);
    ui.pause = BuildPausePanel(c);
    ui.trialOver = BuildTrialOver(c);
    return ui;
}

void WireMatchManager(Gamemanager& gm, const GameSceneConfig& config, const GameCanvas& ui, const std::array<Camera*, 2>& cams) {
    for (std::size_t i = 0; i < 3; ++i) {
        gm.playerObjs[i] = Resources::Load<Template>(config.playerTemplates[i]);
        if (!gm.playerObjs[i]) Log::Error("No character template '" + config.playerTemplates[i] + "'");
    }
    if (!gm.playerObjs[1]) gm.playerObjs[1] = gm.playerObjs[0];
    gm.gameCanvas = ui.canvas;
    gm.cameras = {Handle<Camera>(cams[0]), Handle<Camera>(cams[1])};
    gm.splitScreenBar = ui.splitScreenBar;
    gm.playerTwoCanvas = ui.playerTwoCanvas;
    gm.roundWinner = ui.roundWinner;
    gm.roundWinnerCaption = ui.roundWinnerCaption;
    gm.winnerText = WinnerTextTemplate();
    gm.goMenu = ui.gameover.menu;
    gm.readyUpMenu = ui.readyUp;
    gm.soundStartMenu = ui.announcement;
    gm.topBar = ui.topBar.bar;
    gm.tieText = ui.tieText;
    gm.buttonManager = ui.buttonManager;
}

void WireButtons(Gamemanager& gm, const GameCanvas& ui) {
    Handle<Gamemanager> g(&gm);
    Handle<GameObject> pauseHandle(ui.pause.panel);
    const auto menu = [g] { if (Gamemanager* m = g.Get()) m->Menu(); };
    const auto restartTrial = [g] { if (Gamemanager* m = g.Get()) m->RestartTimeTrial(); };
    ui.gameover.playAgain->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->PlayAgain(); });
    ui.gameover.toMenu->onClick.AddListener(menu);
    ui.pause.resume->onClick.AddListener([g, pauseHandle] {
        if (GameObject* p = pauseHandle.Get()) p->SetActive(false);
        if (Gamemanager* m = g.Get()) m->Pause(1);
    });
    ui.pause.restart->onClick.AddListener(restartTrial);
    Handle<GameObject> askHandle(ui.pause.leaveConfirm);
    Handle<Button> menuButton(ui.pause.menu);
    ui.pause.menu->onClick.AddListener([askHandle] {
        if (GameObject* a = askHandle.Get()) a->SetActive(true);
    });
    ui.pause.leave->onClick.AddListener(menu);
    ui.pause.stay->onClick.AddListener([askHandle, menuButton] {
        if (GameObject* a = askHandle.Get()) a->SetActive(false);
        if (Button* b = menuButton.Get()) b->Select();
    });
    ui.topBar.pauseButton->onClick.AddListener([g, pauseHandle] {
        if (GameObject* p = pauseHandle.Get()) p->SetActive(true);
        if (Gamemanager* m = g.Get()) m->Pause(0);
    });
    ui.trialOver.restart->onClick.AddListener(restartTrial);
    ui.trialOver.menu->onClick.AddListener(menu);
}

// The script holder, left inactive: the match manager, the pool, the item services, the sound
// manager and the pause watchers, wired to the interface.
GameObject* BuildScriptHolder(const GameSceneConfig& config, const GameCanvas& ui, const std::array<Camera*, 2>& cams) {
    GameObject* holder = GameObject::Create("ScriptObj");
    holder->SetActive(false);
    holder->AddComponent<ScriptObj>();
    holder->AddComponent<GamePoolManager>()->pools = EffectPools();
    AddItemServices(*holder);
    auto* gm = holder->AddComponent<Gamemanager>();
    holder->AddComponent<SoundManager>();
    WireMatchManager(*gm, config, ui, cams);
    auto* pauseKey = holder->AddComponent<PauseKey>();
    pauseKey->pauseMenu = ui.pause.panel;
    pauseKey->leaveConfirm = ui.pause.leaveConfirm;
    pauseKey->gm = gm;
    auto* controllerPause = holder->AddComponent<ControllerPause>();
    controllerPause->gm = gm;
    BuildControllerNotice(*ui.pause.panel, *controllerPause);
    WireButtons(*gm, ui);
    return holder;
}

}  // namespace

void EnsurePersistentObjects(const GameSceneConfig& config) {
    if (StaticObj::created) return;
    std::shared_ptr<Template> registry = Resources::Load<Template>(config.mapRegistry);
    if (!registry || !*registry) {
        Log::Error("No map registry template '" + config.mapRegistry + "'; every map record is used in name order");
        registry = FallbackRegistry();
    }
    auto persistent = CodeTemplate("Persistent", [registry](GameObject* o) {
        Instantiate(*registry, &o->GetTransform());
        GameObject::Create("Roster", &o->GetTransform())->AddComponent<PlayerSpriteManager>();
        GameObject::Create("TouchManager", &o->GetTransform())->AddComponent<TouchManager>();
        auto* nav = GameObject::Create("Navigation", &o->GetTransform())->AddComponent<NavigationManager>();
        nav->icons = {Sprite::Find("pointer_0"), Sprite::Find("pointer_1")};
        nav->iconObj = NavigationIconTemplate();
        TextFitWatch::AddIfRequested(*o);
    });
    GameObject* holder = GameObject::Create("StaticObj");
    holder->SetActive(false);
    holder->AddComponent<StaticObj>()->obj = persistent;
    holder->SetActive(true);
    if (PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get())
        Settings::CheckPlayerCharacters(static_cast<int>(roster->characters.size()));
}

void BuildGameScene(const GameSceneConfig& config) {
    EnsurePersistentObjects(config);
    const int humans = std::clamp(Settings::realPlayers().value, 0, 2);
    const std::array<Camera*, 2> cams = BuildCameras(config.sky);
    MakeEventSystem();
    const GameCanvas ui = BuildGameCanvas(humans, cams);
    GameObject* holder = BuildScriptHolder(config, ui, cams);
    ApplySoundSettings();
    AddMusic("race");
    // The match manager starts first: the scoreboard and the log read the match it sets up.
    holder->SetActive(true);
    ui.canvas->SetActive(true);
}

namespace {
std::function<void()> buildHook;
}  // namespace

void SetGameSceneBuildHook(std::function<void()> hook) { buildHook = std::move(hook); }

void RegisterGameScene(const GameSceneConfig& config) {
    Engine::Get().RegisterScene(1, "Game", [config] {
        if (buildHook) buildHook();
        EnsurePersistentObjects(config);
        // A player who chose a slower game gets it for the whole match (each round is a load).
        FrameLoop::SetGameSpeed(Settings::MatchGameSpeed() / 100.0);
        ApplyTextSize();
        BuildGameScene(config);
    });
}

}  // namespace hh
