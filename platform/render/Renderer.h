#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/FramePoses.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteBatch.h"

namespace hh {

class Camera;
class RenderComponent;
struct Sprite;

// Draws the world once per draw: every enabled camera in depth order clears its viewport,
// keeps the renderers its layer mask and view show, sorts them (sorting layer, order in layer,
// farther z first, then creation order) and draws them; then the overlay drawers (the
// interface) paint over everything. Particles and trails are stepped after LateUpdate, once per
// game frame. With drawing between game frames on, each game frame keeps its drawn poses and a
// draw shows everything between the last two (FramePoses).
class Renderer : public EngineSystem {
public:
    using OverlayDrawer = std::function<void(RenderDevice&)>;

    // Adds a renderer drawing through device to the running engine.
    static Renderer* Install(std::unique_ptr<RenderDevice> device);
    // The SDL device of the application's window; the null device when headless or when no
    // renderer can be made for the window (with a log line).
    static std::unique_ptr<RenderDevice> CreateDevice(const SdlDeviceOptions& options = {});
    // The renderer of the running engine, or null.
    static Renderer* Instance() { return current_; }

    explicit Renderer(std::unique_ptr<RenderDevice> device);
    ~Renderer() override;

    RenderDevice& Device() { return *device_; }

    // Drawers run after all cameras in ascending order, ties in the order they were added.
    // Returns an id for RemoveOverlayDrawer.
    int AddOverlayDrawer(OverlayDrawer drawer, int order = 0);
    void RemoveOverlayDrawer(int id);
    // One replaceable drawer (the interface toolkit's); an empty function removes it.
    void SetOverlayDrawer(OverlayDrawer drawer);

    // Around the cameras of every draw, with the frame's drawn poses in place: a viewer may
    // move a camera (or the world's drawn poses) for the draw alone and put them back in `after`.
    // Nothing of the game runs in between. Empty functions remove the hook.
    void SetViewHook(std::function<void()> before, std::function<void()> after) {
        viewBefore_ = std::move(before);
        viewAfter_ = std::move(after);
    }

    // Off for headless runs, where the null device would throw every pixel away: Render then
    // draws nothing (no cameras, no overlays) and fails due screenshots with a log line.
    // Particles and trails still step.
    void SetDrawing(bool on) { drawing_ = on; }
    bool IsDrawing() const { return drawing_; }

    // Saves this frame, as finally drawn, at the end of Render; done (if given) hears whether
    // the file was written, also when drawing is off.
    void RequestScreenshot(std::string path, std::function<void(bool saved)> done = {});
    // Saves the first draw once Time::FrameCount() has reached `frame` (for --screenshot after
    // --frames N; a window may run more than one game frame before a draw).
    void RequestScreenshotAtFrame(std::string path, std::uint64_t frame);
    // Outcome of the last screenshot saved.
    bool LastScreenshotSaved() const { return lastShotOk_; }

    struct FrameStats {
        int cameras = 0;
        int drawn = 0;   // renderer draws, summed over cameras
        int culled = 0;  // skipped by layer mask or view bounds, summed over cameras
    };
    const FrameStats& LastFrame() const { return stats_; }

    // The soft round dot particle systems without a sprite use.
    const std::shared_ptr<Sprite>& DefaultParticle() const { return defaultParticle_; }

    // What drawing between game frames keeps (tests and benchmarks look at it).
    const FramePoses& Poses() const { return poses_; }

    void AfterLateUpdate() override;
    void CaptureFramePoses() override;
    void Render() override;
    const char* Name() const override { return "Renderer"; }

private:
    struct Prepared {
        RenderComponent* renderer;
        int layer;
        int sortLayer;
        int order;
        float z;
        std::uint64_t serial;
    };
    struct Overlay {
        int id;
        int order;
        OverlayDrawer draw;
        bool removed;
    };
    struct Shot {
        std::string path;
        std::uint64_t frame;  // 0: this frame
        std::function<void(bool)> done;
    };

    bool CamerasCoverScreen(Vector2 screen) const;
    // The steps of one draw, in the order Render runs them.
    void PrepareRenderers();
    void DrawCamera(const Camera& cam, Vector2 screen);
    void DrawOverlays();
    void SaveDueScreenshots();
    // With drawing off, a screenshot that is due fails at once rather than waiting for ever.
    void RefuseDueScreenshots();

    static inline Renderer* current_ = nullptr;

    std::unique_ptr<RenderDevice> device_;
    std::shared_ptr<Sprite> defaultParticle_;
    SpriteBatch batch_;
    std::vector<Prepared> prepared_;
    std::vector<int> items_;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<Overlay>> overlays_;
    int nextOverlayId_ = 1;
    bool drawingOverlays_ = false;
    int singleOverlayId_ = 0;
    std::vector<Shot> shots_;
    bool lastShotOk_ = false;
    bool drawing_ = true;
    FrameStats stats_;
    FramePoses poses_;
    std::function<void()> viewBefore_, viewAfter_;
};

// Registers SpriteRenderer, Camera, LineRenderer, TrailRenderer and ParticleSystem with the
// component registry, with readers for their content fields.
void RegisterRenderComponents();

}  // namespace hh
