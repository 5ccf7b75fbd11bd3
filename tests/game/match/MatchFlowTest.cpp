/*
 * Plays matches frame by frame and checks who is cast, how rounds are counted, what carries over
 * to the next round, and how pausing, respawning and the start sequence behave. Most tests load
 * the flat test maps, start a match, run until the characters are released, board players with
 * Finish and let the getaway's one-second window run out. Wins, finish order and cast are statics
 * of Gamemanager: they outlive the scene reload between rounds, so a test can seed them in one
 * round and read them in the next. The manager itself goes with its scene, so tests that cross a
 * reload watch it through a Handle. The character tests need no scene and call the manager's
 * private steps directly.
 */
#include <algorithm>
#include <map>
#include <set>

#include "game/controls/Tutorial.h"
#include "game/match/MatchPanels.h"
#include "game/maps/StartPlayers.h"
#include "game/presentation/UiAnimations.h"
#include "game/maps/MapManager.h"
#include "game/race/WaypointManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/ComputerInput.h"
#include "platform/audio/Audio.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "tests/game/match/MatchFixture.h"

namespace hh {

// Reaches the match manager's private steps that a test drives on their own.
struct GamemanagerTestAccess {
    // Both character tests call this before SetCharacters on each repetition, so one manager
    // stands in for many new matches.
    static void ResetGame(Gamemanager& g) { g.ResetGame(); }
    static void SetCharacters(Gamemanager& g) { g.SetCharacters(); }
};

namespace test {
namespace {

// One entry per direct child, in child order, so an index into the result is also a child index. A
// child without any text gives "?" to keep that alignment, and the true argument lets inactive
// text objects be found as well.
std::vector<std::string> ChildTexts(GameObject* panel) {
    std::vector<std::string> out;
    Transform& t = panel->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        Text* text = t.GetChild(i)->GetGameObject()->GetComponentInChildren<Text>(true);
        out.push_back(text ? text->text : "?");
    }
    return out;
}

// Compares the four channels exactly, with no tolerance, so it suits colours that are passed on
// unchanged rather than ones that come out of arithmetic.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// ---- characters ----

struct DrawCase {
    const char* name;
    int players;
    int humans;
    // One roster index per human, so its length has to equal humans: the test reads picks[id] for
    // each id below that. Two humans may hold the same index.
    std::vector<int> picks;
    // GoogleTest finds this by argument lookup and prints the case's name in its messages instead
    // of the raw bytes of the struct.
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterDraw : public MatchTest, public ::testing::WithParamInterface<DrawCase> {};

// Computer players never share a character with each other or with a human, and over many
// matches every character nobody picked turns up, also when both humans picked the same one.
TEST_P(CharacterDraw, ComputersTakeDistinctFreeCharactersUniformly) {
    const DrawCase& c = GetParam();
    Settings::amountOfPlayers().value = c.players;
    Settings::realPlayers().value = c.humans;
    for (std::size_t i = 0; i < c.picks.size(); ++i) Settings::playerCharacters()[i].value = c.picks[i];
    // The roster object has to exist before the cast is chosen, and the next line already reads it
    // through Instance. Its six entries are the ones the fixture registered.
    GameObject::Create("Roster")->AddComponent<PlayerSpriteManager>();
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    ASSERT_EQ(roster->characters.size(), 6u);
    // Turns a cast member back into its roster index by the identity of its record. The at()
    // lookup below throws, and so fails the test, if a character came from anywhere else.
    std::map<const CharacterItem*, int> indexOf;
    for (int i = 0; i < 6; ++i) indexOf[roster->characters[static_cast<std::size_t>(i)].get()] = i;

    Gamemanager* gm = GameObject::Create("ScriptObj")->AddComponent<Gamemanager>();
    std::set<int> humanPicks(c.picks.begin(), c.picks.end());
    std::set<int> drawnEver;
    // 300 repetitions make a miss by chance negligible. With one computer and five free
    // characters, a uniform draw leaves a given one out with probability 0.8^300, about 1e-29. The
    // engine is also started with a fixed seed.
    for (int match = 0; match < 300; ++match) {
        GamemanagerTestAccess::ResetGame(*gm);
        GamemanagerTestAccess::SetCharacters(*gm);
        ASSERT_EQ(Gamemanager::characters.size(), static_cast<std::size_t>(c.players));
        std::set<int> computers;
        for (int id = 0; id < c.players; ++id) {
            const int index = indexOf.at(Gamemanager::characters[static_cast<std::size_t>(id)].get());
            // Humans have the lowest ids, so with humans = 2 the ids 0 and 1 must hold their picks
            // and the ids from 2 up are computers. The set of computers starts empty for each
            // match, since sharing is only forbidden within one.
            if (id < c.humans) {
                EXPECT_EQ(index, c.picks[static_cast<std::size_t>(id)]);
                continue;
            }
            EXPECT_EQ(humanPicks.count(index), 0u) << "computer " << id << " took a human's character";
            EXPECT_TRUE(computers.insert(index).second) << "two computers share character " << index;
            drawnEver.insert(index);
        }
    }
    // Only characters that no human picked have to turn up. Picks {3, 3} collapse to one entry in
    // the set, which leaves five to be drawn; picks {0, 5} leave four.
    for (int i = 0; i < 6; ++i) {
        if (!humanPicks.count(i)) {
            EXPECT_TRUE(drawnEver.count(i)) << "character " << i << " was never drawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matches, CharacterDraw,
    ::testing::Values(DrawCase{"OneHumanThreeComputers", 4, 1, {2}}, DrawCase{"TwoHumansSamePick", 4, 2, {3, 3}},
                      DrawCase{"TwoHumansApart", 4, 2, {0, 5}}, DrawCase{"ComputersOnly", 4, 0, {}},
                      DrawCase{"OneHumanOneComputer", 2, 1, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ghost character is worn only while a stored ghost is watched, and never stored; any other
// run, or an override the roster does not have, plays the human's own pick.
TEST_F(MatchTest, PlayerOneWearsTheGhostCharacterOnlyInAGhostView) {
    struct Case {
        const char* name;
        int players;
        bool viewGhost;
        int ghostCharacter;
        int expected;
    };
    // The override counts only with a single player, viewGhost on and an index inside the roster
    // of 0 to 5. Each later row breaks one of these conditions, with -1 and 6 lying just outside
    // the two ends, and falls back to the human's pick, 2.
    const Case cases[] = {{"watching a ghost", 1, true, 4, 4},
                          {"racing the trial", 1, false, 4, 2},
                          {"a match", 4, true, 4, 2},
                          {"no ghost character", 1, true, -1, 2},
                          {"past the roster", 1, true, 6, 2}};
    GameObject::Create("Roster")->AddComponent<PlayerSpriteManager>();
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    Gamemanager* gm = GameObject::Create("ScriptObj")->AddComponent<Gamemanager>();
    Settings::realPlayers().value = 1;
    Settings::playerCharacters()[0].value = 2;
    for (const Case& c : cases) {
        Settings::amountOfPlayers().value = c.players;
        Settings::viewGhost = c.viewGhost;
        Settings::ghostViewCharacter = c.ghostCharacter;
        GamemanagerTestAccess::ResetGame(*gm);
        GamemanagerTestAccess::SetCharacters(*gm);
        // Reports and moves on instead of asserting, so the remaining cases still run and the
        // static ghost settings are put back at the end.
        if (Gamemanager::characters.empty()) {
            ADD_FAILURE() << c.name << ": no characters";
            continue;
        }
        EXPECT_EQ(Gamemanager::characters[0], roster->characters[static_cast<std::size_t>(c.expected)]) << c.name;
        EXPECT_EQ(Settings::playerCharacters()[0].value, 2) << c.name;
    }
    // Looks at the store as well as at the value in memory: an override that was saved and then
    // put back would still leave a key here.
    EXPECT_FALSE(Prefs::HasKey("settings-playerCharacter1")) << "nothing was stored";
    Settings::viewGhost = false;
    Settings::ghostViewCharacter = -1;
}

// ---- inserting into the taken list ----

TEST(GamemanagerInsertSorted, KeepsAscendingOrderWithEqualValuesAfterExistingOnes) {
    struct Case {
        std::vector<int> list;
        int value;
        std::vector<int> expected;
    };
    // Covers an empty list, a value for the middle, the front and the back, a list of equal
    // values, and a duplicate inside a longer list, where 3 into {1, 3, 5} gives {1, 3, 3, 5}.
    const Case cases[] = {{{}, 3, {3}},          {{1, 4}, 2, {1, 2, 4}}, {{1, 4}, 0, {0, 1, 4}},
                          {{1, 4}, 9, {1, 4, 9}}, {{2, 2}, 2, {2, 2, 2}}, {{1, 3, 5}, 3, {1, 3, 3, 5}}};
    for (const Case& c : cases) {
        // InsertSorted changes the list it is given, and the case is const, so it works on a copy.
        std::vector<int> l = c.list;
        Gamemanager::InsertSorted(l, c.value);
        EXPECT_EQ(l, c.expected) << "inserting " << c.value;
    }
}

// ---- round ends ----

TEST_F(MatchTest, TieAtMatchPointKeepsCountedWinsRaisesTotalsAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    // Player 0 stands one win short of the fixture's limit of 3. When players 0 and 1 then tie,
    // player 0's counted wins stay at 2 because a tie cannot win the match, while player 1 goes
    // from 1 to 2. The totals have no such cap and rise for both, to 3 and 2.
    Gamemanager::playerRoundWins = {2, 1, 0, 0};
    Gamemanager::totalPlayerRoundWins = {2, 1, 0, 0};
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(0.3f);
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    // The handle turns empty when the reload destroys this manager, which is how RunUntilReloaded
    // notices it; a plain pointer would dangle.
    Handle<Gamemanager> gm(Gm());
    // With the 0.3 s above this makes 1.1 s since the first boarding, just past the one-second
    // window that the test course sets as safeTimeZone.
    Seconds(0.8f);
    ASSERT_TRUE(gm->IsRoundOver());
    EXPECT_EQ(Gamemanager::playerRoundWins, (std::vector<int>{2, 2, 0, 0}));
    EXPECT_EQ(Gamemanager::totalPlayerRoundWins, (std::vector<int>{3, 2, 0, 0}));
    EXPECT_TRUE(gm->tieText->ActiveSelf());
    EXPECT_TRUE(gm->roundWinner->ActiveSelf());
    EXPECT_FALSE(gm->IsMatchOver());
    EXPECT_FALSE(gm->goMenu->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(RunUntilReloaded(gm, 150));
    // The new scene carries on the same match: firstPlay stays false and the counted wins are
    // still there.
    EXPECT_FALSE(Gamemanager::firstPlay);
    EXPECT_EQ(Gamemanager::playerRoundWins, (std::vector<int>{2, 2, 0, 0}));
}

TEST_F(MatchTest, SingleFinisherAtMatchPointWinsWithoutPanelOrReload) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    // Player 1 needs one more win and boards alone, so 2 + 1 reaches the limit of 3 and ends the
    // match. Only the counted wins are seeded; the total starts from 0 and ends at 1.
    Gamemanager::playerRoundWins = {0, 2, 1, 0};
    Handle<Gamemanager> gm(Gm());
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    Seconds(1.1f);
    ASSERT_TRUE(gm->IsRoundOver());
    EXPECT_TRUE(gm->IsMatchOver());
    EXPECT_EQ(Gamemanager::playerRoundWins, (std::vector<int>{0, 3, 1, 0}));
    EXPECT_EQ(Gamemanager::totalPlayerRoundWins[1], 1);
    GameObject* menu = gm->goMenu->GetGameObject();
    EXPECT_TRUE(menu->ActiveSelf());
    // Shown names count from one, so id 1 reads "Player 2".
    EXPECT_EQ(ChildTexts(menu)[0], "Player 2\nWins!");
    EXPECT_FALSE(gm->roundWinner->ActiveSelf());
    EXPECT_FALSE(gm->tieText->ActiveSelf());
    // The tie test expects its reload within 150 frames, 2.5 s, of the round's end. Waiting twice
    // as long shows that a won match schedules none.
    Seconds(5);
    EXPECT_TRUE(gm) << "the game scene reloaded after the match was won";
}

TEST_F(MatchTest, RoundWinnerPanelListsFinishersHighestFirstInTheirColours) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    // Boarding in the order 2, 0, 1 differs from the expected list 2, 1, 0, so the panel can only
    // pass by sorting on id, not by repeating the boarding order.
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    Seconds(1.1f);
    Gamemanager* gm = Gm();
    ASSERT_TRUE(gm->IsRoundOver());
    GameObject* panel = gm->roundWinner.Get();
    EXPECT_EQ(ChildTexts(panel), (std::vector<std::string>{"Player 3", "+", "Player 2", "+", "Player 1"}));
    // The names sit at the even child indices because a "+" stands between each two. Entry k here
    // belongs to entry k of ids below.
    const int names[] = {0, 2, 4};
    const int ids[] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        Text* t = panel->GetTransform().GetChild(names[k])->GetGameObject()->GetComponent<Text>();
        EXPECT_TRUE(Same(t->color, Settings::playerColors[static_cast<std::size_t>(ids[k])])) << t->text;
    }
    EXPECT_EQ(Gamemanager::playerRoundWins, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(MatchTest, SafeWindowCountsLateBoardersUntilTheRoundEnds) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    Gamemanager* gm = Gm();
    TransportObj* getaway = gm->GetCurMapObj()->endTransport.Get();
    ASSERT_NO_FATAL_FAILURE(Finish(3));
    EXPECT_EQ(getaway->GetFirstPlayer(), &gm->GetPlayer(3)->GetTransform());
    // Boarders ride with the getaway from now on.
    EXPECT_EQ(gm->GetPlayer(3)->GetTransform().GetParent(), &getaway->GetTransform());
    Seconds(0.5f);
    // Half a second in, the window is still open and the second boarder counts without ending the
    // round. The next 0.55 s bring the time to 1.05 s, past the window.
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    EXPECT_FALSE(gm->IsRoundOver());
    Seconds(0.55f);
    ASSERT_TRUE(gm->IsRoundOver());
    // This boarding comes after the round has ended and must change nothing: slot 0 of
    // finishedPlayers stays false and player 0 is ranked among those left behind.
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    EXPECT_EQ(gm->finishedPlayers, (std::vector<bool>{false, true, false, true}));
    // Finishers in boarding order, then the others, furthest first and by ID among equals.
    EXPECT_EQ(Gamemanager::playerFinshOrder, (std::vector<int>{3, 1, 0, 2}));
    // Player 0 came too late and player 2 did not board at all; both are dead once the round is
    // over.
    for (int id : {0, 2}) {
        EXPECT_TRUE(gm->GetPlayer(id)->IsDead()) << "player " << id << " still racing";
    }
}

TEST_F(MatchTest, NextRoundStartsInLastRoundsOrderWithTiesByID) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    Handle<Gamemanager> first(Gm());
    // 260 frames, about 4.3 s, cover the one-second window as well as the wait before the reload.
    ASSERT_TRUE(RunUntilReloaded(first, 260));
    // RunUntilRacing checks before it steps, so it returns without another frame once racing is
    // on. The characters are then still on their entrance slots when the positions are read.
    ASSERT_TRUE(RunUntilRacing());
    Gamemanager* gm = Gm();
    // Slot k of the entrance stands at x = 1 + 1.5 k.
    const int expected[] = {2, 0, 1, 3};
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_FLOAT_EQ(gm->GetPlayer(expected[slot])->GetTransform().GetPosition().x, 1.0f + 1.5f * slot)
            << "slot " << slot;
}

// Each round is a reload of the game scene on the next map of the list, whose gravity it sets;
// leaving the match puts the default back.
TEST_F(MatchTest, RoundsWalkTheMapListThroughSceneReloads) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    // Keeps the match from being won before the test is done. The four rounds give each player one
    // win, and the search for Bravo can add two more for player 1, which makes 3 and would end a
    // match played up to the fixture's 3.
    Settings::playUpTo().value = 5;
    StartMatch();
    // Kept as a plain pointer and used again after each reload, so this relies on the registry
    // outliving the game scene.
    MapManager* registry = MapManager::Instance.Get();
    ASSERT_NE(registry, nullptr);
    // The reading that later checks scale from: times 0.5 on Bravo, times 1 on the other two maps,
    // and unchanged again after Menu.
    const Vector2 g0 = Physics2D::GetGravity();
    std::vector<std::string> seen;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(RunUntilRacing()) << "round " << round;
        Gamemanager* gm = Gm();
        std::shared_ptr<MapData> map = Gamemanager::GetCurMap();
        ASSERT_TRUE(map);
        // The first map is drawn at random and has no predecessor to compare with. From the second
        // round on, the registry's own successor of the last map is the expected one.
        if (!seen.empty()) {
            EXPECT_EQ(map->mapName, registry->GetNextMap(Resources::Load<MapData>("Maps/" + seen.back()))->mapName);
        }
        seen.push_back(map->mapName);
        EXPECT_EQ(gm->GetCurMapObj()->GetGameObject()->name, map->mapName);
        // A test map has a single child, the shared course, so 1 means that nothing else was put
        // under the map object.
        EXPECT_EQ(gm->GetCurMapObj()->GetGameObject()->GetTransform().ChildCount(), 1);
        const float scale = map->mapName == "Bravo" ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(Physics2D::GetGravity().y, g0.y * scale) << map->mapName;
        ASSERT_NO_FATAL_FAILURE(Finish(round % 4));
        Handle<Gamemanager> h(gm);
        ASSERT_TRUE(RunUntilReloaded(h, 260)) << "round " << round;
    }
    // Four rounds from a random start cover every map and come back to the first.
    EXPECT_EQ(seen.front(), seen.back());
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 3u);
    // Plays on to Bravo because the match has to be left from a map with changed gravity; on the
    // others the check after Menu would hold even if nothing were reset.
    for (;;) {
        ASSERT_TRUE(RunUntilRacing());
        if (Gamemanager::GetCurMap()->mapName == "Bravo") break;
        ASSERT_NO_FATAL_FAILURE(Finish(1));
        Handle<Gamemanager> h(Gm());
        ASSERT_TRUE(RunUntilReloaded(h, 260));
    }
    EXPECT_FLOAT_EQ(Physics2D::GetGravity().y, g0.y * 0.5f);
    Gm()->Menu();
    EXPECT_FLOAT_EQ(Physics2D::GetGravity().y, g0.y);
    EXPECT_TRUE(Gamemanager::firstPlay);
}

// ---- respawn ----

TEST_F(MatchTest, RespawnedComputerKeepsItsIdCharacterAndControl) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    Gamemanager* gm = Gm();
    Player* old = gm->GetPlayer(2);
    // Watches the body itself, since the Player component that old points to is taken off it by
    // the respawn and old must not be used after that.
    Handle<GameObject> oldBody(old->GetGameObject());
    const std::shared_ptr<CharacterItem> look = Gamemanager::characters[2];
    gm->Respawn(old);
    Frames(1);
    Player* fresh = gm->GetPlayer(2);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->GetGameObject(), oldBody.Get());
    EXPECT_EQ(fresh->playerID, 2);
    EXPECT_NE(fresh->GetComponent<ComputerInput>(), nullptr);
    // The body sprite is compared with the record the id was cast with, so the replacement has to
    // look like the character before it, not like a fresh draw.
    auto* body = fresh->GetTransform().GetChild(0)->Find("CharacterBody")->GetGameObject()->GetComponent<SpriteRenderer>();
    EXPECT_EQ(body->sprite, look->playerBody);
    ASSERT_TRUE(oldBody);
    // The old body stays in the scene for a while but is no longer a player: without Player and
    // ComputerInput only the new object acts for id 2, and its rotation is unfrozen so that it can
    // topple.
    EXPECT_EQ(oldBody->GetComponent<Player>(), nullptr);
    EXPECT_EQ(oldBody->GetComponent<ComputerInput>(), nullptr);
    EXPECT_FALSE(oldBody->GetComponent<Rigidbody2D>()->GetFreezeRotation());
    // With the one frame above, 4.8 s ends just short of 5 s after the respawn and the next 0.3 s
    // goes just past it, so the removal is pinned between about 4.82 and 5.12 s.
    Seconds(4.8f);
    EXPECT_TRUE(oldBody);
    Seconds(0.3f);
    EXPECT_FALSE(oldBody) << "the old body should be gone 5 s after the respawn";
}

// ---- buttons ----

TEST_F(MatchTest, PauseIsIdempotentAndTheMenuLeavesTheGameRunning) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    Gamemanager* gm = Gm();
    // The argument is the time scale to set, 0 to stop and 1 to run. Each call is made twice to
    // show that it sets a state and does not toggle one.
    gm->Pause(0);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::GetPause());
    gm->Pause(0);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::GetPause());
    gm->Pause(1);
    gm->Pause(1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::GetPause());
    // Menu is called from a paused game on purpose: the clock and the sound have to run again
    // without a Pause(1), or the menu scene would start frozen.
    gm->Pause(0);
    gm->Menu();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::GetPause());
    // The scene change takes effect on the next frame. Index 0 is where Menu leads; StartMatch
    // loads the game scene as index 1.
    Frames(1);
    EXPECT_EQ(Engine::Get().ActiveSceneIndex(), 0);
    EXPECT_TRUE(Gamemanager::firstPlay);
}

