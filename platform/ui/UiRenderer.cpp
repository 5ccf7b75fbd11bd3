/*
 * Draws the root canvases over the rendered scene. DrawCanvases updates the layouts, has
 * BuildItems turn visible graphics into meshes with a tint, clip and transform, then feeds their
 * parts to Batcher, which joins neighbours into draw calls. Meshes and buffers live in one static
 * Frame that is reused from frame to frame, so drawing must not be nested or run on two threads.
 * The drawing is hooked into the renderer, and the hook's lifetime decides when glyph textures are
 * released.
 */
#include "platform/ui/UiRenderer.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace hh {
namespace {

struct Item {
    // An index into Frame::meshes and not a pointer, because that vector may move its elements
    // while later meshes are added.
    size_t mesh;
    Color multiply;
    bool clipped;
    Rect clip;  // device pixels, top-left origin
    Affine2 world;
};

// Kept between frames so that the vectors hold on to their memory. The meshes are not cleared
// either: BuildItems hands out their slots again from the start.
struct Frame {
    std::vector<UiMesh> meshes;
    std::vector<Item> items;
    std::vector<Graphic*> graphics;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    UiDrawStats stats;
};

Frame& State() {
    static Frame f;
    return f;
}

}  // namespace

UiDrawStats LastUiDrawStats() { return State().stats; }

void ReleaseUiDeviceResources() { FontLibrary::ReleaseTextures(); }

namespace {
// Lives inside the renderer's overlay hook: when the renderer drops the hook (or dies), the
// glyph textures made on its device are released while the device still exists.
struct OverlayLease {
    ~OverlayLease() { ReleaseUiDeviceResources(); }
};
// Weak, so that this record does not keep the lease alive; only the renderer's hook should.
std::weak_ptr<OverlayLease> currentLease;
Renderer* leaseRenderer = nullptr;
}  // namespace

void InstallUiOverlay(Renderer& renderer) {
    auto lease = std::make_shared<OverlayLease>();
    currentLease = lease;
    leaseRenderer = &renderer;
    // The lambda's copy of the lease is the one that lasts once this function returns, which ties
    // the release of textures to the hook.
    renderer.SetOverlayDrawer([lease](RenderDevice& device) { DrawCanvases(device); });
}

void EnsureUiOverlay() {
    Renderer* r = Renderer::Instance();
    if (!r) return;
    // The address alone is not enough: the hook may have been dropped, or a new renderer may sit
    // at the old address. An expired lease shows both.
    if (leaseRenderer == r && !currentLease.expired()) return;
    InstallUiOverlay(*r);
}

namespace {

// Canvas units to device pixels: the canvas's y goes up, the device's down.
struct CanvasToDevice {
    Vector2 screen;
    float sx, sy;
    Vector2 Point(Vector2 p) const { return {p.x * sx, (screen.y - p.y) * sy}; }
    // A rectangle's top edge is y + height in canvas units. With a screen height of 720 and sy
    // 1.5, y 100 and height 50 give a top of (720 - 150) * 1.5 = 855 and a height of 75.
    Rect Box(const Rect& r) const { return {r.x * sx, (screen.y - (r.y + r.height)) * sy, r.width * sx, r.height * sy}; }
};

// Every visible graphic's mesh, so that glyphs rasterised by later texts are in the atlases
// before any atlas texture is taken for drawing.
void BuildItems(Frame& f, RenderDevice& device, const CanvasToDevice& to) {
    size_t meshCount = 0;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        if (canvas->sortingOrder < Canvas::DrawFloor()) continue;
        f.graphics.clear();
        canvas->CollectGraphics(f.graphics);
        UiBuildContext ctx{&device, canvas->ScaleFactor()};
        for (Graphic* g : f.graphics) {
            float alpha = CanvasGroup::AlphaFor(*g->GetGameObject());
            Color mul = g->GetTint() * g->GetMaterial().color;
            mul.a *= alpha;
            // Checked before the mesh is built, so a fully faded graphic costs no mesh.
            if (mul.a <= 0) continue;
            if (meshCount == f.meshes.size()) f.meshes.emplace_back();
            UiMesh& mesh = f.meshes[meshCount];
            g->BuildMesh(mesh, ctx);
            // The slot is not counted yet, so the next graphic builds into the same mesh.
            if (mesh.VertexCount() == 0) continue;
            // Takes the slot. A graphic skipped below for an empty clip still keeps it, which
            // merely leaves a mesh that no item refers to.
            Item item{meshCount++, mul, false, {}, g->GetTransform().WorldMatrix()};
            Rect clip;
            if (RectMask2D::ClipRectFor(*g->GetGameObject(), clip)) {
                item.clipped = true;
                item.clip = to.Box(clip);
                if (item.clip.width <= 0 || item.clip.height <= 0) continue;
            }
            f.items.push_back(item);
            ++f.stats.graphics;
        }
    }
}

