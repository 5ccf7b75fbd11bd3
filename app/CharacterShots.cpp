/*
 * Starts the application and engine, loads the game content, and then steps a scene by hand until
 * its pictures should all be taken. The engine gets BuildStage as the builder of that scene, which
 * sets up a camera, a two-part character and the PlayerStage that writes to the output folder. The
 * roster's size, read once the scene has loaded, sets how many frames the loop runs. A failure
 * after the engine has started is kept in rc, so the shutdown at the end runs in those cases too.
 */
#include "app/CharacterShots.h"

#include <cstdio>

#include "game/GameMain.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/menus/PlayerStage.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

namespace {

constexpr int kStageScene = 102;

// All parts share one sorting layer, so `order` alone decides what covers what: the arm at 2 draws
// over the body at 0.
SpriteRenderer* Part(const char* name, Transform* parent, Vector2 at, int order) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition({at.x, at.y, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSortingLayerName("Player");
    r->sortingOrder = order;
    return r;
}

void BuildStage(const std::string& dir) {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->SetTag("MainCamera");
    camObj->GetTransform().SetPosition({0, 0.5f, -10});
    camObj->AddComponent<Camera>()->orthographicSize = 1.1f;
    if (!PlayerSpriteManager::Instance) GameObject::Create("Roster")->AddComponent<PlayerSpriteManager>();

    // The character's parts where its template has them: the body, the arm on its pivot.
    GameObject* staged = GameObject::Create("Staged");
    GameObject* graphics = GameObject::Create("PlayerGraphics", &staged->GetTransform());
    Part("CharacterBody", &graphics->GetTransform(), {0, 0}, 0);
    GameObject* pivot = GameObject::Create("ArmPivot", &graphics->GetTransform());
    pivot->GetTransform().SetLocalPosition({0.02f, 0.46f, 0});
    Part("CharacterArm", &pivot->GetTransform(), {0, 0}, 2);

    GameObject* o = GameObject::Create("Stage");
    // The object stays inactive while the component is added, so that player and outputDir are
    // both set before it first becomes active.
    o->SetActive(false);
    auto* stage = o->AddComponent<PlayerStage>();
    stage->player = staged;
    stage->outputDir = dir;
    o->SetActive(true);
}

}  // namespace

int RunCharacterShotsCommand(const char* argv0, const std::string& dir) {
    AppOptions app;
    app.title = "Hop Heist character shots";
    if (!Application::Start(app)) return 1;
    EngineConfig config;
    // A fixed step ties stage time to the frame count: 150 frames are 2.5 s however fast the
    // machine draws.
    config.fixedFrameTime = 1.0f / 60.0f;
    const std::string contentDir = FindContentDirectory(argv0, HH_CONTENT_DIR);
    StartEngine(app, config, contentDir);
    RegisterGameComponents();
    int rc = 0;
    if (LoadGameContent(contentDir) != 0) {
        std::fprintf(stderr, "the content has faults; no pictures taken\n");
        rc = 1;
    } else if (!Renderer::Instance()) {
        std::fprintf(stderr, "character-shots needs a window to draw in\n");
        rc = 1;
    } else {
        Engine& engine = Engine::Get();
        engine.SetInputHook([] {
            Input::BeginFrame();
            Application::PumpEvents();
            Application::DeliverEvents();
        });
        engine.RegisterScene(kStageScene, "CharacterStage", [dir] { BuildStage(dir); });
        engine.LoadSceneNow(kStageScene);
        PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
        // With 12 characters the loop below runs at most 150 + 12 + 10 = 172 frames, the last ten
        // to spare. A missing roster counts as zero and ends as a failure.
        const int count = roster ? static_cast<int>(roster->characters.size()) : 0;
        // The stage waits 2.5 s, then takes one picture a frame.
        for (int f = 0; f < 150 + count + 10 && !Application::QuitRequested(); ++f) engine.Frame();
        if (count == 0 || !Renderer::Instance()->LastScreenshotSaved()) {
            std::fprintf(stderr, "character pictures were not saved in %s\n", dir.c_str());
            rc = 1;
        } else {
            std::printf("%d character pictures in %s/CharacterScreenshots\n", count, dir.c_str());
        }
    }
    StopEngine();
    Application::Stop();
    return rc;
}

}  // namespace hh
