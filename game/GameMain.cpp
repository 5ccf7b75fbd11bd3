#include "game/GameMain.h"

#include <filesystem>

#include "game/controls/ControlsComponents.h"
#include "game/match/MatchComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/MenuScene.h"
#include "game/player/PlayerComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/scenery/SceneryComponents.h"
#include "game/timetrial/TimeTrialComponents.h"
#include "game/weapons/WeaponComponents.h"
#include "platform/core/Engine.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPresentationComponents();
    RegisterMatchComponents();
    RegisterControlsComponents();
    RegisterTimeTrialComponents();
    RegisterPlayerComponents();
    RegisterWeaponsComponents();
    RegisterSceneryComponents();
    RegisterMenusComponents();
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

void RegisterGameScenes(const GameSceneConfig& config) {
    Engine::Get().RegisterScene(0, "Menu", [config] {
        EnsurePersistentObjects(config);
        BuildMenuStandInScene(config.sky);
    });
    RegisterGameScene(config);
}

}  // namespace hh
