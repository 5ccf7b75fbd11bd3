#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteBatch.h"

namespace hh {

struct Sprite;

// Named sorting layers in their fixed drawing order, back to front. A layer's id is its place
// in this order.
class SortingLayer {
public:
    static constexpr int Background = 0;
    static constexpr int Default = 1;
    static constexpr int Player = 2;
    static constexpr int Foreground = 3;
    static constexpr int UI = 4;
    static constexpr int Count = 5;

    // Unknown names log an error and answer Default.
    static int NameToID(std::string_view name);
    // Null answer (-1) instead of a log line, for readers that report errors themselves.
    static int Find(std::string_view name);
    static std::string_view IDToName(int id);
    // Drawing rank of a layer id; out-of-range ids rank as Default.
    static int GetLayerValue(int id) { return id >= 0 && id < Count ? id : Default; }
};

// What a renderer draws with, for one camera.
struct DrawContext {
    SpriteBatch& batch;
    // World units to device pixels (origin top-left, y down).
    Affine2 worldToScreen;
    // Device pixels per world unit.
    float pixelsPerUnit;
    // Soft round dot for particle systems without a sprite (null: flat squares).
    const Sprite* defaultParticle = nullptr;
};

// Base of everything cameras draw: sorting, culling bounds and the per-frame hooks the
// renderer calls. Enabled, active renderers register themselves; nothing else needs a list.
class RenderComponent : public Component {
public:
    int sortingLayerID = SortingLayer::Default;
    int sortingOrder = 0;

    ~RenderComponent() override;

    void SetSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }
    std::string_view GetSortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }

    // World-space box around what the last Prepare found to draw.
    const Rect& Bounds() const { return bounds_; }
    // Creation order, the last tie-break of sorting so equal keys draw the same way every run.
    std::uint64_t Serial() const { return serial_; }

    // Called once per frame before the cameras draw: cache this frame's geometry and bounds.
    // False when there is nothing to draw.
    virtual bool Prepare() = 0;
    virtual void Draw(DrawContext& context) const = 0;
    // Runs after LateUpdate on scaled time (particles, trails).
    virtual void Simulate(float /*dt*/) {}

    static const std::vector<RenderComponent*>& Active();

protected:
    RenderComponent();
    RenderComponent(const RenderComponent& other);
    void OnEngineEnable() override;
    void OnEngineDisable() override;

    Rect bounds_{};

private:
    void Unregister();

    std::uint64_t serial_;
    int slot_ = -1;
};

// Bounds of a set of points.
struct BoundsBuilder {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(Vector2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool Empty() const { return x1 < x0; }
    Rect Get(float pad = 0) const {
        return Empty() ? Rect{} : Rect{x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
    }
};

}  // namespace hh
