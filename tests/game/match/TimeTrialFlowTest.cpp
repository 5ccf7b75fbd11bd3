// The time trial as a player goes through it in the game scene: the clock, the first record, a
// slower run against the ghost, a faster one, and the restart from the pause panel.
#include <cmath>
#include <vector>

#include "game/match/TimeTrialRun.h"
#include "game/match/HudBuild.h"
#include "game/timetrial/PlayerGhost.h"
#include "game/timetrial/TimeTrialManager.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/app/FrameLoop.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "game/player/CameraMovement.h"
#include "platform/render/Camera.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

class TimeTrialFlow : public MatchTest {
protected:
    std::shared_ptr<MapData> alpha;

    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        alpha = Resources::Load<MapData>("Maps/Alpha");
        ASSERT_NE(alpha, nullptr);
        // A human who presses nothing: the test moves the character itself.
        ChooseTimeTrial(alpha, false, false);
    }
    void TearDown() override {
        FrameLoop::SetGameSpeed(1);
        Settings::viewGhost = false;
        Settings::timeTrialMap.reset();
        MatchTest::TearDown();
    }

    static TimeTrialManager* Trial() {
        Gamemanager* g = Gm();
        return g ? g->GetComponent<TimeTrialManager>() : nullptr;
    }
    static Transform* Ui(const char* path) {
        Gamemanager* g = Gm();
        return g && g->gameCanvas ? g->gameCanvas->GetTransform().Find(path) : nullptr;
    }
    static bool Shown(const char* path) {
        Transform* t = Ui(path);
        return t && t->GetGameObject()->ActiveSelf();
    }
    static std::string TextOf(const char* path) {
        Transform* t = Ui(path);
        Text* text = t ? t->GetGameObject()->GetComponent<Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Carries the character along a fixed line for the given seconds, as if it hopped there.
    static void Carry(float seconds, std::vector<Vector2>* seen = nullptr) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Player* p = Gm()->GetPlayer(0);
            const float t = Trial()->curTime;
            p->GetTransform().SetPosition({2.0f + 3.0f * t, 4.0f + std::sin(t), 0});
            if (auto* rb = p->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 0});
            Frames(1);
            if (seen) seen->push_back({p->GetTransform().GetPosition().x, Trial()->curTime});
        }
    }
    // These two assert: call them inside ASSERT_NO_FATAL_FAILURE, so that a run that did not
    // end, or a restart that did not reload, stops the test before it reads the next scene.
    // Races one run that finishes after about `seconds`; *time (if given) is the run's time.
    static void Race(float seconds, float* time = nullptr, std::vector<Vector2>* seen = nullptr) {
        ASSERT_TRUE(RunUntilRacing());
        ASSERT_NE(Trial(), nullptr);
        Carry(seconds, seen);
        ASSERT_NO_FATAL_FAILURE(Finish(0));
        if (time) *time = Trial()->curTime;
        Seconds(1.5f);  // the getaway's safe window, then the result
        ASSERT_TRUE(Gm()->IsRoundOver());
    }
    // The pause panel's Restart, as the player presses it.
    static void PressRestart() {
        Handle<Gamemanager> old(Gm());
        Transform* panel = Ui("PauseMenu");
        Transform* restart = Ui("PauseMenu/Restart");
        ASSERT_TRUE(panel && restart) << "no Restart on the pause panel";
        panel->GetGameObject()->SetActive(true);
        restart->GetGameObject()->GetComponent<Button>()->onClick.Invoke();
        ASSERT_TRUE(RunUntilReloaded(old));
        Frames(1);  // the new scene's start-up
    }
};

