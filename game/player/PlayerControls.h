#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace hh {

class Player;

// The start of every game frame for the characters: the match's records move on a frame
// (PlayerInputs::BeginFrame), the local humans are sampled (HumanControls), the table's frame
// hook runs (a replay or a peer fills its slots), and every character acts on its slot's record, in the order the characters started: first the hand (PlayerPowerUp),
// then the legs (PlayerMovement). A new game scene starts a new table.
class PlayerControls final : public EngineSystem {
public:
    // The running engine's, installed on first use.
    static PlayerControls& Get();
    // A character that has started acts on its slot's record from the next game frame on.
    static void Join(Player& player);

    void AfterInput() override;
    void AfterSceneLoad() override;
    const char* Name() const override { return "PlayerControls"; }

private:
    PlayerControls();
    std::vector<Handle<Player>> players_;
};

}  // namespace hh
