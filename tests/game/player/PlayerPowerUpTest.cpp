/*
 * Checks how a character takes, aims, spends and loses a held item, and how the item row, boxes
 * and no-item zones respond. Holding spawns a character and hands it an item with TakeItem; the
 * tests then step frames, press keys or call the component directly. Tests that loop over cases
 * destroy their objects and clear the shared host->players list, so that one round's characters
 * are not found in the next.
 */
#include "game/player/PowerUpMenu.h"
#include "game/presentation/UiBuild.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

class PlayerPowerUpTest : public WeaponsTest {
protected:
    // Id 0 gives the human template and other ids the computer one. One frame runs before the item
    // is handed over and one after it, so timing tests start with a frame already spent. An empty
    // name leaves the hand empty.
    Player* Holding(const std::string& item, Vector2 at, int id = 0) {
        Player* p = Character(id == 0 ? "PlayerObjs/Player1" : "PlayerObjs/Computer", at, id);
        Frames(1);
        if (!item.empty()) p->GetComponent<PlayerPowerUp>()->TakeItem(Item(item));
        Frames(1);
        return p;
    }
    // Where the arm would point (as drawn) once it reaches the aim the search chose.
    static Vector2 AimedDirection(Player* p) {
        auto* hand = p->GetComponent<PlayerPowerUp>();
        Transform& pivot = hand->armPivot.Get()->GetTransform();
        // Jumps straight to the chosen rotation instead of waiting for the arm to turn. This moves
        // the real pivot, so the character is changed by the call.
        pivot.SetRotation(hand->curRot);
        // The arm points down its local axis, hence {0, -1}. Going through the world matrix brings
        // in a mirrored parent (x scale -1), which the rotation alone would not show.
        return pivot.WorldMatrix().ApplyVector({0, -1}).Normalized();
    }
    static PlayerTarget* MapTarget(Vector2 at, float priority = 1) {
        GameObject* g = GameObject::Create("Turret");
        g->GetTransform().SetPosition({at.x, at.y, 0});
        auto* t = g->AddComponent<PlayerTarget>();
        t->priority = priority;
        return t;
    }
};

// Items that hunt the leaders never turn to a map target, however near it is.
TEST_F(PlayerPowerUpTest, AheadOnlyItemsIgnoreMapTargetsOthersPreferANearerOne) {
    // The turret is 3 units to the right and the opponent 4 units straight up, so {1, 0} means the
    // turret was chosen and {0, 1} the opponent. The Pistol takes the nearer turret; the Sniper
    // passes it over.
    struct Case {
        const char* item;
        Vector2 expected;
    };
    for (Case c : {Case{"Pistol", {1, 0}}, Case{"Sniper", {0, 1}}}) {
        SCOPED_TRACE(c.item);
        Player* p = Holding(c.item, {0, 0}, 0);
        Player* other = Character("PlayerObjs/Computer", {0, 4}, 1);
        // Placed from the arm pivot, not the root, so that the expected direction is exactly
        // level; the pivot's height above the root would otherwise tilt it.
        PlayerTarget* turret = MapTarget(p->GetTransform().GetChild(0)->Find("ArmPivot")->GetPosition() + Vector3{3, 0, 0});
        Frames(1);
        auto* hand = p->GetComponent<PlayerPowerUp>();
        hand->targetObj = turret;
        ASSERT_TRUE(hand->SearchTarget());
        const Vector2 d = AimedDirection(p);
        EXPECT_NEAR(d.x, c.expected.x, 0.05f);
        EXPECT_NEAR(d.y, c.expected.y, 0.05f);
        for (GameObject* o : {p->GetGameObject(), other->GetGameObject(), turret->GetGameObject()})
            Engine::Get().DestroyImmediate(o);
        host->players.clear();
    }
}