TEST_F(TimeTrialFlow, FirstRunSetsTheRecordAndStoresItsPath) {
    StartMatch();
    Frames(1);
    Gamemanager* g = Gm();
    ASSERT_NE(Trial(), nullptr);
    EXPECT_EQ(g->players.size(), 1u) << "no computer players in a trial";
    EXPECT_FALSE(g->readyUpMenu->ActiveSelf());
    EXPECT_TRUE(Ui("PauseMenu/Restart") && !Shown("PauseMenu"));
    // The trial's pause panel makes room for Restart under Resume and Menu.
    ExpectPanelFitsItsButtons(Ui("PauseMenu")->GetGameObject(), 3);
    ASSERT_TRUE(RunUntilRacing());
    EXPECT_TRUE(Shown("TopBar/TrialClock"));
    EXPECT_FALSE(Shown("TopBar/ProgressBar"));
    EXPECT_FALSE(Trial()->ghost->GetGameObject()->ActiveSelf()) << "no ghost without a record";
    EXPECT_FALSE(Shown("TopBar/TrialClock/Record"));
    Carry(1.0f);
    EXPECT_EQ(TextOf("TopBar/TrialClock/Time"), TimeTrialManager::GetFormatTime(Trial()->curTime));
    // Paused, the clock stands still.
    const float beforePause = Trial()->curTime;
    Gm()->Pause(0);
    Frames(30);
    EXPECT_EQ(Trial()->curTime, beforePause);
    Gm()->Pause(1);
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    const float run = Trial()->curTime;
    EXPECT_NEAR(run, 1.0f, 0.05f);
    Seconds(1.5f);
    ASSERT_TRUE(Shown("TrialOver"));
    EXPECT_EQ(TextOf("TrialOver/Result"), TimeTrialManager::GetFormatTime(run));
    EXPECT_TRUE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_FALSE(Shown("TrialOver/Result/RecordLine")) << "nothing to beat on a first run";
    EXPECT_EQ(TextOf("TrialOver/Result/Gap"), "The first record on this map");
    // Escape over the result must not lay the pause panel over its buttons.
    Engine::Get().SetInputHook([] {});
    for (bool down : {true, false}) {
        Input::BeginFrame();
        Input::SetKey(KeyCode::Escape, down);
        Frames(1);
    }
    EXPECT_FALSE(Shown("PauseMenu"));
    EXPECT_TRUE(Shown("TrialOver"));
    EXPECT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), run);
    auto stored = TimeTrialStore::LoadPlayerHistory(*alpha);
    ASSERT_TRUE(stored && stored->HasRecordedHistory());
    EXPECT_NEAR(static_cast<float>(stored->posScalePointsArray->size()), run / 0.1f, 1.5f);
}

TEST_F(TimeTrialFlow, LaterRunsRaceTheGhostAndCompareWithTheRecord) {
    StartMatch();
    Frames(1);
    std::vector<Vector2> first;
    float run1 = 0;
    ASSERT_NO_FATAL_FAILURE(Race(2.0f, &run1, &first));
    ASSERT_NO_FATAL_FAILURE(PressRestart());

    // Slower: the ghost shows run 1 where it went, and the panel names the record.
    TimeTrialManager* t = Trial();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->recordTime, run1);
    EXPECT_TRUE(Shown("TopBar/TrialClock/Record"));
    EXPECT_EQ(TextOf("TopBar/TrialClock/Record"), "Record " + TimeTrialManager::GetFormatTime(run1));
    ASSERT_TRUE(RunUntilRacing());
    PlayerGhost* ghost = t->ghost.Get();
    ASSERT_TRUE(ghost && ghost->GetGameObject()->ActiveSelf());
    for (int i = 0; i < 100; ++i) {
        Player* p = Gm()->GetPlayer(0);
        p->GetTransform().SetPosition({-3, 4, 0});  // away from the ghost's line
        Frames(1);
        const float now = t->curTime;
        // Where run 1 was at this time (positions quantised to 1/16, a slot's worth of motion).
        float expected = first.back().x;
        for (const Vector2& s : first)
            if (s.y <= now) expected = s.x;
        EXPECT_NEAR(ghost->GetTransform().GetPosition().x, expected, 0.35f) << "at " << now;
    }
    Carry(1.5f);
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    const float run2 = t->curTime;
    Seconds(1.5f);
    EXPECT_FALSE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_EQ(TextOf("TrialOver/Result/RecordLine"), "Record " + TimeTrialManager::GetFormatTime(run1));
    EXPECT_TRUE(Shown("TrialOver/Result/RecordLine"));
    EXPECT_GT(run2, run1);
    // Beside the record, how far behind it the run was.
    EXPECT_TRUE(Shown("TrialOver/Result/Gap"));
    EXPECT_EQ(TextOf("TrialOver/Result/Gap"), "Slower by " + TimeTrialManager::GetFormatTime(run2 - run1));
    EXPECT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), run1) << "a slower run changes nothing";

    // Faster: a new record, beaten by the difference.
    ASSERT_NO_FATAL_FAILURE(PressRestart());
    float run3 = 0;
    ASSERT_NO_FATAL_FAILURE(Race(1.0f, &run3));
    EXPECT_TRUE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_EQ(TextOf("TrialOver/Result/RecordLine"), "Beat by " + TimeTrialManager::GetFormatTime(run1 - run3));
    EXPECT_FALSE(Shown("TrialOver/Result/Gap")) << "\"Beat by\" says it already";
    EXPECT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), run3);
    EXPECT_EQ(TimeTrialStore::Records().at("0").size(), 1u) << "one record per map version";
}

