#include <gtest/gtest.h>

#include <limits>

#include "game/match/GameoverMenu.h"
#include "tests/game/match/MatchFixture.h"
#include "game/core/PlayerStats.h"

namespace hh::test {
namespace {

// A match of computer players brought to match point, then won by player 1 (ID 0); the
// payout is for one human unless a case says otherwise.
class GameoverTest : public MatchTest {
protected:
    // A handle rather than a raw pointer: it turns false when the scene is replaced, which is how
    // RunUntilReloaded notices that the old match has gone.
    Handle<Gamemanager> gm;

    // Its assertions end only this helper: every call stands in ASSERT_NO_FATAL_FAILURE, so a
    // match that was not won stops the test before it reads a menu that is not there.
    void WinMatch(int humans, int difficulty) {
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        StartMatch();
        ASSERT_TRUE(RunUntilRacing());
        gm = Gm();
        Gamemanager::playerRoundWins = {2, 0, 2, 1};
        Gamemanager::totalPlayerRoundWins = {2, 1, 2, 1};
        PlayerStats::kills = 2;
        PlayerStats::deaths = 0;
        Settings::realPlayers().value = humans;
        Settings::difficulty().value = difficulty;
        ASSERT_NO_FATAL_FAILURE(Finish(0));
        Seconds(1.1f);
        ASSERT_TRUE(gm->IsMatchOver());
    }
    GameoverMenu* Menu() const { return gm->goMenu.Get(); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        Transform& h = Menu()->coinHolder->GetTransform();
        for (int i = 0; i < h.ChildCount(); ++i) {
            Transform* r = h.GetChild(i);
            out.push_back(r->GetChild(0)->GetGameObject()->GetComponent<Text>()->text + " " +
                          r->GetChild(1)->GetGameObject()->GetComponent<Text>()->text);
        }
        return out;
    }
    static float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_F(GameoverTest, OneHumanIsPaidRowByRowWithTheBalanceStoredBeforeTheFirstRow) {
    ASSERT_NO_FATAL_FAILURE(WinMatch(1, 1));
    // First, 2 kills, 3 getaways, deathless, a positive record: 5 + 4 + 21 + 5 + 3 = 38, and
    // Normal adds 38 * 1 / 4 = 9.
    EXPECT_EQ(Menu()->Total(), 47);
    EXPECT_TRUE(Rows().empty());
    int frames = 0;
    while (Prefs::GetInt("Coins") == 0 && frames++ < 120) Frames(1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 47) << "stored in one piece, a second after the panel showed";
    EXPECT_EQ(Rows().size(), 1u) << "before any row but the first";
    Seconds(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"4 Kills x2", "5 1<size=20>st</size> Place"})) << "newest on top";
    Seconds(5);
    EXPECT_EQ(Rows().size(), 6u);
    EXPECT_EQ(Rows().front(), "9 Difficulty x1.25");
    Text* counter = Menu()->GetGameObject()->GetComponentInChildren<CoinUpdate>()->coinsText.Get();
    EXPECT_EQ(counter->text, "47") << "the counter counted every row in";
    EXPECT_EQ(Prefs::GetInt("Coins"), 47) << "the rows did not write again";
}

// A balance at or near the top of the range takes the payout up to the limit and no further, in
// the store and on the counter alike.
class GameoverNearTheLimit : public GameoverTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameoverNearTheLimit, APayoutStopsAtTheLimit) {
    Prefs::SetInt("Coins", GetParam());
    ASSERT_NO_FATAL_FAILURE(WinMatch(1, 1));
    Seconds(8);
    EXPECT_EQ(Prefs::GetInt("Coins"), CoinUpdate::maxCoins);
    Text* counter = Menu()->GetGameObject()->GetComponentInChildren<CoinUpdate>()->coinsText.Get();
    EXPECT_EQ(counter->text, std::to_string(CoinUpdate::maxCoins));
}

INSTANTIATE_TEST_SUITE_P(Balances, GameoverNearTheLimit,
                         ::testing::Values(std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 10,
                                           CoinUpdate::maxCoins - 5));

TEST_F(GameoverTest, TwoHumansEarnNothingButTheWinnerIsNamed) {
    ASSERT_NO_FATAL_FAILURE(WinMatch(2, 2));
    Seconds(4);
    EXPECT_TRUE(Menu()->coins.empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    Text* winner = Menu()->GetTransform().GetChild(0)->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(winner->text, "Player 1\nWins!");
    // The panel is not left blank: it says why nothing was paid.
    GameObject* total = Menu()->totalText.Get();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->ActiveSelf());
    EXPECT_EQ(total->GetTransform().Find("Line")->GetGameObject()->GetComponent<Text>()->text,
              GameoverMenu::kNoCoinsForTwo);
}

