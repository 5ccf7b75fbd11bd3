// The match HUD in the real game scene: the kill log, the progress bar, the announcement, the
// tags over the humans, the split-screen names and the round's placing list.
#include <cmath>
#include <string>
#include <vector>

#include "game/core/KillEvent.h"
#include "platform/ui/EventSystem.h"
#include "game/controls/TouchManager.h"
#include "game/match/HudBuild.h"
#include "game/match/HudMarkers.h"
#include "game/match/MatchPanels.h"
#include "game/race/WaypointManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

std::string TextOf(Transform* t) {
    Text* x = t ? t->GetGameObject()->GetComponent<Text>() : nullptr;
    return x ? x->text : "<none>";
}

class HudTest : public MatchTest {
protected:
    // A match with that many humans, past the ready-up (each human presses a key once).
    // Asserts: call it inside ASSERT_NO_FATAL_FAILURE.
    void StartWithHumans(int humans, bool pastReadyUp = true) {
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        Settings::realPlayers().value = humans;
        StartMatch();
        if (humans > 0 && pastReadyUp) PressReady(humans);
    }
    static void PressReady(int humans) {
        Engine::Get().SetInputHook([humans] {
            Input::BeginFrame();
            const bool down = Time::FrameCount() % 2 == 0;
            Input::SetKey(KeyCode::W, down);
            if (humans >= 2) Input::SetKey(KeyCode::I, down);
        });
        Frames(4);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    }

    static Transform* CanvasFind(const char* path) {
        Gamemanager* gm = Gm();
        return gm && gm->gameCanvas ? gm->gameCanvas->GetTransform().Find(path) : nullptr;
    }

    GameLog* Log_() { return Gm() ? Gm()->log.Get() : nullptr; }

    // The log's lines that show, top to bottom.
    std::vector<Transform*> ShownLines() {
        std::vector<Transform*> out;
        Transform& t = Log_()->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
            if (t.GetChild(i)->GetGameObject()->ActiveSelf()) out.push_back(t.GetChild(i));
        return out;
    }
};

// The fault: a sixth line reuses the oldest one while its 4 s are still running, and used to
// vanish when the old line's time ran out. A reused line must stay its full time.
TEST_F(HudTest, ReusedLogLineStaysItsFullTime) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    GameLog* log = Log_();
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < GameLog::poolSize; ++i) log->LogKill({.victim = i % 4});
    Seconds(3);
    log->LogFinish(3);
    Transform* reused = log->GetTransform().GetChild(GameLog::poolSize - 1);
    ASSERT_EQ(TextOf(reused->GetChild(0)), "Player 4");
    Seconds(1.5f);  // 4.5 s after the first five
    ASSERT_EQ(ShownLines().size(), 1u) << "the first five go after their 4 s";
    EXPECT_EQ(ShownLines()[0], reused);
    Seconds(2.0f);  // 3.5 s after the reuse
    EXPECT_TRUE(reused->GetGameObject()->ActiveSelf());
    Seconds(1.0f);
    EXPECT_TRUE(ShownLines().empty());
}

