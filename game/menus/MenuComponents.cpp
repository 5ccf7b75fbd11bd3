#include "game/menus/MenuComponents.h"

#include "game/menus/CharacterSelect.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MapSelect.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/menus/MusicAndSound.h"
#include "game/menus/PlayerStage.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterMenusComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSoundComponents();
    PlayerSpriteManager::RegisterComponent();
    using nlohmann::json;
    ComponentRegistry::Register<PlayerStage>("PlayerStage", [](PlayerStage& s, const json& f, ContentContext& ctx) {
        if (ctx.Has(f, "overidePlayers")) {
            const json& ids = f.at("overidePlayers");
            if (!ids.is_array()) ctx.Error("overidePlayers", "expected a list of player IDs");
            else
                for (const json& id : ids) {
                    if (id.is_number_integer()) s.overidePlayers.push_back(id.get<int>());
                    else ctx.Error("overidePlayers", "expected a list of player IDs");
                }
        }
        if (ctx.Has(f, "skyColors")) {
            const json& c = f.at("skyColors");
            if (!c.is_array() || c.size() != 2) ctx.Error("skyColors", "expected two colours");
            else
                for (std::size_t i = 0; i < 2; ++i) s.skyColors[i] = ctx.ColorValue(json{{"c", c[i]}}, "c", s.skyColors[i]);
        }
        Handle<PlayerStage> self(&s);
        ctx.ObjectRef(f, "player", [self](GameObject* o) {
            if (PlayerStage* st = self.Get()) st->player = o;
        });
        s.photoType = static_cast<PlayerStage::Photo>(ctx.EnumValue(f, "photoType", {"RELEASE", "REVIEW"}, 0));
        s.outputDir = ctx.String(f, "outputDir", s.outputDir);
    });
    RegisterCoinComponents();
    RegisterMainMenuComponents();
    RegisterMenuSettingsComponents();
    RegisterCharacterSelectComponents();
    RegisterMapSelectComponents();
}

}  // namespace hh
