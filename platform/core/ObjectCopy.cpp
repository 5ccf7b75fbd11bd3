/*
 * Duplicates a game object with its components and children. The copy is built under an inactive
 * root while a map records which new object stands for which old one. Once the whole tree exists,
 * the copied components redirect their references through that map, and only then does the root
 * take the original's active state.
 */
#include "platform/core/ObjectCopy.h"

#include <cxxabi.h>

#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Log.h"

namespace hh {
namespace {

std::string TypeName(const Component& c) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    // typeid on a reference gives the component's actual class; if demangling fails, the raw name
    // is used.
    std::string out = status == 0 && name ? name : typeid(c).name();
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // null.
    std::free(name);
    return out;
}

struct CopyPass {
    CopyMap map;
    std::vector<Component*> copied;
    // A set, so each type is reported once however many components were skipped.
    std::set<std::string> skippedTypes;

    void CopyInto(const GameObject& from, GameObject& to) {
        map.Add(from, to);
        to.SetTag(from.GetTag());
        to.SetLayer(from.GetLayer());
        for (const auto& c : from.Components()) {
            if (c->IsDestroying()) continue;
            if (Component* copy = c->CopyTo(to)) {
                map.Add(*c, *copy);
                copied.push_back(copy);
            } else {
                skippedTypes.insert(TypeName(*c));
            }
        }
        const Transform& ft = from.GetTransform();
        for (int i = 0; i < ft.ChildCount(); ++i) {
            const GameObject* child = ft.GetChild(i)->GetGameObject();
            if (child->IsDestroying()) continue;
            GameObject* copy = GameObject::Create(child->name, &to.GetTransform());
            Transform& t = copy->GetTransform();
            const Transform& ct = child->GetTransform();
            // Local values keep the child's placement relative to its copied parent, wherever the
            // root goes.
            t.SetLocalPosition(ct.GetLocalPosition());
            t.SetLocalAngle(ct.GetLocalAngle());
            t.SetLocalScale(ct.GetLocalScale());
            // The root is inactive until the end, so this wakes nothing yet.
            copy->SetActive(child->ActiveSelf());
            CopyInto(*child, *copy);
        }
    }
};

}  // namespace

GameObject* CopyObject(GameObject& original, Vector3 position, float angle, Transform* parent) {
    GameObject* root = GameObject::Create(original.name, parent);
    root->SetActive(false);
    Transform& t = root->GetTransform();
    t.SetLocalScale(original.GetTransform().GetLocalScale());
    t.SetPositionAndAngle(position, angle);

    CopyPass pass;
    pass.CopyInto(original, *root);
    // Remapping waits for the full tree because a component may refer to an object copied after
    // it.
    for (Component* c : pass.copied) c->RemapReferences(pass.map);
    for (const std::string& type : pass.skippedTypes)
        Log::Info("Copy of '" + original.name + "' goes without a component it cannot copy: " + type);
    root->SetActive(original.ActiveSelf());
    return root;
}

GameObject* CopyObject(GameObject& original) {
    const Transform& t = original.GetTransform();
    return CopyObject(original, t.GetPosition(), t.GetAngle(), t.GetParent());
}

}  // namespace hh