// Eight lines: the last five remain, oldest first, each with its names, colours and icon; a
// kill reads "killer [icon] victim", a line with one player "[icon] Player N".
TEST_F(HudTest, LogKeepsTheLastFiveLinesWithTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    GameLog* log = Log_();
    ASSERT_NE(log, nullptr);
    auto pistol = std::make_shared<PowerUpItem>();
    pistol->name = "Pistol";
    pistol->logIcon = Sprite::Missing("icon_pistol_log");
    auto noIcon = std::make_shared<PowerUpItem>();
    noIcon->name = "NoIconGun";
    struct Case {
        KillEvent event;
        // A finish of this player instead of the event; -1 for the event.
        int finish;
        int who;
        const char* whoText;
        const char* whomText;
        std::shared_ptr<Sprite> sprite;
        bool logsError;
    };
    const std::shared_ptr<Sprite> skull = log->defualtIcons[0], flag = log->defualtIcons[1];
    const std::vector<Case> cases = {
        {{.victim = 0}, -1, 0, "Player 1", "", skull, false},
        {{}, 1, 1, "Player 2", "", flag, false},
        {{.victim = 3, .killer = 2, .item = pistol}, -1, 2, "Player 3", "Player 4", pistol->logIcon, false},
        // A record without a log icon: the skull, and a line that says so.
        {{.victim = 0, .killer = 3, .item = noIcon}, -1, 3, "Player 4", "Player 1", skull, true},
        // A killer without an item (a charge whose launcher had no record) is nobody's kill.
        {{.victim = 1, .killer = 0}, -1, 1, "Player 2", "", skull, false},
        {{.victim = 1}, -1, 1, "Player 2", "", skull, false},
        {{}, 2, 2, "Player 3", "", flag, false},
        // A kill on the line the first death used: its names go back either side of the icon.
        {{.victim = 2, .killer = 3, .item = pistol}, -1, 3, "Player 4", "Player 3", pistol->logIcon, false},
    };
    for (const Case& c : cases) {
        Log::BeginCapture();
        if (c.finish >= 0)
            log->LogFinish(c.finish);
        else
            log->LogKill(c.event);
        const bool logged = !Log::Captured().empty();
        Log::EndCapture();
        EXPECT_EQ(logged, c.logsError) << c.whoText << " " << c.whomText;
    }
    Frames(1);
    const std::vector<Transform*> shown = ShownLines();
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Case& c = cases[cases.size() - shown.size() + i];
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(TextOf(shown[i]->GetChild(0)), c.whoText);
        EXPECT_EQ(TextOf(shown[i]->GetChild(1)), c.whomText);
        EXPECT_EQ(shown[i]->GetChild(0)->GetGameObject()->GetComponent<Text>()->color,
                  Settings::playerColors[static_cast<std::size_t>(c.who)]);
        const bool twoNames = *c.whomText != '\0';
        Image* icon = shown[i]->GetChild(2)->GetGameObject()->GetComponent<Image>();
        EXPECT_EQ(icon->sprite, c.sprite);
        EXPECT_EQ(icon->IsEnabled(), c.sprite != nullptr);
        const auto x = [&](int child) {
            return shown[i]->GetChild(child)->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect().Center().x;
        };
        EXPECT_EQ(x(0) > x(2), !twoNames) << "the first name is on the wrong side of the icon";
        if (twoNames) {
            EXPECT_GT(x(1), x(2));
        }
    }
}

// Heads are named by 0-based ID, ease toward bar length x progress, and are drawn in race order.
TEST_F(HudTest, ProgressBarHeadsFollowRaceProgressInDrawingOrder) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    PlayerPosUI* bar = Gm()->gameCanvas->GetComponentInChildren<PlayerPosUI>(true);
    ASSERT_NE(bar, nullptr);
    Transform& holder = bar->playerUIHolder->GetTransform();
    ASSERT_EQ(holder.ChildCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(holder.GetChild(i)->GetGameObject()->name, "Player " + std::to_string(i));
    auto* barRect = holder.GetParent()->GetGameObject()->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(bar->DistanceBarSize(), barRect->Width() - 30);
    EXPECT_GT(bar->DistanceBarSize(), 300.0f);

    // The race path stops tracking anyone, so the progress below is what the bar reads.
    WaypointManager* wm = Gm()->GetWaypointManager();
    for (auto& p : wm->players) p = Handle<GameObject>();
    wm->distsToEnd = {0.5f, 0.0f, 1.0f, 0.25f};
    std::vector<float> before(4);
    for (int i = 0; i < 4; ++i) before[static_cast<std::size_t>(i)] = bar->GetHead(i)->anchoredPosition.x;
    Frames(1);
    const float k = 0.75f / 60.0f;
    for (int i = 0; i < 4; ++i) {
        const float x0 = before[static_cast<std::size_t>(i)];
        const float target = bar->DistanceBarSize() * wm->distsToEnd[static_cast<std::size_t>(i)];
        EXPECT_NEAR(bar->GetHead(i)->anchoredPosition.x, x0 + (target - x0) * k, 1e-3f) << i;
        EXPECT_EQ(bar->GetHead(i)->anchoredPosition.y, 0.0f);
    }
    Seconds(15);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bar->GetHead(i)->anchoredPosition.x, bar->DistanceBarSize() * wm->distsToEnd[static_cast<std::size_t>(i)],
                    bar->DistanceBarSize() * 0.01f);
    // Furthest along last, so it is drawn over the others.
    const std::vector<std::string> order = {"Player 1", "Player 3", "Player 0", "Player 2"};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(holder.GetChild(j)->GetGameObject()->name, order[static_cast<std::size_t>(j)]);
}

