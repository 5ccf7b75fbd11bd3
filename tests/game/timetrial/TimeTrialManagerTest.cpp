// The run's clock text, its record decision and the ghost's replay, on a bare engine.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Settings.h"
#include "game/timetrial/PlayerGhost.h"
#include "platform/render/SpriteRenderer.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh {
namespace {

TEST(TimeTrialFormat, GetFormatTime) {
    struct Case {
        float time;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.000"},
        {9.5f, "9.500"},
        {0.004f, "0.004"},
        {65.25f, "1:05.250"},
        {600.0f, "10:00.000"},
        {60.0f, "1:00.000"},
        // Below a minute there is no minutes part, even when the rounding reaches 60.
        {59.9996f, "60.000"},
        // Rounding carries into the next second and the next minute.
        {69.9996f, "1:10.000"},
        {119.9996f, "2:00.000"},
        {3599.5f, "59:59.500"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeTrialManager::GetFormatTime(c.time), c.text) << c.time;
}

TEST(TimeTrialRecord, DecidedInWholeHundredths) {
    struct Case {
        float run, record;
        bool newRecord;
    };
    const Case cases[] = {
        {41.996f, 42.004f, false},  // both 42.00
        {42.004f, 41.996f, false},
        {42.0f, 42.0f, false},      // a tie is not a record
        {41.99f, 42.0f, true},
        {42.01f, 42.0f, false},
        {95.0f, 0.0f, true},        // no record yet
        {300.0f, 0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeTrialManager::IsNewRecord(c.run, c.record), c.newRecord) << c.run << " against " << c.record;
}

// The trial-over panel's line beside the record, in the hundredths the record is kept in.
TEST(TimeTrialRecord, TheGapToTheRecordIsSaidOnce) {
    struct Case {
        float run, record;
        bool newRecord, watching;
        const char* said;
    };
    const Case cases[] = {
        {95.0f, 0.0f, true, false, "The first record on this map"},
        {44.5f, 42.25f, false, false, "Slower by 2.250"},
        {130.0f, 65.0f, false, false, "Slower by 1:05.000"},
        {41.996f, 42.004f, false, false, "Level with the record, to the hundredth"},
        {42.0f, 42.0f, false, false, "Level with the record, to the hundredth"},
        {41.0f, 42.0f, true, false, ""},   // "Beat by" says it
        {30.0f, 30.0f, false, true, ""},   // watching the best run
        {12.0f, 0.0f, false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeTrialManager::GapToRecord(c.run, c.record, c.newRecord, c.watching).Str(), c.said)
            << c.run << " against " << c.record;
}

class GhostTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::Clear();
        Log::BeginCapture();
    }
    void TearDown() override {
        Log::EndCapture();
        Resources::Clear();
        EngineTest::TearDown();
    }
    static PlayerGhost* MakeGhost() {
        auto t = PlayerGhost::LoadTemplate();
        GameObject* o = Instantiate(*t);
        return o->GetComponent<PlayerGhost>();
    }
    static float Facing(PlayerGhost* g) { return g->GetTransform().GetChild(0)->GetLocalScale().x; }
};

// The ghost wears the runner's sprites with a dark rim around each, so it reads on a pale sky
// as well as on a night one; the rim follows whatever it is dressed in.
TEST_F(GhostTest, ItsRimFollowsTheSpritesItIsDressedIn) {
    PlayerGhost* g = MakeGhost();
    Transform* body = g->GetTransform().Find("GhostGraphics/CharacterBody");
    ASSERT_NE(body, nullptr);
    auto rims = [](Transform* part) {
        std::vector<SpriteRenderer*> out;
        for (int i = 0; i < part->ChildCount(); ++i)
            if (part->GetChild(i)->GetGameObject()->name == "Rim")
                out.push_back(part->GetChild(i)->GetGameObject()->GetComponent<SpriteRenderer>());
        return out;
    };
    auto* renderer = body->GetGameObject()->GetComponent<SpriteRenderer>();
    renderer->sprite = Sprite::Missing("runner_body");
    Frames(1);
    const auto bodyRims = rims(body);
    ASSERT_EQ(bodyRims.size(), 8u);
    for (SpriteRenderer* r : bodyRims) {
        EXPECT_EQ(r->sprite, renderer->sprite);
        EXPECT_LT(r->sortingOrder, renderer->sortingOrder) << "behind the body";
        EXPECT_LT(r->color.r + r->color.g + r->color.b, 1.0f) << "dark";
    }
    EXPECT_GT(renderer->color.a, 0.85f) << "a body the rim does not show through";
    Transform* arm = g->GetTransform().Find("GhostGraphics/ArmPivot/CharacterArm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(rims(arm).size(), 8u);
}

TEST_F(GhostTest, SlidesBetweenSamplesTurningTheShortWay) {
    PlayerGhost* g = MakeGhost();
    g->UpdateTarget({1, 2}, 350, true, true);
    EXPECT_EQ(g->GetTransform().GetPosition(), Vector3(1, 2, 0));
    EXPECT_FALSE(g->isLerping);
    g->UpdateTarget({3, 6}, 10, false, false);
    g->UpdateLerp(0.5f);
    EXPECT_NEAR(g->GetTransform().GetPosition().x, 2, 1e-5);
    EXPECT_NEAR(g->GetTransform().GetPosition().y, 4, 1e-5);
    // 350 -> 10 is +20 degrees through 0, not -340 back round.
    EXPECT_NEAR(g->GetTransform().GetEulerAngles().z, 0, 1e-3);
    g->UpdateLerp(0.25f);
    EXPECT_NEAR(g->GetTransform().GetEulerAngles().z, 355, 1e-3);
    // And back: 10 -> 359 is -11.
    g->UpdateTarget({3, 6}, 359, false, false);
    g->UpdateLerp(0.5f);
    EXPECT_NEAR(std::fmod(g->GetTransform().GetEulerAngles().z + 360.0f, 360.0f), 4.5f, 1e-3);
    // Lerp fractions outside the slot are clamped.
    g->UpdateLerp(7);
    EXPECT_NEAR(g->GetTransform().GetEulerAngles().z, 359, 1e-3);
    g->UpdateLerp(-3);
    EXPECT_NEAR(g->GetTransform().GetEulerAngles().z, 10, 1e-3);
}

TEST_F(GhostTest, FacingFollowsTheSampleBeingLeft) {
    PlayerGhost* g = MakeGhost();
    g->UpdateTarget({0, 0}, 0, true, true);
    EXPECT_GT(Facing(g), 0);
    g->UpdateTarget({1, 0}, 0, false, false);  // heading for a left-facing sample, still shown right
    EXPECT_GT(Facing(g), 0);
    g->UpdateTarget({2, 0}, 0, false, false);
    EXPECT_LT(Facing(g), 0);
}

// A recorded path walking right at 1 unit a slot, with a respawn back at x = -50 from slot 10.
PlayerPathHistory PathWithRespawn() {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int i = 0; i < 20; ++i) {
        const float x = i < 10 ? static_cast<float>(i) : -50.0f + static_cast<float>(i);
        h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.01f, {x, 0}, 0, true, i == 10));
    }
    EXPECT_TRUE(h.SerializeArray());
    return h;
}

