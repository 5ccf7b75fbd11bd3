/*
 * Exercises the items that keep a player alive, shield and medkit, and the camouflage patterns
 * that kills earn. The care tests put a real item into a character's hand, use it, let simulated
 * time run and then read health and flags back. The camouflage tests turn on one number per
 * weapon, stored in Prefs under "Wea_" plus the item name: addWeaponKill raises it and
 * getWeaponCamo turns it into a pattern. Random camouflage is separate from that count and is
 * checked both as plain arithmetic and by drawing.
 */
#include <limits>
#include <map>

#include "game/weapons/Guns.h"
#include "game/weapons/Sheild.h"
#include "platform/core/Random.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

class CareTest : public WeaponsTest {
protected:
    // ID 0 gets the human prefab, other IDs the computer one. One frame runs before the item is
    // given and one after, so callers receive a character and a held item that have both been
    // through a frame.
    Player* Holding(const std::string& item, Vector2 at, int id) {
        Player* p = Character(id == 0 ? "PlayerObjs/Player1" : "PlayerObjs/Computer", at, id);
        Frames(1);
        p->GetComponent<PlayerPowerUp>()->TakeItem(Item(item));
        Frames(1);
        return p;
    }
};

TEST_F(CareTest, ShieldBlocksShotsForItsTimeButNotDeathAreas) {
    Player* shielded = Holding("Sheild", {4, 0}, 1);
    Player* shooter = Holding("Uzi", {0, 0}, 0);
    auto* hand = shielded->GetComponent<PlayerPowerUp>();
    hand->UsePowerUp();
    EXPECT_TRUE(shielded->invincible);
    EXPECT_NE(shielded->GetTransform().Find("PlayerGraphics/Sheild"), nullptr);
    // Aims afresh for each shot, because seconds of simulation pass between the two.
    auto fire = [&] {
        Aim(shooter, 0);
        Held(shooter)->Use();
    };
    // The protection must end between 4.5 and 5.5 seconds after use: this shot falls before the
    // end, the next check after it.
    Seconds(4.5f);
    fire();
    EXPECT_EQ(shielded->GetHealth(), 100);
    // The spent shield keeps the hand busy until the protection ends.
    EXPECT_TRUE(hand->holdingItem);
    Seconds(1);
    EXPECT_FALSE(shielded->invincible);
    EXPECT_FALSE(hand->holdingItem);
    EXPECT_EQ(shielded->GetTransform().Find("PlayerGraphics/Sheild"), nullptr);
    fire();
    EXPECT_LT(shielded->GetHealth(), 100);

    Player* again = Holding("Sheild", {-6, 0}, 2);
    again->GetComponent<PlayerPowerUp>()->UsePowerUp();
    ASSERT_TRUE(again->invincible);
    // Invincibility stops shots only; a death area kills straight through it.
    again->EnteredDeathArea();
    EXPECT_TRUE(again->IsDead());
}

TEST_F(CareTest, MedkitHealsUpToTheFullHundred) {
    struct Case {
        int before, increase, after;
    };
    // 95 + 25 would be 120 and is cut to 100, 30 + 25 gives a plain 55, and a full player stays at
    // 100.
    for (Case c : {Case{95, 25, 100}, Case{30, 25, 55}, Case{100, 60, 100}}) {
        Player* p = Holding("Medkit", {0, 0}, 0);
        auto* kit = dynamic_cast<Medkit*>(Held(p));
        ASSERT_NE(kit, nullptr);
        // Set on the held item itself, so the expected sums do not depend on the amount the medkit
        // ships with.
        kit->healthIncrease = c.increase;
        p->curHealth = c.before;
        p->GetComponent<PlayerPowerUp>()->UsePowerUp();
        EXPECT_EQ(p->GetHealth(), c.after) << c.before << " + " << c.increase;
        Engine::Get().DestroyImmediate(p->GetGameObject());
        Frames(1);
    }
}

