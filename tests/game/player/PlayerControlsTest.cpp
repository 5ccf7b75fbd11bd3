// Characters steered by nothing but their slot's records: a record sequence leans, launches and
// fires, and a computer player steers by writing records, never by calling its character.
#include <cmath>
#include <map>

#include "game/core/PlayerInput.h"
#include "game/player/PlayerControls.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

constexpr std::uint8_t kL = PlayerInput::kLeanLeft, kR = PlayerInput::kLeanRight, kUse = PlayerInput::kUseItem;

// Player 1's slot is supplied, as a replay or a network peer would supply it: a record per game
// frame, held until the next one given.
class Records : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        // The controls stage starts its table as it is installed; the slot is given over after.
        PlayerControls::Get();
        PlayerInputs::SetSource(0, InputSource::Supplied);
        PlayerInputs::SetFrameHook([this] {
            const auto it = script.find(Time::FrameCount());
            if (it != script.end()) held = it->second;
            PlayerInputs::Set(0, PlayerInput{held});
            seen.push_back(PlayerInputs::Current(2));
        });
    }
    void TearDown() override {
        PlayerInputs::SetFrameHook({});
        WeaponsTest::TearDown();
    }
    // From game frame `frame` on, the slot holds `bits`.
    void At(std::uint64_t frame, std::uint8_t bits) { script[frame] = bits; }
    std::uint64_t Now() const { return Time::FrameCount(); }

    std::map<std::uint64_t, std::uint8_t> script;
    std::uint8_t held = 0;
    std::vector<PlayerInput> seen;
};

TEST_F(Records, ARecordSequenceLeansLaunchesAndFires) {
    Block("Floor", -30, 30, 0);
    Player* p = Character("PlayerObjs/Player1", {0, 0.12f}, 0);
    p->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    auto* legs = p->GetComponent<PlayerMovement>();
    auto* rb = p->GetComponent<Rigidbody2D>();
    Seconds(0.5f);
    ASSERT_TRUE(legs->isGrounded());

    // A press is acted on in the game frame of its record, before that frame's physics.
    const std::uint64_t lean = Now() + 1;
    At(lean, kL);
    Frames(1);
    ASSERT_TRUE(legs->turning);
    EXPECT_FALSE(legs->turnRight);
    EXPECT_GT(Angle(p->GetGameObject()), 0.0f) << "the frame's own step already leans";
    At(Now() + 1, kL | kR);
    Frames(1);
    EXPECT_TRUE(legs->turning) << "the other side pressed on top changes nothing";
    At(Now() + 1, kL);
    Seconds(0.3f);
    At(Now() + 1, 0);
    Frames(1);
    EXPECT_FALSE(legs->turning) << "letting go launches";
    Frames(1);
    EXPECT_LT(rb->GetVelocity().x, -0.5f);
    EXPECT_GT(rb->GetVelocity().y, 3.0f);

    // Held on through the flight, a lean starts again as soon as it lands.
    At(Now() + 1, kR);
    Frames(2);
    EXPECT_FALSE(legs->turning) << "no lean in the air";
    for (int i = 0; i < 240 && !legs->turning; ++i) Frames(1);
    EXPECT_TRUE(legs->turning);
    EXPECT_TRUE(legs->turnRight);
    At(Now() + 1, 0);
    Frames(1);

    // The use bit fires the item in hand: once a press for a single-shot one.
    auto* hand = p->GetComponent<PlayerPowerUp>();
    hand->TakeItem(Item("Pistol"));
    Seconds(1);
    const int uses = hand->curUse;
    At(Now() + 1, kUse);
    Seconds(1);
    EXPECT_EQ(hand->curUse, uses - 1) << "held on, a pistol fires once";
    At(Now() + 1, 0);
    Frames(1);
    At(Now() + 1, kUse);
    Frames(1);
    EXPECT_EQ(hand->curUse, uses - 2);
}

// The computer player's hands are its record: its leans and launches are the record's presses
// and releases of one frame before, and it never steers its character any other way.
TEST_F(Records, AComputerPlayerSteersByWritingItsRecord) {
    Block("Floor", -30, 30, 0);
    Player* bot = Character("PlayerObjs/Computer", {0, 0.12f}, 2);
    bot->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    auto* legs = bot->GetComponent<PlayerMovement>();
    auto* hand = bot->GetComponent<PlayerPowerUp>();
    ASSERT_EQ(PlayerInputs::Source(2), InputSource::Computer);
    hand->TakeItem(Item("Uzi"));
    const int uses = hand->curUse;
    std::vector<bool> turning;
    int leans = 0, launches = 0, fired = 0;
    for (int i = 0; i < 600; ++i) {
        const int before = hand->curUse;
        Frames(1);
        turning.push_back(legs->turning);
        const PlayerInput now = PlayerInputs::Current(2), last = PlayerInputs::Previous(2);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(now, seen.back()) << "the record holds still through its frame";
        // A lean starts exactly on a press of the record and ends exactly on its release.
        const bool started = legs->turning && (turning.size() < 2 || !turning[turning.size() - 2]);
        const bool ended = !legs->turning && turning.size() >= 2 && turning[turning.size() - 2];
        if (started) {
            ++leans;
            EXPECT_TRUE(now.Pressed(legs->turnRight ? kR : kL, last)) << "frame " << i;
        }
        if (ended) {
            ++launches;
            EXPECT_TRUE(now.Released(legs->turnRight ? kR : kL, last)) << "frame " << i;
        }
        if (hand->curUse < before) {
            ++fired;
            EXPECT_TRUE(now.UseItem()) << "frame " << i;
        }
    }
    EXPECT_GE(leans, 3);
    EXPECT_GE(launches, 3);
    EXPECT_GE(fired, 1);
    EXPECT_LT(hand->curUse, uses);
    // Once it retires, its hands let go.
    bot->DeactivatePlayer();
    Frames(2);
    EXPECT_EQ(PlayerInputs::Current(2), PlayerInput{});
}

}  // namespace
}  // namespace hh::test
