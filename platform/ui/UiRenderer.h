#pragma once
#include "platform/render/RenderDevice.h"

namespace hh {

class Renderer;

// Draws every enabled root canvas over the frame, lowest sorting order first, batching
// consecutive quads that share a texture and clip into one draw. The renderer's overlay hook
// calls it after all world cameras.
void DrawCanvases(RenderDevice& device);

struct UiDrawStats {
    int graphics = 0;
    int batches = 0;
    int vertices = 0;
};
// Figures of the last DrawCanvases, for benchmarks and tests.
UiDrawStats LastUiDrawStats();

// Makes DrawCanvases the renderer's interface overlay. Canvases do this for the running
// renderer when they are enabled; the glyph textures are let go when that renderer (or this
// hook on it) goes away.
void InstallUiOverlay(Renderer& renderer);
void EnsureUiOverlay();

// Forgets textures made on a device that is going away (glyph atlases are re-uploaded to the
// next device on first use).
void ReleaseUiDeviceResources();

}  // namespace hh