// Pattern i of n weighs n + 1 - i; every pattern, the top ones included, must come up with its
// share, and no draw may fall outside the list.
TEST_F(CareTest, RandomCamouflageDrawsEveryPatternWithItsWeight) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        std::map<int, int> hits;
        // Draws count from 1 up to and including the total. For n = 3 the weights are 4, 3 and 2,
        // so draws 1 to 9 must split in exactly that way.
        for (int c = 1; c <= WeaponStats::CamoDrawTotal(n); ++c) ++hits[WeaponStats::CamoIndexFor(n, c)];
        EXPECT_EQ(hits.count(-1), 0u);
        // Reading a missing key yields 0, so a pattern that no draw reaches fails here too.
        for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i], n + 1 - i) << "pattern " << i;
    }
    auto* stats = host->GetComponent<WeaponStats>();
    stats->Camos.clear();
    EXPECT_EQ(stats->getRandomCamo(), nullptr);

    // Four patterns drawn for real: weights 5, 4, 3, 2 of 14.
    stats->Camos = {Sprite::TryFind("camo_1"), Sprite::TryFind("camo_2"), Sprite::TryFind("camo_3"), Sprite::TryFind("camo_4")};
    // A fixed seed repeats the same sequence in each run, so the tolerance below cannot fail at
    // random.
    Random::InitState(3);
    std::map<std::string, int> drawn;
    // A thousand draws per unit of weight: camo_1 should come up about 5000 times, camo_4 about
    // 2000.
    const int draws = 14000;
    for (int k = 0; k < draws; ++k) {
        auto s = stats->getRandomCamo();
        ASSERT_TRUE(s);
        ++drawn[s->name];
    }
    const std::map<std::string, int> expected{{"camo_1", 5}, {"camo_2", 4}, {"camo_3", 3}, {"camo_4", 2}};
    for (auto [name, weight] : expected) EXPECT_NEAR(drawn[name], weight * 1000, 200) << name;
}

TEST_F(CareTest, EveryFifthKillWithAWeaponEarnsItsNextPatternWithAPopUp) {
    auto* stats = host->GetComponent<WeaponStats>();
    Character("PlayerObjs/Player1", {0, 0}, 0);
    // Counts only pop-ups at the root of the scene, so a child of the same name is not taken for
    // another one.
    auto popups = [] {
        int n = 0;
        for (GameObject* o : Engine::Get().Objects())
            if (o->name == "CamoPopup" && !o->GetTransform().GetParent()) ++n;
        return n;
    };
    std::vector<int> shownAfter;
    for (int kill = 1; kill <= 16; ++kill) {
        // Earlier pop-ups may still be there, so a new one shows as a rise in the count.
        const int before = popups();
        stats->addWeaponKill("Pistol");
        if (popups() > before) shownAfter.push_back(kill);
    }
    // Camos has four ranks here: the 15th kill would be rank 3, the last; 20 would be beyond.
    EXPECT_EQ(shownAfter, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(Prefs::GetInt("Wea_Pistol", 0), 16);
    // 16 / 5 is 3 in whole numbers, the last index of Camos.
    EXPECT_EQ(stats->getWeaponCamo("Pistol"), stats->Camos[3]);
    EXPECT_EQ(stats->getWeaponCamo("Uzi"), nullptr);
}

// A count at the top of the int range saturates: no overflow, no pop-up, the top pattern stays.
TEST_F(CareTest, AKillCountAtTheLargestIntStaysThere) {
    auto* stats = host->GetComponent<WeaponStats>();
    Character("PlayerObjs/Player1", {0, 0}, 0);
    constexpr int top = std::numeric_limits<int>::max();
    // From top - 1 the first kill reaches the limit and the second must stay there; from top both
    // must.
    for (int start : {top - 1, top}) {
        Prefs::SetInt("Wea_Pistol", start);
        stats->addWeaponKill("Pistol");
        stats->addWeaponKill("Pistol");
        EXPECT_EQ(Prefs::GetInt("Wea_Pistol", 0), top) << "from " << start;
        EXPECT_EQ(stats->getWeaponCamo("Pistol"), stats->Camos.back());
    }
    for (GameObject* o : Engine::Get().Objects()) EXPECT_NE(o->name, "CamoPopup");
}

TEST_F(CareTest, HumansWeaponShowsTheEarnedPatternAndAnUnearnedOneStaysHidden) {
    // Stored before the weapon is taken, so the count is there when its layer starts. Seven kills
    // lie between the first pattern at 5 and the second at 10.
    Prefs::SetInt("Wea_Pistol", 7);
    Player* human = Holding("Pistol", {0, 0}, 0);
    Camo* camo = Held(human)->GetComponentInChildren<Camo>(true);
    ASSERT_NE(camo, nullptr);
    EXPECT_TRUE(camo->GetGameObject()->ActiveSelf());
    EXPECT_EQ(camo->GetCamo(), Sprite::TryFind("camo_1"));

    Player* fresh = Holding("Uzi", {5, 0}, 0);
    // The argument makes the search include inactive children, which is how a hidden layer can be
    // found at all.
    Camo* none = Held(fresh)->GetComponentInChildren<Camo>(true);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace hh::test