// Gathers mesh parts into one draw call while they share a texture and a clip.
class Batcher {
public:
    Batcher(Frame& f, RenderDevice& device, const CanvasToDevice& to) : f_(f), device_(device), to_(to) {}

    void Add(const Item& item, const UiMesh::Part& part) {
        if (part.vertices.empty()) return;
        const Texture* tex = part.texture;
        Vector2 uvScale{1, 1};
        if (part.atlas) {
            tex = part.atlas->TextureFor(device_);
            // Glyph coordinates are in atlas pixels: 256 in an atlas 1024 wide becomes 0.25. Other
            // textures keep theirs as they are.
            uvScale = {1.0f / static_cast<float>(part.atlas->Width()), 1.0f / static_cast<float>(part.atlas->Height())};
        }
        // Only neighbouring parts are joined, which keeps the drawing order: textures A, B, A make
        // three batches. The flush must come before the new state is stored, because it draws with
        // the old one.
        if (tex != texture_ || item.clipped != clipped_ || (item.clipped && !(item.clip == clip_))) {
            Flush();
            texture_ = tex;
            clipped_ = item.clipped;
            clip_ = item.clip;
        }
        // Part indices count from 0, so they are shifted by what the batch already holds: after 40
        // vertices, index 2 becomes 42.
        int base = static_cast<int>(f_.vertices.size());
        for (const RenderVertex& v : part.vertices) {
            f_.vertices.push_back({to_.Point(item.world.Apply(v.position)), v.color * item.multiply,
                                   {v.uv.x * uvScale.x, v.uv.y * uvScale.y}});
        }
        for (int i : part.indices) f_.indices.push_back(base + i);
    }

    // The last batch, and the device left without a clip for whoever draws next.
    void Finish() {
        Flush();
        if (clipSet_) device_.ClearClip();
    }

private:
    // clipSet_ remembers whether the device has a clip, so an unclipped batch clears it only when
    // an earlier one set it.
    void Flush() {
        if (f_.indices.empty()) return;
        if (clipped_) {
            device_.SetClip(clip_);
            clipSet_ = true;
        } else if (clipSet_) {
            device_.ClearClip();
            clipSet_ = false;
        }
        device_.DrawGeometry(texture_, f_.vertices.data(), static_cast<int>(f_.vertices.size()), f_.indices.data(),
                             static_cast<int>(f_.indices.size()));
        ++f_.stats.batches;
        f_.stats.vertices += static_cast<int>(f_.vertices.size());
        f_.vertices.clear();
        f_.indices.clear();
    }

    Frame& f_;
    RenderDevice& device_;
    const CanvasToDevice& to_;
    const Texture* texture_ = nullptr;
    bool clipped_ = false;
    Rect clip_{};
    bool clipSet_ = false;
};

}  // namespace

void DrawCanvases(RenderDevice& device) {
    Frame& f = State();
    f.stats = {};
    f.items.clear();
    // Must come before BuildItems, which reads the transforms and clip rectangles that layout may
    // change.
    Canvas::UpdateAllLayouts();
    const Vector2 screen = Canvas::ScreenSize();
    // Device pixels per canvas unit, per axis: a device 1920 wide and a screen 1280 wide give 1.5.
    const CanvasToDevice to{screen, static_cast<float>(device.Width()) / screen.x,
                            static_cast<float>(device.Height()) / screen.y};
    BuildItems(f, device, to);
    Batcher batcher(f, device, to);
    for (const Item& item : f.items)
        for (const UiMesh::Part& part : f.meshes[item.mesh].parts) batcher.Add(item, part);
    batcher.Finish();
}

}  // namespace hh
