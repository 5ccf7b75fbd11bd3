/*
 * Runs a map's props in the engine and checks what they do to transforms, sprites, colliders and
 * active flags. Each test builds its objects by hand, sets the component's references and numbers,
 * and advances time with Frames or Seconds before reading the result back. The flight tests call
 * the generator's static functions directly, and the shaft test its builder, so neither needs a
 * frame to pass. Where a component should see its settings from its first active moment, the
 * object is kept inactive until they are filled in.
 */
#include <set>

#include "game/scenery/MapProps.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

using MapProps = CharacterTest;

TEST_F(MapProps, FlightNumbersUseEveryDigitAndLetterAndTheBoardKeepsItsFlights) {
    std::set<char> symbols;
    // These 36 draws have to land on 36 different characters. In ASCII the digits end at 57 and
    // the capitals start at 65, so a draw of 58 or more must skip the seven codes between them: 58
    // becomes 65, 'A', and 83 becomes 90, 'Z'. Without the skip, ':' (58) and '@' (64) would turn
    // up.
    for (int draw = 48; draw < 84; ++draw) symbols.insert(FlightGenerator::FlightSymbol(draw));
    EXPECT_EQ(symbols.size(), 36u);
    EXPECT_TRUE(symbols.count('0') && symbols.count('9') && symbols.count('A') && symbols.count('Z'));
    EXPECT_FALSE(symbols.count(':') || symbols.count('@'));

    std::set<char> seen;
    // Three symbols a flight make 6000 draws, about 167 for each of the 36 symbols if they are
    // drawn evenly. A symbol missing here therefore points to a range that ends too early, not to
    // bad luck.
    for (int i = 0; i < 2000; ++i) {
        const FlightGenerator::FlightData f = FlightGenerator::FlightData::Make();
        seen.insert(f.flightNumber.begin(), f.flightNumber.end());
    }
    EXPECT_TRUE(seen.count('Z')) << "the last letter is drawn too";
    EXPECT_EQ(seen.size(), 36u);

    const auto& flights = FlightGenerator::Flights();
    ASSERT_EQ(flights.size(), 4u);
    // Comparing addresses shows that a second call hands back the same list object, not a new one.
    EXPECT_EQ(&flights, &FlightGenerator::Flights());
    for (const auto& f : flights) {
        EXPECT_EQ(f.GetFlightNumber().size(), 3u);
        EXPECT_EQ(f.GetAirlineName().find("%N"), std::string::npos);
        EXPECT_FALSE(f.GetFlightStatus().empty());
    }
}

TEST_F(MapProps, ElevatorShuttlesWaitsAndBrightensAtEachStop) {
    GameObject* bottom = GameObject::Create("Bottom");
    GameObject* top = GameObject::Create("Top");
    top->GetTransform().SetPosition({0, 6, 0});
    GameObject* lift = GameObject::Create("Lift");
    lift->GetTransform().SetPosition({0, 2, 0});
    // The lift stays inactive until its stops, wait and markers are in place, so the elevator
    // never runs a frame without them.
    lift->SetActive(false);
    auto* sr = lift->AddComponent<SpriteRenderer>();
    GameObject* upMarker = GameObject::Create("ArrivingUp", &lift->GetTransform());
    GameObject* downMarker = GameObject::Create("ArrivingDown", &lift->GetTransform());
    upMarker->SetActive(false);
    downMarker->SetActive(false);
    auto* e = lift->AddComponent<Elevator>();
    e->positions = {bottom, top};
    e->waitAmount = 0.8f;  // shorter than twice startDarkness: darkens before it is done brightening
    lift->SetActive(true);

    Frames(1);
    EXPECT_NEAR(sr->color.r, 0.5f, 1e-5);
    Seconds(0.3f);
    EXPECT_LT(lift->GetTransform().GetPosition().y, 1) << "a new elevator goes down first";
    EXPECT_TRUE(downMarker->ActiveSelf()) << "shown in the last unit of the descent";
    EXPECT_FALSE(upMarker->ActiveSelf());
    // The cap on frames keeps a lift that never arrives from hanging the test; the assertion after
    // the loop then reports it.
    int frames = 0;
    while (e->waitTime <= 0 && frames++ < 120) Frames(1);
    ASSERT_GT(e->waitTime, 0);
    EXPECT_LE(lift->GetTransform().GetPosition().y, 0.1f);
    EXPECT_FALSE(downMarker->ActiveSelf());
    EXPECT_TRUE(e->goingUp);

    // 0.8 s at the stop: brightening would reach 0.7 at 0.4 s, but the darkening of the last
    // 0.5 s starts at 0.3 s and wins.
    Seconds(0.35f);
    // With about 0.45 s left to wait this gives 0.5 + 0.5 * 0.45 = 0.725. Brightening alone would
    // have reached only 0.675 by then, and the tolerance of 0.01 is tight enough to tell the two
    // apart.
    EXPECT_NEAR(sr->color.r, 0.5f + 0.5f * e->waitTime, 0.01f);
    Seconds(0.6f);
    EXPECT_GT(lift->GetTransform().GetPosition().y, 0.3f) << "on its way up again";
    // The direction turns as soon as a stop is reached, so a wait with goingUp false is the one at
    // the top; during the wait at the bottom it was true.
    frames = 0;
    while (!(e->waitTime > 0 && !e->goingUp) && frames++ < 200) Frames(1);
    EXPECT_GE(lift->GetTransform().GetPosition().y, 6);
    EXPECT_FALSE(upMarker->ActiveSelf());
}

