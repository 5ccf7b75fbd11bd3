/*
 * Steps the active render components and draws them through each camera, then overlays, once a
 * frame. AfterLateUpdate advances particles and trails and carries out stop actions. Render lays
 * the captured poses over the scene, prepares each component once into prepared_, and lets every
 * camera pick, sort and draw its share through items_, a list of indices into prepared_. Overlays
 * and due screenshots follow, and the real poses are put back at the end. Listeners and overlay
 * drawers may call back into the renderer, so the lists they can change are handled with care.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Sprite.h"

namespace hh {
namespace {

constexpr int kParticleTexture = 64;

// Touching edges count as overlap, so a box without width or height, such as that of a level line,
// is still found when it lies in view.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// A white disc with a soft edge: reads as blood, smoke or a spark depending on colour and size.
std::shared_ptr<Sprite> MakeDefaultParticle(RenderDevice& device) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kParticleTexture * kParticleTexture * 4));
    for (int y = 0; y < kParticleTexture; ++y)
        for (int x = 0; x < kParticleTexture; ++x) {
            // Measures from pixel centres, which makes the disc symmetric: columns 31 and 32 lie
            // at -0.0078 and +0.0078.
            const float dx = (static_cast<float>(x) + 0.5f) / kParticleTexture - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / kParticleTexture - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            // d is 0 in the middle and 1 at the rim. The disc is opaque up to d = 2/3 and then
            // fades in a straight line: d = 0.9 gives an alpha of 0.3, and the corners, beyond 1,
            // give 0.
            const float a = Mathf::Clamp01((1.0f - d) * 3.0f);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * kParticleTexture + x) * 4)];
            // Clear pixels are white as well, so mixing neighbouring texels at the edge brings in
            // no dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    auto tex = device.CreateTexture(kParticleTexture, kParticleTexture, px.data(), "Default-Particle");
    if (!tex) return nullptr;
    return Sprite::Create(tex, {0, 0, kParticleTexture, kParticleTexture}, {0.5f, 0.5f}, kParticleTexture,
                          "Default-Particle");
}

}  // namespace

Renderer* Renderer::Install(std::unique_ptr<RenderDevice> device) {
    // Must come before Engine::Get, which is used from here on.
    if (!Engine::IsRunning()) {
        Log::Error("Renderer needs a running engine");
        return nullptr;
    }
    // With a renderer in place, the device passed in is destroyed on return and the caller gets
    // the existing renderer.
    if (Renderer* existing = Engine::Get().GetSystem<Renderer>()) {
        Log::Error("A renderer is already installed; keeping it");
        return existing;
    }
    if (!device) device = std::make_unique<NullRenderDevice>();
    // The engine takes ownership; the returned pointer is only for use while the engine keeps the
    // system.
    return static_cast<Renderer*>(Engine::Get().AddSystem(std::make_unique<Renderer>(std::move(device))));
}

std::unique_ptr<RenderDevice> Renderer::CreateDevice(const SdlDeviceOptions& options) {
    // A window whose device cannot be made is logged as an error, while having no window is a
    // normal headless run. Both end with a null device of the screen's size, so callers never get
    // a null pointer.
    if (SDL_Window* w = Screen::Window()) {
        if (auto d = SdlRenderDevice::CreateForWindow(w, options)) return d;
        Log::Error("Nothing will be drawn: no renderer for the window");
    }
    int w = 0, h = 0;
    Screen::Size(w, h);
    return std::make_unique<NullRenderDevice>(w, h);
}

Renderer::Renderer(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {
    // Has to come before the default particle, whose texture is made on this device.
    if (!device_) device_ = std::make_unique<NullRenderDevice>();
    defaultParticle_ = MakeDefaultParticle(*device_);
    current_ = this;
}

Renderer::~Renderer() {
    // A renderer made later may have taken over current_, and destroying an older one must not
    // clear it.
    if (current_ == this) current_ = nullptr;
}

int Renderer::AddOverlayDrawer(OverlayDrawer drawer, int order) {
    const int id = nextOverlayId_++;
    // Finds the place behind drawers of equal order, so those run in the order they were added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const std::unique_ptr<Overlay>& e) { return ord < e->order; });
    overlays_.insert(at, std::make_unique<Overlay>(Overlay{id, order, std::move(drawer), false}));
    return id;
}

void Renderer::RemoveOverlayDrawer(int id) {
    // Marked, not erased: a drawer may remove itself (or another) while the overlays run.
    for (auto& o : overlays_)
        if (o->id == id) o->removed = true;
    // Outside drawing the entry goes at once; during it, DrawOverlays sweeps the marked ones when
    // its loop is done.
    if (!drawingOverlays_)
        std::erase_if(overlays_, [](const std::unique_ptr<Overlay>& o) { return o->removed; });
}

void Renderer::SetOverlayDrawer(OverlayDrawer drawer) {
    // 0 stands for no single drawer here, so ids handed out must never be 0.
    if (singleOverlayId_) RemoveOverlayDrawer(singleOverlayId_);
    singleOverlayId_ = drawer ? AddOverlayDrawer(std::move(drawer)) : 0;
}

void Renderer::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    // Frame 0 marks a shot that is due at the next Render, whatever the frame count.
    shots_.push_back({std::move(path), 0, std::move(done)});
}

void Renderer::RequestScreenshotAtFrame(std::string path, std::uint64_t frame) {
    shots_.push_back({std::move(path), frame, {}});
}

bool Renderer::CamerasCoverScreen(Vector2 screen) const {
    // Union area by inclusion-exclusion cut after pairs: never more than the true union, so
    // "covered" is only claimed when it is.
    double area = 0;
    // Two half-screen cameras side by side add up to the screen and count as covering it. Three
    // full-screen ones give 3 - 3 = 0 screens and do not, which costs no more than a clear that
    // was not needed.
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        if (cameras_[i]->clearFlags != CameraClearFlags::SolidColor) continue;
        const Rect a = cameras_[i]->PixelRect(screen);
        area += static_cast<double>(a.width) * a.height;
        for (std::size_t j = 0; j < i; ++j) {
            if (cameras_[j]->clearFlags != CameraClearFlags::SolidColor) continue;
            const Rect b = cameras_[j]->PixelRect(screen);
            const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            // Both sides must be positive: for rectangles apart in both directions, two negative
            // numbers would multiply to a false overlap.
            if (w > 0 && h > 0) area -= static_cast<double>(w) * h;
        }
    }
    return area >= static_cast<double>(screen.x) * screen.y;
}

void Renderer::AfterLateUpdate() {
    const float dt = Time::DeltaTime();
    // Stepping never enables or disables anything, so the list holds still while it runs.
    for (RenderComponent* r : RenderComponent::Active()) r->Simulate(dt);
    // Stop actions wait until the stepping is over, because SetActive changes the list of active
    // components that the loop above walks.
    auto& finished = ParticleSystem::FinishedQueue();
    for (auto& h : finished) {
        ParticleSystem* ps = h.Get();
        // The system may have been destroyed since it was queued, or started again and be alive;
        // neither gets the stop action.
        if (!ps || ps->IsAlive()) continue;
        if (ps->stopAction == ParticleStopAction::Disable) ps->GetGameObject()->SetActive(false);
        else if (ps->stopAction == ParticleStopAction::Destroy) Destroy(ps->GetGameObject());
    }
    finished.clear();
}

void Renderer::CaptureFramePoses() {
    if (drawing_) poses_.Capture(Time::FrameCount());
}

void Renderer::Render() {
    // Drops old poses while they are not in use, so none from before the switch is blended in when
    // interpolation or drawing comes back.
    if (!drawing_ || !Engine::Get().DrawInterpolation()) poses_.Clear();
    if (!drawing_) {
        stats_ = {};
        // Shots that are due get their answer even with drawing off, so a listener is not left
        // waiting.
        RefuseDueScreenshots();
        return;
    }
    RenderDevice& d = *device_;
    const Vector2 screen{static_cast<float>(d.Width()), static_cast<float>(d.Height())};
    stats_ = {};
    // Comes before the view hook, the cameras and Prepare, so that they see the same blended
    // positions. Restore undoes it last, giving game code its true positions back.
    poses_.Apply(Engine::Get().DrawAlpha());
    if (viewBefore_) viewBefore_();
    Camera::AllCameras(cameras_);
    // Cameras that tile the screen paint every pixel, so the frame need not be cleared first.
    d.BeginFrame(CamerasCoverScreen(screen) ? Color::Clear() : Color::Black());
    PrepareRenderers();
    for (Camera* cam : cameras_) DrawCamera(*cam, screen);
    d.SetViewport({});
    d.ClearClip();
    DrawOverlays();
    SaveDueScreenshots();
    d.EndFrame();
    if (viewAfter_) viewAfter_();
    poses_.Restore();
}

void Renderer::RefuseDueScreenshots() {
    const std::uint64_t frame = Time::FrameCount();
    // Listeners are called after the erase, since one that asks for a new shot would add to shots_
    // in the middle of it.
    std::vector<std::function<void(bool)>> failed;
    std::erase_if(shots_, [&](Shot& s) {
        // At frame 100, a shot set for 120 stays queued, while one for 80 or for frame 0 is
        // refused.
        if (s.frame != 0 && s.frame > frame) return false;
        Log::Error("Screenshot " + s.path + " not written: drawing is off");
        lastShotOk_ = false;
        if (s.done) failed.push_back(std::move(s.done));
        return true;
    });
    for (auto& f : failed) f(false);
}

void Renderer::PrepareRenderers() {
    prepared_.clear();
    for (RenderComponent* r : RenderComponent::Active()) {
        if (!r->Prepare()) continue;
        const GameObject* go = r->GetGameObject();
        // Copies the sorting keys once, so that the comparisons for each camera need not go back
        // to the objects. z is the drawn position, as the poses are applied by now.
        prepared_.push_back({r, go->GetLayer(), SortingLayer::GetLayerValue(r->sortingLayerID), r->sortingOrder,
                             r->GetTransform().GetPosition().z, r->Serial()});
    }
}

void Renderer::DrawCamera(const Camera& cam, Vector2 screen) {
    RenderDevice& d = *device_;
    const Rect px = cam.PixelRect(screen);
    if (px.width <= 0 || px.height <= 0) return;
    ++stats_.cameras;
    // Flips from a bottom-left to a top-left origin: on a screen 1080 high, the lower half (y 0,
    // height 540) starts at 1080 - 0 - 540 = 540.
    const Rect dev{px.x, screen.y - px.y - px.height, px.width, px.height};
    d.SetViewport(dev);
    // Alpha is forced to 1 so the background hides what is beneath it. CamerasCoverScreen relies
    // on this when it lets the frame go without a black clear.
    if (cam.clearFlags == CameraClearFlags::SolidColor) d.FillRect(dev, cam.backgroundColor.WithAlpha(1.0f));

    const Rect view = cam.ViewBounds(screen);
    items_.clear();
    for (int i = 0; i < static_cast<int>(prepared_.size()); ++i) {
        const Prepared& p = prepared_[static_cast<std::size_t>(i)];
        if (cam.ShowsLayer(p.layer) && Overlaps(p.renderer->Bounds(), view)) items_.push_back(i);
    }
    stats_.drawn += static_cast<int>(items_.size());
    // Counts add up over the cameras, and hidden layers count as culled: two cameras that each
    // draw 60 of 100 give 120 drawn and 80 culled.
    stats_.culled += static_cast<int>(prepared_.size() - items_.size());
    std::sort(items_.begin(), items_.end(), [this](int ia, int ib) {
        const Prepared& a = prepared_[static_cast<std::size_t>(ia)];
        const Prepared& b = prepared_[static_cast<std::size_t>(ib)];
        if (a.sortLayer != b.sortLayer) return a.sortLayer < b.sortLayer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        // std::sort may reorder equal elements, so without this last key overlapping sprites could
        // swap places between frames.
        return a.serial < b.serial;
    });

    // A viewport 1080 pixels high with size 5 gives 108 pixels per unit. The lower limit keeps a
    // size of 0 or less, set at run time, from dividing by zero or turning the scale negative.
    const float ppu = px.height / (2.0f * std::max(cam.orthographicSize, 1e-4f));
    DrawContext ctx{batch_, cam.WorldToDevice(screen), ppu, defaultParticle_.get()};
    // Each camera has a batch of its own, closed before the next one changes the viewport.
    batch_.Begin(&d);
    for (int i : items_) prepared_[static_cast<std::size_t>(i)].renderer->Draw(ctx);
    batch_.End();
}

void Renderer::DrawOverlays() {
    RenderDevice& d = *device_;
    // By index and through the pointer: a drawer may add or remove drawers while it runs.
    drawingOverlays_ = true;
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        Overlay* o = overlays_[i].get();
        if (o->removed || !o->draw) continue;
        o->draw(d);
        // Undoes what the drawer set, so the next one starts with the whole window and no clip.
        d.SetViewport({});
        d.ClearClip();
    }
    drawingOverlays_ = false;
    std::erase_if(overlays_, [](const std::unique_ptr<Overlay>& o) { return o->removed; });
}

void Renderer::SaveDueScreenshots() {
    if (shots_.empty()) return;
    const std::uint64_t frame = Time::FrameCount();
    std::vector<std::pair<std::function<void(bool)>, bool>> told;
    for (auto it = shots_.begin(); it != shots_.end();) {
        if (it->frame != 0 && it->frame > frame) {
            ++it;
            continue;
        }
        // A failure is logged by the device itself, so only success is logged here.
        lastShotOk_ = device_->SaveScreenshot(it->path);
        if (lastShotOk_) Log::Info("Screenshot saved: " + it->path);
        // The result is kept with its listener, because the next shot in the loop overwrites
        // lastShotOk_.
        if (it->done) told.emplace_back(std::move(it->done), lastShotOk_);
        it = shots_.erase(it);
    }
    // After the loop: a listener may ask for another shot.
    for (auto& [f, ok] : told) f(ok);
}

}  // namespace hh