// Facing either way, the arm ends up pointing where the target is.
TEST_F(PlayerPowerUpTest, ArmAimsAtTheNearestOpponentWhicheverWayTheCharacterFaces) {
    for (float scale : {-1.0f, 1.0f}) {
        Player* p = Holding("Pistol", {0, 0}, 0);
        p->GetTransform().GetChild(0)->SetLocalScale({scale, 1, 1});
        Player* other = Character("PlayerObjs/Computer", {-3, 3}, 1);
        Frames(1);
        ASSERT_TRUE(p->GetComponent<PlayerPowerUp>()->SearchTarget());
        const Vector2 d = AimedDirection(p);
        // Measured between the two pivots after the flip, because a sideways offset of the pivot
        // is mirrored too. It comes out near (-0.71, 0.71) for an opponent at (-3, 3).
        const Vector2 want = (Vector2(other->GetTransform().GetChild(0)->Find("ArmPivot")->GetPosition()) -
                              Vector2(p->GetTransform().GetChild(0)->Find("ArmPivot")->GetPosition()))
                                 .Normalized();
        EXPECT_NEAR(d.x, want.x, 0.02f) << scale;
        EXPECT_NEAR(d.y, want.y, 0.02f) << scale;
        Engine::Get().DestroyImmediate(p->GetGameObject());
        Engine::Get().DestroyImmediate(other->GetGameObject());
        host->players.clear();
    }
}

TEST_F(PlayerPowerUpTest, NobodyInReachLeavesTheAimAsItWas) {
    Player* p = Holding("Pistol", {0, 0}, 0);
    Character("PlayerObjs/Computer", {30, 0}, 1);
    auto* hand = p->GetComponent<PlayerPowerUp>();
    const Quaternion before = hand->curRot;
    EXPECT_FALSE(hand->SearchTarget());
    EXPECT_NEAR(hand->curRot.ZAngle(), before.ZAngle(), 1e-4f);
}

// The trigger callbacks are called by hand to fix their order: a enters, then b, and b becomes the
// target. When a leaves it is not the current target, so it must not clear b; when b leaves,
// nothing remains.
TEST_F(PlayerPowerUpTest, LeavingOneTargetKeepsAnotherThatIsStillAround) {
    Player* p = Holding("Pistol", {0, 0}, 0);
    PlayerTarget* a = MapTarget({2, 0});
    PlayerTarget* b = MapTarget({-2, 0});
    Frames(1);
    auto* hand = p->GetComponent<PlayerPowerUp>();
    hand->OnTriggerEnter2D(a->GetComponent<Collider2D>());
    hand->OnTriggerEnter2D(b->GetComponent<Collider2D>());
    ASSERT_EQ(hand->targetObj.Get(), b);
    hand->OnTriggerExit2D(a->GetComponent<Collider2D>());
    EXPECT_EQ(hand->targetObj.Get(), b);
    hand->OnTriggerExit2D(b->GetComponent<Collider2D>());
    EXPECT_EQ(hand->targetObj.Get(), nullptr);
}

// The lists are checked to be filled first, so the null results below come from LoadItems
// replacing them with nothing. The box then has nothing to draw from and must cope with a null
// item.
TEST_F(PlayerPowerUpTest, EmptyItemListsGiveNothingAndBoxesStayEmpty) {
    PowerUpManager* m = PowerUpManager::Instance.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->weapons.empty());
    EXPECT_FALSE(m->powerUps.empty());
    m->LoadItems({});
    EXPECT_EQ(m->getRandomItem(), nullptr);
    EXPECT_EQ(m->getRandomWeapon(), nullptr);
    EXPECT_EQ(m->getRandomPowerUp(), nullptr);
    GameObject* box = Instantiate(*Resources::Load<Template>("Props/PowerUpBox"), {0, 0.5f});
    Frames(1);
    EXPECT_EQ(box->GetComponent<PowerUpBox>()->GetPowerUp(), nullptr);
}

TEST_F(PlayerPowerUpTest, ShippedListsSplitWeaponsFromCareItems) {
    PowerUpManager* m = PowerUpManager::Instance.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->weapons.size() + m->powerUps.size(), 12u);
    // The spelling "Sheild" is the item's name in the shipped data and is matched exactly, so a
    // change here needs the same change there.
    for (const auto& item : m->powerUps) EXPECT_TRUE(item->name == "Sheild" || item->name == "Medkit") << item->name;
    for (const auto& item : m->weapons) {
        SCOPED_TRACE(item->name);
        EXPECT_TRUE(m->getPowerUpLogIcon(item->name));
        ASSERT_TRUE(item->powerUpObj && *item->powerUpObj);
        EXPECT_TRUE(item->useIcon);
        GameObject* held = Instantiate(*item->powerUpObj);
        EXPECT_NE(held->GetComponent<PowerUp>(), nullptr);
        EXPECT_NE(held->GetComponentInChildren<AudioSource>(true), nullptr);
        Engine::Get().DestroyImmediate(held);
    }
}