TEST_F(GhostTest, ReplayInterpolatesAndJumpsAtTheRespawn) {
    GameObject* holder = GameObject::Create("Holder");
    auto* trial = holder->AddComponent<TimeTrialManager>();
    trial->mapOffset = {0, 0};
    trial->history = PathWithRespawn();
    trial->StartTime(nullptr);
    PlayerGhost* g = trial->ghost.Get();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(g->GetTransform().GetPosition().x, 0, 1e-4);
    float last = 0;
    for (int f = 0; f < 150; ++f) {
        Frames(1);
        const float x = g->GetTransform().GetPosition().x;
        const float t = trial->curTime;
        SCOPED_TRACE("t = " + std::to_string(t));
        // Never between the two halves: the respawn is a jump, not a slide across the map.
        EXPECT_TRUE(x <= 10.0f + 1e-3f || x >= 50.0f - 1e-3f) << x;
        // The ghost heads for the next slot's sample, so it jumps as the slot before the respawn begins.
        if (t < 0.89f) {
            EXPECT_NEAR(x, t * 10.0f, 0.2f);  // one unit per 0.1 s slot, interpolated
            EXPECT_GE(x, last);
        }
        if (t > 0.91f && t < 1.0f) {
            EXPECT_FLOAT_EQ(x, -40.0f);
        }
        if (t > 1.9f) {
            EXPECT_FLOAT_EQ(x, -31.0f) << "arrived: the last slot has nothing further to slide to";
        }
        if (t > 1.01f && t < 1.89f) {
            EXPECT_NEAR(x, -40.0f + (t - 1.0f) * 10.0f, 0.2f);
        }
        last = x;
    }
    // Past the end it rests on the last sample.
    EXPECT_NEAR(g->GetTransform().GetPosition().x, -31, 1e-3);
}

TEST_F(GhostTest, AStoredPathWithoutSamplesShowsNoGhost) {
    auto* trial = GameObject::Create("Holder")->AddComponent<TimeTrialManager>();
    trial->history.posScalePointsArray.emplace();
    trial->history.rotationPointsArray.emplace();
    GameObject* runner = GameObject::Create("Runner");
    Settings::viewGhost = true;
    trial->StartTime(runner);
    Frames(5);
    Settings::viewGhost = false;
    EXPECT_FALSE(trial->ghost->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(runner->ActiveSelf()) << "nothing to watch, so the runner is not hidden";
    EXPECT_GT(trial->curTime, 0.0f);
}

TEST_F(GhostTest, SampleWrapsRotationAndReadsFacingFromTheGraphics) {
    GameObject* character = GameObject::Create("Character");
    GameObject* graphics = GameObject::Create("PlayerGraphics", &character->GetTransform());
    character->GetTransform().SetPositionAndAngle({3, -2, 0}, -10);
    graphics->GetTransform().SetLocalScale({-1, 1, 1});
    PlayerHistory s = TimeTrialManager::Sample(*character, {20, 20}, 1.5f, true);
    EXPECT_FLOAT_EQ(s.pos.x, 23);
    EXPECT_FLOAT_EQ(s.pos.y, 18);
    EXPECT_NEAR(s.rot, 350, 1e-3);
    EXPECT_FALSE(s.scaleRight);
    EXPECT_TRUE(s.respawn);
    EXPECT_FLOAT_EQ(s.time, 1.5f);
}

TEST_F(GhostTest, PowerUpBoxesOfTheMapAreHiddenAndItsPositionIsTheOffset) {
    GameObject* map = GameObject::Create("Map");
    map->GetTransform().SetPosition({5, -3, 0});
    GameObject* shelf = GameObject::Create("Shelf", &map->GetTransform());
    GameObject* box = GameObject::Create("Box", &shelf->GetTransform());
    box->SetTag("PowerUp");
    GameObject* crate = GameObject::Create("Crate", &shelf->GetTransform());
    auto* trial = GameObject::Create("Holder")->AddComponent<TimeTrialManager>();
    trial->mapObject = map;
    Frames(1);
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_TRUE(crate->ActiveSelf());
    EXPECT_EQ(trial->mapOffset, Vector2(5, -3));
    EXPECT_FALSE(trial->ghost->GetGameObject()->ActiveSelf()) << "hidden until the clock starts";
}

}  // namespace
}  // namespace hh