// The rows count up and fade one by one; then the match's total comes in where they were and
// stays until the player leaves.
TEST_F(GameoverTest, OnceTheRowsHaveFadedTheMatchsTotalStays) {
    ASSERT_NO_FATAL_FAILURE(WinMatch(1, 1));
    GameObject* total = Menu()->totalText.Get();
    ASSERT_NE(total, nullptr);
    Seconds(12);
    ASSERT_EQ(Rows().size(), 6u);
    EXPECT_FALSE(total->ActiveSelf()) << "not while the rows are up";
    // Six rows of 1 s fades 0.5 s apart, then the total's own half second.
    Seconds(10);
    Transform& holder = Menu()->coinHolder->GetTransform();
    for (int i = 0; i < holder.ChildCount(); ++i)
        EXPECT_EQ(holder.GetChild(i)->GetGameObject()->GetComponent<CanvasGroup>()->alpha, 0.0f) << "row " << i;
    ASSERT_TRUE(total->ActiveSelf());
    EXPECT_EQ(total->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(total->GetTransform().Find("Line")->GetGameObject()->GetComponent<Text>()->text, "+47 coins");
    Seconds(60);
    EXPECT_TRUE(total->ActiveInHierarchy());
    EXPECT_EQ(total->GetComponent<CanvasGroup>()->alpha, 1.0f);
}

TEST(GameoverTotal, CountsItsCoins) {
    EXPECT_EQ(GameoverMenu::TotalLine(7).Str(), "+7 coins");
    EXPECT_EQ(GameoverMenu::TotalLine(1).Str(), "+1 coin");
}

// A computer winner is marked as one beside its name; the human is not.
TEST_F(GameoverTest, AComputerWinnerIsTaggedAsOne) {
    ASSERT_NO_FATAL_FAILURE(WinMatch(1, 0));
    Transform* title = Menu()->GetTransform().GetChild(0);
    Transform* tag = title->Find("CpuTag");
    EXPECT_TRUE(!tag || !tag->GetGameObject()->ActiveSelf()) << "the human won";
    Menu()->Gameover(2);
    EXPECT_EQ(title->GetGameObject()->GetComponent<Text>()->text, "Player 3\nWins!");
    tag = title->Find("CpuTag");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->GetGameObject()->ActiveSelf());
    EXPECT_EQ(tag->GetGameObject()->GetComponent<Image>()->color, Settings::PlayerColor(2));
    // Level with the name's line, not with "Wins!" under it.
    const Rect name = title->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
    const Rect t = tag->GetGameObject()->GetComponent<RectTransform>()->GetCanvasRect();
    EXPECT_GT(t.y, name.y + name.height / 2) << "the tag sits on the first line, the upper half";
}

TEST_F(GameoverTest, WinnerReadsInItsColourOnADarkerPanelAndPauseStaysAway) {
    ASSERT_NO_FATAL_FAILURE(WinMatch(1, 0));
    Text* winner = Menu()->GetTransform().GetChild(0)->GetGameObject()->GetComponent<Text>();
    Image* panel = Menu()->GetComponent<Image>();
    EXPECT_EQ(winner->color, Settings::playerColors[0]);
    EXPECT_GT(Luminance(winner->color) - Luminance(panel->color), 0.4f) << "bright name, deep panel";
    EXPECT_NE(winner->GetComponent<Outline>(), nullptr);
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject()->name, "PlayAgain")
        << "a keyboard player is never stuck on the end screen";

    Engine::Get().SetInputHook([] {
        Input::BeginFrame();
        Input::SetKey(KeyCode::Escape, Time::FrameCount() % 2 == 0);
    });
    Frames(6);
    Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    EXPECT_FALSE(gm->gameCanvas->GetTransform().Find("PauseMenu")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// The pause panel and the end panel with keys only: Escape pauses with Resume focused, Return
// resumes; at the end, Return on the focused "Play again" starts a new match.
TEST_F(GameoverTest, PauseAndEndPanelsWorkWithKeysAlone) {
    auto key = [](KeyCode k, bool down) {
        Engine::Get().SetInputHook([k, down] {
            Input::BeginFrame();
            Input::SetKey(k, down);
        });
        Frames(1);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    };
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    GameObject* pause = Gm()->gameCanvas->GetTransform().Find("PauseMenu")->GetGameObject();
    // A race pauses with Resume and Menu only.
    ExpectPanelFitsItsButtons(pause, 2);
    key(KeyCode::Escape, true);
    key(KeyCode::Escape, false);
    ASSERT_TRUE(pause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject()->name, "Resume");
    key(KeyCode::Return, true);
    EXPECT_TRUE(pause->ActiveSelf()) << "acts on release";
    key(KeyCode::Return, false);
    EXPECT_FALSE(pause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    gm = Gm();
    Gamemanager::playerRoundWins = {2, 0, 0, 0};
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(1.1f);
    ASSERT_TRUE(gm->IsMatchOver());
    key(KeyCode::Return, true);
    key(KeyCode::Return, false);
    ASSERT_TRUE(RunUntilReloaded(gm, 10));
    Frames(2);
    EXPECT_EQ(Gamemanager::playerRoundWins, (std::vector<int>{0, 0, 0, 0})) << "a new match";
}

// Pause moved to Tab in the settings: Tab pauses and resumes, and Escape still pauses too.
TEST_F(GameoverTest, AReboundPauseKeyPausesAndEscapeStillDoes) {
    auto tap = [](KeyCode k) {
        for (bool down : {true, false}) {
            Engine::Get().SetInputHook([k, down] {
                Input::BeginFrame();
                Input::SetKey(k, down);
            });
            Frames(1);
        }
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    };
    ASSERT_TRUE(Settings::keyBindings().Rebind(KeyBindings::Pause, KeyCode::Tab).bound);
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    GameObject* pause = Gm()->gameCanvas->GetTransform().Find("PauseMenu")->GetGameObject();
    tap(KeyCode::Tab);
    ASSERT_TRUE(pause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    tap(KeyCode::Tab);
    EXPECT_FALSE(pause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    tap(KeyCode::Escape);
    EXPECT_TRUE(pause->ActiveSelf()) << "Escape always pauses";
    tap(KeyCode::Escape);
    EXPECT_FALSE(pause->ActiveSelf());
}

}  // namespace
}  // namespace hh::test