// Two heads close together keep their order until one leads by more than the margin.
TEST_F(HudTest, ProgressBarSwapsHeadsOnlyPastTheMargin) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    PlayerPosUI* bar = Gm()->gameCanvas->GetComponentInChildren<PlayerPosUI>(true);
    ASSERT_NE(bar, nullptr);
    WaypointManager* wm = Gm()->GetWaypointManager();
    for (auto& p : wm->players) p = Handle<GameObject>();
    Transform& holder = bar->playerUIHolder->GetTransform();
    struct Case {
        float lead;
        bool swapped;
    };
    for (Case c : {Case{0.5f, false}, Case{1.0f, false}, Case{1.5f, true}}) {
        // Heads 0 and 1 first in the holder, 0 ahead of 1 by the lead; both already where
        // their progress puts them, so only the drawing order can change.
        bar->GetHead(0)->GetTransform().SetSiblingIndex(0);
        bar->GetHead(1)->GetTransform().SetSiblingIndex(1);
        const float x1 = 100, x0 = x1 + c.lead;
        bar->GetHead(0)->anchoredPosition = {x0, 0};
        bar->GetHead(1)->anchoredPosition = {x1, 0};
        for (int i = 2; i < 4; ++i) bar->GetHead(i)->anchoredPosition = {bar->DistanceBarSize(), 0};
        wm->distsToEnd = {x0 / bar->DistanceBarSize(), x1 / bar->DistanceBarSize(), 1, 1};
        Frames(1);
        EXPECT_EQ(holder.GetChild(0)->GetGameObject()->name, c.swapped ? "Player 1" : "Player 0") << "lead " << c.lead;
    }
}

// A bar built without its holder or its head template says so and draws nothing.
TEST_F(HudTest, ProgressBarWithoutItsPartsSaysSo) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    struct Case {
        bool holder, head;
        const char* line;
    };
    for (Case c : {Case{false, true, "has no head holder"}, Case{true, false, "has no head template"}}) {
        GameObject* bar = GameObject::Create("BrokenBar", &Gm()->gameCanvas->GetTransform());
        bar->AddComponent<RectTransform>()->sizeDelta = {400, 40};
        bar->SetActive(false);
        auto* pos = bar->AddComponent<PlayerPosUI>();
        if (c.holder) pos->playerUIHolder = GameObject::Create("Heads", &bar->GetTransform());
        if (c.head) pos->mapPlayerObj = ProgressHeadTemplate();
        Log::BeginCapture();
        bar->SetActive(true);
        Frames(3);
        EXPECT_TRUE(Log::Contains(c.line)) << c.line;
        Log::EndCapture();
        EXPECT_EQ(pos->GetHead(0), nullptr);
    }
}

// "Get to the" comes at 0.5 s and the getaway's name at 1.625 s after the panel shows; a map
// without a name sound still gets the "Long" state, silently.
TEST_F(HudTest, AnnouncementFiresItsTriggersOnTime) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    GameObject* panel = Gm()->soundStartMenu.Get();
    ASSERT_NE(panel, nullptr);
    int frames = 0;
    while (!panel->ActiveSelf() && frames++ < 600) Frames(1);
    ASSERT_TRUE(panel->ActiveSelf());
    Animator* general = panel->GetTransform().Find("General")->GetChild(0)->GetGameObject()->GetComponent<Animator>();
    ASSERT_NE(general, nullptr);
    GameObject* name = panel->GetTransform().Find("GetAway")->GetGameObject();
    AudioSource* nameSound = panel->GetTransform().Find("GetawaySound")->GetGameObject()->GetComponent<AudioSource>();
    EXPECT_EQ(TextOf(&name->GetTransform()), Gamemanager::GetCurMap()->getawayName + "!!!");
    EXPECT_EQ(nameSound->clip, nullptr);

    struct Step {
        float at;  // seconds since the panel showed
        const char* state;
        bool nameShown;
    };
    float now = 0;
    for (Step s : {Step{0.45f, "Hidden", false}, Step{0.55f, "GetToThe", false}, Step{1.58f, "GetToThe", false},
                   Step{1.70f, "Long", true}}) {
        Seconds(s.at - now);
        now = s.at;
        EXPECT_TRUE(general->GetCurrentStateInfo().IsName(s.state)) << s.at << " s: " << general->GetCurrentStateInfo().name;
        EXPECT_EQ(name->ActiveSelf(), s.nameShown) << s.at << " s";
    }
    EXPECT_FALSE(nameSound->IsPlaying());
    EXPECT_FALSE(Log::Contains("has no receiver"));
    Seconds(2.0f);
    EXPECT_FALSE(panel->ActiveSelf());
}

