/*
 * Exercises the guns that hit at once along a ray, from damage by distance to tracers, muzzle
 * flash, view shake and kill credit, and then the teleport gun. Tests give a character a weapon,
 * aim it, take the muzzle's position and place targets relative to that point, so expected
 * distances do not depend on the shape of arm or weapon. Aiming comes last before Use, because
 * frames run after aiming can move the arm. The teleport tests add race progress for each player
 * ID, which a hit swaps together with position and velocity.
 */
#include "game/weapons/Guns.h"

#include "game/player/PlayerZipline.h"
#include "game/presentation/LineDrawing.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

class GunsTest : public WeaponsTest {
protected:
    // Player 0 (a human) holding the named item, aimed along a world angle.
    Player* Shooter(const std::string& item, Vector2 at = {0, 0}, float aim = 0, int id = 0) {
        // Aiming comes only after both frames, when the weapon is in the hand that is to be
        // turned.
        Player* p = Character(id == 0 ? "PlayerObjs/Player1" : "PlayerObjs/Computer", at, id);
        Frames(1);
        p->GetComponent<PlayerPowerUp>()->TakeItem(Item(item));
        Frames(1);
        AimAt(p, aim);
        return p;
    }
    static void AimAt(Player* p, float degrees) { Aim(p, degrees); }
    // The first child of each gun used here marks its muzzle.
    static Vector2 MuzzleOf(Player* p) { return Held(p)->GetTransform().GetChild(0)->GetPosition(); }
    // The end of the last tracer drawn.
    static Vector2 TracerEnd() {
        // Tracers are children of this one object and new ones are added at the end, so the last
        // child belongs to the latest shot.
        GameObject* pool = GameObject::Find("ShootLine");
        Transform* newest = pool && pool->GetTransform().ChildCount() > 0
                                ? pool->GetTransform().GetChild(pool->GetTransform().ChildCount() - 1)
                                : nullptr;
        // With no tracer the result is a point far outside the scene, so a comparison fails with a
        // readable value instead of a crash.
        if (!newest || newest->ChildCount() == 0) return {1e9f, 1e9f};
        Transform* line = newest->GetChild(0);
        const Vector2 mid = line->GetPosition();
        // The line is placed by its middle and stretched along x to its length, so the far end is
        // half that length onwards. A line with its middle at 2.5 and a scale of 5 ends at 5.
        const float half = line->GetLocalScale().x / 2;
        const float a = line->GetAngle() * Mathf::Deg2Rad;
        return mid + Vector2{std::cos(a), std::sin(a)} * half;
    }
};

