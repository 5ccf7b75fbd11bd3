/*
 * Drives a WaypointManager over small hand-made paths and checks the two numbers it keeps for each
 * player: the waypoint headed for and the furthest one reached. The tests build a path, place
 * runners on it, let frames pass and compare those numbers with the progress, order and spawn
 * points worked out from them. Some set the numbers directly, to reach a state without playing up
 * to it. Spawning also writes back the waypoint headed for, so the order of calls within a test
 * matters.
 */
#include "game/race/WaypointManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "game/core/Settings.h"
#include "game/race/Waypoint.h"
#include "platform/core/Files.h"
#include "platform/core/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// A manager whose waypoints lie on the x axis at the given positions; every zone is "at or
// right of the line" unless a case changes it. Four player slots.
class Waypoints : public EngineTest {
protected:
    std::string dir;
    // The process id in the directory name keeps test processes running side by side apart. The
    // data path is set before Prefs and Settings reload, so both start from the emptied directory
    // and not from values left by an earlier test.
    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("hh-waypoints-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir);
        Files::SetPersistentDataPath(dir);
        Prefs::Reload();
        Settings::Reload();
        EngineTest::SetUp();
    }
    // The reloads come after the directory is removed, so values saved during this test are not
    // carried into the next.
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
        Prefs::Reload();
        Settings::Reload();
    }

    WaypointManager* wm = nullptr;
    std::vector<Waypoint*> w;
    std::vector<GameObject*> runners;

    // Init comes last because it measures the distances between the waypoints, which must exist
    // and be in place by then. The second x flag admits points at or right of the line and the
    // first those at or left of it, so a leftward path sets the first. The runners are created
    // here, but the manager does not follow one until Track hands it over.
    void Path(const std::vector<Vector2>& at, bool rightwards = true) {
        GameObject* root = GameObject::Create("WaypointManager");
        wm = root->AddComponent<WaypointManager>();
        for (std::size_t i = 0; i < at.size(); ++i) {
            GameObject* o = GameObject::Create("W" + std::to_string(i), &root->GetTransform());
            o->GetTransform().SetPosition(at[i]);
            auto* p = o->AddComponent<Waypoint>();
            p->x = {!rightwards, rightwards};
            w.push_back(p);
        }
        wm->Init();
        for (int id = 0; id < 4; ++id) runners.push_back(GameObject::Create("Runner" + std::to_string(id)));
    }
    // Can be called again to move a runner that is already followed; the waypoint numbers kept for
    // it are not touched.
    void Track(int id, Vector2 at) {
        runners[id]->GetTransform().SetPosition(at);
        wm->players[id] = runners[id];
    }
};

TEST_F(Waypoints, InitSizesEverythingAndMeasuresThePath) {
    Path({{0, 0}, {3, 4}, {3, 10}});
    EXPECT_EQ(wm->players.size(), 4u);
    EXPECT_EQ(wm->curPlayerWaypoints, std::vector<int>(4, 0));
    EXPECT_EQ(wm->highestPlayerWaypoints, std::vector<int>(4, 0));
    // Three waypoints have two stretches between them: (0,0) to (3,4) is √(9 + 16) = 5 and (3,4)
    // to (3,10) is 6, which makes 11 in all.
    ASSERT_EQ(wm->waypointDists.size(), 2u);
    EXPECT_FLOAT_EQ(wm->waypointDists[0], 5);
    EXPECT_FLOAT_EQ(wm->waypointDists[1], 6);
    EXPECT_FLOAT_EQ(wm->totalDist, 11);
}

