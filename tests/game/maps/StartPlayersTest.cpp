/*
 * Drives the map entrance sequences and the getaway object on a bare cast of players, stepping
 * frames by hand and comparing positions, child objects and clock times with hand-worked numbers.
 * An entrance test builds its cast first, then a sequence, then hands the one to the other through
 * Begin. The sequence's completion listener writes completedAt, which RunUntilCompleted polls
 * after each frame. The schedule tests skip the cast and read the announced time alone, and the
 * getaway tests call PlayerFinished directly.
 */
#include <cmath>

#include "game/maps/StartPlayers.h"
#include "game/presentation/MOVT_Animator.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// Bare characters: a Player with the carry holder the sequences use, nothing else.
class StartSequenceTest : public MatchTest {
protected:
    std::vector<Player*> cast;

    // Index in cast, playerID and slot number are the same value, which the position checks rely
    // on. Appends without clearing, so a second call in one test would repeat the IDs. Each object
    // is switched on only after its holder hierarchy and playerID are in place.
    void Cast(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* o = GameObject::Create("P" + std::to_string(i));
            o->SetActive(false);
            GameObject* g = GameObject::Create("PlayerGraphics", &o->GetTransform());
            GameObject::Create("CarryHolder", &g->GetTransform());
            Player* p = o->AddComponent<Player>();
            p->playerID = i;
            o->SetActive(true);
            cast.push_back(p);
        }
    }
    // The sequence at from, its end marker at to, configured while hidden like content is.
    template <class T>
    T* Sequence(Vector2 from, Vector2 to, float fromAngle = 0, float toAngle = 0) {
        GameObject* end = GameObject::Create("End");
        end->GetTransform().SetPositionAndAngle({to.x, to.y, 0}, toAngle);
        GameObject* o = GameObject::Create("Start");
        o->SetActive(false);
        o->GetTransform().SetPositionAndAngle({from.x, from.y, 0}, fromAngle);
        T* s = o->AddComponent<T>();
        s->endPos = end;
        // Holds this and keeps only the latest firing time, so a test should build one sequence
        // and run it within the fixture's life.
        s->onCompleted.AddListener([this] { completedAt = Time::GetTimeDouble(); });
        o->SetActive(true);
        return s;
    }
    // As the map does it: the entrance is handed the cast at once, before its begin step.
    double Begin(StartPlayers* s) {
        // Read before the hand-over, so durations measured from it include the frame that runs the
        // begin step; hence the extra kFrame in several expectations.
        const double t0 = Time::GetTimeDouble();
        s->UpdatePlayers(cast);
        return t0;
    }
    // Gives up after maxFrames; 900 frames are 15 s at 60 frames a second. Returns true without
    // stepping if the sequence has completed already.
    bool RunUntilCompleted(int maxFrames = 900) {
        for (int i = 0; i < maxFrames && completedAt < 0; ++i) Frames(1);
        return completedAt >= 0;
    }
    Vector3 Pos(int k) const { return cast[static_cast<std::size_t>(k)]->GetTransform().GetPosition(); }

    // Negative means not completed yet.
    double completedAt = -1;
};

// Timing checks allow a few of these: 3 * kFrame is 0.05 s, far less than the half-second steps
// they tell apart.
constexpr double kFrame = 1.0 / 60.0;

// ---- the announcement schedule ----

struct TotalTimeCase {
    // One row of the schedule table. A variant reads only the fields its branch copies;
    // SPMoveTogether takes moveTime as its duration. before and after are the announced totals on
    // either side of the first frame.
    const char* name;
    const char* variant;
    int players;
    float startDelay;
    float interval;
    float moveTime;
    float exact;
    float before;
    float after;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
    // raw bytes.
    friend void PrintTo(const TotalTimeCase& c, std::ostream* os) { *os << c.name; }
};

class TotalTime : public StartSequenceTest, public ::testing::WithParamInterface<TotalTimeCase> {};

