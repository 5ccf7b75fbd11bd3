/*
 * Creates and finds scene objects through the engine and works out here when their components wake
 * up, turn on and turn off. An object is active in the hierarchy when its own flag and its
 * parent's result are both true. That result is cached, and SetActive pushes a change down through
 * the children. A component added to an active object is woken in the same call, otherwise it
 * waits for the first activation.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace hh {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go first so their destructors can still reach the object.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* o : Engine::Get().Objects())
        if (o->activeInHierarchy_ && !o->destroying_ && o->name == name) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* o : Engine::Get().Objects())
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : Engine::Get().Objects())
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o);
    return out;
}

// Keeps the layer within 0..31, so 40 is stored as 31 and -1 as 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent and counts as having an active one.
    Transform* p = transform_.GetParent();
    UpdateActiveInHierarchy(p ? p->GetGameObject()->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk: below a child that is switched off itself, nothing can
    // change.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Index loops: call-ins may add components or children.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                // Set before the call, so an activation started from inside Awake does not wake
                // the component twice.
                c->awoken_ = true;
                c->Awake();
            }
            // Both flags are read again because Awake may have switched off the object or the
            // component.
            if (activeInHierarchy_ && c->enabled_) c->SetEnabledState(true);
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            c->SetEnabledState(false);
            Engine::Get().StopRoutines(c);
        }
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->owner_->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // The engine knows the component before Awake runs, and gameObject_ is already set by then.
    Engine::Get().RegisterBehaviour(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) raw->SetEnabledState(true);
    }
}

void GameObject::DestroyComponent(Component* c) { Engine::Get().Destroy(c); }

}  // namespace hh
