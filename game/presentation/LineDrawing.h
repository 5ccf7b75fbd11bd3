#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class LineRenderer;
class Transform;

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

}  // namespace hh
