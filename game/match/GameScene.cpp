#include "game/match/GameScene.h"

#include <algorithm>
#include <array>
#include <memory>

#include "game/controls/ButtonManager.h"
#include "game/controls/ButtonPanel.h"
#include "game/controls/TouchManager.h"
#include "game/match/Gamemanager.h"
#include "game/match/MatchPanels.h"
#include "game/match/base/GamePoolManager.h"
#include "game/match/base/HelperBehaviours.h"
#include "game/match/base/Settings.h"
#include "game/match/base/StaticObj.h"
#include "game/match/map/MapManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/CameraMovement.h"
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

// One scoreboard row: the character's head, then the counted wins.
std::shared_ptr<Template> ScoreRowTemplate() {
    return CodeTemplate("ScoreRow", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {90, 32};
        auto* le = o->AddComponent<LayoutElement>();
        le->preferredHeight = 32;
        GameObject* head = Element("CharacterHead", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {30, 30}});
        AddImage(head, nullptr)->preserveAspect = true;
        GameObject* wins = Element("Wins", &o->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {38, 0}, {50, 30}});
        ShadowedText(wins, "0", 26, TextAnchor::MiddleLeft);
    });
}

// One log line: who, whom, and the icon of what happened.
std::shared_ptr<Template> LogEntryTemplate() {
    return CodeTemplate("LogEntry", [](GameObject* o) {
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {300, 30};
        auto* row = o->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 6;
        row->childForceExpandWidth = false;
        row->childAlignment = TextAnchor::MiddleRight;
        ShadowedText(Element("Who", &o->GetTransform(), Centered({110, 28})), "", 22, TextAnchor::MiddleRight);
        ShadowedText(Element("Whom", &o->GetTransform(), Centered({110, 28})), "", 22, TextAnchor::MiddleRight);
        AddImage(Element("Icon", &o->GetTransform(), Centered({28, 28})), nullptr)->preserveAspect = true;
        // A line stays up for a few seconds.
        o->AddComponent<DeactivateObj>()->deactivateTime = 4;
    });
}

// Escape pauses and resumes through the match manager, showing the pause panel meanwhile.
class PauseKey : public Component {
public:
    Handle<GameObject> pauseMenu;
    Handle<Gamemanager> gm;