TEST_F(PlayerPowerUpTest, BoxGivesItsItemOnceAndAFullHandTakesNothing) {
    Block("Ground", -10, 10, 0);
    auto boxTemplate = Resources::Load<Template>("Props/PowerUpBox");
    ASSERT_TRUE(boxTemplate);
    GameObject* first = Instantiate(*boxTemplate, {0, 0.8f});
    first->GetComponent<PowerUpBox>()->overrideItem = Item("Medkit");
    Player* p = Holding("", {0, 0.12f}, 0);
    p->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    Frames(3);
    auto* hand = p->GetComponent<PlayerPowerUp>();
    ASSERT_TRUE(hand->GetCurPowerUp());
    EXPECT_EQ(hand->GetCurPowerUp()->name, "Medkit");
    EXPECT_TRUE(first->GetComponent<PowerUpBox>()->deactive);
    // Nothing of a taken box shows: no icon, no spinner, no empty bubble.
    for (SpriteRenderer* r : first->GetComponentsInChildren<SpriteRenderer>()) EXPECT_FALSE(r->IsEnabled()) << r->GetName();

    // Same spot as the first box, so the character touches it as well, but the Medkit still fills
    // the hand.
    GameObject* second = Instantiate(*boxTemplate, {0, 0.8f});
    Frames(3);
    EXPECT_FALSE(second->GetComponent<PowerUpBox>()->deactive);
    EXPECT_EQ(hand->GetCurPowerUp()->name, "Medkit");
    // Back after its time, with the same item.
    Seconds(5.1f);
    // The character still stands here with a full hand, so the returned box is not taken again at
    // once.
    EXPECT_FALSE(first->GetComponent<PowerUpBox>()->deactive);
    for (SpriteRenderer* r : first->GetComponentsInChildren<SpriteRenderer>()) EXPECT_TRUE(r->IsEnabled()) << r->GetName();
}

TEST_F(PlayerPowerUpTest, AutomaticItemHeldDownFiresAtItsCoolDown) {
    Player* p = Holding("Uzi", {0, 0}, 0);
    auto* hand = p->GetComponent<PlayerPowerUp>();
    const int start = hand->curUse;
    Press(KeyCode::R);
    Seconds(1);
    Release(KeyCode::R);
    Frames(1);
    // 0.08 s between shots at 60 frames a second: every fifth frame.
    EXPECT_NEAR(start - hand->curUse, 12, 1);
}

TEST_F(PlayerPowerUpTest, AReboundItemKeyUsesTheItemAndTheOldOneDoesNot) {
    Prefs::SetString("settings-key-p1-useItem", "Space");
    // Stored preferences reach the key bindings through Reload, so it has to follow SetString and
    // come before the key presses.
    Settings::Reload();
    Player* p = Holding("Uzi", {0, 0}, 0);
    auto* hand = p->GetComponent<PlayerPowerUp>();
    const int start = hand->curUse;
    Press(KeyCode::R);
    Seconds(0.5f);
    Release(KeyCode::R);
    Frames(1);
    EXPECT_EQ(hand->curUse, start) << "R no longer fires";
    Press(KeyCode::Space);
    Seconds(0.5f);
    Release(KeyCode::Space);
    Frames(1);
    EXPECT_LT(hand->curUse, start);
}

