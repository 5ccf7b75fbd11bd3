#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class LineRenderer;
class Transform;
struct Sprite;

// Keeps a line renderer's two ends on two moving transforms (cables, ropes between parts).
class LineDraw : public Component {
public:
    bool isLocalPos = false;
    // Without one, point 0 stays where the line renderer has it.
    Handle<GameObject> startLine;
    Handle<GameObject> endLine;

    void Start() override;
    void Update() override;

private:
    void setLine();
    Handle<LineRenderer> lr;
};

// Draws a straight line as one stretched, rotated and tinted square sprite: tracers, cables.
// The line is child 0, a child with a sprite renderer, made on first use.
class BasicLineRenderer : public Component {
public:
    // The one-unit square every line stretches; the item manager hands it over, and without one
    // the atlas square is used.
    static inline std::shared_ptr<Sprite> squareSprite;

    void SetLine(Vector2 startPos, Vector2 endPos, float thickness, Color color);

private:
    Transform* CreateLine();
};

}  // namespace hh
