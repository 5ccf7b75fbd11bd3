/*
 * Checks a character's life cycle: damage, death, kill credit, the pending respawn, healing and
 * carried loot, and then the plain Health component on its own. The PlayerEntity fixture spawns
 * characters from their templates and runs a frame before handing them over. It also resets the
 * PlayerStats counters, which are static and would carry over from one test to the next. Death is
 * seen from outside through IsDead, the pending "Respawn" call and a marker object found by name.
 */
#include "game/core/PlayerStats.h"
#include "game/core/PowerUpItem.h"
#include "game/core/ScriptObj.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

// An item record of that name, as a box hands it out; none for "".
std::shared_ptr<const PowerUpItem> Weapon(const char* name) {
    // A null item stands for damage without a weapon, as the NoWeapon case needs.
    if (!*name) return nullptr;
    auto item = std::make_shared<PowerUpItem>();
    item->name = name;
    item->weapon = true;
    return item;
}

class PlayerEntity : public CharacterTest {
protected:
    Player* Make(int id = 0, const char* path = "PlayerObjs/Player1", Vector2 at = {0, 0.2f}) {
        GameObject* o = Spawn(path, at, id);
        Frames(1);
        return o ? o->GetComponent<Player>() : nullptr;
    }
    // Finds markers by exact name, for example "Player 0 old position". Objects already being
    // destroyed can still be in the engine's list, so they are left out of the count.
    static int Markers(int id) {
        int n = 0;
        for (GameObject* o : Engine::Get().Objects())
            if (o->name == "Player " + std::to_string(id) + " old position" && !o->IsDestroying()) ++n;
        return n;
    }
    void SetUp() override {
        CharacterTest::SetUp();
        PlayerStats::Reset();
    }
};

TEST_F(PlayerEntity, TemplatesLoadWithTheStructureTheMatchExpects) {
    ASSERT_TRUE(loaded.Ok());
    // The validator reports through the log; capturing it turns each line into a test failure of
    // its own.
    Log::BeginCapture();
    EXPECT_EQ(ContentLoader::ValidateTemplates(), 0);
    for (const auto& line : Log::EndCapture()) ADD_FAILURE() << line.text;

    struct Expect {
        const char* path;
        bool real;
        int playerID;
    };
    const Expect cases[] = {
        {"PlayerObjs/Player1", true, 0}, {"PlayerObjs/Player2", true, 1}, {"PlayerObjs/Computer", false, 2}};
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.path);
        GameObject* o = Spawn(e.path, {0, 0}, e.playerID);
        Frames(1);
        Transform& t = o->GetTransform();
        ASSERT_GT(t.ChildCount(), 0);
        // Has to be the first child, since callers fetch the graphics with GetChild(0) as well as
        // by name.
        EXPECT_EQ(t.GetChild(0)->GetGameObject()->name, "PlayerGraphics");
        for (const char* path : {"PlayerGraphics/CharacterBody", "PlayerGraphics/ArmPivot/CharacterArm",
                                 "PlayerGraphics/CarryHolder"})
            EXPECT_NE(t.Find(path), nullptr) << path;
        Player* p = o->GetComponent<Player>();
        EXPECT_EQ(p->IsRealPlayer(), e.real);
        EXPECT_EQ(p->GetCarryHolder(), t.Find("PlayerGraphics/CarryHolder"));
        auto* m = o->GetComponent<PlayerMovement>();
        EXPECT_NE(m->jumpSound.Get(), nullptr);
        auto* pu = o->GetComponent<PlayerPowerUp>();
        EXPECT_NE(pu->powerUpHolder.Get(), nullptr);
        EXPECT_NE(p->deathSound.Get(), nullptr);
        Destroy(o);
        Frames(1);
    }
}

struct DamageCase {
    const char* name;
    int health;
    int damage;
    bool dies;
};

class PlayerDamage : public PlayerEntity, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerDamage, DiesExactlyWhenHealthReachesZero) {
    const DamageCase c = GetParam();
    Player* p = Make();
    p->curHealth = c.health;
    p->TakeDamage(c.damage, Weapon("Pistol"), 1);
    EXPECT_EQ(p->IsDead(), c.dies);
    // Health is not clamped at zero: 35 - 80 leaves -45 in the Overkill case.
    EXPECT_EQ(p->GetHealth(), c.health - c.damage);
    EXPECT_EQ(p->GetComponent<PlayerMovement>()->IsEnabled(), !c.dies);
    EXPECT_EQ(p->IsInvoking("Respawn"), c.dies);
    EXPECT_EQ(Markers(0), c.dies ? 1 : 0);
}