TEST_F(GunsTest, FallOffIsFullUpToTheBiasThenLinearAndRoundsHalvesToEven) {
    struct Case {
        float length, bias, distance;
        int healthDamage, damage;
    };
    // Damage is healthDamage * (1 - (distance - bias) / length), full up to the bias and not below
    // zero. At 15 units that is 100 * (1 - 10 / 25) = 60. At 12.5 units, 25 and 27 halve to 12.5
    // and 13.5 and round to 12 and 14. Distance comes before healthDamage in these rows but after
    // it in the call.
    const Case cases[] = {
        {25, 5, 0, 100, 100},   {25, 5, 3, 100, 100},  {25, 5, 5, 100, 100}, {25, 5, 15, 100, 60},
        {25, 5, 25, 100, 20},   {25, 0, 12.5f, 25, 12}, {25, 0, 12.5f, 27, 14}, {25, 0, 30, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gun::FallOffDamage(c.length, c.bias, c.healthDamage, c.distance), c.damage)
            << c.length << " " << c.bias << " at " << c.distance;
}

TEST_F(GunsTest, AimedPistolHitsWhatItPointsAtWithItsDamage) {
    Player* p = Shooter("Pistol", {0, 0}, 0);
    const Vector2 muzzle = MuzzleOf(p);
    Health* right = Target(muzzle + Vector2{5, 0});
    // A target behind the shooter shows that the aim decides who is hit, not nearness: both are 5
    // units away.
    Health* left = Target(muzzle + Vector2{-5, 0});
    Held(p)->Use();
    EXPECT_EQ(Lost(right), 50);
    EXPECT_EQ(Lost(left), 0);
    // The tracer ends at the target's front face, 0.3 before its centre.
    EXPECT_NEAR(TracerEnd().x, right->GetTransform().GetPosition().x - 0.3f, 0.05f);

    AimAt(p, 180);
    Held(p)->Use();
    EXPECT_EQ(Lost(left), 50);
}

TEST_F(GunsTest, LongGunHitsFallOffWithDistance) {
    Player* p = Shooter("Sniper", {0, 0}, 0);
    auto* gun = dynamic_cast<Gun*>(Held(p));
    ASSERT_NE(gun, nullptr);
    const Vector2 muzzle = MuzzleOf(p);
    // Front faces at 10 and 34 units: full damage, then (40 - (34 - 14)) / 40 = 0.5.
    Health* near = Target(muzzle + Vector2{10.3f, 0}, {0.6f, 0.6f});
    gun->Use();
    EXPECT_EQ(Lost(near), 100);
    // Removed because it stands in the line to the far target and would stop the second shot.
    Engine::Get().DestroyImmediate(near->GetGameObject());
    Health* far = Target(muzzle + Vector2{34.3f, 0}, {0.6f, 0.6f});
    gun->Use();
    EXPECT_EQ(Lost(far), 50);
}

// A character has a body capsule and a head circle: a shot that starts inside the head or passes
// through the body must never hit its own shooter.
TEST_F(GunsTest, ShotNeverHitsItsShooterThroughHeadOrBody) {
    // Straight up leads through the head, straight down through the body, and 60 degrees is a
    // slanted way out.
    for (float aim : {90.0f, -90.0f, 60.0f}) {
        SCOPED_TRACE(aim);
        Player* p = Shooter("Pistol", {0, 0}, aim);
        const Vector2 muzzle = MuzzleOf(p);
        const float a = aim * Mathf::Deg2Rad;
        // A target further along the same line proves that the shot went on past the shooter and
        // was not simply lost.
        Health* beyond = Target(muzzle + Vector2{std::cos(a), std::sin(a)} * 4);
        Held(p)->Use();
        EXPECT_EQ(p->GetHealth(), 100);
        EXPECT_EQ(Lost(beyond), 50);
        Engine::Get().DestroyImmediate(beyond->GetGameObject());
        Engine::Get().DestroyImmediate(p->GetGameObject());
    }
}

// A muzzle pressed into a victim starts the ray inside it, where rays see nothing.
TEST_F(GunsTest, PointBlankShotHitsTheVictimItStartsIn) {
    Player* p = Shooter("Pistol", {0, 0}, 0);
    // Only created here; it is moved onto the muzzle once that point is known.
    Player* victim = Character("PlayerObjs/Computer", {0, 0}, 1);
    const Vector2 muzzle = MuzzleOf(p);
    // The victim's body capsule (0.5 wide, centre 0.33 above its root) around the muzzle.
    victim->GetTransform().SetPosition({muzzle.x + 0.1f, muzzle.y - 0.33f, 0});
    // Lets physics take over the new position before the shot. The aim is set again afterwards, as
    // the overlap may have moved the arm.
    Frames(1);
    AimAt(p, 0);
    Held(p)->Use();
    EXPECT_EQ(victim->GetHealth(), 50);
    ASSERT_FALSE(host->logs.empty() && victim->GetHealth() <= 0);
}

TEST_F(GunsTest, CollateralShotGoesThroughPlayersAndStopsAtAWall) {
    struct Case {
        const char* item;
        bool wallFirst;
        int lostFirst, lostSecond;
        float tracerEndsAt;  // x of the tracer's end, from the muzzle
    };
    // The rifle (100 damage, collateral) passes both players and ends at the second; the pistol
    // (50) stops at the first thing it meets.
    const Case cases[] = {{"Rifle", false, 100, 100, 6}, {"Pistol", false, 50, 0, 3}, {"Rifle", true, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.wallFirst ? " behind a wall" : ""));
        Player* p = Shooter(c.item, {0, 0}, 0);
        const Vector2 muzzle = MuzzleOf(p);
        // The wall is either in front of both players, at 2 units, or behind them at 9, where no
        // tracer is expected to reach.
        GameObject* wall = Block("Wall", muzzle.x + (c.wallFirst ? 2 : 9), muzzle.x + (c.wallFirst ? 2.5f : 9.5f), muzzle.y + 3, muzzle.y - 3);
        // The body is 0.5 wide, so a centre at 3.25 puts its front at 3, and 6.25 puts the second
        // at 6. These are the tracer ends in the table.
        Player* a = Character("PlayerObjs/Computer", {muzzle.x + 3.25f, muzzle.y - 0.33f}, 1);
        Player* b = Character("PlayerObjs/Computer", {muzzle.x + 6.25f, muzzle.y - 0.33f}, 2);
        Frames(1);
        AimAt(p, 0);
        Held(p)->Use();
        EXPECT_EQ(100 - a->GetHealth(), c.lostFirst);
        EXPECT_EQ(100 - b->GetHealth(), c.lostSecond);
        EXPECT_NEAR(TracerEnd().x - muzzle.x, c.tracerEndsAt, 0.01f);
        for (GameObject* o : {wall, a->GetGameObject(), b->GetGameObject(), p->GetGameObject()}) Engine::Get().DestroyImmediate(o);
    }
}