    void Update() override {
        if (!Input::GetKeyDown(KeyCode::Escape)) return;
        GameObject* menu = pauseMenu.Get();
        Gamemanager* g = gm.Get();
        if (!menu || !g) return;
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

    // Cameras: player 1 full screen until a second human takes the right half.
    std::array<Camera*, 2> cams{};
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create(i == 0 ? "Camera1" : "Camera2");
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

    GameObject* logObj = Element("GameLog", c, {{1, 1}, {1, 1}, {1, 1}, {-16, -84}, {320, 170}});
    auto* logLayout = logObj->AddComponent<VerticalLayoutGroup>();
    logLayout->childForceExpandHeight = false;
    logLayout->childAlignment = TextAnchor::UpperRight;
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

    GameObject* bar = Element("SplitScreenBar", c, {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {8, 0}});
    AddImage(bar, nullptr, Color(0.08f, 0.08f, 0.12f, 1));
    bar->SetActive(false);
    GameObject* twoCanvas = Element("PlayerTwoCanvas", c, {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ShadowedText(Element("Label", &twoCanvas->GetTransform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {300, 40}}),
                 "Player 2", 26, TextAnchor::LowerCenter, Settings::playerColors[1]);
    twoCanvas->SetActive(false);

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
    std::string hint = "Player 1: press W, E or R when ready";
    if (humans >= 2) hint += "\nPlayer 2: press I, O or P when ready";
    ShadowedText(finalMenu, hint, 24, TextAnchor::MiddleCenter, UiStyle::kGold);
    finalMenu->SetActive(false);
    auto* readyUpPanel = readyUp->AddComponent<ReadyUp>();
    readyUpPanel->objectiveText = objective;
    // A player's first match opens with the how-to-play panel; the ready-up waits behind it.
    if (Settings::realPlayers().value > 0 && !Tutorial::Seen())
        BuildTutorial(&readyUp->GetTransform(), readyUpPanel)->GetGameObject()->SetActive(true);
    readyUp->SetActive(false);

    GameObject* announce = Element("SoundStartMenu", c, Centered({900, 220}, {0, 60}));
    GameObject* general = Element("General", &announce->GetTransform(), Centered({900, 80}, {0, 50}));
    ShadowedText(Element("GetToThe", &general->GetTransform(), Fill()), "Get to the", 44, TextAnchor::MiddleCenter);
    ShadowedText(Element("GetAway", &announce->GetTransform(), Centered({900, 110}, {0, -40})), "", 72,
                 TextAnchor::MiddleCenter, UiStyle::kGold);
    auto* countdown = announce->AddComponent<CountdownMenu>();
    auto* getToSound = announce->AddComponent<AudioSource>();
    getToSound->clip = Audio::Find("CountdownBeep");
    getToSound->playOnAwake = false;
    countdown->gettotheSound = getToSound;
    GameObject* nameSound = GameObject::Create("GetawaySound", &announce->GetTransform());
    auto* getawaySound = nameSound->AddComponent<AudioSource>();
    getawaySound->playOnAwake = false;
    countdown->getawaySound = getawaySound;
    announce->SetActive(false);

    GameObject* winners = Element("RoundWinner", c, Centered({900, 90}, {0, 40}));
    auto* winnersRow = winners->AddComponent<HorizontalLayoutGroup>();
    winnersRow->childAlignment = TextAnchor::MiddleCenter;
    winnersRow->childForceExpandWidth = false;
    winners->SetActive(false);

    GameObject* tie = Element("TieText", c, Centered({900, 60}, {0, -40}));
    ShadowedText(tie, "Tie! Nobody wins the match on a tie", 34, TextAnchor::MiddleCenter, UiStyle::kGold);
    auto* tieSound = tie->AddComponent<AudioSource>();
    tieSound->clip = Audio::Find("Tie");
    tieSound->playOnAwake = false;
    tie->SetActive(false);

    GameObject* gameover = Element("GameoverMenu", c, Centered({640, 380}));
    AddImage(gameover, nullptr, Color(1, 1, 1, 0.9f));
    ShadowedText(Element("Winner", &gameover->GetTransform(), Centered({600, 160}, {0, 80})), "", 56,
                 TextAnchor::MiddleCenter);
    auto* goMenu = gameover->AddComponent<GameoverMenu>();
    Button* again = AddButton(&gameover->GetTransform(), "PlayAgain", "Play again", {-120, -110});
    Button* toMenu = AddButton(&gameover->GetTransform(), "Menu", "Menu", {120, -110}, "button_blue");
    gameover->SetActive(false);

    GameObject* pause = Element("PauseMenu", c, Centered({480, 360}));
    AddImage(pause, nullptr, UiStyle::kPanel);
    ShadowedText(Element("Title", &pause->GetTransform(), Centered({440, 70}, {0, 120})), "Paused", 48,
                 TextAnchor::MiddleCenter);
    Button* resume = AddButton(&pause->GetTransform(), "Resume", "Resume", {0, 30});
    Button* restart = AddButton(&pause->GetTransform(), "Restart", "Restart", {0, -50}, "button_yellow");
    restart->GetGameObject()->SetActive(false);
    Button* pauseMenuButton = AddButton(&pause->GetTransform(), "Menu", "Menu", {0, -130}, "button_blue");
    pause->SetActive(false);

    // The script holder: match manager, pool, and what they are wired to.
    GameObject* holder = GameObject::Create("ScriptObj");
    holder->SetActive(false);
    holder->AddComponent<ScriptObj>();
    holder->AddComponent<GamePoolManager>();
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
