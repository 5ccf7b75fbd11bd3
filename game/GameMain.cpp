#include "game/GameMain.h"

#include <filesystem>

#include "game/controls/Controls.h"
#include "game/match/ContentRecords.h"
#include "game/match/GameScene.h"
#include "game/match/GamePoolManager.h"
#include "game/match/MapManager.h"
#include "game/match/StaticObj.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/PlayerComponents.h"
#include "game/presentation/Presentation.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterContentRecords();
    RegisterPoolComponents();
    RegisterPresentationComponents();
    MapManager::RegisterComponent();
    StaticObj::RegisterComponents();
    PlayerSpriteManager::RegisterComponent();
    RegisterMatchComponents();
    RegisterPlayerComponents();
    RegisterControlsComponents();
}

int LoadGameContent(const std::string& contentDir) {
    const std::string dir = Files::Join(contentDir, "data");
    if (!std::filesystem::is_directory(dir)) {
        Log::Error("Content data folder not found: " + dir);
        return 1;
    }
    // The roster records come from the art generator, so a new character is one art entry.
    ContentLoadResult roster = ContentLoader::LoadDirectory(Files::Join(contentDir, "roster"));
    ContentLoadResult r = ContentLoader::LoadDirectory(dir);
    r.records += roster.records;
    r.errors += roster.errors;
    int faults = r.errors + ContentLoader::ValidateTemplates();
    Log::Info("Content: " + std::to_string(r.files) + " files, " + std::to_string(r.templates) + " templates, " +
              std::to_string(r.records) + " records" + (faults ? ", " + std::to_string(faults) + " faults" : ""));
    return faults;
}

}  // namespace hh
