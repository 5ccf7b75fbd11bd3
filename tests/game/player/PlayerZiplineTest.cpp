/*
 * Checks ziplines from both sides: the cable's geometry as plain calculation, and the rider that
 * catches it, hangs by the hand and gets off. RiderAbove puts a character's hand at a chosen
 * height over a cable, and the tests then let it fall or call StartZipline directly. While riding,
 * the body is kinematic and normal movement is off; leaving by the end has to restore both.
 */
#include <cmath>

#include "game/core/PowerUpItem.h"
#include "game/player/PlayerZipline.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

class Ziplines : public CharacterTest {
protected:
    // The end is an offset from the start, not a world position: Cable({2, 1}, {4, 0}) runs from
    // (2, 1) to (6, 1). Setup is called after the fields are set, so the geometry can be queried
    // without running a frame.
    static Zipline* Cable(Vector2 start, Vector2 end, bool gravity = true, float speed = 5) {
        GameObject* o = GameObject::Create("Zipline");
        o->GetTransform().SetPosition({start.x, start.y, 0});
        auto* z = o->AddComponent<Zipline>();
        z->endPos = end;
        z->useGravity = gravity;
        z->poweredSpeed = speed;
        z->Setup();
        return z;
    }
    // A character whose hand starts `above` units over the cable point at x.
    GameObject* RiderAbove(Zipline* z, float x, float above) {
        // Cable height at x by proportion: for a start of (0, 6), an end offset of (14, -5) and x
        // = 3 it is 6 - 5 * 3 / 14 = 4.93. This divides by the horizontal length, so the cable
        // must not be vertical.
        const float y = z->startPos.y + z->endPos.y * ((x - z->startPos.x) / z->endPos.x);
        // The hand sits 0.625 over the arm pivot, which is 0.46 over the root.
        GameObject* o = Spawn("PlayerObjs/Player1", {x - 0.02f, y + above - 0.46f - 0.625f});
        Frames(1);
        return o;
    }
    static bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
};

TEST_F(Ziplines, GeometryAsATable) {
    // At x = 5 the cable to (10, -2) is at -1, so a hand going from 0 to -2 crosses it and one
    // stopping at -0.5 does not. A gravity cable lets a rising hand through, while a powered one
    // catches it.
    struct Cross {
        const char* what;
        Vector2 end;
        bool gravity;
        Vector2 a, b;
        bool caught;
    };
    // A cable from (0, 0); the hand moves from a to b in one frame.
    const Cross crossings[] = {
        {"falling through a gravity cable", {10, -2}, true, {5, 0}, {5, -2}, true},
        {"rising through a gravity cable", {10, -2}, true, {5, -2}, {5, 0}, false},
        {"rising through a powered cable", {10, -2}, false, {5, -2}, {5, 0}, true},
        {"level sweep across a steep cable", {2, -10}, true, {0, -5}, {2, -5}, true},
        {"passing beyond the end", {10, -2}, true, {11, 0}, {11, -3}, false},
        {"stopping short of the cable", {10, -2}, true, {5, 0}, {5, -0.5f}, false},
        {"through the very end point", {10, 0}, true, {10, 1}, {10, -1}, false},
        {"moving along the cable", {10, 0}, false, {1, 0}, {2, 0}, false},
    };
    for (const Cross& c : crossings) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cable({0, 0}, c.end, c.gravity)->IntersectLine(c.a, c.b), c.caught);
    }

    // Points beyond an end are clamped to it: (-5, 0) gives the start (2, 1) and (9, -3) gives the
    // end (6, 1).
    struct Nearest {
        Vector2 p, want;
    };
    Zipline* z = Cable({2, 1}, {4, 0});
    for (Nearest n : {Nearest{{3, 5}, {3, 1}}, Nearest{{-5, 0}, {2, 1}}, Nearest{{9, -3}, {6, 1}}, Nearest{{4, 1}, {4, 1}}}) {
        const Vector2 got = z->GetPosOnLine(n.p);
        EXPECT_NEAR(got.x, n.want.x, 1e-5) << n.p.x << "," << n.p.y;
        EXPECT_NEAR(got.y, n.want.y, 1e-5) << n.p.x << "," << n.p.y;
    }
    EXPECT_TRUE(z->BetweenZipline({3, 7}));
    EXPECT_FALSE(z->BetweenZipline({2, 7})) << "the ends themselves do not count";
    EXPECT_FALSE(z->BetweenZipline({6.5f, 1}));

    // The cables to (3, -4) and (3, 4) are 5 long, so the direction is 0.6 and 0.8 with signs, and
    // the slope is 4 / 5 = 0.8. Gravity turns the direction to run downhill; the slope stays
    // positive either way.
    struct Downhill {
        const char* what;
        Vector2 end;
        bool gravity;
        Vector2 dir;
        float slope;
    };
    const Downhill dirs[] = {
        {"gravity, down to the right", {3, -4}, true, {0.6f, -0.8f}, 0.8f},
        {"gravity, end above: runs back to the start", {3, 4}, true, {-0.6f, -0.8f}, 0.8f},
        {"powered keeps its way even uphill", {3, 4}, false, {0.6f, 0.8f}, 0.8f},
        {"level", {5, 0}, true, {1, 0}, 0},
    };
    for (const Downhill& d : dirs) {
        SCOPED_TRACE(d.what);
        Zipline* c = Cable({0, 0}, d.end, d.gravity);
        EXPECT_NEAR(c->GetDirection().x, d.dir.x, 1e-5);
        EXPECT_NEAR(c->GetDirection().y, d.dir.y, 1e-5);
        EXPECT_NEAR(c->GetGravityAccel(), d.slope, 1e-5);
    }
}

