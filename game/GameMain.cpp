#include "game/GameMain.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "game/controls/ControlsComponents.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameTexts.h"
#include "game/match/MatchComponents.h"
#include "game/maps/MapManager.h"
#include "game/maps/MapsComponents.h"
#include "game/presentation/TextFitWatch.h"
#include "game/race/WaypointManager.h"
#include "game/presentation/UiBuild.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/MenuScene.h"
#include "game/menus/MusicAndSound.h"
#include "game/menus/OnlineMenu.h"
#include "game/net/OnlinePlay.h"
#include "game/session/OnlineMatch.h"
#include "game/player/PlayerComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/scenery/SceneryComponents.h"
#include "game/timetrial/TimeTrialComponents.h"
#include "game/weapons/WeaponComponents.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Engine.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"

namespace hh {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each folder's one entry point, in the folders' layer order.
    RegisterCoreComponents();
    RegisterPresentationComponents();
    RegisterRaceComponents();
    RegisterControlsComponents();
    RegisterTimeTrialComponents();
    RegisterPlayerComponents();
    RegisterWeaponsComponents();
    RegisterSceneryComponents();
    RegisterMapsComponents();
    RegisterMenusComponents();
    RegisterMatchComponents();
}

// Returns the number of faults, so 0 means success. A missing data folder counts as one fault and
// ends the load before anything is read.
int LoadGameContent(const std::string& contentDir) {
    const std::string dir = Files::Join(contentDir, "data");
    if (!std::filesystem::is_directory(dir)) {
        Log::Error("Content data folder not found: " + dir);
        return 1;
    }
    // The roster records come from the art generator, so a new character is one art entry.
    ContentLoadResult roster = ContentLoader::LoadDirectory(Files::Join(contentDir, "roster"));
    ContentLoadResult r = ContentLoader::LoadDirectory(dir);
    // Only records and errors are carried over from the roster, so the file and template counts
    // logged below cover the data folder alone.
    r.records += roster.records;
    r.errors += roster.errors;
    // Validation comes after both folders are loaded, so it sees the templates from each.
    int faults = r.errors + ContentLoader::ValidateTemplates();
    Log::Info("Content: " + std::to_string(r.files) + " files, " + std::to_string(r.templates) + " templates, " +
              std::to_string(r.records) + " records" + (faults ? ", " + std::to_string(faults) + " faults" : ""));
    return faults;
}

LocalText CheckGameContent(const std::string& contentDir) {
    const int loadFaults = LoadGameContent(contentDir);
    const GameSceneConfig defaults;
    // Without its template every map record is used, in name order: worth a fault of its own.
    const int registryFaults = Resources::Load<Template>(defaults.mapRegistry) ? 0 : 1;
    EnsurePersistentObjects(defaults);
    MapManager* registry = MapManager::Instance.Get();
    int rotationFaults = 1;
    if (registry) rotationFaults = registry->DropUnplayableMaps();
    else Log::Error("No map registry: the match rotation is empty");
    if (loadFaults + registryFaults + rotationFaults == 0) return {};
    // TRANSLATORS: the screen a broken install shows instead of the menu; {0} is a folder.
    LocalText out = Tr("The game's content is broken ({0}):", contentDir);
    if (loadFaults) out = TwoLines(out, Tr("faults in the content files: {0}", loadFaults));
    if (registryFaults) out = TwoLines(out, Tr("no map registry template '{0}'", defaults.mapRegistry));
    const int playable = registry ? static_cast<int>(registry->maps.size()) : 0;
    if (rotationFaults)
        out = TwoLines(out, playable ? TrN("{0} map can be played, others were left out",
                                           "{0} maps can be played, others were left out", playable)
                                     : Tr("no map can be played"));
    return TwoLines(out, Tr("The log has one line for each fault."));
}

void RegisterContentFaultScene(const LocalText& message) {
    Engine::Get().RegisterScene(kContentFaultScene, "ContentFault", [message] {
        GameObject* cam = GameObject::Create("FaultCamera");
        cam->GetTransform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = UiStyle::kPanel;
        GameObject* canvas = MakeCanvas("FaultCanvas", 0);
        Text* fault = ShadowedText(Element("Fault", &canvas->GetTransform(), Centered({1200, 600})), message, 32,
                                   TextAnchor::MiddleCenter);
        // A long folder name wraps, and many faults shrink, rather than running off the screen.
        fault->horizontalOverflow = HorizontalWrapMode::Wrap;
        ShrinkToFit(fault, 32);
        TextFitWatch::AddIfRequested(*canvas);
        canvas->SetActive(true);
    });
}

void RegisterGameScenes(const GameSceneConfig& config) {
    // The lobby's START: the match's seed is drawn here, where the match is known. A test may ask
    // for a match of HH_TEST_ONLINE_ROUNDS rounds, as the headless round runner plays them.
    OnlineLink::startMatch = [](std::string& error) {
        int rounds = 0;
        if (const char* v = std::getenv("HH_TEST_ONLINE_ROUNDS")) rounds = std::clamp(std::atoi(v), 0, 100);
        OnlineMatch::Get().SetHostPlan(Random::Seed() ^ (Random::Draws() * 0x9E3779B97F4A7C15ULL), rounds, 300);
        return OnlinePlay::StartMatch(error);
    };
    Engine::Get().RegisterScene(0, "Menu", [config] {
        // Only a match is ever played slower; the menus keep to real time.
        FrameLoop::SetGameSpeed(1);
        ApplyTextSize();
        // The stored sound choices hold from the scene's first frame; the menu has its own tune.
        ApplySoundSettings();
        AddMusic("menu");
        EnsurePersistentObjects(config);
        BuildMenuScene(config.sky);
    });
    RegisterGameScene(config);
    Engine::Get().RegisterScene(2, "Unlock", [config] {
        FrameLoop::SetGameSpeed(1);
        ApplyTextSize();
        EnsurePersistentObjects(config);
        BuildUnlockScene(config.sky);
    });
}

}  // namespace hh
