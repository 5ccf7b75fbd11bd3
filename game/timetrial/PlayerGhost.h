#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hh {

struct Template;

// The replayed best run: slides between the recorded samples and jumps where the runner
// respawned, so it never glides across the map. Child 0 holds the graphic, mirrored for facing.
class PlayerGhost : public Component {
public:
    Vector2 targetPos;
    Vector2 prevPos;
    float targetRot = 0;
    float prevRot = 0;
    // Facing of the sample being moved toward (true = right).
    bool targetScale = true;
    bool isLerping = false;

    // A new sample to move toward; reset places the ghost on it at once (first sample, respawns).
    void UpdateTarget(Vector2 pos, float rot, bool rightScale, bool reset);
    // t: the elapsed fraction of the current slot, clamped to [0, 1].
    void UpdateLerp(float t);
    void SetTransform(Vector2 pos, float rot);
    void UpdateScale(bool rightScale);

    // The template "PlayerGhost" from the resources; the game's own translucent stand-in when
    // content does not supply one.
    static std::shared_ptr<Template> LoadTemplate();
};

}  // namespace hh
