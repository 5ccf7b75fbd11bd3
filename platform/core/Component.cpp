/*
 * Switches a behaviour on and off and hands its timed work to the engine. SetEnabled records the
 * wish, while SetEnabledState delivers the call-ins once per real change. Sequences and delayed
 * calls are kept in Engine under this component's address, so the destructor has to remove them
 * there.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hh {

Component::~Component() {
    // Engine::Get throws when no engine runs, and a throw leaving a destructor ends the program.
    if (Engine::IsRunning()) {
        Engine& e = Engine::Get();
        e.StopRoutines(this);
        e.CancelInvokes(this, {}, true);
        e.UnregisterBehaviour(this);
    }
}

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::GetName() const { return gameObject_->name; }

bool Component::IsActiveAndEnabled() const { return enabledState_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_ && gameObject_->ActiveInHierarchy() && !destroyed_) {
        if (enabled && !awoken_) {
            // Set before the call, so toggling enabled inside Awake cannot run Awake again.
            awoken_ = true;
            Awake();
        }
        SetEnabledState(enabled);
    }
}

void Component::SetEnabledState(bool active) {
    if (active == enabledState_) return;
    // Stored before the call-ins, so a nested request for the same state returns at once.
    enabledState_ = active;
    if (active) {
        OnEngineEnable();
        OnEnable();
        if (!started_) Engine::Get().QueueStart(this);
    } else {
        OnEngineDisable();
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Task task) { return Engine::Get().StartRoutine(this, std::move(task)); }
void Component::StopCoroutine(RoutineId id) { Engine::Get().StopRoutine(id); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    Engine::Get().AddInvoke(this, std::move(name), delay, 0.0f, std::move(call));
}
void Component::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
    // RunInvokes treats a rate of 0 as a single call, so 0 or less becomes 0.0001 to keep
    // repeating.
    Engine::Get().AddInvoke(this, std::move(name), delay, rate > 0 ? rate : 0.0001f, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { Engine::Get().CancelInvokes(this, name, false); }
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return Engine::Get().HasInvoke(this, name, false); }
bool Component::IsInvoking() const { return Engine::Get().HasInvoke(this, {}, true); }

}  // namespace hh