// The first round of a match waits for the humans; one key press of player 1 starts it.
TEST_F(MatchTest, FirstRoundWaitsForTheReadyUp) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    Settings::realPlayers().value = 1;
    // Differs from the fixture's 3, so the objective text below can only read 4 by following the
    // setting.
    Settings::playUpTo().value = 4;
    StartMatch();
    Frames(30);
    Gamemanager* gm = Gm();
    ASSERT_TRUE(gm->readyUpMenu->ActiveSelf());
    Text* objective = gm->readyUpMenu->GetTransform().Find("ObjectiveText")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(objective->text, "First to 4 Getaways wins\nCannot win on a tie");
    Frames(60);
    EXPECT_FALSE(gm->IsRacing());
    // E is down on even frames and up on odd ones, which gives a fresh key press every second
    // frame whenever the ready-up begins to listen.
    Engine::Get().SetInputHook([] {
        Input::BeginFrame();
        Input::SetKey(KeyCode::E, Time::FrameCount() % 2 == 0);
    });
    ASSERT_TRUE(RunUntilRacing(120));
    EXPECT_FALSE(gm->readyUpMenu->ActiveSelf());
}

// A new player's first match: the how-to-play panel first, the ready-up behind it only once the
// panel is dismissed, and no panel in the player's next match.
TEST_F(MatchTest, ANewPlayersFirstMatchOpensWithTheTutorial) {
    // The fixture marks the panel as seen for the other tests; removing the key makes this player
    // a new one.
    Prefs::DeleteKey(Tutorial::kSeenKey);
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    Settings::realPlayers().value = 1;
    StartMatch();
    Gamemanager* gm = Gm();
    auto* tutorial = gm->readyUpMenu->GetComponentInChildren<Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    auto* readyUp = gm->readyUpMenu->GetComponent<ReadyUp>();
    // Held E, as on the ready-up, does nothing while the panel is up: the panel waits for a key
    // going down, and the ready-up is off.
    Engine::Get().SetInputHook([] {
        Input::BeginFrame();
        Input::SetKey(KeyCode::E, Time::FrameCount() % 2 == 0);
    });
    // After one second the panel still ignores the presses and the ready-up is off. The next 60
    // frames cross the 1.5 s from which a key dismisses it.
    Frames(60);
    EXPECT_FALSE(readyUp->IsEnabled());
    Frames(60);
    EXPECT_TRUE(tutorial->IsDismissed()) << "a key from 1.5 s on dismisses it";
    EXPECT_FALSE(gm->IsRacing());
    ASSERT_TRUE(RunUntilRacing(240)) << "the ready-up takes the keys once the panel has gone";
    // By the time the race is on, the ready-up may already have hidden its menu, so either state
    // is accepted.
    EXPECT_TRUE(readyUp->IsEnabled() || !gm->readyUpMenu->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(Tutorial::kSeenKey, 0), 1);

    // Stops the key presses, so that nothing is pressed while the second match opens.
    Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    gm->Menu();
    Frames(2);
    StartMatch();
    // The search includes inactive objects, so null means that the panel is absent from the second
    // match and not merely hidden.
    EXPECT_EQ(Gm()->readyUpMenu->GetComponentInChildren<Tutorial>(true), nullptr) << "seen once is enough";
}

