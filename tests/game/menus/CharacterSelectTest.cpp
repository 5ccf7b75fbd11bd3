/*
 * Works the character screen through its carousel and its Next action, and checks captions, locks,
 * hints and the choices it stores. The fixture fills a roster by hand and publishes it through
 * PlayerSpriteManager::Instance. Open then stores the number of humans, builds the screen and runs
 * two frames, so anything a test wants in the store from the start goes in before Open. The first
 * test needs no screen and checks just the step from a roster index to its category.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controls/ItemSelectUI.h"
#include "game/menus/CharacterScreen.h"
#include "game/menus/CharacterSelect.h"
#include "game/menus/PlayerSpriteManager.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

TEST(CategorySelectTest, ARosterIndexFallsInTheCategoryItsCountsReachFirst) {
    const std::vector<int> counts{3, 4, 5};
    struct Case {
        int index;
        // The counts 3, 4 and 5 add up to 3, 7 and 12, and an index belongs to the first category
        // whose running total exceeds it. So 6 is below 7 and gives category 1, while 7 gives
        // category 2. An index outside the roster, such as 12 or -1, gives 0.
        int category;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {11, 2}, {12, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(CategorySelect::CategoryOf(counts, c.index), c.category) << "index " << c.index;
    // The first total is 0, which does not exceed index 0, so the search goes on to the second
    // category.
    EXPECT_EQ(CategorySelect::CategoryOf({0, 2}, 0), 1) << "an empty category is skipped";
    EXPECT_EQ(CategorySelect::CategoryLabel(3).Str(), "Map Player");
}

// The screen as the menu builds it, over a roster of 3 Standard, 4 Special and 5 Action
// characters (playerIDs 100 + index); index 4 is a Special one won by following.
class CharacterSelectTest : public ControlsTest {
protected:
    PlayerSpriteManager* roster = nullptr;
    // Null until Open builds the screen, so the helpers below may be called only after it.
    CharacterSelect* screen = nullptr;
    int plays = 0;

    void SetUp() override {
        ControlsTest::SetUp();
        Settings::mobileOverride = false;
        GameObject* r = GameObject::Create("Roster");
        // Never woken: the roster is the test's, not the content's.
        r->SetActive(false);
        roster = r->AddComponent<PlayerSpriteManager>();
        const CharacterItem::cats cats[] = {CharacterItem::cats::Standard, CharacterItem::cats::Special,
                                            CharacterItem::cats::Action};
        const int counts[] = {3, 4, 5};
        // i runs on across the categories while j restarts in each: indexes 0 to 2 are Standard, 3
        // to 6 Special and 7 to 11 Action.
        for (int k = 0, i = 0; k < 3; ++k)
            for (int j = 0; j < counts[k]; ++j, ++i) {
                auto c = std::make_shared<CharacterItem>();
                c->playerID = 100 + i;
                c->playerName = "Character " + std::to_string(i);
                c->summary = "About " + std::to_string(i);
                c->category = cats[k];
                if (i == 4) c->specialUnlocks = CharacterItem::special::Twitter;
                roster->characters.push_back(c);
            }
        // Must agree with the order and sizes of the list filled above, because an index is turned
        // into a category from counts like these. The last four categories are empty.
        roster->categoryCounts = {3, 4, 5, 0, 0, 0, 0};
        // Set by hand, since this roster is never woken.
        PlayerSpriteManager::Instance = roster;
    }
    void TearDown() override {
        // Cleared before the base fixture tears down, so the global does not outlast the roster it
        // refers to.
        PlayerSpriteManager::Instance.Reset();
        ControlsTest::TearDown();
    }
    void Open(int humans) {
        // Stored before the screen is built, so that it starts with the right number of players to
        // ask.
        Settings::realPlayers().SetValue(humans);
        screen = BuildCharacterScreen(Root(), nullptr);
        // Counts the starts instead of beginning a match.
        screen->onPlay = [this] { ++plays; };
        screen->GetGameObject()->SetActive(true);
        Frames(2);
    }
    ItemSelectUI* Carousel() { return screen->Carousel(); }
    std::string Caption() { return screen->nextButton.Get()->GetTransform().GetChild(0)->GetGameObject()->GetComponent<Text>()->text; }
    bool NextPressable() { return screen->nextButton.Get()->GetComponent<hh::Button>()->interactable; }
};

TEST_F(CharacterSelectTest, LockedCharactersReadLockedAndCannotBeStarted) {
    // The win of index 5, whose playerID is 105, is stored before the screen opens. That leaves
    // index 3 as a Special character still locked and index 5 as one already won.
    Prefs::SetInt("Characters_105", 1);
    Open(1);
    EXPECT_EQ(Caption(), "PLAY");
    EXPECT_EQ(screen->cs.Get()->CurrentCategory(), 0) << "opening on a Standard character highlights it";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(screen->IsLocked(i)) << "Standard " << i << " is free";
    EXPECT_TRUE(screen->IsLocked(3));
    EXPECT_FALSE(screen->IsLocked(5)) << "won earlier";
    Carousel()->MoveToItem(3);
    EXPECT_EQ(Caption(), "LOCKED");
    EXPECT_FALSE(NextPressable());
    EXPECT_EQ(screen->summaryText.Get()->text, "");
    // In the summary's place, how to win it.
    GameObject* hint = screen->lockedHint.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_EQ(hint->GetTransform().Find("Text")->GetGameObject()->GetComponent<Text>()->text, CharacterSelect::kLockedHint);
    EXPECT_EQ(screen->cs.Get()->CurrentCategory(), 1);
    // Called directly, past the disabled button, so the screen itself has to refuse. Neither the
    // play callback nor the stored choice may follow.
    screen->Next();
    EXPECT_EQ(plays, 0);
    EXPECT_FALSE(Prefs::HasKey("settings-playerCharacter1"));
    Carousel()->MoveToItem(5);
    EXPECT_EQ(Caption(), "PLAY");
    EXPECT_FALSE(hint->ActiveSelf()) << "a character won already needs no hint";
    screen->Next();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(Settings::playerCharacters()[0].value, 5);
}

TEST_F(CharacterSelectTest, TwoHumansChooseInTurnEachForTheirOwnPlayer) {
    Open(2);
    EXPECT_TRUE(screen->playerText.Get()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(screen->playerText.Get()->text, "Player 1");
    EXPECT_EQ(Caption(), "NEXT");
    Carousel()->MoveToItem(1);
    // With two humans the first Next stores player 1's choice and hands the screen to player 2.
    // Only the second one starts the match, which is why the caption changes from NEXT to PLAY in
    // between.
    screen->Next();
    EXPECT_EQ(Settings::playerCharacters()[0].value, 1);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(screen->playerText.Get()->text, "Player 2");
    EXPECT_EQ(Caption(), "PLAY");
    Carousel()->MoveToItem(2);
    screen->Next();
    EXPECT_EQ(Settings::playerCharacters()[1].value, 2);
    EXPECT_EQ(Settings::playerCharacters()[0].value, 1) << "the first choice stays player 1's";
    EXPECT_EQ(plays, 1);
}

TEST_F(CharacterSelectTest, FollowUnlockWinsTheCharacterUnderTheCursorAtThePress) {
    Open(1);
    GameObject* follow = screen->specialButtons[0].Get();
    EXPECT_FALSE(follow->ActiveSelf());
    Carousel()->MoveToItem(4);
    EXPECT_TRUE(follow->ActiveSelf());
    EXPECT_EQ(screen->summaryText.Get()->text, "About 4") << "the summary says how to win it";
    EXPECT_FALSE(screen->lockedHint.Get()->ActiveSelf()) << "the follow button is the way, not the box";
    screen->TwitterUnlock();
    // Moves away before the unlock is due: it must still go to character 4 and not to the one
    // highlighted when the wait ends.
    Carousel()->MoveToItem(0);
    // The wait ends somewhere between 20 and 40 frames, so the two halves check that the unlock is
    // neither early nor missing.
    Frames(20);
    EXPECT_TRUE(screen->IsLocked(4)) << "half a second passes first";
    Frames(20);
    EXPECT_FALSE(screen->IsLocked(4));
    EXPECT_EQ(Prefs::GetInt("Characters_104", 0), 1);
    EXPECT_FALSE(follow->ActiveSelf());
}

// The bar shows one category at a time: every label draws clipped to the bar, and the ones
// beside the current label lie wholly outside it.
TEST_F(CharacterSelectTest, CategoryLabelsAreClippedToTheBar) {
    Open(1);
    Carousel()->MoveToItem(4);
    Frames(1);
    CategorySelect* bar = screen->cs.Get();
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->ApplyChain();
    const Rect area = barRect->GetScreenRect();
    // Found by position: the bar's second child holds the labels, and the first child of each
    // label holds its text. Another child placed ahead of these would break the lookup.
    Transform* labels = bar->GetTransform().GetChild(1);
    // At least three labels, so that the current one, at index 1, has a neighbour on both sides.
    ASSERT_GT(labels->ChildCount(), 2);
    for (int i = 0; i < labels->ChildCount(); ++i) {
        GameObject* text = labels->GetChild(i)->GetChild(0)->GetGameObject();
        Rect clip;
        // Stops the test if no clip applies, as the checks below read clip. They allow half a unit
        // for rounding.
        ASSERT_TRUE(RectMask2D::ClipRectFor(*text, clip)) << "label " << i;
        EXPECT_GE(clip.x, area.x - 0.5f);
        EXPECT_LE(clip.x + clip.width, area.x + area.width + 0.5f);
        auto* rt = labels->GetChild(i)->GetGameObject()->GetComponent<RectTransform>();
        rt->ApplyChain();
        const Rect r = rt->GetScreenRect();
        // Strict comparisons, so touching edges do not count: with a clip from 0 to 100, a label
        // that begins at 100 lies outside.
        const bool overlaps = r.x < clip.x + clip.width && clip.x < r.x + r.width;
        // Roster index 4 is a Special character, which makes label 1 the current one.
        EXPECT_EQ(overlaps, i == 1) << "only the current category's label shows; label " << i;
    }
}

}  // namespace
}  // namespace hh::test