// One second comes off the product of interval and player count, not one interval; an exact
// start time adds the end delay only once the begin step has run.
TEST_P(TotalTime, FollowsTheFormulaWithTheOneSecondQuirk) {
    const TotalTimeCase& c = GetParam();
    // No cast is handed over here, so the player count has to come from this setting.
    Settings::amountOfPlayers().value = c.players;
    StartPlayers* s = nullptr;
    // Copied into a string so that == compares the text and not two pointers.
    const std::string v = c.variant;
    if (v == "SPAnimate") {
        auto* a = Sequence<SPAnimate>({0, 0}, {0, 0});
        a->startDelay = c.startDelay;
        a->playerIntervalTime = c.interval;
        s = a;
    } else if (v == "SPMove") {
        auto* m = Sequence<SPMove>({0, 0}, {0, 0});
        m->startDelay = c.startDelay;
        m->playerInterval = c.interval;
        m->moveTimeLength = c.moveTime;
        m->exactPlayerStartTime = c.exact;
        s = m;
    } else {
        auto* t = Sequence<SPMoveTogether>({0, 0}, {0, 0});
        t->duration = c.moveTime;
        s = t;
    }
    EXPECT_FLOAT_EQ(s->GetTotalTime(), c.before);
    // This frame runs the begin step, after which an exact start time counts towards the total.
    Frames(1);
    EXPECT_FLOAT_EQ(s->GetTotalTime(), c.after);
}

// AnimateDelayed: 0.5 + 0.25 * 4 - 1 = 0.5. MoveTwoSlow adds one flight: 1 + 0.25 * 2 - 1 + 0.8 =
// 1.3. MoveExactStart announces 0.5 * 4 - 1 + 0.5 = 1.5 at first; its flights end at 2 s, so the
// exact time of 4 adds a 2 s end delay and makes 3.5.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TotalTime,
    ::testing::Values(TotalTimeCase{"AnimateDefaultsFour", "SPAnimate", 4, 0, 0.5f, 0, 0, 1.0f, 1.0f},
                      TotalTimeCase{"AnimateDefaultsTwo", "SPAnimate", 2, 0, 0.5f, 0, 0, 0.0f, 0.0f},
                      TotalTimeCase{"AnimateDelayed", "SPAnimate", 4, 0.5f, 0.25f, 0, 0, 0.5f, 0.5f},
                      TotalTimeCase{"MoveDefaultsFour", "SPMove", 4, 0, 0.5f, 0.5f, 0, 1.5f, 1.5f},
                      TotalTimeCase{"MoveExactStart", "SPMove", 4, 0, 0.5f, 0.5f, 4, 1.5f, 3.5f},
                      TotalTimeCase{"MoveTwoSlow", "SPMove", 2, 1, 0.25f, 0.8f, 0, 1.3f, 1.3f},
                      TotalTimeCase{"Together", "SPMoveTogether", 4, 0, 0, 2, 0, 2.0f, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SPMoveRotation, DifferenceFoldsIntoPlusMinus180) {
    struct Case {
        float target, own, expected;
    };
    // The result lies above -180 and up to 180 inclusive: 181 becomes -179, while -90 - 90 = -180
    // comes out as +180. 750 needs two whole turns taken off to reach 30.
    const Case cases[] = {{350, 10, -20}, {10, 350, 20}, {180, 0, 180}, {181, 0, -179}, {0, 0, 0},
                          {-90, 90, 180}, {750, 0, 30},  {-10, 10, -20}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SPMove::RotationDifference(c.target, c.own), c.expected) << c.target << " from " << c.own;
}

// ---- the entrances ----

TEST_F(StartSequenceTest, MoveFliesTheCastInOneAfterAnotherAndTurnsThemOnTheWay) {
    Cast(4);
    auto* s = Sequence<SPMove>({-10, 8}, {0, 0}, 10, 350);
    s->midPoint = {4, 4};
    const double t0 = Begin(s);
    Frames(1);
    EXPECT_FLOAT_EQ(s->GetRotDiff(), -20);
    EXPECT_FLOAT_EQ(s->GetEndDelayTime(), 0);
    // Player 3 leaves 1.5 s into the flights; until then it waits where the sequence is.
    Seconds(1.4f);
    // About 1.42 s have passed, just short of player 3's start, while player 0 landed at 0.5 s.
    EXPECT_NEAR(Pos(3).x, -10, 1e-4);
    EXPECT_NEAR(Pos(0).x, 0, 1e-4);
    ASSERT_TRUE(RunUntilCompleted());
    // Each flight takes 0.5 s and the last starts at 1.5 s: 2 s of flying after the first frame.
    EXPECT_NEAR(completedAt - t0, 2.0 + kFrame, 3 * kFrame);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(Pos(k).x, 1.0f * k, 1e-4) << "slot " << k;
        EXPECT_NEAR(Pos(k).y, 0, 1e-4) << "slot " << k;
        // The turn is added to the start angle, 10 - 20 = -10, so the end reads -10 and not the
        // marker's 350, though both face the same way.
        EXPECT_NEAR(cast[static_cast<std::size_t>(k)]->GetTransform().GetAngle(), -10, 1e-3) << "slot " << k;
    }
}