// The start announcement comes up 1.75 s before the start sequence ends (at once when the
// sequence is shorter), stays 3.5 s, and only as it goes does the top bar slide in.
struct EntranceCase {
    const char* name;
    float duration;      // of the start sequence
    // The larger of 0 and duration - 1.75. A sequence of 4 s gives 2.25, while 0.25 s would give
    // -1.5 and so becomes 0, the announcement coming at once.
    float announceAt;    // seconds after the sequence starts
};

void PrintTo(const EntranceCase& c, std::ostream* os) { *os << c.name; }

class StartAnnouncement : public MatchTest, public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(StartAnnouncement, ComesUpAtTheOffsetStaysThreeAndAHalfSecondsThenTheBarSlidesIn) {
    const EntranceCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadCharacters());
    // Becomes plain decimal text such as "0.250000", which is spliced between the two raw strings
    // below as a JSON number.
    const std::string duration = std::to_string(c.duration);
    // A registry with a single map leaves the random choice of the first map nothing else to pick,
    // so the match surely runs this entrance.
    ContentLoadResult r = ContentLoader::LoadText(R"({"templates": [
        {"path": "Maps/Entrance", "children": [
          {"name": "Ground", "position": [30, -1], "components": [{"type": "BoxCollider2D", "size": [120, 2]}]},
          {"name": "Waypoints", "components": [{"type": "WaypointManager"}], "children": [
            {"name": "W0", "position": [0, 0.6], "components": [{"type": "Waypoint", "x": [false, true]}]},
            {"name": "W1", "position": [70, 0.6], "components": [{"type": "Waypoint", "x": [false, true]}]}]},
          {"name": "Start", "position": [-6, 0.15],
           "components": [{"type": "SPMoveTogether", "endPos": "StartEnd", "duration": )" + duration + R"(}]},
          {"name": "StartEnd", "position": [1, 0.15]},
          {"name": "Getaway", "position": [70, 0], "components": [{"type": "TransportEventObj"}]}],
         "components": [{"type": "Map", "startPlayers": "Start", "waypointManager": "Waypoints", "endTransport": "Getaway"}]},
        {"path": "Maps/MapRegistry", "components": [{"type": "MapManager", "maps": ["Maps/Entrance"]}]}],
      "records": [{"type": "MapData", "path": "Maps/Entrance", "mapName": "Entrance", "mapObj": "Maps/Entrance"}]})",
                                                  "entrance.json");
    ASSERT_TRUE(r.Ok());
    StartMatch();
    Gamemanager* gm = Gm();
    ASSERT_NE(gm, nullptr);
    GameObject* announce = gm->soundStartMenu.Get();
    auto* slide = gm->topBar->GetComponent<Anim_RectPos>();
    ASSERT_TRUE(announce && slide);
    ASSERT_FALSE(announce->ActiveSelf());

    // The sequence starts on the first frame; times are read after each frame.
    const double frame = 1.0 / 60.0;
    // -1 means not seen yet. Each time is written once, on the first frame that shows the change,
    // and off is only looked for after on.
    double first = -1, on = -1, off = -1, slid = -1;
    // Ends when the bar starts to slide, or after 10 s if it does not. The longer case needs about
    // 2.25 + 3.5 = 5.75 s.
    for (int i = 0; i < 60 * 10 && slid < 0; ++i) {
        Frames(1);
        const double t = Time::GetTimeDouble();
        if (first < 0) first = t;
        if (on < 0 && announce->ActiveSelf()) on = t;
        if (on >= 0 && off < 0 && !announce->ActiveSelf()) off = t;
        if (slide->IsEnabled()) {
            slid = t;
            ASSERT_GE(off, 0) << "the bar moved while the announcement was up";
        }
    }
    ASSERT_GE(on, 0) << "the announcement never came up";
    ASSERT_GE(off, 0) << "the announcement never went";
    EXPECT_NEAR(on - first, c.announceAt, 2 * frame);
    EXPECT_NEAR(off - on, 3.5, 1.5 * frame);
    // Exact equality works here because both times are copies of the same t, read in one pass of
    // the loop; a bar that starts even one frame later fails.
    EXPECT_EQ(slid, off) << "the bar slides in as the announcement goes";
}

INSTANTIATE_TEST_SUITE_P(Entrances, StartAnnouncement,
                         ::testing::Values(EntranceCase{"Short", 0.25f, 0.0f}, EntranceCase{"Long", 4.0f, 2.25f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace test
}  // namespace hh
