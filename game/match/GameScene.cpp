#include "game/match/GameScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "game/controls/ButtonManager.h"
#include "game/controls/ButtonPanel.h"
#include "game/controls/Navigation.h"
#include "game/controls/TouchManager.h"
#include "game/match/ControllerPause.h"
#include "game/match/Gamemanager.h"
#include "game/match/HudBuild.h"
#include "game/match/GameoverMenu.h"
#include "game/match/MatchPanels.h"
#include "game/core/GamePoolManager.h"
#include "game/core/HelperBehaviours.h"
#include "game/core/KeyNames.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/maps/MapManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/PowerUpMenu.h"
#include "game/presentation/LineDrawing.h"
#include "game/weapons/WeaponStats.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "game/controls/Tutorial.h"
#include "game/menus/MusicAndSound.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// The pause panel with its two race buttons: title, Resume and Menu, and a margin below.
constexpr float kPauseHeight = 310;

// One line of the round-winner panel.
std::shared_ptr<Template> WinnerTextTemplate() {
    return CodeTemplate("WinnerText", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {170, 80};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredWidth = 170;
        ShadowedText(o, "", 40, TextAnchor::MiddleCenter);
    });
}

// Which controller plays for whom is settled by presses, maybe already in the menus; the line
// says what the next press would do.
std::string ReadyUpPadHint(int humans) {
    std::string hint = "Controllers: any button";
    if (humans < 2) return hint;
    if (!Input::PadSlotClaimed(0)) return hint + " (each one pressed joins as the next player)";
    if (!Input::PadSlotClaimed(1)) return hint + " (the next one pressed plays Player 2)";
    return hint;
}

// Escape (or the pause key chosen in the settings) pauses and resumes through the match
// manager, showing the pause panel meanwhile. Escape always works, so a player who moved pause
// elsewhere and forgot where still gets to the pause panel.
class PauseKey : public Component {
public:
    Handle<GameObject> pauseMenu;
    Handle<Gamemanager> gm;

    void Update() override {
        if (!Input::GetButtonDown("Pause") && !Input::GetKeyDown(Settings::keyBindings().Get(KeyBindings::Pause)))
            return;
        GameObject* menu = pauseMenu.Get();
        Gamemanager* g = gm.Get();
        // The end-of-match and end-of-trial panels have their own buttons; a pause on top of
        // them would hide them.
        if (!menu || !g || g->ResultShowing()) return;
        const bool pausing = !menu->ActiveSelf();
        menu->SetActive(pausing);
        g->Pause(pausing ? 0 : 1);
    }
};