TEST_F(StartSequenceTest, MoveWithAnExactStartTimeWaitsOutTheRest) {
    Cast(4);
    auto* s = Sequence<SPMove>({-6, 4}, {0, 0});
    s->exactPlayerStartTime = 4;
    const double t0 = Begin(s);
    Frames(1);
    // The last flight ends at 3 * 0.5 + 0.5 = 2 s, leaving 2 of the 4 seconds to wait.
    EXPECT_FLOAT_EQ(s->GetEndDelayTime(), 2);
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_NEAR(completedAt - t0, 4.0 + kFrame, 3 * kFrame);
}

TEST_F(StartSequenceTest, AnimatePlacesTheCastAtOnceAndPlaysEverySlotInTurn) {
    Cast(4);
    auto puff = std::make_shared<Template>();
    puff->name = "Puff";
    // The puff is built hidden with playOnEnable off, so activation alone should not start it. Its
    // 0.3 s fit inside the 0.5 s interval, so one puff ends before the next begins.
    puff->build = [](Transform* parent) {
        GameObject* o = GameObject::Create("Puff", parent);
        o->SetActive(false);
        auto* a = o->AddComponent<MOVT_Animator>();
        a->playOnEnable = false;
        a->animationLength = 0.3f;
        return o;
    };
    auto* s = Sequence<SPAnimate>({0, 0}, {2, 1});
    s->animObj = puff;
    s->playerSpacing = 2;
    const double t0 = Begin(s);
    // Without a start delay slot 0 plays at once, before the begin step: its puff must exist.
    Transform& t = s->GetTransform();
    // Fatal on failure, because the loop and the playing lambda index these children.
    ASSERT_EQ(t.ChildCount(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(t.GetChild(k)->GetPosition().x, 2.0f + 2.0f * k, 1e-4);
        EXPECT_NEAR(Pos(k).x, 2.0f + 2.0f * k, 1e-4);
        EXPECT_TRUE(cast[static_cast<std::size_t>(k)]->GetGameObject()->ActiveSelf());
    }
    auto playing = [&](int k) { return t.GetChild(k)->GetGameObject()->GetComponent<MOVT_Animator>()->IsPlaying(); };
    Frames(1);
    EXPECT_TRUE(playing(0));
    EXPECT_FALSE(playing(1));
    // Now at about 0.57 s: slot 1 started at 0.5 s and slot 2 is due at 1 s.
    Seconds(0.55f);
    EXPECT_TRUE(playing(1));
    EXPECT_FALSE(playing(2));
    Frames(1);
    EXPECT_EQ(t.ChildCount(), 4) << "the begin step made a second set of puffs";
    ASSERT_TRUE(RunUntilCompleted());
    // The loop waits three intervals, half a second more than the announcement reckons with.
    EXPECT_NEAR(completedAt - t0, 1.5, 3 * kFrame);
}

TEST_F(StartSequenceTest, MoveTogetherCarriesTheRowOntoTheSlots) {
    Cast(3);
    auto* s = Sequence<SPMoveTogether>({-8, -5}, {1, 0});
    s->duration = 2;
    s->playerSpacing = 1.5f;
    const double t0 = Begin(s);
    // No frame has run yet, so the hand-over itself must line the row up at the start: slot 2
    // stands at -8 + 2 * 1.5 = -5.
    EXPECT_NEAR(Pos(2).x, -8 + 3.0f, 1e-4);
    Seconds(1);
    // Halfway through the duration only the bounds are checked, which leaves the easing curve
    // free.
    EXPECT_GT(s->GetTransform().GetPosition().x, -8);
    EXPECT_LT(s->GetTransform().GetPosition().x, 1);
    EXPECT_NEAR(Pos(1).x - Pos(0).x, 1.5f, 1e-4);
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_NEAR(completedAt - t0, 2.0 + kFrame, 3 * kFrame);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(Pos(k).x, 1 + 1.5f * k);
        EXPECT_FLOAT_EQ(Pos(k).y, 0);
    }
}