// Each human's tag reads P1 or P2 in that player's colour, in every human's view, over the
// character; nothing shows while the characters wait off the course.
TEST_F(HudTest, MarkersTagEachHumanInTheirColour) {
    struct Case {
        int humans;
        int markers;
    };
    for (Case c : {Case{1, 1}, Case{2, 4}}) {
        SCOPED_TRACE(std::to_string(c.humans) + " humans");
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(StartWithHumans(c.humans, false));
        std::vector<PlayerMarker*> markers = Gm()->gameCanvas->GetComponentsInChildren<PlayerMarker>(true);
        ASSERT_EQ(static_cast<int>(markers.size()), c.markers);
        Frames(10);
        for (PlayerMarker* m : markers) EXPECT_FALSE(m->IsShown()) << "during the ready-up";
        PressReady(c.humans);
        ASSERT_TRUE(RunUntilRacing());
        Frames(30);
        for (PlayerMarker* m : markers) {
            Text* label = m->GetGameObject()->GetComponentInChildren<Text>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text, "P" + std::to_string(m->playerID + 1));
            EXPECT_EQ(label->color, Settings::playerColors[static_cast<std::size_t>(m->playerID)]);
            ASSERT_TRUE(m->IsShown()) << label->text;
            // The tag's foot sits just above the character, in the screen pixels of its view.
            Player* p = Gm()->GetPlayer(m->playerID);
            const Vector3 want = m->cam->WorldToScreenPoint(p->GetTransform().GetPosition() + Vector3{0, m->heightAbove, 0});
            const Rect view = m->cam->PixelRect();
            EXPECT_GE(want.x, view.x);
            EXPECT_LE(want.x, view.x + view.width);
            auto* rt = m->GetComponent<RectTransform>();
            const float scale = rt->GetRootCanvas()->ScaleFactor();
            EXPECT_NEAR(rt->anchoredPosition.x * scale, want.x, 2.0f);
            EXPECT_NEAR(rt->anchoredPosition.y * scale, want.y, 2.0f);
        }
        // A dead character's tag goes.
        Player* first = Gm()->GetPlayer(0);
        first->TakeDamage(1000, nullptr, -1);
        Frames(1);
        for (PlayerMarker* m : markers)
            if (m->playerID == 0) {
                EXPECT_FALSE(m->IsShown());
            }
    }
}

// A human at 25 health: the overlay eases toward 0.75, and once the round is over it is clear
// and stays clear whatever the health.
TEST_F(HudTest, DamageOverlayFollowsHealthUntilTheRoundEnds) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(1));
    ASSERT_TRUE(RunUntilRacing());
    HealthUI* ui = Gm()->gameCanvas->GetComponentInChildren<HealthUI>(true);
    ASSERT_NE(ui, nullptr);
    Image* overlay = ui->healthImages[0].Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetGameObject()->ActiveInHierarchy());
    EXPECT_NEAR(overlay->color.a, 0.0f, 1e-4f);
    Gm()->GetPlayer(0)->TakeDamage(75, nullptr, -1);
    ASSERT_EQ(Gm()->GetPlayer(0)->GetHealth(), 25);
    Frames(1);
    EXPECT_NEAR(overlay->color.a, 0.75f * (5.0f / 60.0f), 1e-3f) << "one step of the ease";
    Seconds(3);
    EXPECT_NEAR(overlay->color.a, 0.75f, 1e-3f);
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    Seconds(1.5f);
    ASSERT_TRUE(Gm()->IsRoundOver());
    EXPECT_EQ(overlay->color.a, 0.0f);
    Seconds(0.4f);
    EXPECT_EQ(overlay->color.a, 0.0f);
}

