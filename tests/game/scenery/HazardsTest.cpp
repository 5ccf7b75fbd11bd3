/*
 * Checks turret aiming, the punch trap, target ranking and unarmed shooters by building small
 * scenes in code and running them for a set number of frames or seconds. Pure questions such as
 * the angle test are put straight to the component. Sight, punches and start-up need frames first,
 * so that physics and components have caught up with the scene. Cases that share a scene clean up
 * after themselves wherever leftovers could change the next result.
 */
#include "game/scenery/Hazards.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

class Hazards : public CharacterTest {
protected:
    // Builds a turret whose barrel sits at its own centre, so sight lines start inside the
    // turret's 1 by 1 collider and would end there at once if that collider counted. Mirroring is
    // a negative x scale on the root, which the barrel inherits as its child.
    static TargetFinder* Finder(Vector2 at, float range, float target, bool mirrored) {
        GameObject* o = GameObject::Create("Turret");
        o->GetTransform().SetPosition({at.x, at.y, 0});
        if (mirrored) o->GetTransform().SetLocalScale({-1, 1, 1});
        GameObject* barrel = GameObject::Create("Barrel", &o->GetTransform());
        auto* f = o->AddComponent<TargetFinder>();
        f->angleRange = range;
        f->angleTarget = target;
        f->startTransform = barrel;
        o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        return f;
    }
};

// A direction is seen when it lies within half the range of the aim, and mirroring turns an aim of
// a into 180 - a. Aim 30 with range 40 thus covers 130 to 170 once mirrored, which takes in 150
// but not 30. The seam row needs wrapped differences: -175 is the same as 185, only 15 away from
// 170.
TEST_F(Hazards, FieldOfViewIncludingMirroredTurrets) {
    struct Case {
        const char* what;
        float range, target;
        bool mirrored;
        float rot;
        bool seen;
    };
    const Case cases[] = {
        {"all round", 360, 0, false, -135, true},
        {"44 degrees inside a 90-degree field", 90, 0, false, 44, true},
        {"46 degrees outside it", 90, 0, false, 46, false},
        {"-44 degrees", 90, 0, false, -44, true},
        {"mirroring turns the field to 180", 90, 0, true, 180 - 44, true},
        {"mirrored: 0 is now behind", 90, 0, true, 0, false},
        {"mirrored, aimed at 90: straight above", 60, 90, true, 90, true},
        {"mirrored, aimed at 90: not straight below", 60, 90, true, -90, false},
        {"mirrored, aimed at 30: looks up-left", 40, 30, true, 150, true},
        {"mirrored, aimed at 30: not up-right", 40, 30, true, 30, false},
        {"field across the 180 seam", 40, 170, false, -175, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TargetFinder* f = Finder({0, 0}, c.range, c.target, c.mirrored);
        EXPECT_EQ(f->AngleTest(c.rot), c.seen);
    }
}

TEST_F(Hazards, LineOfSightStopsAtWallsButNotAtOtherPlayers) {
    TargetFinder* f = Finder({0, 1}, 360, 0, false);
    Block("Floor", -30, 30, 0);
    GameObject* near = Spawn("PlayerObjs/Computer", {6, 0.2f}, 1);
    GameObject* far = Spawn("PlayerObjs/Computer", {10, 0.2f}, 2);
    Frames(2);
    // Gives the whole offset from barrel to arm pivot, not a unit vector. It is worked out afresh
    // at each call because the characters may have moved in between.
    auto dirTo = [&](GameObject* o) {
        const Vector3 a = o->GetTransform().Find("PlayerGraphics/ArmPivot")->GetPosition();
        const Vector3 s = f->startTransform->GetTransform().GetPosition();
        return Vector2{a.x - s.x, a.y - s.y};
    };
    EXPECT_TRUE(f->LineOfSight(dirTo(near))) << "its own collider is skipped";
    EXPECT_TRUE(f->LineOfSight(dirTo(far))) << "a player behind a player counts as seen";
    EXPECT_FALSE(f->LineOfSight(Vector2{0, 1})) << "nothing at all in the way is no target";
    // Stands at x 3 to 3.5, between the turret at 0 and both players at 6 and 10, so one wall must
    // hide the two of them.
    GameObject* wall = Block("Wall", 3, 3.5f, 6, 0);
    Frames(1);
    EXPECT_FALSE(f->LineOfSight(dirTo(near)));
    EXPECT_FALSE(f->LineOfSight(dirTo(far)));
    // Sight has to come back once the wall is gone, which shows that the wall alone had blocked
    // it.
    Destroy(wall);
    Frames(1);
    EXPECT_TRUE(f->LineOfSight(dirTo(near)));
}

TEST_F(Hazards, ArmedPunchKillsEvenThroughAShieldAndThrowsTheBody) {
    Block("Floor", -30, 30, 0);
    struct Case {
        const char* what;
        bool armed, shielded, dies;
    };
    const Case cases[] = {{"armed", true, false, true}, {"armed, shielded", true, true, true}, {"disarmed", false, false, false}};
    // Each round uses a new character and a new fist, since a death or a push from one case would
    // spoil the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* who = Spawn("PlayerObjs/Computer", {0, 0.2f}, 1);
        Frames(2);
        Player* p = who->GetComponent<Player>();
        p->SetInvincible(c.shielded);
        GameObject* fist = GameObject::Create("Punch");
        fist->GetTransform().SetPosition({-2, 0.6f, 0});
        auto* body = fist->AddComponent<Rigidbody2D>();
        // A kinematic body keeps its set velocity when it hits something, so the fist sweeps on
        // through the character.
        body->SetBodyType(RigidbodyType2D::Kinematic);
        fist->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f});
        auto* punch = fist->AddComponent<DeathPunch>();
        punch->hitPower = 12;
        punch->SetActive(c.armed);
        body->SetVelocity({8, 0});
        // At 8 units a second the fist covers 3.2 units, from x -2 to 1.2, and so passes the
        // character near 0 in the disarmed case as well. Surviving that case therefore cannot come
        // from a miss.
        Seconds(0.4f);
        EXPECT_EQ(p->dead, c.dies);
        if (c.dies) {
            EXPECT_GT(who->GetComponent<Rigidbody2D>()->GetVelocity().x, 3) << "thrown away from the punch";
        }
        Destroy(fist);
        Destroy(who);
        Frames(1);
    }
}