// The case names become part of the test names, where googletest accepts letters, digits and
// underscores and needs each one to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerDamage,
                         ::testing::Values(DamageCase{"ExactlyAll", 100, 100, true},
                                           DamageCase{"LeavesOne", 100, 99, false},
                                           DamageCase{"ExactRemainder", 35, 35, true},
                                           DamageCase{"Overkill", 35, 80, true},
                                           DamageCase{"NoDamage", 1, 0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

struct CreditCase {
    const char* name;
    const char* weapon;
    int attacker;
    int kills;
};

class PlayerCredit : public PlayerEntity, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(PlayerCredit, OnlyPlayerZerosWeaponKillsCount) {
    const CreditCase c = GetParam();
    // The victim is player 2, so none of the attackers 0, 1 and -1 is the victim itself, and its
    // death must not raise the count kept for player 0.
    Player* p = Make(2);
    p->TakeDamage(100, Weapon(c.weapon), c.attacker);
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(PlayerStats::kills, c.kills);
    EXPECT_EQ(PlayerStats::deaths, 0) << "deaths count only for player 0";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerCredit,
                         ::testing::Values(CreditCase{"PlayerZeroWithWeapon", "Pistol", 0, 1},
                                           CreditCase{"OtherPlayer", "Pistol", 1, 0},
                                           CreditCase{"NoAttacker", "Pistol", -1, 0},
                                           CreditCase{"NoWeapon", "", 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PlayerEntity, InvincibilityStopsDamageAndBloodButNotDeathAreas) {
    Player* p = Make();
    p->SetInvincible(true);
    // Asking the pool for blood would leave a line in the log, so an empty capture shows that
    // SpawnBlood stopped before it got that far.
    Log::BeginCapture();
    p->TakeDamage(500, Weapon("Rocket"), 1);
    p->SpawnBlood({0, 0, 0}, 30);
    const auto lines = Log::EndCapture();
    EXPECT_EQ(p->GetHealth(), 100);
    EXPECT_FALSE(p->IsDead());
    EXPECT_TRUE(lines.empty()) << "no blood is asked of the pool";

    // A death area kills through the shield, through the trigger routing.
    GameObject* pit = GameObject::Create("Pit");
    pit->SetTag("Death");
    pit->GetTransform().SetPosition({0, -3});
    auto* area = pit->AddComponent<BoxCollider2D>();
    // Centred at -3 and 2 high, the area spans -4 to -2. There is no floor, so the character falls
    // from 0.2 into it within the 1.5 s.
    area->SetSize({4, 2});
    area->SetIsTrigger(true);
    Seconds(1.5f);
    EXPECT_TRUE(p->IsDead());
    EXPECT_EQ(PlayerStats::deaths, 1);
}

TEST_F(PlayerEntity, ASecondDeathDoesNothing) {
    Player* p = Make();
    // A death area kills without touching health, which is why 100 is still expected below. The
    // calls that follow try to kill the character again by other routes, and none may count a
    // second death or leave a second marker.
    p->EnteredDeathArea();
    ASSERT_TRUE(p->IsDead());
    p->Die();
    p->EnteredDeathArea();
    p->TakeDamage(50, Weapon("Pistol"), 1);
    EXPECT_EQ(PlayerStats::deaths, 1);
    EXPECT_EQ(Markers(0), 1);
    EXPECT_EQ(p->GetHealth(), 100) << "damage to the dead is ignored";
    // The limp body tumbles freely.
    EXPECT_EQ(p->GetComponent<Rigidbody2D>()->GetConstraints(), RigidbodyConstraints2D::None);
}

TEST_F(PlayerEntity, TheRoundsEndCancelsAPendingRespawn) {
    Player* p = Make();
    p->TakeDamage(100, Weapon("Knife"), 1);
    ASSERT_TRUE(p->IsInvoking("Respawn"));
    // Shorter than the respawn delay, so the call is still pending when the player is deactivated.
    Seconds(0.5f);
    p->DeactivatePlayer();
    EXPECT_FALSE(p->IsInvoking("Respawn"));
    // A finished player is retired without dying: no marker, no respawn, no more damage.
    Player* q = Make(1);
    q->DeactivatePlayer();
    // Attacker 0 with a weapon would earn a kill if this hit counted, so the zero at the end shows
    // that it was dropped.
    q->TakeDamage(100, Weapon("Knife"), 0);
    EXPECT_EQ(q->GetHealth(), 100);
    EXPECT_FALSE(q->IsInvoking("Respawn"));
    EXPECT_EQ(Markers(1), 0);
    EXPECT_EQ(PlayerStats::kills, 0);
}

TEST_F(PlayerEntity, TheDeathMarkerGoesAfterFiveSeconds) {
    Player* p = Make();
    p->EnteredDeathArea();
    Seconds(4.8f);
    EXPECT_EQ(Markers(0), 1);
    // 4.8 + 0.4 = 5.2 s, so the two checks sit on either side of the 5 s life.
    Seconds(0.4f);
    EXPECT_EQ(Markers(0), 0);
}

TEST_F(PlayerEntity, HealthNeverRisesAbove100) {
    Player* p = Make();
    p->TakeDamage(30, Weapon("Pistol"), 1);
    p->AddHealth(20);
    EXPECT_EQ(p->GetHealth(), 90);
    // 100 - 30 + 20 = 90; another 50 would make 140, and is cut to 100.
    p->AddHealth(50);
    EXPECT_EQ(p->GetHealth(), 100);
}

TEST_F(PlayerEntity, TheArmPivotDoesNotDriftFromTheShoulder) {
    Player* p = Make();
    Transform* pivot = p->GetTransform().Find("PlayerGraphics/ArmPivot");
    const Vector3 home = pivot->GetLocalPosition();
    // Pushes the pivot off by hand. One frame must put it back exactly, not ease it towards home,
    // as the check compares for equality.
    pivot->SetLocalPosition(home + Vector3{0.3f, -0.2f, 0});
    Frames(1);
    EXPECT_EQ(pivot->GetLocalPosition(), home);
}

TEST_F(PlayerEntity, CarriesOnePickUpAndGetsHeavier) {
    auto bag = std::make_shared<Template>();
    bag->name = "Bag";
    bag->build = [](Transform* parent) {
        GameObject* o = GameObject::Create("Bag", parent);
        o->SetActive(false);
        return o;
    };
    GameObject* spot = GameObject::Create("LootSpot");
    spot->GetTransform().SetPosition({0, 0.5f});
    auto* zone = spot->AddComponent<BoxCollider2D>();
    zone->SetSize({3, 3});
    zone->SetIsTrigger(true);
    auto* pick = spot->AddComponent<PickUpObject>();
    pick->pickUpObj = bag;
    // The character weighs 1 on its own, so one bag gives 1.5 and a second by mistake would give
    // 2.
    pick->addedMass = 0.5f;
    Block("Floor", -10, 10, 0);

    Player* p = Make(0, "PlayerObjs/Player1", {0, 0.1f});
    Frames(3);
    ASSERT_TRUE(p->IsCarryingObject());
    Transform* holder = p->GetCarryHolder();
    ASSERT_EQ(holder->ChildCount(), 1);
    EXPECT_EQ(holder->GetChild(0)->GetLocalScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->GetMass(), 1.5f);

    // Out of the area and back in: still one bag, no extra weight.
    zone->SetEnabled(false);
    // Switching the collider off and on makes the character leave and enter the area without
    // moving, with frames in between for the trigger to notice.
    Frames(2);
    zone->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(holder->ChildCount(), 1);
    EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->GetMass(), 1.5f);
}

TEST_F(PlayerEntity, APickUpAreaWithNothingToCarryHandsOutNothing) {
    GameObject* spot = GameObject::Create("EmptySpot");
    auto* zone = spot->AddComponent<BoxCollider2D>();
    zone->SetSize({3, 3});
    zone->SetIsTrigger(true);
    // pickUpObj stays unset. The weight is given anyway, so that adding it without an object would
    // show as a mass of 3.
    spot->AddComponent<PickUpObject>()->addedMass = 2;
    Player* p = Make(0, "PlayerObjs/Player1", {0, 0});
    Frames(2);
    EXPECT_FALSE(p->IsCarryingObject());
    EXPECT_FLOAT_EQ(p->GetComponent<Rigidbody2D>()->GetMass(), 1.0f);
}

struct Probe : Health {
    int deaths = 0;
    void Die() override {
        ++deaths;
        Health::Die();
    }
};

TEST_F(PlayerEntity, HealthDiesOnceAndOnlyDestroysWhenAskedTo) {
    GameObject* crate = GameObject::Create("Crate");
    auto* h = crate->AddComponent<Probe>();
    h->destroyOnDead = false;
    // Has to be set before the frame runs, because curHealth takes its value from startHealth
    // then.
    h->startHealth = 30;
    Frames(1);
    EXPECT_EQ(h->curHealth, 30);
    h->TakeDamage(30);
    EXPECT_FALSE(h->Alive());
    h->TakeDamage(10);
    EXPECT_EQ(h->deaths, 1);
    // Damage goes on being subtracted after death, 0 - 10 = -10, but Die is not called again. A
    // Player differs: it ignores hits once dead.
    EXPECT_EQ(h->curHealth, -10);
    Frames(1);
    EXPECT_FALSE(crate->IsDestroying());

    GameObject* door = GameObject::Create("Door");
    auto* e = door->AddComponent<HealthEvent>();
    int opened = 0;
    e->onDeath.AddListener([&] { ++opened; });
    Frames(1);
    e->TakeDamage(60);
    e->TakeDamage(60);
    e->TakeDamage(60);
    EXPECT_EQ(opened, 1);
    // A handle turns null when its object goes, whereas the raw door pointer could not be tested
    // after the frame.
    Handle<GameObject> gone(door);
    Frames(1);
    EXPECT_FALSE(gone) << "destroyOnDead removes the object";
}

}  // namespace
}  // namespace hh::test
