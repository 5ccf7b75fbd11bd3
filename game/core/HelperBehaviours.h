#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Animator;
class GameObject;
class Transform;

// Removes its object after a while; a pooled copy goes back to its pool instead, even when
// its user moved it elsewhere (blood stuck to a character).
class DestoryObj : public Component {
public:
    float destroyTime = 1;
    bool poolObj = false;

    void SetPoolParent(Transform* parent);
    Transform* GetPoolParent() const;
    void destroy();

    void OnEnable() override;

private:
    Handle<GameObject> poolParent;
    // Tells a pool that has since been torn down apart from a copy that never had one.
    bool hadPoolParent = false;
};

class DeactivateObj : public Component {
public:
    float deactivateTime = 1;

    void OnEnable() override;
};

// Switches a set of components in one call from an event list or an animation event.
class DisableComponents : public Component {
public:
    std::vector<Handle<Component>> disableComponents;

    void Enable(bool active, bool staticRigidbody);
};

class EventDelay : public Component {
public:
    float delay = 0;
    Event triggerEvent;

    // Every call runs its own timer, so quick repeats all fire.
    void Trigger();

private:
    Task DelayRoutine();
};

class PlayAnimation : public Component {
public:
    std::vector<Handle<Animator>> animations;
    std::string startTriggerName;
    std::string stopTriggerName;

    void Play();
    void Stop();
};

// A one-off push for a body, fired from an event list or an animation event.
class HelperForceImpulse : public Component {
public:
    Vector2 forceImpulse{};
    float torqueImpulse = 0;

    void Activate();
};

}  // namespace hh
