/*
 * Registers the menu component types, so that content can name them. Most types bring their own
 * registration function, called from here, while PlayerStage has its fields described in place.
 */
#include "game/menus/MenuComponents.h"

#include "game/menus/CharacterSelect.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/menus/OnlineMenu.h"
#include "game/menus/MapSelect.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/menus/MusicAndSound.h"
#include "game/menus/PlayerStage.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterMenusComponents() {
    // The flag is set before the work, so a repeated call returns at once and registers nothing
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSoundComponents();
    PlayerSpriteManager::RegisterComponent();
    using nlohmann::json;
    ComponentRegistry::Register<PlayerStage>("PlayerStage", {
        Field("overidePlayers", [](PlayerStage& s, const json& f, std::string_view k, ContentContext& ctx) {
            const json& ids = f.at(std::string(k));
            if (!ids.is_array()) ctx.Error(k, "expected a list of player IDs");
            else
                for (const json& id : ids) {
                    // A bad entry is reported and skipped while the good ones stay: [3, "x", 5]
                    // adds 3 and 5 and logs one error.
                    if (id.is_number_integer()) s.overidePlayers.push_back(id.get<int>());
                    else ctx.Error(k, "expected a list of player IDs");
                }
        }),
        Field("skyColors", [](PlayerStage& s, const json& f, std::string_view k, ContentContext& ctx) {
            const json& c = f.at(std::string(k));
            // Anything but exactly two entries leaves both colours as they were. ColorValue reads
            // a named field, so each entry is wrapped in a small object under "c".
            if (!c.is_array() || c.size() != 2) ctx.Error(k, "expected two colours");
            else
                for (std::size_t i = 0; i < 2; ++i) s.skyColors[i] = ctx.ColorValue(json{{"c", c[i]}}, "c", s.skyColors[i]);
        }),
        Field("player", &PlayerStage::player),
        Field("photoType", &PlayerStage::photoType, {"RELEASE", "REVIEW"}),
        Field("outputDir", &PlayerStage::outputDir),
    });
    RegisterCoinComponents();
    RegisterMainMenuComponents();
    RegisterOnlineMenuComponents();
    RegisterMenuSettingsComponents();
    RegisterCharacterSelectComponents();
    RegisterMapSelectComponents();
}

}  // namespace hh
