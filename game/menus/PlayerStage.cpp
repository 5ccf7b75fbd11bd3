/*
 * A single coroutine does the work: after a delay it settles on a list of characters, then for
 * each one it recolours the sky, swaps the body and arm sprites on the staged figure, requests a
 * screenshot and gives up the frame. The figure is shared and overwritten in place, so the order
 * of those steps matters. Sprites are looked up by player ID, not by position in the roster.
 */
#include "game/menus/PlayerStage.h"

#include "game/menus/PlayerSpriteManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

namespace {

// The path is searched below the root's first child, and a missing step leaves the figure as it
// was. A null sprite is still assigned, so a character without art does not inherit the previous
// one's.
void SetSpriteAt(GameObject* root, const char* path, const std::shared_ptr<Sprite>& sprite) {
    if (!root || root->GetTransform().ChildCount() == 0) return;
    if (Transform* t = root->GetTransform().GetChild(0)->Find(path))
        if (auto* r = t->GetGameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}

// A negative or too large index gives null instead of reading outside the list.
template <class T>
std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

std::string PlayerStage::ShotPath(const std::string& name) const {
    std::string dir = outputDir;
    // "shots" and "shots/" lead to the same folder; an empty outputDir gets no slash, which would
    // make the path absolute.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const char* folder = photoType == Photo::REVIEW ? "CharacterReview/" : "CharacterScreenshots/";
    return dir + folder + "Character_" + name + ".png";
}

void PlayerStage::Start() { StartCoroutine(TakePhotos()); }

Task PlayerStage::TakePhotos() {
    co_await WaitForSeconds(2.5f);
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!roster) {
        Log::Error("PlayerStage: no character roster to photograph");
        co_return;
    }
    std::vector<std::shared_ptr<CharacterItem>> cast;
    if (overidePlayers.empty()) {
        cast = roster->characters;
    } else {
        // The pictures follow the order of the requested IDs, and an ID listed twice is
        // photographed twice. An unknown ID is logged and the rest still go ahead.
        for (int id : overidePlayers) {
            bool found = false;
            for (const auto& c : roster->characters)
                if (c && c->playerID == id) {
                    cast.push_back(c);
                    found = true;
                    break;
                }
            if (!found) Log::Error("PlayerStage: no character with player ID " + std::to_string(id));
        }
    }
    for (const auto& c : cast) {
        if (!c) continue;
        if (Camera* cam = Camera::Main()) {
            const float t = Random::Range(0.0f, 1.0f);
            const Color& a = skyColors[0];
            const Color& b = skyColors[1];
            // One t serves all channels, so the result lies between the two colours: with the
            // default pair and t = 0.5, red is 0.55 + 0.43 * 0.5 = 0.765.
            cam->backgroundColor = Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        }
        GameObject* staged = player.Get();
        SetSpriteAt(staged, "CharacterBody", At(roster->playerSprites, c->playerID));
        SetSpriteAt(staged, "ArmPivot/CharacterArm", At(roster->armSprites, c->playerID));
        if (Renderer* r = Renderer::Instance()) r->RequestScreenshot(ShotPath(c->playerName));
        Log::Info("Created " + c->playerName);
        // Without this pause the next character would be dressed before the requested frame is
        // over.
        co_await NextFrame();
    }
}

}  // namespace hh
