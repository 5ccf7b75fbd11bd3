/*
 * Holds a scene object's transform, components, tag, layer and activity flags, and offers typed
 * searches over its components. The object owns its components, while the pointers the searches
 * return are borrowed. Every search skips components already marked destroyed, which stay in the
 * list for a while. The searches downwards and upwards go from transform to transform and ask each
 * object on the way. The Component templates at the end are defined here because they need the
 * complete GameObject type.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace hh {

// A named node of the scene with a transform and components. Owned by the engine; others
// hold Handle<GameObject>.
class GameObject : public Object {
public:
    std::string name;

    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Handle<GameObject> GetHandle() { return Handle<GameObject>(this); }

    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    // The object's own switch, which can be true while an inactive parent keeps the object
    // inactive.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool SurvivesSceneLoad() const { return dontDestroyOnLoad_; }

    // Builds the component and hands ownership to the object. If the object is active, Awake has
    // already run when this returns, so values a caller sets through the returned pointer come too
    // late for it.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Returns the first match in the order of attachment, or null. The dynamic_cast also matches
    // classes derived from T, so asking for a base class finds its subclasses.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, since its children cannot be
        // active either.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        // The object itself is asked first, then each child's subtree in turn, so a deep match
        // under the first child wins over a direct match on the second.
        if (T* t = GetComponent<T>()) return t;
        for (int i = 0; i < transform_.ChildCount(); ++i)
            if (T* t = transform_.GetChild(i)->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object and goes up to the root, without regard to activity.
        for (const Transform* t = &transform_; t; t = t->GetParent())
            if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroys the component at the end of the frame.
    static void DestroyComponent(Component* c);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string n);
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetLayerRecursive(int layer);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Appends to one shared list in the same order as GetComponentInChildren searches: the
        // object first, then its children depth first.
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (int i = 0; i < transform_.ChildCount(); ++i)
            transform_.GetChild(i)->GetGameObject()->CollectInChildren<T>(out, includeInactive);
    }

    // Declared before components_, so it is destroyed after them and component destructors can
    // still use it.
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's state, kept current by
    // UpdateActiveInHierarchy.
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    std::size_t engineIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace hh