// Every map record in the content, in name order, for content without a registry template.
std::shared_ptr<Template> FallbackRegistry() {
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
    BasicLineRenderer::squareSprite = items->squareSprite;
    auto* stats = holder.AddComponent<WeaponStats>();
    // Rank 0 (under five kills) shows no pattern.
    stats->Camos = {nullptr};
    for (int rank = 1; rank <= 4; ++rank) stats->Camos.push_back(Sprite::TryFind("camo_" + std::to_string(rank)));
    stats->upgradeCamoObj = Resources::Load<Template>("Effects/CamoPopup");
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

    // Cameras: player 1 full screen until a second human takes the right half. They hang below
    // the shake object, which rests at the origin and jitters for shots and blasts.
    GameObject* shake = GameObject::Create("CameraShake");
    shake->AddComponent<CameraShake>();
    std::array<Camera*, 2> cams{};
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create(i == 0 ? "Camera1" : "Camera2", &shake->GetTransform());
        o->GetTransform().SetPosition({0, 0, -10});
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = 7;
        cam->backgroundColor = config.sky;
        cam->rect = i == 0 ? Rect{0, 0, 1, 1} : Rect{0.5f, 0, 0.5f, 1};
        cam->depth = static_cast<float>(i);
        // Split-screen parallax copies sit on layer 9 + player: each camera hides the other's.
        cam->cullingMask = ~(1u << (i == 0 ? 10 : 9));
        o->AddComponent<CameraMovement>();
        if (i == 1) o->SetActive(false);
        cams[static_cast<std::size_t>(i)] = cam;
    }
    MakeEventSystem();

    // The interface.
    GameObject* canvas = MakeCanvas("GameCanvas", 0);
    canvas->SetTag("GameCanvas");
    Transform* c = &canvas->GetTransform();

    GameObject* topBar = Element("TopBar", c, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 90}, {0, 74}});
    AddImage(topBar, nullptr, UiStyle::kPanel);
    auto* slide = topBar->AddComponent<Anim_RectPos>();
    slide->targetPos = {0, 0};
    slide->animationTime = 0.4f;
    slide->SetEnabled(false);
    GameObject* board = Element("Scoreboard", &topBar->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {200, 68}});
    auto* columns = board->AddComponent<HorizontalLayoutGroup>();
    columns->spacing = 10;
    for (int i = 0; i < 2; ++i) {
        GameObject* col = Element(i == 0 ? "Column1" : "Column2", &board->GetTransform(), Centered({90, 68}));
        col->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    }
    board->AddComponent<Scoreboard>()->scoreObj = ScoreRowTemplate();
    // Child 1, the race's progress bar, gives way to child 3, the trial clock (time in its child 0),
    // in a time trial: one runner has nobody to be ahead of.
    BuildProgressBar(topBar->GetTransform());
    Button* pauseButton = AddButton(&topBar->GetTransform(), "PauseButton", "II", {0, 0}, "button_blue");
    if (auto* prt = pauseButton->GetGameObject()->GetComponent<RectTransform>()) {
        prt->anchorMin = prt->anchorMax = prt->pivot = {1, 0.5f};
        prt->anchoredPosition = {-16, 0};
        prt->sizeDelta = {64, 56};
    }
    GameObject* clock = Element("TrialClock", &topBar->GetTransform(), Centered({300, 60}));
    ShadowedText(Element("Time", &clock->GetTransform(), Fill()), "0.000", 44, TextAnchor::MiddleCenter, UiStyle::kGold);
    GameObject* best = Element("Record", &clock->GetTransform(), {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {24, 0}, {320, 40}});
    ShadowedText(best, "", 26, TextAnchor::MiddleLeft);
    best->SetActive(false);
    clock->SetActive(false);

    GameObject* logObj = Element("GameLog", c, {{1, 1}, {1, 1}, {1, 1}, {-16, -84}, {320, 170}});
    auto* logLayout = logObj->AddComponent<VerticalLayoutGroup>();
    logLayout->childForceExpandHeight = false;
    logLayout->childAlignment = TextAnchor::UpperRight;
    logLayout->spacing = 3;
    auto* gameLog = logObj->AddComponent<GameLog>();
    gameLog->logObj = LogEntryTemplate();
    gameLog->defualtIcons = {Sprite::Find("icon_skull"), Sprite::Find("icon_flag")};

    GameObject* health = Element("HealthUI", c, Fill());
    auto* healthUi = health->AddComponent<HealthUI>();
    for (int i = 0; i < 2; ++i) {
        RectDef r = Fill();
        if (humans >= 2) r = {{i * 0.5f, 0}, {i * 0.5f + 0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        GameObject* overlay = Element(i == 0 ? "Overlay1" : "Overlay2", &health->GetTransform(), r);
        Image* img = AddImage(overlay, "damage_vignette", Color(1, 1, 1, 0));
        img->raycastTarget = false;
        overlay->SetActive(i < humans);
        healthUi->healthImages.emplace_back(img);
    }
    // It reddens the world, not the top bar, the log and the item rows drawn over it.
    health->GetTransform().SetAsFirstSibling();

    GameObject* bar = Element("SplitScreenBar", c, {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {8, 0}});
    AddImage(bar, nullptr, Color(0.08f, 0.08f, 0.12f, 1));
    // Under the top bar and the log, which span both halves.
    bar->GetTransform().SetAsFirstSibling();
    bar->SetActive(false);
    GameObject* twoCanvas = BuildSplitScreenLabels(*c, humans);
    BuildPlayerMarkers(*c, humans, cams);

    BuildPowerUpMenu(*c);

    GameObject* buttons = Element("ButtonManager", c, Fill());
    auto* buttonManager = buttons->AddComponent<ButtonManager>();
    BuildButtonPanel(*buttonManager);
    buttons->SetActive(false);

    GameObject* readyUp = Element("ReadyUp", c, Centered({720, 300}));
    AddImage(readyUp, nullptr, UiStyle::kPanel);
    Text* objective = ShadowedText(Element("ObjectiveText", &readyUp->GetTransform(), Centered({680, 150}, {0, 50})),
                                   "First to ", 34, TextAnchor::MiddleCenter);
    objective->horizontalOverflow = HorizontalWrapMode::Wrap;
    GameObject* finalMenu = Element("FinalMenu", &readyUp->GetTransform(), Centered({680, 100}, {0, -85}));
    // Names the keys as chosen in the settings, the ones the ready-up listens to.
    auto readyHint = [](int player) {
        const auto keys = Settings::keyBindings().PlayerKeys(player);
        return "Player " + std::to_string(player + 1) + ": press " + KeyLabel(keys[0]) + ", " + KeyLabel(keys[1]) +
               " or " + KeyLabel(keys[2]) + " when ready";
    };
    std::string hint = readyHint(0);
    if (humans >= 2) hint += "\n" + readyHint(1);
    ShadowedText(finalMenu, hint, 24, TextAnchor::MiddleCenter, UiStyle::kGold);
    ShadowedText(Element("PadHint", &finalMenu->GetTransform(), Centered({680, 24}, {0, -42})),
                 ReadyUpPadHint(humans), 19, TextAnchor::MiddleCenter);
    finalMenu->SetActive(false);
    auto* readyUpPanel = readyUp->AddComponent<ReadyUp>();
    readyUpPanel->objectiveText = objective;
    // A player's first match opens with the how-to-play panel; the ready-up waits behind it.
    if (Settings::realPlayers().value > 0 && !Tutorial::Seen())
        BuildTutorial(&readyUp->GetTransform(), readyUpPanel)->GetGameObject()->SetActive(true);
    readyUp->SetActive(false);

    GameObject* announce = BuildAnnouncement(*c);

    GameObject* winners = Element("RoundWinner", c, Centered({900, 90}, {0, 40}));
    // A band behind the names keeps them readable over any map.
    AddImage(winners, nullptr, Color(0.05f, 0.06f, 0.10f, 0.7f))->raycastTarget = false;
    auto* winnersRow = winners->AddComponent<HorizontalLayoutGroup>();
    winnersRow->childAlignment = TextAnchor::MiddleCenter;
    winnersRow->childForceExpandWidth = false;
    winners->SetActive(false);
    BuildRoundSummary(*c);

    GameObject* tie = Element("TieText", c, Centered({900, 60}, {0, -40}));
    ShadowedText(tie, "Tie! Nobody wins the match on a tie", 34, TextAnchor::MiddleCenter, UiStyle::kGold);
    auto* tieSound = tie->AddComponent<AudioSource>();
    tieSound->clip = Audio::Find("Tie");
    tieSound->playOnAwake = false;
    tie->SetActive(false);

    const GameoverPanel gameover = BuildGameoverPanel(c);
    GameoverMenu* goMenu = gameover.menu;
    Button* again = gameover.playAgain;
    Button* toMenu = gameover.toMenu;

    // Sized for two buttons; the time trial's third one makes it taller (everything hangs from
    // the top), so a race's panel has no empty band at the bottom.
    GameObject* pause = Element("PauseMenu", c, Centered({480, kPauseHeight}));
    Image* pauseBack = AddImage(pause, "panel_dark");
    pauseBack->type = ImageType::Sliced;
    pauseBack->borderLeft = pauseBack->borderRight = pauseBack->borderTop = pauseBack->borderBottom = 28;
    ShadowedText(Element("Title", &pause->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -60}, {440, 70}}), "Paused",
                 48, TextAnchor::MiddleCenter, UiStyle::kGold);
    Transform* pauseT = &pause->GetTransform();
    const Vector2 top{0.5f, 1};
    Button* resume = AddNavButton(pauseT, {"Resume", "Resume", {0, -150}, "button_green", {300, 72}, 30, top});
    resume->GetGameObject()->AddComponent<SelectOnEnable>();
    Button* pauseMenuButton = AddNavButton(pauseT, {"Menu", "Menu", {0, -240}, "button_blue", {300, 72}, 30, top});
    // Shown in the time trial only.
    Button* restart = AddNavButton(pauseT, {"Restart", "Restart", {0, -330}, "button_yellow", {300, 72}, 30, top});
    restart->GetGameObject()->SetActive(false);
    pause->SetActive(false);

    // The end of a time trial: the run's time, then "new record" or the record to beat.
    GameObject* trialOver = Element("TrialOver", c, Centered({640, 380}));
    AddImage(trialOver, nullptr, UiStyle::kPanel);
    GameObject* result = Element("Result", &trialOver->GetTransform(), Centered({600, 100}, {0, 110}));
    ShadowedText(result, "", 64, TextAnchor::MiddleCenter);
    GameObject* newRecord = Element("NewRecord", &result->GetTransform(), Centered({600, 50}, {0, -75}));
    ShadowedText(newRecord, "New record!", 36, TextAnchor::MiddleCenter, UiStyle::kGold);
    newRecord->SetActive(false);
    GameObject* recordLine = Element("RecordLine", &result->GetTransform(), Centered({600, 44}, {0, -125}));
    ShadowedText(recordLine, "", 30, TextAnchor::MiddleCenter);
    recordLine->SetActive(false);
    Button* trialRestart = AddNavButton(&trialOver->GetTransform(), {"Restart", "Race again", {-140, -120}, "button_yellow"});
    // A keyboard or controller player lands on "Race again", the likelier choice after a run.
    trialRestart->GetGameObject()->AddComponent<SelectOnEnable>();
    Button* trialMenu = AddNavButton(&trialOver->GetTransform(), {"Menu", "Menu", {140, -120}, "button_blue"});
    trialOver->SetActive(false);

    // The script holder: match manager, pool, and what they are wired to.
    GameObject* holder = GameObject::Create("ScriptObj");
    holder->SetActive(false);
    holder->AddComponent<ScriptObj>();
    holder->AddComponent<GamePoolManager>()->pools = EffectPools();
    AddItemServices(*holder);
    auto* gm = holder->AddComponent<Gamemanager>();
    holder->AddComponent<SoundManager>();
    for (std::size_t i = 0; i < 3; ++i) {
        gm->playerObjs[i] = Resources::Load<Template>(config.playerTemplates[i]);
        if (!gm->playerObjs[i]) Log::Error("No character template '" + config.playerTemplates[i] + "'");
    }
    if (!gm->playerObjs[1]) gm->playerObjs[1] = gm->playerObjs[0];
    gm->gameCanvas = canvas;
    gm->cameras = {Handle<Camera>(cams[0]), Handle<Camera>(cams[1])};
    gm->splitScreenBar = bar;
    gm->playerTwoCanvas = twoCanvas;
    gm->roundWinner = winners;
    gm->winnerText = WinnerTextTemplate();
    gm->goMenu = goMenu;
    gm->readyUpMenu = readyUp;
    gm->soundStartMenu = announce;
    gm->topBar = topBar;
    gm->tieText = tie;
    gm->buttonManager = buttonManager;
    auto* pauseKey = holder->AddComponent<PauseKey>();
    pauseKey->pauseMenu = pause;
    pauseKey->gm = gm;
    auto* controllerPause = holder->AddComponent<ControllerPause>();
    controllerPause->gm = gm;
    BuildControllerNotice(*pause, *controllerPause);

    Handle<Gamemanager> g(gm);
    Handle<GameObject> pauseHandle(pause);
    again->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->PlayAgain(); });
    toMenu->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->Menu(); });
    resume->onClick.AddListener([g, pauseHandle] {
        if (GameObject* p = pauseHandle.Get()) p->SetActive(false);
        if (Gamemanager* m = g.Get()) m->Pause(1);
    });
    restart->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->RestartTimeTrial(); });
    pauseMenuButton->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->Menu(); });
    pauseButton->onClick.AddListener([g, pauseHandle] {
        if (GameObject* p = pauseHandle.Get()) p->SetActive(true);
        if (Gamemanager* m = g.Get()) m->Pause(0);
    });
    trialRestart->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->RestartTimeTrial(); });
    trialMenu->onClick.AddListener([g] { if (Gamemanager* m = g.Get()) m->Menu(); });

    ApplySoundSettings();
    AddMusic("race");

    // The match manager starts first: the scoreboard and the log read the match it sets up.
    holder->SetActive(true);
    canvas->SetActive(true);
}

void RegisterGameScene(const GameSceneConfig& config) {
    Engine::Get().RegisterScene(1, "Game", [config] {
        EnsurePersistentObjects(config);
        BuildGameScene(config);
    });
}

}  // namespace hh