// A slower game speed: the window runs the trial's frames slower, the run says from its start
// that it keeps no record, and a faster run than the record leaves the record as it was.
TEST_F(TimeTrialFlow, ASlowerGameSpeedKeepsNoRecordAndSaysSo) {
    StartMatch();
    Frames(1);
    EXPECT_EQ(FrameLoop::GameSpeed(), 1.0);
    EXPECT_FALSE(Ui("TopBar/TrialClock/SpeedNotice")) << "a run at full speed has nothing to say";
    float record = 0;
    ASSERT_NO_FATAL_FAILURE(Race(2.0f, &record));
    ASSERT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), record);

    Settings::gameSpeed().SetValue(75);
    ASSERT_NO_FATAL_FAILURE(PressRestart());
    EXPECT_EQ(FrameLoop::GameSpeed(), 0.75);
    EXPECT_EQ(Trial()->gameSpeed, 75);
    EXPECT_TRUE(Shown("TopBar/TrialClock/SpeedNotice"));
    EXPECT_EQ(TextOf("TopBar/TrialClock/SpeedNotice"), "Game speed 75 %: records are not kept");
    float faster = 0;
    ASSERT_NO_FATAL_FAILURE(Race(1.0f, &faster));
    ASSERT_LT(faster, record);
    EXPECT_FALSE(Trial()->newRecord);
    EXPECT_FALSE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_TRUE(Shown("TrialOver/Result/RecordLine"));
    EXPECT_EQ(TextOf("TrialOver/Result/RecordLine"), "Game speed 75 %: records are not kept");
    EXPECT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), record) << "the record stays the full-speed run's";
    auto stored = TimeTrialStore::LoadPlayerHistory(*alpha);
    ASSERT_TRUE(stored && stored->HasRecordedHistory());
    EXPECT_NEAR(static_cast<float>(stored->posScalePointsArray->size()), record / 0.1f, 1.5f) << "and so does its path";
}

TEST_F(TimeTrialFlow, ARespawnIsStoredWithThePathSoTheGhostJumpsThere) {
    StartMatch();
    Frames(1);
    ASSERT_TRUE(RunUntilRacing());
    Carry(1.0f);
    Gm()->Respawn(Gm()->GetPlayer(0));
    const float at = Trial()->curTime;
    Frames(1);
    EXPECT_EQ(Trial()->player.Get(), Gm()->GetPlayer(0)->GetGameObject()) << "the run follows the new character";
    Carry(1.0f);
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(1.5f);
    auto stored = TimeTrialStore::LoadPlayerHistory(*alpha);
    ASSERT_TRUE(stored && stored->respawnPointsArray);
    ASSERT_EQ(stored->respawnPointsArray->size(), 1u);
    EXPECT_NEAR((*stored->respawnPointsArray)[0], at / 0.1f, 1.5f);
}

