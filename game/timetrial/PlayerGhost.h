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

    // The template "PlayerGhost" from the resources; the game's own pale, dark-rimmed stand-in
    // when content does not supply one.
    static std::shared_ptr<Template> LoadTemplate();
};

// A dark rim around a sprite: copies of it, shifted a little every way and tinted dark, drawn
// just behind it. They take the sprite's current picture every frame, so a ghost dressed in a
// runner's sprites is rimmed in them too. Pale on a dark night and dark-edged on a pale sky, the
// ghost reads over every map.
class SpriteRim : public Component {
public:
    static constexpr float kWidth = 0.05f;
    static inline const Color kColor{0.10f, 0.09f, 0.28f, 0.9f};

    // Adds the rim under the renderer's object, drawn at the given order.
    static SpriteRim* Add(GameObject& part, int sortingOrder);
    void LateUpdate() override;
};

}  // namespace hh
