#pragma once
#include "platform/render/RenderDevice.h"

namespace hh {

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

// Forgets textures made on a device that is going away (glyph atlases are re-uploaded to the
// next device on first use).
void ReleaseUiDeviceResources();

}  // namespace hh
