#include "platform/app/EngineSetup.h"

#include <filesystem>

#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Ui.h"

namespace hh {

std::string FindContentDirectory(const char* argv0, const std::string& buildContentDir,
                                 const std::string& installedFromBin) {
    if (const char* env = std::getenv("HOPHEIST_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    // The running binary itself, whatever PATH entry or symlink started it.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
    if (!ec && !exe.empty()) {
        const std::filesystem::path bin = exe.parent_path();
        if (std::filesystem::is_directory(bin / "content" / "sprites", ec)) return (bin / "content").string();
        if (!installedFromBin.empty()) {
            const std::filesystem::path installed = (bin / installedFromBin).lexically_normal();
            if (std::filesystem::is_directory(installed / "sprites", ec)) return installed.string();
        }
    }
    return buildContentDir;
}

void StartEngine(const AppOptions& app, const EngineConfig& config, const std::string& contentDir) {
    // Nothing writes yet, so any temporary file there is one an interrupted save left behind.
    Files::RemoveLeftoverTemporaryFiles(Files::PersistentDataPath());
    Engine::Init(config);
    Physics2D::Install();
    // A headless run that writes a video draws its frames off screen, at the video's size.
    const bool offscreen = app.headless && app.recordsVideo;
    // Only a window or a video shows motion between steps; other headless runs skip the work.
    Physics2D::SetDrawInterpolation(!app.headless || offscreen);
    Animation::Install();
    SdlDeviceOptions device;
    device.vsync = !app.headless;
    std::unique_ptr<RenderDevice> drawTo;
    if (offscreen) drawTo = SdlRenderDevice::CreateOffscreen(app.width, app.height);
    if (!drawTo) drawTo = Renderer::CreateDevice(device);
    // Nobody looks at or points into a headless run: neither drawing nor interface hit tests.
    if (Renderer* r = Renderer::Install(std::move(drawTo))) r->SetDrawing(!app.headless || offscreen);
    EventSystem::SetPointerInput(!app.headless);
    Audio::Install(app.headless, app.recordsMix);

    RegisterPhysicsComponents();
    RegisterAnimationComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterAudioComponents();

    if (!std::filesystem::is_directory(contentDir)) {
        Log::Error("Content folder not found: " + contentDir + " (the game will draw placeholders)");
        return;
    }
    Log::Info("Content folder: " + contentDir);
    if (Renderer* r = Renderer::Instance()) LoadSpriteAtlases(r->Device(), contentDir);
    Audio::LoadFolder(Files::Join(contentDir, "sounds"));
    Audio::LoadFolder(Files::Join(contentDir, "music"));
    if (std::filesystem::is_directory(Files::Join(contentDir, "animations")))
        Animation::LoadFolder(Files::Join(contentDir, "animations"));
}

void StopEngine() {
    // Shutdown also writes the preferences that changed since the last frame.
    Engine::Shutdown();
    Audio::Shutdown();
}

}  // namespace hh
