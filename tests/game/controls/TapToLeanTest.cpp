// Tap to lean, for players who cannot hold a button: a tap of a lean key stands for pressing and
// holding it, the next tap for letting go. A character played by taps gets the very records and
// moves the very way it would with the key held; a slot a replay supplies is left as given.
#include <map>
#include <vector>

#include "game/controls/HumanControls.h"
#include "game/core/PlayerInput.h"
#include "game/player/PlayerControls.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

struct Pose {
    Vector3 position;
    float angle;
    Vector2 velocity;
    bool operator==(const Pose&) const = default;
};

struct Played {
    std::vector<PlayerInput> records;
    std::vector<PlayerInput> supplied;
    std::vector<Pose> poses;
};

class TapToLean : public WeaponsTest {
protected:
    // Key changes by game frame from the first scripted one; each frame's list applies in order.
    using Script = std::map<int, std::vector<std::pair<KeyCode, bool>>>;

    Played Play(bool tap, const Script& keys, int frames) {
        Settings::tapToLean().SetValue(tap);
        HumanControls::Reset();
        PlayerControls::Get();
        // Slot 1 is a replay's: it holds lean right for a stretch.
        PlayerInputs::SetSource(1, InputSource::Supplied);
        int frame = -1;
        PlayerInputs::SetFrameHook([&frame] {
            PlayerInputs::Set(1, PlayerInput{frame >= 40 && frame < 70 ? PlayerInput::kLeanRight : std::uint8_t{0}});
        });
        Block("Floor", -30, 30, 0);
        Player* p = Character("PlayerObjs/Player1", {0, 0.12f}, 0);
        auto* rb = p->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(1);
        Seconds(0.5f);
        EXPECT_TRUE(p->GetComponent<PlayerMovement>()->isGrounded());
        Played run;
        for (frame = 0; frame < frames; ++frame) {
            if (auto it = keys.find(frame); it != keys.end())
                for (auto [k, down] : it->second) nextKeys.push_back({k, down});
            Frames(1);
            run.records.push_back(PlayerInputs::Current(0));
            run.supplied.push_back(PlayerInputs::Current(1));
            run.poses.push_back({p->GetTransform().GetPosition(), Angle(p->GetGameObject()), rb->GetVelocity()});
        }
        PlayerInputs::SetFrameHook({});
        return run;
    }
};

TEST_F(TapToLean, TapsDriveTheCharacterExactlyAsAHeldLeanWould) {
    constexpr KeyCode W = KeyCode::W, E = KeyCode::E;
    // Held: W for half a second, then E for a while after the launch, then W again.
    const Script held{{10, {{W, true}}}, {40, {{W, false}}}, {100, {{E, true}}}, {125, {{E, false}}},
                      {190, {{W, true}}}, {230, {{W, false}}}};
    // The same by taps: a press and a release each time, one of them within a single frame.
    const Script tapped{{10, {{W, true}}},  {12, {{W, false}}},  {40, {{W, true}}},  {41, {{W, false}}},
                        {100, {{E, true}}}, {101, {{E, false}}}, {125, {{E, true}}}, {128, {{E, false}}},
                        {190, {{W, true}, {W, false}}},            {230, {{W, true}, {W, false}}}};
    const int frames = 300;
    const Played hold = Play(false, held, frames);
    // A fresh world for the second run, made the same way as the first.
    TearDown();
    SetUp();
    const Played tap = Play(true, tapped, frames);

    ASSERT_EQ(hold.records.size(), tap.records.size());
    int leaning = 0;
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(tap.records[f], hold.records[f]) << "record of frame " << f;
        EXPECT_EQ(tap.poses[f], hold.poses[f]) << "pose after frame " << f;
        leaning += hold.records[f].LeanLeft() || hold.records[f].LeanRight();
        EXPECT_EQ(tap.supplied[f], hold.supplied[f]) << "the replay's slot at frame " << f;
        EXPECT_EQ(tap.supplied[f].LeanRight(), f >= 40 && f < 70) << "a supplied record is never toggled";
    }
    EXPECT_EQ(leaning, 30 + 25 + 40);
    EXPECT_GT(std::fabs(hold.poses[60].position.x - hold.poses[0].position.x), 0.3f) << "the lean launched";
}

}  // namespace
}  // namespace hh::test