TEST_F(Hazards, InactiveTargetNeverWinsAndPriorityCountsAsNearer) {
    GameObject* o = GameObject::Create("Target");
    o->GetTransform().SetPosition({3, 4, 0});
    auto* t = o->AddComponent<PlayerTarget>();
    t->priority = 2;
    Frames(1);
    // The ranking value is the squared distance divided by the priority: (9 + 16) / 2 = 12.5. A
    // priority of 2 makes a target rank as if it were nearer.
    EXPECT_FLOAT_EQ(t->CalcDistance({0, 0}), 25.0f / 2);
    // The test never adds this collider; it has to be there after the component's first frame.
    auto* trigger = o->GetComponent<CircleCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    EXPECT_FLOAT_EQ(trigger->GetRadius(), 5);
    // The query point below is the target's own position, where the distance would be 0, the best
    // possible value. Infinity still has to come back, so an inactive target loses to anything at
    // a finite distance.
    o->SetActive(false);
    EXPECT_TRUE(std::isinf(t->CalcDistance({3, 4})));
}

TEST_F(Hazards, ShooterWithoutAWeaponStaysUnarmedAndSaysSo) {
    GameObject* o = GameObject::Create("Turret");
    // The child order matters: the arm is the second child of the base, and the weapon holder is
    // the first child of the arm, which is where the last check looks for it.
    GameObject* c0 = GameObject::Create("Base", &o->GetTransform());
    GameObject::Create("Foot", &c0->GetTransform());
    GameObject* arm = GameObject::Create("Arm", &c0->GetTransform());
    GameObject::Create("Holder", &arm->GetTransform());
    o->AddComponent<TargetFinder>()->startTransform = arm;
    auto* s = o->AddComponent<EnemyShooter>();
    // The capture spans the whole three seconds, so the message may come at any time in them.
    Log::BeginCapture();
    Seconds(3);
    bool said = false;
    for (const auto& l : Log::EndCapture())
        if (l.text.find("no weapon") != std::string::npos) said = true;
    EXPECT_TRUE(said);
    EXPECT_EQ(s->numShotsLeft, 0);
    EXPECT_EQ(s->powerUpHolder.Get(), arm->GetTransform().GetChild(0)->GetGameObject());
}

}  // namespace
}  // namespace hh::test
