#pragma once
#include <memory>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Sprite.h"

namespace hh {

// A polyline of given width, coloured from its start to its end. Points are world positions,
// or positions in the object's space when useWorldSpace is off. Corners are mitred.
class LineRenderer : public RenderComponent {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;
    // World units across the line at its first and last point.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Optional picture stretched along the line; flat colour without one.
    std::shared_ptr<Sprite> sprite;
    BlendMode blendMode = BlendMode::Alpha;

    int GetPositionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // Out-of-range indices log an error and change nothing.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    bool Prepare() override;
    void Draw(DrawContext& context) const override;

private:
    std::vector<Vector2> world_;
    std::vector<float> along_;  // 0..1 of the length at each point
};

// A ribbon left behind by a moving object: points are dropped every minVertexDistance and fade
// out `time` seconds after they were left, narrowing from startWidth at the object to endWidth
// at the tail. A trail starts empty whenever its object is enabled, so a pooled object never
// draws a streak from where it was last used.
class TrailRenderer : public RenderComponent {
public:
    // Seconds a point lives.
    float time = 1.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    // 0 at the object, 1 at the oldest end.
    ColorGradient colorGradient{Color::White(), Color::White().WithAlpha(0)};
    // Off: no new points, the existing ones still fade.
    bool emitting = true;
    std::shared_ptr<Sprite> sprite;
    BlendMode blendMode = BlendMode::Alpha;

    void Clear();
    // Points left so far (not counting the moving head).
    int GetPositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    bool Prepare() override;
    void Draw(DrawContext& context) const override;
    void Simulate(float dt) override;

protected:
    void OnEngineEnable() override;

private:
    struct Point {
        Vector2 position;
        double time;
    };
    std::vector<Point> points_;
    double clock_ = 0;
    Vector2 head_{};
    bool hasHead_ = false;
    std::vector<Vector2> strip_;
    std::vector<float> age_;
};

}  // namespace hh
