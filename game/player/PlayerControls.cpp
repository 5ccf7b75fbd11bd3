/*
 * Drives the characters from the input table once per game frame. Characters enter the list
 * through Join, and AfterInput fills the local slots before any character reads its record. A
 * scene load empties the list and resets the table, so characters have to join again.
 */
#include "game/player/PlayerControls.h"

#include <memory>

#include "game/controls/HumanControls.h"
#include "game/core/MatchSeats.h"
#include "game/core/PlayerInput.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "platform/core/GameObject.h"

namespace hh {

namespace {
// Reset comes first, because the loop checks the source each slot has just been given.
void ResetTable() {
    PlayerInputs::Reset(Settings::amountOfPlayers().value, Settings::realPlayers().value);
    // A human's slot handed to the computer stays the computer's in the rounds after.
    for (int slot = 0; slot < PlayerInputs::kSlots; ++slot)
        if (MatchSeats::HandedOver(slot) && PlayerInputs::Source(slot) == InputSource::Local)
            PlayerInputs::SetSource(slot, InputSource::Computer);
}
}  // namespace

PlayerControls::PlayerControls() { ResetTable(); }

PlayerControls& PlayerControls::Get() {
    Engine& engine = Engine::Get();
    if (auto* existing = engine.GetSystem<PlayerControls>()) return *existing;
    // The constructor is private, so std::make_unique could not call it. The engine takes
    // ownership.
    return *static_cast<PlayerControls*>(engine.AddSystem(std::unique_ptr<PlayerControls>(new PlayerControls())));
}

void PlayerControls::Join(Player& player) {
    // Without this check, Get would install the system in an engine that is not running.
    if (!Engine::IsRunning()) return;
    Get().players_.emplace_back(&player);
}

void PlayerControls::AfterSceneLoad() {
    players_.clear();
    ResetTable();
}

void PlayerControls::AfterInput() {
    PlayerInputs::BeginFrame();
    for (int slot = 0; slot < PlayerInputs::kSlots; ++slot)
        if (PlayerInputs::Source(slot) == InputSource::Local)
            PlayerInputs::Set(slot, HumanControls::Sample(slot, PlayerInputs::Previous(slot)));
    PlayerInputs::RunFrameHook();
    // Characters destroyed since the last frame leave the list here.
    std::erase_if(players_, [](const Handle<Player>& h) { return !h.Get(); });
    // By index: what a character does here may add to the list (never while we read an entry).
    for (std::size_t i = 0; i < players_.size(); ++i) {
        // Checked again, since an earlier character's action may have destroyed this one.
        Player* p = players_[i].Get();
        if (!p) continue;
        const PlayerInput now = PlayerInputs::Current(p->playerID);
        const PlayerInput before = PlayerInputs::Previous(p->playerID);
        if (auto* hand = p->GetComponent<PlayerPowerUp>()) hand->ApplyControls(now, before);
        if (auto* legs = p->GetComponent<PlayerMovement>()) legs->ApplyControls(now, before);
    }
}

}  // namespace hh