TEST_F(GunsTest, EveryShotFlashesAtTheMuzzleForAMoment) {
    Player* p = Shooter("Pistol", {0, 0}, 0);
    auto* flash = Held(p)->GetTransform().Find("ShotParticle")->GetGameObject()->GetComponent<SpriteRenderer>();
    ASSERT_NE(flash, nullptr);
    // The flash must be off before any shot, or seeing it on later would prove nothing.
    Frames(2);
    EXPECT_FALSE(flash->IsEnabled());
    Held(p)->Use();
    Frames(2);
    EXPECT_TRUE(flash->IsEnabled());
    // On two frames after the shot and off by the tenth.
    Frames(8);
    EXPECT_FALSE(flash->IsEnabled());
}

TEST_F(GunsTest, OnlyPlayerOneShotsShakeTheView) {
    Player* one = Shooter("Pistol", {0, 0}, 90, 0);
    Player* two = Shooter("Pistol", {10, 0}, 90, 1);
    // Player 1 fires first, because a shake started by player 0 could still be running and hide a
    // wrong one.
    Held(two)->Use();
    EXPECT_FALSE(shake->shaking);
    Held(one)->Use();
    EXPECT_TRUE(shake->shaking);
    EXPECT_NEAR(shake->strength, 0.01f, 1e-6f);
}

// A kill is credited to the shooter under the item's name; only a human player 0 earns a
// weapon count (camouflage). With no humans (a headless run) player 0 is a computer player.
TEST_F(GunsTest, KillCreditGoesToTheShooterUnderTheItemName) {
    struct Case {
        int humans;
        std::vector<std::string> weaponKills;
        int storedKills;  // -1: the count is never written
    };
    for (const Case& c : {Case{1, {"Pistol"}, 1}, Case{0, {}, -1}}) {
        SCOPED_TRACE(c.humans);
        // Set before the shooter is created, so that the whole pass runs with this number of
        // humans.
        Settings::realPlayers().value = c.humans;
        Player* p = Shooter("Pistol", {0, 0}, 0);
        const Vector2 muzzle = MuzzleOf(p);
        Player* victim = Character("PlayerObjs/Computer", {muzzle.x + 3.25f, muzzle.y - 0.33f}, 2);
        Frames(1);
        AimAt(p, 0);
        // Two shots of 50 kill. The third comes after the death and must add neither a log entry
        // nor a weapon kill.
        for (int i = 0; i < 3; ++i) Held(p)->Use();
        EXPECT_TRUE(victim->IsDead());
        ASSERT_EQ(host->logs.size(), 1u);
        EXPECT_EQ(host->logs[0].killer, 0);
        EXPECT_EQ(host->logs[0].victim, 2);
        EXPECT_EQ(ItemOf(host->logs[0]), "Pistol");
        EXPECT_EQ(host->weaponKills, c.weaponKills);
        // HasKey tells a count that was not written from one stored as 0.
        EXPECT_EQ(Prefs::HasKey("Wea_Pistol") ? Prefs::GetInt("Wea_Pistol", 0) : -1, c.storedKills);

        Engine::Get().DestroyImmediate(p->GetGameObject());
        Engine::Get().DestroyImmediate(victim->GetGameObject());
        // The next pass expects exactly one entry and an unwritten count, so nothing may be
        // carried over.
        host->logs.clear();
        host->weaponKills.clear();
        Prefs::DeleteKey("Wea_Pistol");
        Frames(1);
    }
}

class TeleportTest : public GunsTest {
protected:
    WaypointManager* wm = nullptr;
    void SetUp() override {
        // The base comes first, because the host used below is set up there.
        GunsTest::SetUp();
        wm = GameObject::Create("Waypoints")->AddComponent<WaypointManager>();
        // Indexed by player ID. The shooter, ID 0, and the target, ID 2, get different values, so
        // a swap shows; ID 1 takes no part.
        wm->curPlayerWaypoints = {2, 0, 9};
        wm->highestPlayerWaypoints = {2, 0, 9};
        wm->distsToEnd = {0.1f, 0, 0.8f};
        host->wm = wm;
    }
};