// On a desktop the ready-up draws each human's on-screen buttons with their keys; a click on one
// (a pointer press, which the buttons note even where the race never reads them) readies that
// human and nobody else.
TEST_F(HudTest, AClickOnAHumansDrawnButtonReadiesThem) {
    Settings::mobileOverride = false;
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(2, false));
    Frames(2);
    auto* readyUp = CanvasFind("ReadyUp")->GetGameObject()->GetComponent<ReadyUp>();
    ASSERT_NE(readyUp, nullptr);
    TouchButton* button = nullptr;
    for (TouchButton* b : Gm()->gameCanvas->GetComponentsInChildren<TouchButton>())
        if (b->buttonName == "JR2") button = b;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetGameObject()->ActiveInHierarchy()) << "drawn at the ready-up";
    button->OnPointerDown(PointerEventData(nullptr));
    Frames(2);
    button->OnPointerUp(PointerEventData(nullptr));
    EXPECT_TRUE(readyUp->ready[1]);
    EXPECT_FALSE(readyUp->ready[0]) << "player 2's button is not player 1's";
    EXPECT_TRUE(Log::Contains("Player 2 is ready"));
}

// One human: no half names. Two: "Player 1" on the left half, "Player 2" on the right.
// The ready-up names and listens to the keys chosen in the settings, not the letters it shipped with.
TEST_F(HudTest, ReadyUpNamesAndHearsTheReboundKeys) {
    Prefs::SetString("settings-key-p1-leanLeft", "Q");
    Prefs::SetString("settings-key-p2-useItem", "RightShift");
    Settings::Reload();
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(2, false));
    Frames(2);
    Transform* panel = CanvasFind("ReadyUp");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextOf(panel->Find("FinalMenu/KeyHint")),
              "Player 1: press Q, E or R when ready\nPlayer 2: press I, O or Right Shift when ready");
    auto* readyUp = panel->GetGameObject()->GetComponent<ReadyUp>();
    ASSERT_NE(readyUp, nullptr);
    auto tap = [](KeyCode k) {
        Engine::Get().SetInputHook([k] {
            Input::BeginFrame();
            Input::SetKey(k, Time::FrameCount() % 2 == 0);
        });
        Frames(4);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    };
    tap(KeyCode::W);
    tap(KeyCode::P);
    EXPECT_FALSE(readyUp->ready[0]) << "W is no longer player 1's";
    EXPECT_FALSE(readyUp->ready[1]) << "P is no longer player 2's";
    tap(KeyCode::Q);
    EXPECT_TRUE(readyUp->ready[0]);
    tap(KeyCode::RightShift);
    EXPECT_TRUE(readyUp->ready[1]);
}

