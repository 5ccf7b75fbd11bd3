#pragma once
#include "platform/core/Math.h"
#include "platform/render/ParticleSystem.h"

namespace hh {

// How a one-shot burst looks: a single spray of sprites in every direction, in world space so a
// moving camera does not drag it along.
struct BurstLook {
    const char* sprite = "sparkle";
    float duration = 0.6f;
    float rateOverTime = 0;
    ParticleBurst burst{0, 18, 26, 1, 0.01f};
    FloatRange startSpeed{1.5f, 4.5f};
    FloatRange startLifetime{0.4f, 0.9f};
    FloatRange startSize{0.25f, 0.6f};
    float gravityModifier = 0;
    float drag = 0;
};

// A burst object at a point, left inactive and not playing: its owner finishes it (a sound,
// a parent) and wakes it, and it then waits for its cue.
ParticleSystem* BuildBurst(const char* name, Vector2 pos, const BurstLook& look);

}  // namespace hh
