/*
 * Follows coins from the match payout, through the balance on display, to the draw that spends
 * them. The payout tests turn a match tally into rows and sums without any scene. The counter
 * tests run CoinUpdate over a stored balance, with failing writes and with values outside the
 * range. The unlock tests load the scene and draw characters at 100 coins each. The balance lives
 * both under the "Coins" key and in the static CoinUpdate::coins, so tests store it before they
 * create the counter or load the scene.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "game/menus/Coins.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/presentation/UiBuild.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// ---- the payout ----

struct PayoutCase {
    const char* what;
    // By position: humans, wins per player with the human first, getaways, kills, deaths,
    // difficulty.
    MatchTally tally;
    // Amount and text of each row, in the order in which they must come.
    std::vector<std::pair<int, std::string>> rows;
};

// A place is one more than the number of players with more wins, so a tie for the most is still
// first; the four places pay 5, 3, 2 and 1. Each kill adds 2 and each getaway 7. The first case
// gives 5+4+7+5+3 = 24; Normal adds a quarter of that, 6, and Hard a half, 12. A sum of 1 at
// Normal would add 0.25, which is raised to 1.
TEST(CoinPayout, RowsAndTotalsFollowTheMatch) {
    // The suffix sits in a size tag, so descriptions are compared with their markup.
    const std::string first = "1<size=20>st</size> Place";
    const PayoutCase cases[] = {
        {"first, 2 kills, deathless, a getaway, Easy",
         {1, {3, 1, 0, 2}, 1, 2, 0, 0},
         {{5, first}, {4, "Kills x2"}, {7, "Getaways x1"}, {5, "Deathless"}, {3, "Positive KD"}}},
        {"the same at Normal",
         {1, {3, 1, 0, 2}, 1, 2, 0, 1},
         {{5, first}, {4, "Kills x2"}, {7, "Getaways x1"}, {5, "Deathless"}, {3, "Positive KD"}, {6, "Difficulty x1.25"}}},
        {"the same at Hard",
         {1, {3, 1, 0, 2}, 1, 2, 0, 2},
         {{5, first}, {4, "Kills x2"}, {7, "Getaways x1"}, {5, "Deathless"}, {3, "Positive KD"}, {12, "Difficulty x1.5"}}},
        {"tied for most wins is first", {1, {2, 2, 0, 0}, 2, 0, 1, 0}, {{5, first}, {14, "Getaways x2"}}},
        {"last of four, a tiny sum at Normal still adds 1",
         {1, {0, 3, 1, 2}, 0, 0, 2, 1},
         {{1, "4<size=20>th</size> Place"}, {1, "Difficulty x1.25"}}},
        {"second, 3 kills and 3 deaths is a positive record",
         {1, {1, 3, 0, 0}, 1, 3, 3, 0},
         {{3, "2<size=20>nd</size> Place"}, {6, "Kills x3"}, {7, "Getaways x1"}, {3, "Positive KD"}}},
        {"2 kills and 3 deaths is not", {1, {1, 3, 2, 0}, 1, 2, 3, 0},
         {{2, "3<size=20>rd</size> Place"}, {4, "Kills x2"}, {7, "Getaways x1"}}},
        {"two humans earn nothing", {2, {3, 1, 0, 0}, 3, 5, 0, 2}, {}},
    };
    // The rows are reduced to pairs and compared as whole lists, so a row that is missing, extra
    // or out of order fails too.
    for (const PayoutCase& c : cases) {
        std::vector<CoinRow> rows = CountCoinRows(c.tally);
        std::vector<std::pair<int, std::string>> got;
        for (const CoinRow& r : rows) got.emplace_back(r.amount, r.description.Str());
        EXPECT_EQ(got, c.rows) << c.what;
    }
    EXPECT_EQ(SumRows(CountCoinRows(cases[0].tally)), 24);
    EXPECT_EQ(SumRows(CountCoinRows(cases[1].tally)), 30);
    EXPECT_EQ(SumRows(CountCoinRows(cases[2].tally)), 36);
}

// Whole-number division drops the rest: 7 kills and 2 deaths give 3, while 2 and 3 give 0. With no
// deaths there is nothing to divide by, so 4 kills count as 1 and no kills as 0.
TEST(CoinPayout, KillDeathRatioInWholeNumbersWithDeathlessKillsCountingOne) {
    struct Case {
        int kills, deaths, kd;
    };
    for (Case c : {Case{3, 3, 1}, Case{2, 3, 0}, Case{0, 0, 0}, Case{4, 0, 1}, Case{7, 2, 3}, Case{0, 5, 0}})
        EXPECT_EQ(KillDeathRatio(c.kills, c.deaths), c.kd) << c.kills << " kills, " << c.deaths << " deaths";
    // Deathless without a kill: the deathless row, not the KD row.
    std::vector<CoinRow> rows = CountCoinRows({1, {1, 0}, 0, 0, 0, 0});
    // One row for the place and one for being deathless. The assertion also guards the index
    // below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].description.Str(), "Deathless");
}

// ---- the counter ----

class CoinCounterTest : public EngineTest {
protected:
    std::string dir;
    void SetUp() override {
        // The data directory is switched before the engine fixture starts, so that nothing in the
        // set-up sees an earlier store.
        dir = UseFreshDataDir("coins");
        EngineTest::SetUp();
        // A static flag, which would otherwise carry over from the test before.
        CoinUpdate::changed = false;
    }
    void TearDown() override {
        // Goes first: a test that stops at a failed assertion may leave the hook in place, and
        // later file work would fail with it.
        Files::SetFaultHook({});
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
        // Follows the removal of the directory, so the balance of this test does not stay in
        // memory for the next one.
        Prefs::Reload();
    }
};

TEST_F(CoinCounterTest, CountsUpToTheStoredBalanceAndWidensPerDigit) {
    // Stored before the counter exists, because the first frame must already show it and not count
    // up from 0.
    Prefs::SetInt("Coins", 999);
    GameObject* o = GameObject::Create("Counter");
    o->AddComponent<RectTransform>();
    Text* text = o->AddComponent<Text>();
    auto* counter = o->AddComponent<CoinUpdate>();
    GameObject* buy = GameObject::Create("Buy");
    counter->buyCharacterButton = buy;
    Frames(1);
    EXPECT_EQ(text->text, "999");
    // The width is 30 for each digit: 90 for 999 and 120 for 1000.
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta.x, 90);
    EXPECT_TRUE(buy->ActiveSelf());

    // The store has the new balance as soon as the call returns, while the text needs frames to
    // catch up.
    CoinUpdate::updateCoins(1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 1000) << "written at once";
    Frames(60);
    EXPECT_EQ(text->text, "1000");
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta.x, 120);

    CoinUpdate::updateCoins(-950);
    // Ten frames into the count from 1000 down to 50 the text must lie strictly between the two,
    // and 60 more must bring it to the end.
    Frames(10);
    const int shown = std::stoi(text->text);
    EXPECT_GT(shown, 50) << "counting, not jumping";
    EXPECT_LT(shown, 1000);
    Frames(60);
    EXPECT_EQ(text->text, "50");
    EXPECT_FALSE(buy->ActiveSelf()) << "the way to the unlock closes below 100";
}

TEST_F(CoinCounterTest, ABalanceTheStoreCannotWriteYetIsShownWithANoticeUntilItIs) {
    Prefs::SetInt("Coins", 120);
    // Puts 120 on disk while writing still works, so the failure below concerns the draw of 100
    // alone.
    ASSERT_TRUE(Prefs::Flush());
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<RectTransform>();
    CoinUpdate* counter = BuildCoinCounter(&root->GetTransform(), Centered({220, 64}));
    Frames(1);
    GameObject* notice = counter->saveWarning.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->ActiveSelf());

    // Returning true makes the file step fail, and here that goes for every step.
    Files::SetFaultHook([](Files::FileStep, const std::string&) { return true; });
    // Keeps the errors this test provokes out of the output; the lines themselves are not checked.
    Log::BeginCapture();
    CoinUpdate::updateCoins(-100);
    Frames(60);
    Log::EndCapture();
    EXPECT_TRUE(notice->ActiveSelf()) << "a balance that did not reach the disk is not passed off as saved";
    EXPECT_EQ(counter->coinsText->text, "20") << "the balance the store holds";
    // Read from memory, where the store already holds 20 although the disk does not.
    EXPECT_EQ(Prefs::GetInt("Coins"), 20);

    Files::SetFaultHook({});
    // No further change of the balance is made: two frames after writing works again, the counter
    // must have saved it and hidden the notice.
    Frames(2);
    EXPECT_FALSE(notice->ActiveSelf());
    // Discards the copy in memory, so the 20 below can only come from the file.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 20) << "the retry wrote it";
}

// The stored balance as a hand edit or an overgrown store can leave it: each read gives a usable
// balance, and a bad one is named once in the log however often it is read.
TEST_F(CoinCounterTest, AStoredBalanceOutsideItsRangeIsClampedWithOneLine) {
    struct Case {
        // The value exactly as it stands in the file after the key, so that it can hold things
        // Prefs::SetInt could not write.
        const char* raw;
        int balance;
        const char* log;  // nullptr: silent
    };
    // Both ends of the range, 0 and 999999999, are valid and silent. Below it the balance becomes
    // 0 and above it the maximum, but a value that is no whole number gives 0. So does the last
    // one, which is too large even for a signed 64-bit integer and is reported in other words.
    const Case cases[] = {
        {R"({"i": 250})", 250, nullptr},
        {R"({"i": 0})", 0, nullptr},
        {R"({"i": 999999999})", CoinUpdate::maxCoins, nullptr},
        {R"({"i": -5})", 0, "Stored Coins -5 is not 0..999999999; using 0"},
        {R"({"i": -2147483648})", 0, "Stored Coins -2147483648 is not 0..999999999; using 0"},
        {R"({"i": 2147483647})", CoinUpdate::maxCoins, "Stored Coins 2147483647 is not 0..999999999; using 999999999"},
        {R"({"s": "lots"})", 0, "Stored Coins is not a whole number; using 0"},
        {R"({"f": 250.5})", 0, "Stored Coins is not a whole number; using 0"},
        {R"({"i": 18446744073709551615})", 0, "'Coins' value 18446744073709551615 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const std::string text = std::string(R"({"Coins": )") + c.raw + "}";
        // The whole file is replaced, so the balance is the one key in the store and each case
        // starts from nothing else.
        ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), text));
        Prefs::Reload();
        Log::BeginCapture();
        // Inside the capture as well, so Settings must start from this store without adding a line
        // of its own.
        Settings::Reload();
        EXPECT_EQ(CoinUpdate::StoredCoins(), c.balance);
        // Read a second time on purpose: the capture may still hold no more than one line.
        EXPECT_EQ(CoinUpdate::StoredCoins(), c.balance);
        const auto lines = Log::EndCapture();
        if (!c.log) {
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(c.log), std::string::npos) << lines[0].text;
        EXPECT_EQ(Files::ReadAll(Prefs::FilePath()), text) << "reading does not rewrite the store";
    }
}

// Payouts and draws stop at the ends of the range, and the counter counts across any distance.
TEST_F(CoinCounterTest, TheBalanceStopsAtItsLimitsAndTheCounterGetsThere) {
    // The largest int, well above the limit: the first frame has to show 999999999.
    Prefs::SetInt("Coins", std::numeric_limits<int>::max());
    Log::BeginCapture();
    GameObject* o = GameObject::Create("Counter");
    Text* text = o->AddComponent<Text>();
    o->AddComponent<CoinUpdate>();
    Frames(1);
    EXPECT_EQ(text->text, "999999999");
    // Adding 47 to the raw stored value would overflow an int, so the sum must not be formed that
    // way.
    CoinUpdate::AddToStored(47);
    EXPECT_EQ(Prefs::GetInt("Coins"), CoinUpdate::maxCoins);
    CoinUpdate::updateCoinsLate(47);
    EXPECT_EQ(CoinUpdate::coins, CoinUpdate::maxCoins);
    // A draw far larger than the balance ends at 0 and not below it, in the static and in the
    // store alike.
    CoinUpdate::updateCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(CoinUpdate::coins, 0);
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    Frames(10);
    const long long shown = std::stoll(text->text);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, CoinUpdate::maxCoins);
    // About a thousand million has to be covered in as few frames as the 950 of the earlier test,
    // so the step must grow with the distance.
    Frames(60);
    EXPECT_EQ(text->text, "0");
    CoinUpdate::updateCoins(std::numeric_limits<int>::max());
    Frames(60);
    EXPECT_EQ(text->text, "999999999");
    Log::EndCapture();
}

// ---- the unlock scene ----

// Six free characters and five to win (IDs 6 to 10; 10 is always Special).
class UnlockSceneTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Roster(11);
        // Spreads the characters to be won over different categories, so the draw has to look
        // beyond one of them.
        Resources::Load<CharacterItem>("Characters/c6")->category = CharacterItem::cats::Special;
        Resources::Load<CharacterItem>("Characters/c7")->category = CharacterItem::cats::Action;
        Resources::Load<CharacterItem>("Characters/c8")->category = CharacterItem::cats::Animals;
        Resources::Load<CharacterItem>("Characters/c9")->category = CharacterItem::cats::Famous;
        // The scenes have to be registered before Open can load one by its number.
        RegisterGameScenes();
    }
    // Each call is a new visit: the balance is stored first, then the scene is loaded afresh and
    // given three frames to start.
    void Open(int coins) {
        Prefs::SetInt("Coins", coins);
        Engine::Get().LoadSceneNow(2);
        Frames(3);
    }
    // Looked up on each use and not kept, because every Open replaces the scene and a stored
    // pointer would refer to the old one.
    static CharacterUnlock* Unlock() { return GameObject::Find("CharacterUnlock")->GetComponent<CharacterUnlock>(); }
    static GameObject* Result() { return Unlock()->unlockMenu.Get(); }
    static std::string TitleText() {
        return Result()->GetTransform().Find("Title")->GetGameObject()->GetComponent<Text>()->text;
    }
    static std::string NoteText() {
        return Result()->GetTransform().Find("Note")->GetGameObject()->GetComponent<Text>()->text;
    }
    // Button 0 leads back and button 1 draws again.
    static GameObject* ResultButton(int i) {
        return Result()->GetTransform().Find("ButtonHolder")->GetChild(i)->GetGameObject();
    }
    static GameObject* OfferButton(const char* name) {
        return GameObject::Find("UnlockCanvas")->GetTransform().Find(std::string("Offer/") + name)->GetGameObject();
    }
    static GameObject* Buy() { return OfferButton("Buy"); }
    static bool Unlocked(int id) { return Prefs::GetInt("Characters_" + std::to_string(id)) != 0; }
};

TEST_F(UnlockSceneTest, ExactlyOneHundredCoinsBuyOneDrawAndLeaveOnlyTheWayBack) {
    Open(100);
    ASSERT_TRUE(Buy()->ActiveInHierarchy());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), Buy()) << "the buy button has the focus";
    Unlock()->getCharacter();
    Frames(2);
    std::shared_ptr<CharacterItem> c = Unlock()->character;
    ASSERT_NE(c, nullptr);
    // IDs 0 to 5 are free, so the lowest that can be won is 6.
    EXPECT_GE(c->playerID, 6) << "never a free character";
    EXPECT_TRUE(Unlocked(c->playerID));
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(CoinUpdate::coins, 0);
    EXPECT_TRUE(Result()->ActiveSelf());
    EXPECT_EQ(TitleText(), "Unlocked");
    EXPECT_FALSE(ResultButton(1)->ActiveSelf()) << "no second draw without coins";
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), ResultButton(0));
    Transform* body = Unlock()->characterObj->GetTransform().Find("PlayerGraphics/CharacterBody");
    EXPECT_EQ(body->GetGameObject()->GetComponent<SpriteRenderer>()->sprite, c->playerBody);
    // One draw per visit.
    Prefs::SetInt("Coins", 500);
    // Both copies of the balance are raised, so a lack of coins cannot be what stops the second
    // draw.
    CoinUpdate::coins = 500;
    Unlock()->getCharacter();
    EXPECT_EQ(CoinUpdate::coins, 500);
}

// Draws until every character is won, from two of five won; the whole run is repeated until
// some draw met a character already won, which is all but certain within a few runs.
TEST_F(UnlockSceneTest, EachDrawCostsAHundredAndADuplicateSaysTryAgain) {
    // Enough for the longest possible course: 10 runs of 60 visits at 100 coins come to 60000.
    int coins = 100000;
    bool duplicate = false;
    for (int run = 0; run < 10 && !duplicate; ++run) {
        // Puts the run back to two characters won, 6 and 9, whatever the run before unlocked.
        for (int id = 6; id <= 10; ++id) Prefs::DeleteKey("Characters_" + std::to_string(id));
        for (int id : {6, 9}) Prefs::SetInt("Characters_" + std::to_string(id), 1);
        Open(coins);
        // The limit of 60 ends the loop if some character never turns up; the AllUnlocked check
        // after it then fails.
        for (int visit = 0; visit < 60 && !CharacterUnlock::AllUnlocked(); ++visit) {
            Open(coins);
            // Taken before the draw, because afterwards the drawn character counts as unlocked
            // either way and a duplicate could not be told from a new one.
            std::set<int> before;
            for (int id = 6; id <= 10; ++id)
                if (Unlocked(id)) before.insert(id);
            Unlock()->getCharacter();
            std::shared_ptr<CharacterItem> c = Unlock()->character;
            ASSERT_NE(c, nullptr);
            ASSERT_GE(c->playerID, 6) << "never a free character";
            coins -= 100;
            // Asserted, since the running total feeds the next visit and one wrong step would
            // spoil all that follow.
            ASSERT_EQ(Prefs::GetInt("Coins"), coins) << "a draw costs 100 whatever it gives";
            const bool had = before.count(c->playerID) > 0;
            duplicate = duplicate || had;
            EXPECT_EQ(TitleText(), had ? "Try Again" : "Unlocked") << "playerID " << c->playerID;
            // Beside the title, what the draw meant: the character was already there and the
            // coins are gone, or it is new and waiting on the character screen.
            EXPECT_EQ(NoteText(), had ? "You already had " + c->playerName + ":\nthe 100 coins are spent"
                                      : "New! Pick " + c->playerName + " on the character screen");
            EXPECT_TRUE(Unlocked(c->playerID));
            EXPECT_TRUE(ResultButton(1)->ActiveSelf()) << "enough coins for another draw";
            EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), ResultButton(1));
        }
        EXPECT_TRUE(CharacterUnlock::AllUnlocked());
    }
    EXPECT_TRUE(duplicate);
}

TEST_F(UnlockSceneTest, WithEverythingUnlockedTheDrawSaysSoAndKeepsTheCoins) {
    for (int id = 6; id <= 10; ++id) Prefs::SetInt("Characters_" + std::to_string(id), 1);
    Open(150);
    Unlock()->getCharacter();
    Frames(2);
    EXPECT_EQ(Prefs::GetInt("Coins"), 150);
    EXPECT_EQ(CoinUpdate::coins, 150);
    // Nothing was drawn, so the result menu has a title and a note but no character.
    EXPECT_EQ(Unlock()->character, nullptr);
    EXPECT_EQ(TitleText(), CharacterUnlock::kNothingLeft);
    EXPECT_EQ(NoteText(), "Your coins are kept");
    EXPECT_FALSE(ResultButton(1)->ActiveSelf());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), ResultButton(0));
}

TEST_F(UnlockSceneTest, BelowAHundredThereIsNoBuyButtonAndNoDraw) {
    // One coin short of the price, the closest case to the test that buys with exactly 100.
    Open(99);
    EXPECT_FALSE(Buy()->ActiveSelf());
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), OfferButton("Back"));
    // Called without the button, so the method has to check the balance itself; the result menu
    // stays closed and the coins stay.
    Unlock()->getCharacter();
    EXPECT_FALSE(Result()->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt("Coins"), 99);
}

}  // namespace
}  // namespace hh::test