TEST_F(Waypoints, AdvancesOneWaypointPerFrameAndFallsBackBehindThePreviousLine) {
    Path({{0, 0}, {10, 0}, {20, 0}});
    Track(0, {12, 0});
    struct Frame {
        int heading;
        int highest;
        float progress;
    };
    // Frame by frame: each step works from the waypoint headed for at the frame's start.
    const Frame frames[] = {{1, 1, 0.0f}, {2, 2, 0.4f}, {2, 2, 0.6f}, {2, 2, 0.6f}};
    // Progress is the path length up to the waypoint headed for, less the distance to it, over the
    // whole 20. In the second frame that is still waypoint 1 when progress is worked out: (10 − 2)
    // / 20 = 0.4. In the third it is waypoint 2: (20 − 8) / 20 = 0.6, which then holds because 12
    // is short of its line at 20.
    for (const Frame& f : frames) {
        Frames(1);
        EXPECT_EQ(wm->curPlayerWaypoints[0], f.heading);
        EXPECT_EQ(wm->highestPlayerWaypoints[0], f.highest);
        EXPECT_NEAR(wm->GetPlayerDistToEnd(0), f.progress, 1e-5f);
    }
    // Back left of waypoint 1's line: heading for waypoint 1 again, the record stays.
    Track(0, {8, 0});
    Frames(1);
    EXPECT_EQ(wm->curPlayerWaypoints[0], 1);
    EXPECT_EQ(wm->highestPlayerWaypoints[0], 2);
    // Untracked players are skipped.
    EXPECT_EQ(wm->curPlayerWaypoints[1], 0);
}

TEST_F(Waypoints, ZoneFlagsCutThePlaneAtTheBiasedLinesWithTheLinesInside) {
    Path({{0, 0}, {10, 0}});
    Waypoint& p = *w[1];
    p.x = {false, false};
    EXPECT_TRUE(p.InZone({-100, 50})) << "no flag: the whole plane";
    // For y the first flag admits points at or above the line and the second those at or below it.
    // The bias moves the line from 0 to 2.
    p.y = {true, false};
    p.bias = {0, 2, 0};
    EXPECT_FALSE(p.InZone({10, 1.9f}));
    EXPECT_TRUE(p.InZone({10, 2})) << "on the line";
    p.y = {false, true};
    EXPECT_FALSE(p.InZone({10, 2.1f}));
    p.y = {false, false};
    p.x = {true, false};
    EXPECT_TRUE(p.InZone({10, 0}));
    EXPECT_FALSE(p.InZone({10.01f, 0}));
}

struct SpawnCase {
    const char* name;
    int highest;
    std::vector<int> spawnable;
    // The tests take the segment from here to the next waypoint, so this must not be the last
    // index.
    int spawnAt;  // waypoint index the spawn point is just past
    int heading;
};

class WaypointSpawn : public Waypoints, public ::testing::WithParamInterface<SpawnCase> {};