TEST_F(Ziplines, FallingCharacterCatchesTheCableAndRidesItOffTheDownhillEnd) {
    Zipline* z = Cable({0, 6}, {14, -5});
    Frames(1);
    GameObject* o = RiderAbove(z, 3, 0.6f);
    auto* rider = o->GetComponent<PlayerZipline>();
    auto* body = o->GetComponent<Rigidbody2D>();
    auto* move = o->GetComponent<PlayerMovement>();
    ASSERT_NE(rider, nullptr) << "every character carries the rider side";
    // An item with uses left goes when the ride starts.
    auto* hand = o->GetComponent<PlayerPowerUp>();
    hand->curPowerUpItem = std::make_shared<PowerUpItem>();
    hand->curUse = 3;

    // The frame limits here and below turn a catch or exit that does not happen into a failed
    // check, not an endless loop.
    int frames = 0;
    while (!rider->IsRiding() && frames++ < 60) Frames(1);
    ASSERT_TRUE(rider->IsRiding());
    EXPECT_EQ(rider->GetZiplineTarget(), z);
    EXPECT_EQ(body->GetBodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FALSE(move->movementEnabled);
    EXPECT_EQ(hand->curUse, 0) << "the held item is lost";
    const Vector2 grip = rider->HandPosition();
    const Vector2 on = z->GetPosOnLine(grip);
    EXPECT_NEAR(grip.x, on.x, 0.05f);
    EXPECT_NEAR(grip.y, on.y, 0.05f) << "the hand hangs on the cable";

    // Downhill it speeds up and leaves past the far end.
    Seconds(0.5f);
    // The dot product with the cable's direction is the speed along it, positive when going
    // downhill.
    const float early = Vector2::Dot(body->GetVelocity(), z->GetDirection());
    EXPECT_GT(early, 0);
    Seconds(0.5f);
    EXPECT_GT(Vector2::Dot(body->GetVelocity(), z->GetDirection()), early);
    frames = 0;
    while (rider->IsRiding() && frames++ < 600) Frames(1);
    EXPECT_FALSE(rider->IsRiding());
    EXPECT_GT(frames, 10);
    EXPECT_GT(o->GetTransform().GetPosition().x, 13);
    EXPECT_EQ(body->GetBodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(move->movementEnabled);
    EXPECT_GT(body->GetVelocity().x, 1) << "with no exit velocity it keeps the riding velocity";
}

TEST_F(Ziplines, NoRiderStaysStuck) {
    // On a level cable the slope gives no pull, and a rise of 0.2 over 12 gives a slope of about
    // 0.017, so these riders cannot count on gravity to carry them to an end.
    struct Case {
        const char* what;
        Vector2 end;
        Vector2 startVelocity;
    };
    // A rider with input blocked must always get off again.
    const Case cases[] = {
        {"level cable, caught at rest", {12, 0}, {0, 0}},
        {"level cable, caught moving left", {12, 0}, {-2, 0}},
        {"almost level cable", {12, 0.2f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zipline* z = Cable({0, 5}, c.end);
        Frames(1);
        GameObject* o = RiderAbove(z, 6, 0.3f);
        auto* rider = o->GetComponent<PlayerZipline>();
        o->GetComponent<Rigidbody2D>()->SetVelocity(c.startVelocity);
        rider->StartZipline(z);
        ASSERT_TRUE(rider->IsRiding());
        int frames = 0;
        while (rider->IsRiding() && frames++ < 60 * 10) Frames(1);
        EXPECT_FALSE(rider->IsRiding()) << "still on the cable after 10 s";
        EXPECT_TRUE(o->GetComponent<PlayerMovement>()->movementEnabled);
        Destroy(o);
        Destroy(z->GetGameObject());
        Frames(1);
    }
}

TEST_F(Ziplines, PoweredCableCaughtAgainstItsWayStartsAtRestAndEasesUp) {
    Zipline* z = Cable({0, 5}, {16, 0}, false, 5);
    Frames(1);
    GameObject* o = RiderAbove(z, 6, 0.3f);
    auto* body = o->GetComponent<Rigidbody2D>();
    body->SetVelocity({-4, -1});
    auto* rider = o->GetComponent<PlayerZipline>();
    rider->StartZipline(z);
    // Read before any frame runs: the -4 against the cable's way is dropped at the catch, not
    // slowed down gradually.
    EXPECT_NEAR(body->GetVelocity().x, 0, 1e-5);
    Seconds(1);
    // After 1 s the speed is past half of the cable's 5 but still short of it. The end was 10
    // units away, too far to have been reached yet.
    EXPECT_GT(body->GetVelocity().x, 2.5f);
    EXPECT_LT(body->GetVelocity().x, 5);
}

TEST_F(Ziplines, CableWithoutLengthIsLeftOutInsteadOfGivingNaN) {
    Log::BeginCapture();
    Zipline* z = Cable({0, 3}, {0, 0});
    Frames(1);
    auto lines = Log::EndCapture();
    EXPECT_FALSE(z->IsEnabled());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find("no length"), std::string::npos) << lines[0].text;
    EXPECT_FALSE(z->IntersectLine({0, 4}, {0, 2}));
    EXPECT_FALSE(z->BetweenZipline({0, 3}));
    EXPECT_EQ(z->GetGravityAccel(), 0);

    GameObject* o = Spawn("PlayerObjs/Player1", {-0.02f, 3.5f});
    auto* rider = o->GetComponent<PlayerZipline>();
    Frames(1);
    rider->StartZipline(z);
    Seconds(1);
    EXPECT_FALSE(rider->IsRiding());
    // Dividing by the zero length would give NaN, which spreads from velocity to position and
    // stays there, so both are checked after a second of simulation.
    EXPECT_TRUE(Finite(o->GetTransform().GetPosition()));
    EXPECT_TRUE(std::isfinite(o->GetComponent<Rigidbody2D>()->GetVelocity().y));
}

TEST_F(Ziplines, DeathOnTheCableDropsTheRider) {
    Zipline* z = Cable({0, 6}, {14, -5});
    Frames(1);
    GameObject* o = RiderAbove(z, 3, 0.3f);
    auto* rider = o->GetComponent<PlayerZipline>();
    rider->StartZipline(z);
    ASSERT_TRUE(rider->IsRiding());
    o->GetComponent<Player>()->EnteredDeathArea();
    // No frame runs in between: dying has to end the ride and make the body dynamic within the
    // same call.
    EXPECT_FALSE(rider->IsRiding());
    EXPECT_EQ(o->GetComponent<Rigidbody2D>()->GetBodyType(), RigidbodyType2D::Dynamic);
    // A dead character falling through another cable does not catch it.
    Seconds(1);
    EXPECT_FALSE(rider->IsRiding());
}

}  // namespace
}  // namespace hh::test