// Six uses at two per icon: three icons that go dark from the right at uses 1, 3 and 5.
TEST_F(PlayerPowerUpTest, ItemRowCountsDownUsesTwoPerIcon) {
    GameObject* canvas = MakeCanvas("GameCanvas", 0);
    PowerUpMenu* menu = BuildPowerUpMenu(canvas->GetTransform());
    canvas->SetActive(true);
    Frames(1);
    Player* p = Holding("Pistol", {0, 0}, 0);
    ASSERT_EQ(Item("Pistol")->amountOfUses, 6);
    ASSERT_EQ(Item("Pistol")->iconPerUse, 2);
    Transform* row = menu->powerUpMenus[0].Get() ? &menu->powerUpMenus[0].Get()->GetTransform() : nullptr;
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->ChildCount(), 3);
    auto lit = [row] {
        std::string s;
        // Child 1 of an icon is its lit part, which is switched off once the icon is spent.
        for (int i = 0; i < row->ChildCount(); ++i) s += row->GetChild(i)->GetChild(1)->GetGameObject()->ActiveSelf() ? '#' : '.';
        return s;
    };
    auto* hand = p->GetComponent<PlayerPowerUp>();
    // Lit icons are the uses left divided by two, rounded down: 5 and 4 left light two, 3 and 2
    // light one, 1 lights none. The sixth use empties the hand and the row loses its icons, hence
    // the empty string.
    const char* expected[] = {"##.", "##.", "#..", "#..", "...", ""};
    for (const char* e : expected) {
        // Puts the cool-down counter past the Pistol's wait, so that six calls in a row count as
        // six uses.
        hand->curCoolDown = 10;
        hand->UsePowerUp();
        Frames(1);
        EXPECT_EQ(lit(), e);
    }
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// A vault takes weapons and lets shields and medkits through. A zone that takes everything
// cannot take a spent shield from the hand, but its callbacks still run.
TEST_F(PlayerPowerUpTest, NoItemZonesTakeWhatTheyMayAndCallBackForAnyItem) {
    struct Case {
        const char* item;
        bool weaponsOnly, spend, removed;
        int calls;
    };
    for (Case c : {Case{"Pistol", true, false, true, 1}, Case{"Medkit", true, false, false, 0},
                   Case{"Medkit", false, false, true, 1}, Case{"Sheild", false, true, false, 1}}) {
        SCOPED_TRACE(c.item);
        Player* p = Holding(c.item, {0, 0}, 0);
        auto* hand = p->GetComponent<PlayerPowerUp>();
        // Using the shield leaves it in the hand with its use spent, the state in which the zone
        // may not remove it.
        if (c.spend) hand->UsePowerUp();
        GameObject* zone = GameObject::Create("Vault");
        auto* z = zone->AddComponent<NoItemZone>();
        z->ignoreNonWeapons = c.weaponsOnly;
        int calls = 0;
        z->itemRemoved.AddListener([&calls] { ++calls; });
        z->PlayerEntered(p);
        EXPECT_EQ(hand->GetCurPowerUp() == nullptr, c.removed);
        EXPECT_EQ(calls, c.calls);
        Engine::Get().DestroyImmediate(p->GetGameObject());
        Engine::Get().DestroyImmediate(zone);
        host->players.clear();
        Frames(1);
    }
}

TEST_F(PlayerPowerUpTest, SplitScreenPutsPlayerOnesItemsInItsHalf) {
    Settings::realPlayers().value = 2;
    GameObject* canvas = MakeCanvas("GameCanvas", 0);
    PowerUpMenu* menu = BuildPowerUpMenu(canvas->GetTransform());
    // The handle is taken before activation so that the check follows this very object, even if
    // the menu changes its list on starting.
    Handle<GameObject> split = menu->powerUpMenus[2];
    canvas->SetActive(true);
    Frames(1);
    Holding("Pistol", {0, 0}, 0);
    ASSERT_TRUE(split.Get());
    EXPECT_EQ(split.Get()->GetTransform().ChildCount(), 3);
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// A computer player empties any item within two to eight seconds: one use after 2..8 s.
TEST_F(PlayerPowerUpTest, ComputerPlayerUsesItsItemWithinEightSeconds) {
    Block("Ground", -50, 50, 0);
    Player* p = Holding("Medkit", {0, 0.12f}, 1);
    p->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    p->curHealth = 40;
    // Just under the shortest wait of 2 s, so the Medkit must still be unused. The next step
    // brings the total to 1.9 + 6.3 = 8.2 s, just over the longest wait of 8 s.
    Seconds(1.9f);
    EXPECT_EQ(p->GetHealth(), 40);
    Seconds(6.3f);
    EXPECT_EQ(p->GetHealth(), 100);
    EXPECT_EQ(p->GetComponent<PlayerPowerUp>()->GetCurPowerUp(), nullptr);
}

}  // namespace
}  // namespace hh::test
