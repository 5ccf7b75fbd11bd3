/*
 * Exercises explosive charges, the launchers that throw them and the throwing knife. Bare charges
 * built by the fixture isolate the blast itself: distance, cover, thrower and fuse. Tests with a
 * launcher follow the whole path from Use through flight and contact to damage and the kill log. A
 * charge is destroyed when it bursts, so tests watch it through a Handle, and a null Handle means
 * it went off. Loops remove what they built before the next pass, since leftovers could stand in
 * the next blast.
 */
#include "game/weapons/Explosives.h"

#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

class ExplosivesTest : public WeaponsTest {
protected:
    // A charge at a point with the default blast; a map charge unless given a thrower.
    Explode* Charge(Vector2 at, Collider2D* thrower = nullptr, float timer = 0) {
        GameObject* g = GameObject::Create("Charge");
        // Kept inactive while it is put together, so that its components start with item, timer
        // and thrower already set.
        g->SetActive(false);
        g->GetTransform().SetPosition({at.x, at.y, 0});
        auto* rb = g->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        g->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
        auto* e = g->AddComponent<Explode>();
        e->item = Item("Grenade");
        // Zero makes a contact charge, which bursts on what it touches; a positive time makes a
        // fused one, which waits.
        e->explosionTimer = timer;
        e->ourPlayer = thrower;
        g->SetActive(true);
        Frames(1);
        return e;
    }
    // The blast measures its distance to a character at this point, so tests place charges
    // relative to it and not to the root.
    static Vector2 ArmPivot(Player* p) { return p->GetTransform().GetChild(0)->Find("ArmPivot")->GetPosition(); }
};

