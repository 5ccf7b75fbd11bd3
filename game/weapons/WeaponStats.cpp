/*
 * Counts kills per weapon in the preferences and turns the count into a camouflage rank by whole
 * division by killsPerCamo. That rank indexes Camos, both for the pattern a weapon wears and for
 * the pop-up shown when a kill reaches a new rank. A separate weighted draw picks a random pattern
 * without looking at kills. Camo is the layer that displays the chosen sprite.
 */
#include "game/weapons/WeaponStats.h"

#include <algorithm>
#include <limits>

#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace hh {

// ---- Camo ----

void Camo::Start() {
    // An unearned pattern never shows.
    if (!hasCamo) GetGameObject()->SetActive(false);
}

// Must run before Start to be seen: Start switches the object off while hasCamo is false, and
// nothing here switches it on again.
void Camo::SetCamo(const std::shared_ptr<Sprite>& camo) {
    if (!camo) return;
    hasCamo = true;
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = camo;
}

// The renderer holds the only copy of the pattern, so this returns whatever sprite it shows now,
// or null without a renderer.
std::shared_ptr<Sprite> Camo::GetCamo() const {
    if (!hasCamo) return nullptr;
    auto* r = GetComponent<SpriteRenderer>();
    return r ? r->sprite : nullptr;
}

// ---- WeaponStats ----

std::string WeaponStats::KillKey(std::string_view weaponName) { return "Wea_" + std::string(weaponName); }

int WeaponStats::StoredKills(std::string_view weaponName) {
    return Settings::LoadInt(KillKey(weaponName), 0, Settings::Allowed::Between(0, std::numeric_limits<int>::max()), true);
}

void WeaponStats::addWeaponKill(const std::string& weaponName) {
    if (weaponName.empty()) return;
    const int k = StoredKills(weaponName);
    // A count that cannot grow stays where it is; every pattern is long earned by then.
    if (k == std::numeric_limits<int>::max()) return;
    // Stored before any pattern check, so kills count even when no patterns are set up.
    Prefs::SetInt(KillKey(weaponName), k + 1);
    if (killsPerCamo <= 0) return;
    // Only the kill that crosses a boundary goes on. At 5 per pattern, going from 4 to 5 kills
    // moves rank 0 to 1, while 5 to 6 stays at 1. With 4 patterns the 20th kill gives rank 4, past
    // the last index, and is silent.
    const int oldRank = k / killsPerCamo;
    const int newRank = (k + 1) / killsPerCamo;
    if (newRank - oldRank != 1 || newRank >= static_cast<int>(Camos.size())) return;
    // Said in the log too, so a run (and a player's bug report) shows when a pattern came.
    Log::Info("Camouflage " + std::to_string(newRank) + " earned with " + weaponName + " (" + std::to_string(k + 1) +
              " kills)");
    if (!upgradeCamoObj || !*upgradeCamoObj) return;
    // Without a round or a player 0, the pop-up is placed relative to the world origin.
    Vector3 at{};
    if (RoundHost* host = RoundHost::Current())
        if (Player* p = host->GetPlayer(0)) at = p->GetTransform().GetPosition();
    GameObject* popup = Instantiate(*upgradeCamoObj, at + Vector3{2, 4, 0}, 0);
    if (!popup) return;
    if (auto* rb = popup->GetComponent<Rigidbody2D>()) rb->SetVelocity({0, 2});
    Transform& t = popup->GetTransform();
    // A pop-up built differently still appears, but keeps its own picture.
    if (t.ChildCount() > 1 && t.GetChild(1)->ChildCount() > 0) {
        GameObject* imageObj = t.GetChild(1)->GetChild(0)->GetGameObject();
        if (auto* img = imageObj->GetComponent<Image>()) img->sprite = Camos[static_cast<std::size_t>(newRank)];
        else if (auto* r = imageObj->GetComponent<SpriteRenderer>()) r->sprite = Camos[static_cast<std::size_t>(newRank)];
    }
}

std::shared_ptr<Sprite> WeaponStats::getWeaponCamo(const std::string& weaponName) const {
    if (Camos.empty()) return nullptr;
    const int k = StoredKills(weaponName);
    const int rank = killsPerCamo > 0 ? k / killsPerCamo : 0;
    // Kills beyond the last pattern keep that pattern: with 4 patterns at 5 kills each, 100 kills
    // give rank 20, clamped to 3.
    return Camos[static_cast<std::size_t>(std::clamp(rank, 0, static_cast<int>(Camos.size()) - 1))];
}

// The whole sum of the weights n + 1 - i: every pattern keeps its share, the top ones included.
int WeaponStats::CamoDrawTotal(int n) { return n <= 0 ? 0 : n * (n + 3) / 2; }

// Takes each weight off c until nothing is left. For n = 3 the weights are 4, 3 and 2, total 9: c
// = 1..4 gives 0, 5..7 gives 1, 8..9 gives 2, and 10 gives -1.
int WeaponStats::CamoIndexFor(int n, int c) {
    for (int i = 0; i < n; ++i) {
        c -= n + 1 - i;
        if (c <= 0) return i;
    }
    return -1;
}

std::shared_ptr<Sprite> WeaponStats::getRandomCamo() const {
    const int n = static_cast<int>(Camos.size());
    if (n == 0) return nullptr;
    const int c = Random::Range(1, CamoDrawTotal(n) + 1);
    const int i = CamoIndexFor(n, c);
    return i >= 0 ? Camos[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace hh
