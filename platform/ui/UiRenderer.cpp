/*
 * Draws the canvases in two passes over buffers kept from frame to frame. The first pass builds a
 * mesh for each visible graphic and records it as an item with its colour, clip and transform; the
 * second turns the items, in the same order, into as few draw calls as consecutive matching parts
 * allow. Canvas coordinates have y pointing up and device pixels y pointing down, so positions and
 * clips are flipped on the way. A lease held by the renderer's hook ties the glyph textures to the
 * life of that hook.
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
    // An index, not a pointer, because the mesh list may reallocate while the first pass is still
    // adding to it.
    size_t mesh;
    Color multiply;
    bool clipped;
    Rect clip;  // device pixels, top-left origin
    Affine2 world;
};

struct Frame {
    std::vector<UiMesh> meshes;
    std::vector<Item> items;
    std::vector<Graphic*> graphics;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    UiDrawStats stats;
};

// One Frame lives for the whole program, so its vectors keep their capacity between frames.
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
// Weak, so only the hook keeps the lease alive and expired() tells that the hook is gone.
std::weak_ptr<OverlayLease> currentLease;
Renderer* leaseRenderer = nullptr;
}  // namespace

void InstallUiOverlay(Renderer& renderer) {
    auto lease = std::make_shared<OverlayLease>();
    currentLease = lease;
    leaseRenderer = &renderer;
    // The captured copy keeps the lease alive; without it the lease would end on return and
    // release the textures at once.
    renderer.SetOverlayDrawer([lease](RenderDevice& device) { DrawCanvases(device); });
}

void EnsureUiOverlay() {
    Renderer* r = Renderer::Instance();
    if (!r) return;
    // The address alone is not enough, since a new renderer may be created where an old one was.
    // The expired lease reveals that case.
    if (leaseRenderer == r && !currentLease.expired()) return;
    InstallUiOverlay(*r);
}

void DrawCanvases(RenderDevice& device) {
    Frame& f = State();
    f.stats = {};
    f.items.clear();
    Canvas::UpdateAllLayouts();
    const Vector2 screen = Canvas::ScreenSize();
    const float sx = static_cast<float>(device.Width()) / screen.x;
    const float sy = static_cast<float>(device.Height()) / screen.y;

    // Pass 1: every mesh, so glyphs rasterised by later texts are in the atlases before any
    // atlas texture is taken for drawing.
    size_t meshCount = 0;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        f.graphics.clear();
        canvas->CollectGraphics(f.graphics);
        UiBuildContext ctx{&device, canvas->ScaleFactor()};
        for (Graphic* g : f.graphics) {
            float alpha = CanvasGroup::AlphaFor(*g->GetGameObject());
            Color mul = g->GetTint() * g->GetMaterial().color;
            mul.a *= alpha;
            // Fully transparent graphics are dropped before the cost of building their mesh.
            if (mul.a <= 0) continue;
            if (meshCount == f.meshes.size()) f.meshes.emplace_back();
            UiMesh& mesh = f.meshes[meshCount];
            g->BuildMesh(mesh, ctx);
            // The counter has not advanced yet, so the next graphic reuses this slot.
            if (mesh.VertexCount() == 0) continue;
            Item item{meshCount++, mul, false, {}, g->GetTransform().WorldMatrix()};
            Rect clip;
            if (RectMask2D::ClipRectFor(*g->GetGameObject(), clip)) {
                item.clipped = true;
                // The top edge in device pixels comes from the clip's upper side. With a screen
                // height of 720, sy 1.5, y 100 and height 200, it is (720 - 300) * 1.5 = 630.
                item.clip = {clip.x * sx, (screen.y - (clip.y + clip.height)) * sy, clip.width * sx, clip.height * sy};
                if (item.clip.width <= 0 || item.clip.height <= 0) continue;
            }
            f.items.push_back(item);
            ++f.stats.graphics;
        }
    }

    // Pass 2: batches.
    const Texture* batchTexture = nullptr;
    bool batchClipped = false;
    Rect batchClip{};
    bool clipSet = false;
    auto flush = [&] {
        if (f.indices.empty()) return;
        if (batchClipped) {
            device.SetClip(batchClip);
            clipSet = true;
        } else if (clipSet) {
            // Needed only if an earlier batch left a clip on the device.
            device.ClearClip();
            clipSet = false;
        }
        device.DrawGeometry(batchTexture, f.vertices.data(), static_cast<int>(f.vertices.size()), f.indices.data(),
                            static_cast<int>(f.indices.size()));
        ++f.stats.batches;
        f.stats.vertices += static_cast<int>(f.vertices.size());
        f.vertices.clear();
        f.indices.clear();
    };
    for (const Item& item : f.items) {
        for (const UiMesh::Part& part : f.meshes[item.mesh].parts) {
            if (part.vertices.empty()) continue;
            const Texture* tex = part.texture;
            Vector2 uvScale{1, 1};
            if (part.atlas) {
                tex = part.atlas->TextureFor(device);
                // Atlas coordinates are in pixels and scaled only now, when pass 1 has added its
                // glyphs: 64 in an atlas 512 wide becomes 0.125.
                uvScale = {1.0f / static_cast<float>(part.atlas->Width()), 1.0f / static_cast<float>(part.atlas->Height())};
            }
            // Only neighbours are merged, since reordering items would change what covers what.
            // Clip rectangles matter only when the item is clipped.
            if (tex != batchTexture || item.clipped != batchClipped || (item.clipped && !(item.clip == batchClip))) {
                flush();
                batchTexture = tex;
                batchClipped = item.clipped;
                batchClip = item.clip;
            }
            // Part indices start at 0, so with 8 vertices already batched, index 2 becomes 10.
            int base = static_cast<int>(f.vertices.size());
            for (const RenderVertex& v : part.vertices) {
                Vector2 p = item.world.Apply(v.position);
                f.vertices.push_back({{p.x * sx, (screen.y - p.y) * sy}, v.color * item.multiply, {v.uv.x * uvScale.x, v.uv.y * uvScale.y}});
            }
            for (int i : part.indices) f.indices.push_back(base + i);
        }
    }
    flush();
    // Leaves no clip behind for whatever draws next.
    if (clipSet) device.ClearClip();
}

}  // namespace hh