TEST_F(ExplosivesTest, EffectFallsLinearlyFromTheBiasToTheEdgeAndRoundsHalvesToEven) {
    struct Case {
        float range, bias, maxDamage, dist;
        int damage;
    };
    // Damage is maxDamage * (1 - (dist - bias) / range), full up to the bias and not below zero.
    // At 3 units that is 180 * (1 - 2 / 5) = 108. The cases at 3.5 give 12.5 and 13.5, which round
    // to the even 12 and 14.
    const Case cases[] = {
        {5, 1, 180, 0, 180}, {5, 1, 180, 1, 180},  {5, 1, 180, 3, 108},    {5, 1, 180, 4.5f, 54},
        {5, 1, 180, 5, 36},  {5, 1, 25, 3.5f, 12}, {5, 1, 27, 3.5f, 14}, {5, 1, 180, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Explode::DamageFor(c.range, c.bias, c.maxDamage, c.dist), c.damage) << c.maxDamage << " at " << c.dist;
    EXPECT_NEAR(Explode::ShakeStrength(5, 1, 700, 0), 700.0f / 9000.0f, 1e-6f);
    // Far outside the range the strength stops at zero and does not turn negative.
    EXPECT_EQ(Explode::ShakeStrength(5, 1, 700, 40), 0.0f);
}

// DamageFor alone would still give 36 at 5 units; the blast leaves out a target at the range
// itself, so nothing is lost there.
TEST_F(ExplosivesTest, BlastHurtsTargetsInRangeByDistanceAndNothingAtTheEdge) {
    struct Case {
        float dist;
        int lost;
    };
    // The target point of a damageable object is its centre.
    for (Case c : {Case{0.5f, 180}, Case{3, 108}, Case{4.5f, 54}, Case{5, 0}, Case{6, 0}}) {
        SCOPED_TRACE(c.dist);
        // The box is 0.4 wide, so at 5 units its near face is at 4.8, inside the range. It still
        // loses nothing, because the centre decides.
        Health* h = Target({c.dist, 0}, {0.4f, 0.4f});
        Charge({0, 0})->ActivateExplode();
        EXPECT_EQ(Lost(h), c.lost);
        Engine::Get().DestroyImmediate(h->GetGameObject());
        Frames(1);
    }
}

TEST_F(ExplosivesTest, AWallShieldsFromTheBlastAndACrateDoesNot) {
    for (bool crate : {false, true}) {
        SCOPED_TRACE(crate ? "crate" : "wall");
        Player* p = Character("PlayerObjs/Computer", {0, 0}, 1);
        Frames(1);
        const Vector2 pivot = ArmPivot(p);
        // Stands across the straight line from the charge, 3 units to the left, to the pivot.
        GameObject* between = Block("Between", pivot.x - 1.6f, pivot.x - 1.2f, pivot.y + 1, pivot.y - 1);
        // A rigid body is all that tells the crate from the wall. Without gravity it stays in the
        // line.
        if (crate) between->AddComponent<Rigidbody2D>()->SetGravityScale(0);
        Frames(1);
        Charge(pivot - Vector2{3, 0})->ActivateExplode();
        // At 3 units the blast takes 108 from 100, so health is left at -8; it is not cut off at
        // zero.
        EXPECT_EQ(100 - p->GetHealth(), crate ? 108 : 0);
        Engine::Get().DestroyImmediate(between);
        Engine::Get().DestroyImmediate(p->GetGameObject());
        // Cleared with the character, so no entry for a destroyed player reaches the next pass.
        host->players.clear();
        Frames(1);
    }
}

// Inside a victim's collider the ray starts in the victim and sees nothing of it.
TEST_F(ExplosivesTest, ChargeInsideAVictimOrRightAtItHits) {
    // Both offsets lie within the bias, so the full 180 is due. The zero offset also leaves no
    // direction from charge to target.
    for (Vector2 offset : {Vector2{0.2f, 0.2f}, Vector2{0, 0}}) {
        Health* h = Target({0, 0}, {1, 1});
        Charge(offset)->ActivateExplode();
        EXPECT_EQ(Lost(h), 180) << offset.x;
        Engine::Get().DestroyImmediate(h->GetGameObject());
        Frames(1);
    }
}

TEST_F(ExplosivesTest, ThrowerIsNeverHurtOrPushedByItsOwnCharge) {
    Player* thrower = Character("PlayerObjs/Player1", {0, 0}, 0);
    Player* other = Character("PlayerObjs/Computer", {2, 0}, 1);
    Frames(1);
    // The five second fuse keeps the charge from bursting on a contact before ManualExplosion is
    // called.
    Explode* e = Charge(ArmPivot(thrower) + Vector2{0.8f, 0}, thrower->GetComponent<Collider2D>(), 5);
    // The ID is taken from the thrower's collider; it is what credits the kill in the log below.
    EXPECT_EQ(e->playerid, 0);
    auto* body = thrower->GetComponent<Rigidbody2D>();
    const Vector2 before = body->GetVelocity();
    e->ManualExplosion();
    Frames(2);
    EXPECT_EQ(thrower->GetHealth(), 100);
    // Its arm hangs on it and pulls a little; a push from the blast would be metres a second.
    EXPECT_NEAR((body->GetVelocity() - before).Magnitude(), 0, 0.05f);
    // The second character shows that the blast had force at this spot, so the unhurt thrower is
    // no accident.
    EXPECT_LT(other->GetHealth(), 100);
    ASSERT_EQ(host->logs.size(), 1u);
    EXPECT_EQ(host->logs[0].killer, 0);
    EXPECT_EQ(ItemOf(host->logs[0]), "Grenade");
}

// The thrower's head is a second collider; touching it must not set a contact charge off.
TEST_F(ExplosivesTest, ContactChargeIgnoresEveryPartOfItsThrower) {
    Player* thrower = Character("PlayerObjs/Player1", {0, 0}, 0);
    Frames(1);
    // The second collider in component order is the head; the cast confirms that it is the circle.
    auto* head = dynamic_cast<CircleCollider2D*>(thrower->GetGameObject()->GetComponents<Collider2D>()[1]);
    ASSERT_NE(head, nullptr);
    // Starts beside the head and is sent left through it. Without a timer, any contact that counts
    // would set it off.
    Explode* e = Charge({0.2f, 1.0f}, thrower->GetComponent<Collider2D>());
    Handle<Explode> charge(e);
    e->GetComponent<Rigidbody2D>()->SetVelocity({-3, 0});
    Frames(10);
    ASSERT_TRUE(charge.Get()) << "went off on its own thrower's head";
    // Built only now, so that nothing but the thrower could be touched before.
    Block("Ground", -5, 5, -0.5f);
    // With a radius of 0.1 the charge reaches down to -0.52, just into the ground at -0.5. The
    // burst proves that it was live all along.
    e->GetTransform().SetPosition({3, -0.42f, 0});
    Frames(3);
    EXPECT_FALSE(charge.Get());
}

TEST_F(ExplosivesTest, FusedChargeIgnoresContactsUntilItsTime) {
    // The ground's top is at the charge's lower edge, so the two are in contact from the start.
    Block("Ground", -5, 5, -0.1f);
    Explode* e = Charge({0, 0}, nullptr, 1.0f);
    Handle<Explode> charge(e);
    e->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    // 0.9 seconds is short of the one second fuse, and the further 0.2 takes it past.
    Seconds(0.9f);
    EXPECT_TRUE(charge.Get());
    Seconds(0.2f);
    EXPECT_FALSE(charge.Get());
}

TEST_F(ExplosivesTest, RocketFromALauncherFliesAndBurstsOnWhatItHits) {
    // Five kills earn the first pattern, and they must be stored before the launcher is taken.
    Prefs::SetInt("Wea_RocketLauncher", 5);
    Player* p = Character("PlayerObjs/Player1", {0, 0}, 0);
    Frames(1);
    p->GetComponent<PlayerPowerUp>()->TakeItem(Item("RocketLauncher"));
    Frames(1);
    Aim(p, 0);
    Player* victim = Character("PlayerObjs/Computer", {6, 0}, 1);
    Frames(1);
    Held(p)->Use();
    // The rocket wears the launcher's camouflage.
    GameObject* rocket = GameObject::Find("Rocket");
    ASSERT_NE(rocket, nullptr);
    Camo* camo = rocket->GetComponentInChildren<Camo>(true);
    ASSERT_NE(camo, nullptr);
    EXPECT_EQ(camo->GetCamo(), Sprite::TryFind("camo_1"));
    Seconds(1.5f);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(p->GetHealth(), 100);
    ASSERT_FALSE(host->logs.empty());
    // The kill goes under the launcher's name, not under that of the rocket.
    EXPECT_EQ(ItemOf(host->logs[0]), "RocketLauncher");
}

// Whatever a launcher throws wears the pattern the launcher shows, so an earned camouflage is
// still there in flight; every shipped launcher is covered, a new one by adding it.
TEST_F(ExplosivesTest, EveryLauncherThrowsItsCamouflageAlong) {
    const PowerUpManager* items = PowerUpManager::Instance.Get();
    ASSERT_NE(items, nullptr);
    const auto earned = Sprite::TryFind("camo_1");
    std::vector<std::string> launchers;
    for (const auto& item : items->weapons) {
        SCOPED_TRACE(item->name);
        Prefs::SetInt("Wea_" + item->name, 5);
        Player* p = Character("PlayerObjs/Player1", {0, 0}, 0);
        Frames(1);
        p->GetComponent<PlayerPowerUp>()->TakeItem(item);
        Frames(1);
        Aim(p, 0);
        // What exists before the shot. Anything found later that is not in this set was made by
        // it; the pointers are only compared, not followed.
        std::set<const GameObject*> before;
        for (GameObject* o : Engine::Get().Objects()) before.insert(o);
        // Weapons that throw nothing skip the checks but still pass through the clean-up below.
        if (auto* launcher = dynamic_cast<PhysicsWeapon*>(Held(p))) {
            launchers.push_back(item->name);
            Camo* ours = launcher->GetComponentInChildren<Camo>(true);
            ASSERT_NE(ours, nullptr) << "the launcher has no camouflage layer";
            EXPECT_EQ(ours->GetCamo(), earned);
            launcher->Use();
            Handle<GameObject> thrown;
            // The projectile is recognised as a new object at the root that carries an Explode or
            // a ThrowingKnife.
            for (GameObject* o : Engine::Get().Objects())
                if (!before.count(o) && !o->GetTransform().GetParent() &&
                    (o->GetComponent<Explode>() || o->GetComponent<ThrowingKnife>()))
                    thrown = o;
            ASSERT_TRUE(thrown.Get());
            Camo* camo = thrown.Get()->GetComponentInChildren<Camo>(true);
            ASSERT_NE(camo, nullptr) << "the projectile has no camouflage layer";
            EXPECT_EQ(camo->GetCamo(), earned);
            Handle<GameObject> layer(camo->GetGameObject());
            Frames(1);
            // Shown, not only remembered: a layer without a pattern hides itself when it starts.
            ASSERT_TRUE(layer.Get());
            EXPECT_TRUE(layer.Get()->ActiveInHierarchy());
        }
        // Collected first and destroyed afterwards, so the object list does not change under the
        // loop. Handles are needed because destroying one object may take another with it.
        std::vector<Handle<GameObject>> made;
        for (GameObject* o : Engine::Get().Objects())
            if (!before.count(o) && !o->GetTransform().GetParent()) made.emplace_back(o);
        // The player was made before the snapshot, so the search above misses it.
        made.emplace_back(p->GetGameObject());
        for (const Handle<GameObject>& o : made)
            if (GameObject* g = o.Get()) Engine::Get().DestroyImmediate(g);
        Frames(1);
    }
    // At least the shipped ones: rockets, both grenades, the bomb, the knife and the remote mine.
    EXPECT_GE(launchers.size(), 6u) << ::testing::PrintToString(launchers);
}

class KnifeTest : public ExplosivesTest {};

// The thrower's own respawned character shares its ID: the knife sticks without hurting it.
TEST_F(KnifeTest, KnifeHurtsOthersAndSticksButSparesTheThrowersID) {
    for (int victimID : {1, 0}) {
        SCOPED_TRACE(victimID);
        Player* p = Character("PlayerObjs/Player1", {0, 0}, 0);
        Frames(1);
        p->GetComponent<PlayerPowerUp>()->TakeItem(Item("TK"));
        Frames(1);
        Aim(p, 0);
        Player* victim = Character("PlayerObjs/Computer", {3, -0.2f}, victimID);
        // Both characters now have ID 0; the entry is set to the thrower, whatever creating the
        // victim did to it.
        if (victimID == 0) host->players[0] = p;
        Frames(1);
        Held(p)->Use();
        Seconds(1);
        // A hit takes 60. With the shared ID the knife still sticks, but health stays full.
        EXPECT_EQ(victim->GetHealth(), victimID == 0 ? 100 : 40);
        EXPECT_NE(victim->GetComponentInChildren<ThrowingKnife>(), nullptr) << "the knife should stick";
        EXPECT_EQ(p->GetHealth(), 100);
        Engine::Get().DestroyImmediate(p->GetGameObject());
        Engine::Get().DestroyImmediate(victim->GetGameObject());
        host->players.clear();
        Frames(1);
    }
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// The remote mine lies where it lands, contacts and all, until its thrower uses the item again.
TEST_F(ExplosivesTest, RemoteMineWaitsForItsThrowersSecondUse) {
    Block("Ground", -20, 20, -0.5f);
    Player* p = Character("PlayerObjs/Player1", {0, 0}, 0);
    Frames(1);
    p->GetComponent<PlayerPowerUp>()->TakeItem(Item("RemoteMine"));
    Frames(1);
    // Thrown downwards, so that the mine soon lands on the ground.
    Aim(p, -30);
    auto* remote = dynamic_cast<RemoteCharge*>(Held(p));
    ASSERT_NE(remote, nullptr);
    remote->Use();
    // The item keeps hold of the mine it threw; through this the second use can set it off instead
    // of throwing another.
    Handle<Explode> mine = remote->thrown;
    ASSERT_TRUE(mine.Get());
    Seconds(2);
    ASSERT_TRUE(mine.Get()) << "went off on landing";
    // Put half a unit from where the mine came to rest, close enough for a contact and for a
    // deadly blast.
    Player* victim = Character("PlayerObjs/Computer", Vector2(mine->GetTransform().GetPosition()) + Vector2{0.5f, 0}, 1);
    Frames(5);
    ASSERT_TRUE(mine.Get()) << "went off on a contact";
    EXPECT_EQ(victim->GetHealth(), 100);
    remote->Use();
    Frames(2);
    EXPECT_FALSE(mine.Get());
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(p->GetHealth(), 100);
}

}  // namespace
}  // namespace hh::test