TEST_F(TimeTrialFlow, WatchingWithoutARecordRacesButStoresNothing) {
    Settings::viewGhost = true;
    StartMatch();
    Frames(1);
    float run = 0;
    ASSERT_NO_FATAL_FAILURE(Race(1.0f, &run));
    EXPECT_GT(run, 0.9f) << "no record to stop the clock at";
    EXPECT_FALSE(TimeTrialStore::HasRecord(*alpha));
    EXPECT_FALSE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_EQ(TextOf("TrialOver/Result/RecordLine"), "Not stored: watching the best run");
    EXPECT_FALSE(Shown("TopBar/TrialClock/Watching")) << "with nothing to replay the watcher races";
}

TEST_F(TimeTrialFlow, ARecordThatCannotBeWrittenSaysSo) {
    StartMatch();
    Frames(1);
    // A directory where the record file goes, once the table is loaded: every write of it fails.
    std::filesystem::create_directories(TimeTrialStore::GetRecordPath() + "/in-the-way");
    ASSERT_NO_FATAL_FAILURE(Race(1.0f));
    EXPECT_TRUE(Trial()->notSaved);
    EXPECT_TRUE(Shown("TrialOver/Result/NewRecord"));
    EXPECT_TRUE(Shown("TrialOver/Result/RecordLine"));
    EXPECT_EQ(TextOf("TrialOver/Result/RecordLine"), "Not saved: the data directory cannot be written");
    EXPECT_TRUE(Log::Contains("could not be saved"));
}

TEST_F(TimeTrialFlow, RestartMidRunRacesTheSameMapAgain) {
    StartMatch();
    Frames(1);
    ASSERT_TRUE(RunUntilRacing());
    Carry(0.5f);
    ASSERT_NO_FATAL_FAILURE(PressRestart());
    EXPECT_EQ(Gamemanager::GetCurMap(), alpha);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntilRacing());
    EXPECT_LT(Trial()->curTime, 0.1f) << "a fresh clock";
    EXPECT_FALSE(TimeTrialStore::HasRecord(*alpha)) << "an unfinished run stores nothing";
}

TEST_F(TimeTrialFlow, ViewGhostReplaysTheRecordAloneAndStopsAtItsTime) {
    StartMatch();
    Frames(1);
    float run1 = 0;
    ASSERT_NO_FATAL_FAILURE(Race(1.5f, &run1));
    Settings::viewGhost = true;
    ASSERT_NO_FATAL_FAILURE(PressRestart());
    ASSERT_TRUE(RunUntilRacing());
    TimeTrialManager* t = Trial();
    EXPECT_FALSE(Gm()->GetPlayer(0)->GetGameObject()->ActiveSelf()) << "the runner is hidden";
    EXPECT_TRUE(t->ghost->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Shown("TopBar/Scoreboard"));
    // In the scoreboard's place, what is on screen: a replay, not a race to steer.
    EXPECT_TRUE(Shown("TopBar/TrialClock/Watching"));
    EXPECT_EQ(TextOf("TopBar/TrialClock/Watching/Label"), kWatchingLabel);
    CameraMovement* cam = Gm()->cameras[0]->GetComponent<CameraMovement>();
    EXPECT_EQ(cam->targetPlayer.Get(), t->ghost->GetGameObject());
    Seconds(run1 + 1.0f);
    EXPECT_FALSE(t->incTime);
    EXPECT_EQ(t->curTime, run1) << "the clock halts exactly at the record";
    Seconds(1.0f);
    EXPECT_EQ(t->curTime, run1);
    EXPECT_FLOAT_EQ(TimeTrialStore::GetRecord(*alpha), run1);
}

}  // namespace
}  // namespace hh::test