TEST_F(HudTest, SplitScreenHalvesNameTheirPlayers) {
    for (int humans : {1, 2}) {
        SCOPED_TRACE(std::to_string(humans) + " humans");
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(StartWithHumans(humans));
        Frames(2);
        Transform* left = CanvasFind("PlayerOneCanvas");
        Transform* right = CanvasFind("PlayerTwoCanvas");
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->GetGameObject()->ActiveSelf(), humans == 2);
        EXPECT_EQ(right->GetGameObject()->ActiveSelf(), humans == 2);
        if (humans < 2) continue;
        const struct {
            Transform* half;
            const char* text;
            float minX, maxX;
        } halves[] = {{left, "Player 1", 0, 0.5f}, {right, "Player 2", 0.5f, 1}};
        for (int i = 0; i < 2; ++i) {
            auto* rt = halves[i].half->GetGameObject()->GetComponent<RectTransform>();
            EXPECT_EQ(rt->anchorMin.x, halves[i].minX);
            EXPECT_EQ(rt->anchorMax.x, halves[i].maxX);
            Text* label = halves[i].half->Find("Label")->GetGameObject()->GetComponent<Text>();
            EXPECT_EQ(label->text, halves[i].text);
            EXPECT_EQ(label->color, Settings::playerColors[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(Gm()->cameras[0]->rect.width, 0.5f);
    }
}

// The placing list under the round winner: finishers in finishing order, then the rest by
// how far they got, each with its place and name in its colour.
TEST_F(HudTest, RoundSummaryListsEveryPlacingWithTheWinner) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    ASSERT_TRUE(RunUntilRacing());
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(1.5f);
    ASSERT_TRUE(Gm()->IsRoundOver());
    Transform* panel = CanvasFind("RoundSummary");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Gm()->roundWinner->ActiveSelf());
    ASSERT_EQ(panel->ChildCount(), 4);
    const std::vector<int>& order = Gamemanager::playerFinshOrder;
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    for (int i = 0; i < 4; ++i) {
        Transform* row = panel->GetChild(i);
        const int id = order[static_cast<std::size_t>(i)];
        EXPECT_EQ(TextOf(row->GetChild(0)), RoundSummary::Ordinal(i + 1));
        EXPECT_EQ(TextOf(row->GetChild(2)), "Player " + std::to_string(id + 1));
        EXPECT_EQ(row->GetChild(2)->GetGameObject()->GetComponent<Text>()->color,
                  Settings::playerColors[static_cast<std::size_t>(id)]);
        EXPECT_EQ(row->GetChild(1)->GetGameObject()->GetComponent<Image>()->sprite,
                  Gamemanager::characters[static_cast<std::size_t>(id)]->playerHead);
    }
    // Finishers' places stand out from the places of those still on the course.
    const Color finisher = panel->GetChild(1)->GetChild(0)->GetGameObject()->GetComponent<Text>()->color;
    const Color straggler = panel->GetChild(2)->GetChild(0)->GetGameObject()->GetComponent<Text>()->color;
    EXPECT_NE(finisher, straggler);
}

// Where a name's tag sits: -1 wholly before the name's letters, +1 wholly after them, 0 on them
// or hidden.
int TagSide(Transform* name) {
    Transform* tag = name ? name->Find("CpuTag") : nullptr;
    if (!tag || !tag->GetGameObject()->ActiveInHierarchy()) return 0;
    Text* text = name->GetGameObject()->GetComponent<Text>();
    const Rect box = name->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
    const Rect t = tag->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
    const float w = text->GetLayout().lineWidths.empty() ? 0 : text->GetLayout().lineWidths[0];
    const int column = static_cast<int>(text->alignment) % 3;
    const float start = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    if (t.x + t.width <= start + 0.5f) return -1;
    if (t.x >= start + w - 0.5f) return 1;
    return 0;
}

bool Tagged(Transform* name) {
    Transform* tag = name ? name->Find("CpuTag") : nullptr;
    return tag && tag->GetGameObject()->ActiveInHierarchy();
}

Color TagColour(Transform* name) { return name->Find("CpuTag")->GetGameObject()->GetComponent<Image>()->color; }