TEST_F(TeleportTest, HitSwapsPlacesVelocitiesAndRaceProgress) {
    Player* s = Shooter("TeleportGun", {0, 0}, 0);
    const Vector2 muzzle = MuzzleOf(s);
    Player* t = Character("PlayerObjs/Computer", {muzzle.x + 5, muzzle.y - 0.33f}, 2);
    Frames(1);
    AimAt(s, 0);
    auto* sb = s->GetComponent<Rigidbody2D>();
    auto* tb = t->GetComponent<Rigidbody2D>();
    // Set right before the shot with no frame in between, so neither gravity nor contacts change
    // the values to be compared.
    sb->SetVelocity({1, 2});
    tb->SetVelocity({-3, 4});
    const Vector3 sPos = s->GetTransform().GetPosition(), tPos = t->GetTransform().GetPosition();
    Held(s)->Use();
    EXPECT_NEAR((s->GetTransform().GetPosition() - tPos).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((t->GetTransform().GetPosition() - sPos).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((sb->GetVelocity() - Vector2{-3, 4}).Magnitude(), 0, 1e-4f);
    EXPECT_NEAR((tb->GetVelocity() - Vector2{1, 2}).Magnitude(), 0, 1e-4f);
    // Progress goes with the place: otherwise a player moved ahead would still count as being at
    // waypoint 2.
    EXPECT_EQ(wm->curPlayerWaypoints[0], 9);
    EXPECT_EQ(wm->curPlayerWaypoints[2], 2);
    // The hit is logged like a kill although the target keeps its full health.
    ASSERT_EQ(host->logs.size(), 1u);
    EXPECT_EQ(ItemOf(host->logs[0]), "TeleportGun");
    EXPECT_EQ(t->GetHealth(), 100);
    // Arms are bodies of their own, hinged at the shoulder: they go along with the swap.
    Frames(3);
    for (Player* q : {s, t}) {
        const Vector2 root = q->GetTransform().GetPosition();
        const Vector2 arm = q->GetTransform().GetChild(0)->Find("ArmPivot")->GetPosition();
        EXPECT_LT((arm - root).Magnitude(), 1.0f);
    }
}

TEST_F(TeleportTest, ShooterTakesOverTheTargetsZiplineRide) {
    Player* s = Shooter("TeleportGun", {0, 0}, 0);
    const Vector2 muzzle = MuzzleOf(s);
    Player* t = Character("PlayerObjs/Computer", {muzzle.x + 5, muzzle.y - 0.33f}, 2);
    GameObject* cable = GameObject::Create("Cable");
    cable->GetTransform().SetPosition({muzzle.x + 3, muzzle.y + 2, 0});
    auto* zip = cable->AddComponent<Zipline>();
    // The end point has to be set before Setup is called.
    zip->endPos = {10, -2};
    zip->Setup();
    Frames(1);
    AimAt(s, 0);
    auto* tRider = t->GetComponent<PlayerZipline>();
    ASSERT_NE(tRider, nullptr);
    // No frame runs between boarding and the shot, so the ride has not yet carried the target out
    // of the line of fire.
    tRider->StartZipline(zip);
    ASSERT_TRUE(tRider->IsRiding());
    Held(s)->Use();
    EXPECT_FALSE(tRider->IsRiding());
    EXPECT_EQ(s->GetComponent<PlayerZipline>()->GetZiplineTarget(), zip);
    // Once off the cable the target must have an ordinary dynamic body again, or it would not
    // fall.
    EXPECT_EQ(t->GetComponent<Rigidbody2D>()->GetBodyType(), RigidbodyType2D::Dynamic);
}

// A finished player has boarded the getaway; an invincible one cannot be moved either.
TEST_F(TeleportTest, FinishedOrShieldedTargetIsAMiss) {
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "invincible");
        Player* s = Shooter("TeleportGun", {0, 0}, 0);
        const Vector2 muzzle = MuzzleOf(s);
        Player* t = Character("PlayerObjs/Computer", {muzzle.x + 5, muzzle.y - 0.33f}, 2);
        // Either condition alone must be enough, so each pass sets just one of them.
        if (finished) host->finished.insert(2);
        else t->invincible = true;
        Frames(1);
        AimAt(s, 0);
        const Vector3 sPos = s->GetTransform().GetPosition();
        Held(s)->Use();
        EXPECT_NEAR((s->GetTransform().GetPosition() - sPos).Magnitude(), 0, 1e-4f);
        // Position, race progress and log must all stay as they were; a partial swap would be as
        // wrong as a full one.
        EXPECT_EQ(wm->curPlayerWaypoints[0], 2);
        EXPECT_TRUE(host->logs.empty());
        // The next target has ID 2 as well. Left in the set, it would count as finished, and the
        // invincible case would prove nothing.
        host->finished.clear();
        Engine::Get().DestroyImmediate(s->GetGameObject());
        Engine::Get().DestroyImmediate(t->GetGameObject());
    }
}

}  // namespace
}  // namespace hh::test
