/*
 * Builds a one-shot particle burst from a look, leaving its object switched off for the caller to
 * finish and wake.
 */
#include "game/menus/MenuBursts.h"

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"

namespace hh {

ParticleSystem* BuildBurst(const char* name, Vector2 pos, const BurstLook& look) {
    GameObject* o = GameObject::Create(name);
    // Configured before it wakes, so playOnAwake never sees a half-built system.
    o->SetActive(false);
    o->GetTransform().SetPosition(pos);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->sprite = Sprite::Find(look.sprite);
    ps->looping = false;
    // Waking the object starts nothing by itself; the owner has to play the system.
    ps->playOnAwake = false;
    ps->duration = look.duration;
    ps->rateOverTime = look.rateOverTime;
    // The look's burst becomes the whole list, one spray per play.
    ps->bursts = {look.burst};
    ps->startSpeed = look.startSpeed;
    ps->startLifetime = look.startLifetime;
    ps->startSize = look.startSize;
    ps->gravityModifier = look.gravityModifier;
    ps->spread = 360;
    ps->drag = look.drag;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return ps;
}

}  // namespace hh