// With one human, every computer player's name carries the "CPU" tag in the player's colour,
// beside the name and never on it: the kill log (each tag on its name's outer side), the round
// banner with what its names did, and the placing list. The human's never does, also on a log
// line a computer's name used before.
TEST_F(HudTest, ComputerPlayersAreTaggedWhereverTheyAreNamed) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(1));
    ASSERT_TRUE(RunUntilRacing());
    GameLog* log = Log_();
    auto pistol = std::make_shared<PowerUpItem>();
    pistol->name = "Pistol";
    pistol->logIcon = Sprite::Missing("icon_pistol_log");

    log->LogKill({.victim = 0, .killer = 2, .item = pistol});
    Transform* kill = ShownLines().back();
    EXPECT_EQ(TextOf(kill->GetChild(0)), "Player 3");
    EXPECT_EQ(TagSide(kill->GetChild(0)), -1) << "the killer's tag goes before the name, away from the icon";
    EXPECT_EQ(TagColour(kill->GetChild(0)), Settings::PlayerColor(2));
    EXPECT_FALSE(Tagged(kill->GetChild(1))) << "the human victim";
    log->LogKill({.victim = 3});
    Transform* death = ShownLines().back();
    EXPECT_EQ(TagSide(death->GetChild(0)), 1) << "a lone name after the icon has its tag after it";
    log->LogKill({.victim = 1, .killer = 0, .item = pistol});
    Transform* humanKill = ShownLines().back();
    EXPECT_FALSE(Tagged(humanKill->GetChild(0)));
    EXPECT_EQ(TagSide(humanKill->GetChild(1)), 1);
    // Five lines of the human only: every reused line drops its tag.
    for (int i = 0; i < GameLog::poolSize; ++i) log->LogFinish(0);
    for (Transform* line : ShownLines())
        for (int child : {0, 1}) EXPECT_FALSE(Tagged(line->GetChild(child)));

    ASSERT_NO_FATAL_FAILURE(Finish(2));
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(1.5f);
    ASSERT_TRUE(Gm()->IsRoundOver());
    Transform& banner = Gm()->roundWinner->GetTransform();
    ASSERT_EQ(banner.ChildCount(), 3);
    EXPECT_EQ(TextOf(banner.GetChild(0)), "Player 3");
    EXPECT_EQ(TagSide(banner.GetChild(0)), 1);
    EXPECT_EQ(TextOf(banner.GetChild(1)), "+");
    EXPECT_FALSE(Tagged(banner.GetChild(2)));
    // The banner's names, in their row, do not run into each other.
    const auto right = [](Transform* t) {
        const Rect r = t->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
        return r.x + r.width;
    };
    const auto left = [](Transform* t) { return t->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect().x; };
    EXPECT_LE(right(banner.GetChild(0)), left(banner.GetChild(1)));
    EXPECT_LE(right(banner.GetChild(1)), left(banner.GetChild(2)));
    GameObject* caption = Gm()->roundWinnerCaption.Get();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->ActiveSelf());
    EXPECT_EQ(caption->GetComponent<Text>()->text, "got away together!");

    Transform* summary = CanvasFind("RoundSummary");
    ASSERT_NE(summary, nullptr);
    for (int i = 0; i < summary->ChildCount(); ++i) {
        const int id = Gamemanager::playerFinshOrder[static_cast<std::size_t>(i)];
        Transform* name = summary->GetChild(i)->GetChild(2);
        EXPECT_EQ(Tagged(name), id != 0) << TextOf(name);
        if (id != 0) {
            EXPECT_EQ(TagSide(name), 1);
        }
    }
}

// Look-alike characters differ on the scoreboard and the progress bar by the disc behind each
// head, in the player's colour.
TEST_F(HudTest, HeadsSitOnDiscsOfTheirPlayersColours) {
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(0));
    Frames(2);
    Scoreboard* board = Gm()->gameCanvas->GetComponentInChildren<Scoreboard>(true);
    PlayerPosUI* bar = Gm()->gameCanvas->GetComponentInChildren<PlayerPosUI>(true);
    ASSERT_TRUE(board && bar);
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE("player " + std::to_string(id));
        const Color c = Settings::PlayerColor(id);
        Transform* row = board->GetTransform().GetChild(id % 2)->GetChild(id / 2);
        Image* disc = row->GetChild(0)->GetGameObject()->GetComponent<Image>();
        ASSERT_NE(disc, nullptr);
        EXPECT_TRUE(disc->color.r == c.r && disc->color.g == c.g && disc->color.b == c.b);
        EXPECT_NE(row->GetChild(0)->Find("CharacterHead"), nullptr) << "the head sits on its disc";
        Image* barDisc = bar->GetHead(id)->GetGameObject()->GetComponent<Image>();
        EXPECT_TRUE(barDisc->color.r == c.r && barDisc->color.g == c.g && barDisc->color.b == c.b);
    }
}

TEST(RoundSummaryOrdinal, EnglishSuffixes) {
    const std::vector<std::pair<int, const char*>> cases = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                            {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                            {22, "22nd"}, {101, "101st"}, {111, "111th"}};
    for (auto [n, s] : cases) EXPECT_EQ(RoundSummary::Ordinal(n), s);
}

}  // namespace
}  // namespace hh::test