// The search starts one below the furthest waypoint reached and goes down to the first spawnable
// one, or to waypoint 0 if there is none. With 6 reached and 1, 2 and 4 spawnable it tries 5, then
// takes 4. The player then heads for the waypoint after it, here 5.
TEST_P(WaypointSpawn, SearchesBelowTheFurthestWaypointReached) {
    const SpawnCase c = GetParam();
    Path({{0, 0}, {10, 0}, {20, 0}, {30, 5}, {40, 5}, {50, 5}, {60, 5}});
    for (int i : c.spawnable) w[i]->spawnable = true;
    wm->highestPlayerWaypoints[1] = c.highest;
    const Vector3 pos = wm->getSpawnPos(1);
    EXPECT_EQ(wm->curPlayerWaypoints[1], c.heading);
    const Vector3 from = w[c.spawnAt]->GetTransform().GetPosition();
    const Vector3 to = w[c.spawnAt + 1]->GetTransform().GetPosition();
    // The spawn point lies 0.1 along the way to the next waypoint, measured along the slope. From
    // (20, 0) towards (30, 5) that is about (20.089, 0.045).
    const Vector3 expect = from + (to - from).Normalized() * 0.1f;
    EXPECT_NEAR(pos.x, expect.x, 1e-4f);
    EXPECT_NEAR(pos.y, expect.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointSpawn,
    ::testing::Values(SpawnCase{"OnlyTwoSpawnable", 5, {2}, 2, 3}, SpawnCase{"NoneSpawnable", 5, {}, 0, 1},
                      SpawnCase{"NothingReached", 0, {2}, 0, 1}, SpawnCase{"ReachedOnlyTheFirst", 1, {1}, 0, 1},
                      SpawnCase{"TheReachedOneItselfIsNotUsed", 3, {3}, 0, 1},
                      SpawnCase{"TheNearestBelowWins", 6, {1, 2, 4}, 4, 5},
                      SpawnCase{"UpTheSlope", 4, {2}, 2, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Waypoints, SpawnDirectionFollowsThePathAndCoincidentWaypointsGiveNoOffset) {
    Path({{0, 0}, {-10, 0}, {-10, 0}, {5, 0}}, false);
    // The path runs from x = 0 to x = −10, so the direction is −1.
    EXPECT_EQ(wm->GetSpawnDirection(0), -1) << "first spawn compares waypoints 0 and 1";
    w[2]->spawnable = true;
    wm->highestPlayerWaypoints[0] = 3;
    // With 3 reached, the search finds waypoint 2 at −10, and the next one lies at 5, so the path
    // turns right here.
    EXPECT_EQ(wm->GetSpawnDirection(0), 1);
    wm->highestPlayerWaypoints[0] = 2;
    w[1]->spawnable = true;
    const Vector3 p = wm->getSpawnPos(0);
    EXPECT_EQ(p, w[1]->GetTransform().GetPosition()) << "two waypoints in one place: no offset";
}

TEST_F(Waypoints, OrderIsByWaypointDescendingAndStable) {
    Path({{0, 0}, {10, 0}});
    wm->curPlayerWaypoints = {0, 4, 6, 4};
    // Players 1 and 3 both head for waypoint 4, so they keep the order in which they were passed
    // in; the second call passes 3 first and gets 3 first.
    EXPECT_EQ(wm->getOrderPlayers({1, 3, 2}), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(wm->getOrderPlayers({3, 1, 0, 2}), (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(Waypoints, TheEndOfThePathHoldsRunnersOnTheLastWaypoint) {
    Path({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    w[1]->spawnable = true;
    w[2]->spawnable = true;
    w[3]->spawnable = true;
    // On the last line, just past it, far past it, and one still short of the last zone.
    Track(0, {30, 0});
    Track(1, {31, 0});
    Track(2, {80, 5});
    Track(3, {15, 0});
    Frames(3);  // one waypoint a frame up to the last
    // Standing in the last zone for many frames must neither push the index past the path nor wrap
    // it round.
    for (int f = 0; f < 300; ++f) {
        Frames(1);
        for (int id = 0; id < 3; ++id) {
            ASSERT_EQ(wm->curPlayerWaypoints[id], 3) << "runner " << id << " frame " << f;
            ASSERT_EQ(wm->highestPlayerWaypoints[id], 3) << "runner " << id << " frame " << f;
        }
    }
    EXPECT_EQ(wm->curPlayerWaypoints[3], 2);
    EXPECT_FLOAT_EQ(wm->GetPlayerDistToEnd(0), 1);
    // Runners level at the end keep the order they were asked in.
    EXPECT_EQ(wm->getOrderPlayers({3, 2, 0, 1}), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(wm->getOrderPlayers({1, 3, 0, 2}), (std::vector<int>{1, 0, 2, 3}));
    // A death there respawns before the last waypoint, never on it, heading for it again.
    const Vector3 at = wm->getSpawnPos(2);
    // Waypoint 3 is spawnable but is also the furthest reached, so the search begins at 2: x = 20
    // plus the 0.1 offset.
    EXPECT_NEAR(at.x, 20.1f, 1e-4f);
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_EQ(wm->curPlayerWaypoints[2], 3);
    EXPECT_EQ(wm->GetSpawnDirection(2), 1);
}

TEST_F(Waypoints, ATeleportSwapCanLowerARespawnPointButNeverRaiseIt) {
    Path({{0, 0}, {10, 0}});
    wm->curPlayerWaypoints = {8, 3, 0, 0};
    wm->highestPlayerWaypoints = {8, 3, 0, 0};
    wm->SwitchPlayers(0, 1);
    // The waypoints headed for change places, while both records drop to the lower of the two,
    // min(8, 3) = 3. Player 1 now heads for 8 but would still respawn from its own old record.
    EXPECT_EQ(wm->curPlayerWaypoints[0], 3);
    EXPECT_EQ(wm->highestPlayerWaypoints[0], 3);
    EXPECT_EQ(wm->curPlayerWaypoints[1], 8);
    EXPECT_EQ(wm->highestPlayerWaypoints[1], 3);
}

TEST_F(Waypoints, WaitingSpotsRideAlongWithTheirPlatform) {
    Path({{0, 0}, {10, 0}, {20, 0}});
    GameObject* boat = GameObject::Create("Boat");
    boat->GetTransform().SetPosition({12, 0});
    Waypoint& dock = *w[1];
    dock.movingParentObj = boat;
    dock.movingNearbyDist = {1, 2};
    dock.waitDir = {false, true};  // wait when left of it
    Track(2, {5, 0});
    wm->curPlayerWaypoints[2] = 1;
    // This frame runs while the boat is still at 12, so the dock at 10 takes up its offset of −2.
    // Moving the boat first would fix a different offset.
    Frames(1);
    // A frame can change the waypoint headed for, so it is set back to the dock before each round
    // of questions.
    wm->curPlayerWaypoints[2] = 1;
    // The runner is 5 away from the dock and the allowed distance along x is 1, so it has to wait.
    EXPECT_FALSE(wm->inRangeOfNextWaypoint(2));
    EXPECT_EQ(wm->getWaitingDirection(2), 1);

    boat->GetTransform().SetPosition({-3, 1});  // the boat arrives
    Track(2, {-4.5f, 1});
    Frames(1);
    wm->curPlayerWaypoints[2] = 1;
    EXPECT_EQ(wm->getCurrentWpos(2), Vector3(-5, 1, 0)) << "it keeps its offset from the boat";
    // The dock has moved to −3 − 2 = −5 and the runner stands at −4.5, half a unit away and level
    // with it.
    EXPECT_TRUE(wm->inRangeOfNextWaypoint(2));
    EXPECT_EQ(wm->getWaitingDirection(2), 0) << "right of it, where it does not wait";
    dock.waitDir = {false, false};
    boat->GetTransform().SetPosition({100, 0});
    Frames(1);
    EXPECT_TRUE(wm->inRangeOfNextWaypoint(2)) << "without waiting flags it never waits";
}

TEST_F(Waypoints, ProgressAndDifferenceBetweenPlayers) {
    Path({{0, 0}, {10, 0}, {20, 0}});
    Track(0, {15, 0});
    Track(1, {4, 0});
    Frames(3);
    // Runner 0 heads for waypoint 2: (20 − 5) / 20 = 0.75. Runner 1 heads for waypoint 1: (10 − 6)
    // / 20 = 0.2. The difference is the second player's progress less the first's.
    EXPECT_NEAR(wm->GetPlayerDistToEnd(0), 0.75f, 1e-5f);
    EXPECT_NEAR(wm->GetPlayerDistToEnd(1), 0.2f, 1e-5f);
    EXPECT_NEAR(wm->getPlayerDifference(1, 0), 0.55f, 1e-5f) << "positive when the target is ahead";
    EXPECT_NEAR(wm->getPlayerDifference(0, 1), -0.55f, 1e-5f);
}

TEST_F(Waypoints, BadPlayerIdsAndAShortPathAreLoggedNotFatal) {
    Log::BeginCapture();
    GameObject* root = GameObject::Create("Empty");
    wm = root->AddComponent<WaypointManager>();
    wm->Init();
    EXPECT_TRUE(Log::Contains("needs at least two waypoints"));
    // Without a path each question still has a plain answer: the origin, direction 1 and no
    // waiting. Ids outside the player range, above or below, get the same defaults.
    EXPECT_EQ(wm->getSpawnPos(0), Vector3(0, 0, 0));
    EXPECT_EQ(wm->GetSpawnDirection(7), 1);
    EXPECT_EQ(wm->getWaitingDirection(-1), 0);
    wm->SwitchPlayers(0, 9);
    EXPECT_TRUE(Log::Contains("no player 9"));
    // The per-frame step must also cope with an empty path.
    Frames(2);
    Log::EndCapture();
}

}  // namespace
}  // namespace hh::test
