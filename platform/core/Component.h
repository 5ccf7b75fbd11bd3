#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace hh {

class GameObject;
class Transform;
class Collider2D;
class CopyMap;
struct Collision2D;

// Identifies one running sequence so it can be stopped on its own.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// A behaviour attached to a scene object. Call-ins, in order for one component:
//   Awake (on creation, or first activation if created inactive), OnEnable,
//   Start (just before the first FixedUpdate or Update it gets),
//   every physics step: FixedUpdate, then the step, then contact and trigger call-ins,
//   every frame: Update, then (after all updates) LateUpdate,
//   OnDisable (component disabled or object deactivated), OnDestroy.
// Deactivating the object stops the component's sequences; delayed calls keep their time.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform& GetTransform() const;
    const std::string& GetName() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Sequences: run synchronously to the first wait, then resumed by the engine.
    RoutineId StartCoroutine(Task task);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls of a named operation, on scaled time; cancellable by name.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Reached only by types without their own: the frame loop then stops calling it.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

    // Copying a live object (CopyObject): adds a copy of this component to target and returns
    // it, or returns null for types that cannot be copied, which the copy then goes without.
    virtual Component* CopyTo(GameObject& /*target*/) const { return nullptr; }
    // Runs on each copied component once the whole tree exists: references into the original
    // tree are pointed at their copies (CopyMap::Remap); others stay as they are.
    virtual void RemapReferences(const CopyMap& /*map*/) {}

    // Engine-internal: components with call-ins the frame loop must reach.
    bool HasStarted() const { return started_; }
    // Set as its OnDestroy becomes due; from then on GetComponent no longer finds it.
    bool IsDestroyed() const { return destroyed_; }

protected:
    Component() = default;
    // Copies the settings a type's own fields hold and whether it is enabled; the copy is not
    // attached, awake or started yet, and runs no sequence of the original.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    // Engine components (bodies, renderers) hook activation without taking the user call-ins.
    virtual void OnEngineEnable() {}
    virtual void OnEngineDisable() {}

private:
    friend class GameObject;
    friend class Engine;
    void SetEnabledState(bool active);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    // Most components have no per-frame call-ins; the frame loop drops a component from a
    // call-in's list once it is seen to lack it, instead of an empty virtual call every frame.
    bool noUpdate_ = false;
    bool noFixedUpdate_ = false;
    bool noLateUpdate_ = false;
    // Where it sits in the engine's list of each frame call-in (FixedUpdate, Update, LateUpdate).
    int phaseSlot_[3] = {-1, -1, -1};
};

}  // namespace hh