TEST_F(StartSequenceTest, MoveWithObjectsLetsGoOfEachLoadOnArrival) {
    Cast(2);
    auto box = std::make_shared<Template>();
    box->name = "Loot";
    box->build = [](Transform* parent) {
        GameObject* o = GameObject::Create("Loot", parent);
        o->SetActive(false);
        return o;
    };
    auto* s = Sequence<SPMoveWithObjects>({-6, 3}, {0, 0});
    s->item = box;
    s->playerInterval = 1;
    Begin(s);
    Transform* first = cast[0]->GetCarryHolder();
    Transform* second = cast[1]->GetCarryHolder();
    ASSERT_EQ(first->ChildCount(), 1);
    ASSERT_EQ(second->ChildCount(), 1);
    // Taken while the load still hangs in the holder, since it can't be reached from there after
    // the drop. The handle later shows that the load was detached and not destroyed.
    Handle<GameObject> load(second->GetChild(0)->GetGameObject());
    // The first has landed (0.5 s) and dropped its load; the second only takes off at 1 s.
    Seconds(0.8f);
    EXPECT_EQ(first->ChildCount(), 0);
    EXPECT_EQ(second->ChildCount(), 1);
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(second->ChildCount(), 0);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->GetTransform().GetParent(), nullptr);
}

// ---- getaways ----

TEST_F(StartSequenceTest, GetawayNeedingAnObjectKillsEmptyHandedBoarders) {
    Cast(2);
    GameObject* o = GameObject::Create("Getaway");
    auto* t = o->AddComponent<TransportEventObj>();
    t->needObject = true;
    int boarded = 0;
    t->onPlayerFinished.AddListener([&](Transform*) { ++boarded; });
    // A refused boarder dies, is not recorded as the first player and does not fire
    // onPlayerFinished, so the count below ends at 1.
    EXPECT_FALSE(t->PlayerFinished(&cast[0]->GetTransform()));
    EXPECT_TRUE(cast[0]->IsDead());
    EXPECT_EQ(t->GetFirstPlayer(), nullptr);
    cast[1]->isCarryingObject = true;
    EXPECT_TRUE(t->PlayerFinished(&cast[1]->GetTransform()));
    EXPECT_FALSE(cast[1]->IsDead());
    EXPECT_EQ(t->GetFirstPlayer(), &cast[1]->GetTransform());
    EXPECT_EQ(boarded, 1);
}

TEST_F(StartSequenceTest, GetawaySafeWindowEndsOnceAfterItsLength) {
    Cast(3);
    GameObject* o = GameObject::Create("Getaway");
    auto* t = o->AddComponent<TransportEventObj>();
    t->safeTimeZone = 1.5f;
    std::vector<Transform*> boarded;
    std::vector<double> windowEnds;
    t->onPlayerFinished.AddListener([&](Transform* p) { boarded.push_back(p); });
    t->onSafeZone.AddListener([&] { windowEnds.push_back(Time::GetTimeDouble()); });
    const double t0 = Time::GetTimeDouble();
    EXPECT_TRUE(t->PlayerFinished(&cast[2]->GetTransform()));
    EXPECT_TRUE(t->PlayerFinished(&cast[0]->GetTransform()));
    Seconds(0.5f);
    // Boards inside the open window. If this restarted the clock, the window would end at 2 s
    // instead of 1.5 s.
    EXPECT_TRUE(t->PlayerFinished(&cast[1]->GetTransform()));
    // Runs well past both times, so a second end of the window would show up in the count.
    Seconds(3);
    ASSERT_EQ(windowEnds.size(), 1u);
    EXPECT_NEAR(windowEnds[0] - t0, 1.5, 2 * kFrame);
    // Only the first boarder fires the getaway's reaction; without a target the cameras watch it.
    EXPECT_EQ(boarded, (std::vector<Transform*>{&cast[2]->GetTransform()}));
    EXPECT_EQ(t->GetTargetTransform(), &cast[2]->GetTransform());
    GameObject* seat = GameObject::Create("Seat");
    // An explicit target takes precedence over the first boarder, even when set after boarding.
    t->targetTransform = seat;
    EXPECT_EQ(t->GetTargetTransform(), &seat->GetTransform());
}

}  // namespace
}  // namespace hh::test