TEST_F(MapProps, DoorGivesWayToWhateverBumpsIntoIt) {
    Block("Floor", -30, 30, 0);
    GameObject* door = GameObject::Create("Door");
    door->GetTransform().SetPosition({2, 1, 0});
    door->AddComponent<BoxCollider2D>()->SetSize({0.4f, 2});
    auto* sr = door->AddComponent<SpriteRenderer>();
    auto shut = Sprite::Missing("door_shut");
    auto open = Sprite::Missing("door_open");
    sr->sprite = shut;
    auto* d = door->AddComponent<Door>();
    d->doorOpen = open;
    // Anything with a body opens it, a thrown item as much as a character.
    GameObject* knife = GameObject::Create("Knife");
    knife->GetTransform().SetPosition({-1, 1, 0});
    knife->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    knife->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.1f});
    // The knife's front starts at x -0.85 and the door's near side is at 1.8, so at 10 units a
    // second they meet after about 0.27 s, well within the half second. Zero gravity keeps the
    // knife level with the middle of the door.
    knife->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
    Seconds(0.5f);
    EXPECT_TRUE(d->opened);
    EXPECT_EQ(sr->sprite, open);
    EXPECT_FALSE(door->GetComponent<BoxCollider2D>()->IsEnabled());
    // The ray runs from x -3 to 7 at the door's height, straight through its place at x 2, so a
    // collider still taking part in physics would be hit.
    for (const RaycastHit2D& hit : Physics2D::RaycastAll({-3, 1}, {1, 0}, 10))
        EXPECT_NE(hit.gameObject, door) << "it can be passed once open";
}

// A burst goes off once, for the first body through it: a running character or a limp one that
// died above it and tumbles in. The area itself goes with the first living character only, so
// dead bodies leave the physics world as it was.
class ParticleTriggerBodies : public MapProps, public ::testing::WithParamInterface<bool> {};

TEST_P(ParticleTriggerBodies, FiresOnceForTheFirstBody) {
    const bool deadFirst = GetParam();
    Block("Floor", -30, 30, 0);
    int made = 0;
    auto effect = std::make_shared<Template>();
    effect->name = "Confetti";
    // Counts how often the effect is built, which is how the test sees a second burst even if the
    // first object is still there.
    effect->build = [&made](Transform* parent) {
        ++made;
        GameObject* o = GameObject::Create("Confetti", parent);
        o->SetActive(false);
        return o;
    };
    GameObject* area = GameObject::Create("Popper");
    // With a size of 3 by 2 the area covers x -1.5 to 1.5 and y -0.2 to 1.8. The limp body starts
    // at height 6, outside it, while the running characters are spawned inside.
    area->GetTransform().SetPosition({0, 0.8f, 0});
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetSize({3, 2});
    box->SetIsTrigger(true);
    area->AddComponent<ParticleTrigger>()->particle = effect;
    // The handle turns false once the area is destroyed, so it can still be asked at the end, when
    // a plain pointer might dangle.
    Handle<GameObject> handle(area);
    if (deadFirst) {
        // Killed well above the area, so it is dead before it gets there.
        GameObject* body = Spawn("PlayerObjs/Computer", {0, 6}, 1);
        Frames(1);
        body->GetComponent<Player>()->EnteredDeathArea();
        ASSERT_TRUE(body->GetComponent<Player>()->IsDead());
        ASSERT_EQ(made, 0);
        Seconds(1.5f);
        EXPECT_EQ(made, 1) << "the limp body set it off";
        EXPECT_TRUE(handle) << "a dead body leaves the area in place";
    }
    // In the run without a dead body, the first of these two sets the burst off and the second
    // must not repeat it. After a dead body has done so, neither may, yet the area still has to
    // go.
    Spawn("PlayerObjs/Computer", {0, 0.2f}, 2);
    Spawn("PlayerObjs/Computer", {0.5f, 0.2f}, 3);
    Seconds(0.5f);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(handle) << "the trigger goes with the first living character";
    ASSERT_NE(GameObject::Find("Confetti"), nullptr);
    EXPECT_NEAR(GameObject::Find("Confetti")->GetTransform().GetPosition().y, 0.8f, 1e-5);
}
INSTANTIATE_TEST_SUITE_P(Bodies, ParticleTriggerBodies, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "ADeadBodyFallsIn" : "CharactersRunIn"); });

TEST_F(MapProps, RotateSteadyAndElevatorShaftBuilder) {
    GameObject* fan = GameObject::Create("Fan");
    fan->AddComponent<RotateSteady>()->rotateSpeed = 90;
    Seconds(1);
    EXPECT_NEAR(fan->GetTransform().GetAngle(), 90, 1);

    GameObject* shaft = GameObject::Create("Shaft");
    for (int i = 0; i < 3; ++i) GameObject::Create("Floor", &shaft->GetTransform())->GetTransform().SetLocalPosition({i * 5.0f, 1, 2});
    // Only the first child's place counts: SetElevator stacks the others on it by the offset,
    // giving (1, 2, 0), (1, 5, 0) and (1, 8, 0). The scattered x and the z of 2 the others start
    // with must be overwritten.
    shaft->GetTransform().GetChild(0)->SetLocalPosition({1, 2, 0});
    auto* c = shaft->AddComponent<constuctElev>();
    c->offset = {0, 3};
    c->SetElevator();
    for (int i = 0; i < 3; ++i) {
        Vector3 p = shaft->GetTransform().GetChild(i)->GetLocalPosition();
        EXPECT_NEAR(p.x, 1, 1e-6);
        EXPECT_NEAR(p.y, 2 + 3 * i, 1e-6);
        EXPECT_NEAR(p.z, 0, 1e-6);
    }
}

}  // namespace
}  // namespace hh::test
