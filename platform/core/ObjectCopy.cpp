/*
 * Duplicates a live object tree in two passes. The first walks the original from the root down,
 * creating objects and components and recording each pair in a map; the second lets the copied
 * components redirect their references through that map. The new root stays inactive across both
 * passes and takes the original's active state last. Requests that could not finish or would
 * attach to dying objects are refused before anything is created.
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
    // The demangler returns a malloc'd buffer that must be released with free, which also accepts
    // null. On failure the raw type name is used instead.
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    return out;
}

// State shared by the whole recursion: one map for all levels, the copies awaiting remapping, and
// a set so that each skipped type is reported once.
struct CopyPass {
    CopyMap map;
    std::vector<Component*> copied;
    std::set<std::string> skippedTypes;

    void CopyInto(const GameObject& from, GameObject& to) {
        map.Add(from, to);
        to.SetTag(from.GetTag());
        to.SetLayer(from.GetLayer());
        for (const auto& c : from.Components()) {
            // Components being destroyed are left out of the map too, so a handle to one passed
            // through Remap keeps naming the original.
            if (c->IsDestroying()) continue;
            // A null result marks a type that cannot be copied; its name is kept for the log and
            // the walk goes on.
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
            // Local poses suffice for children, because the copied parent already stands in for
            // the original one.
            t.SetLocalPosition(ct.GetLocalPosition());
            t.SetLocalAngle(ct.GetLocalAngle());
            t.SetLocalScale(ct.GetLocalScale());
            // The root is inactive until the end, so this wakes nothing yet.
            copy->SetActive(child->ActiveSelf());
            CopyInto(*child, *copy);
        }
    }
};

// Why a copy cannot be made, or empty when it can. A copy placed inside the tree it copies
// would meet itself among the children it walks and never finish.
std::string RefuseCopy(const GameObject& original, const Transform* parent) {
    if (original.IsDestroying()) return "it is being destroyed";
    // Starts at the parent itself, so copying an object directly under itself is refused as well.
    // A null parent skips the loop and is allowed.
    for (const Transform* p = parent; p; p = p->GetParent()) {
        if (p->GetGameObject()->IsDestroying()) return "its new parent is being destroyed";
        if (p == &original.GetTransform()) return "its new parent lies inside it";
    }
    return {};
}

}  // namespace

GameObject* CopyObject(GameObject& original, Vector3 position, float angle, Transform* parent) {
    if (const std::string why = RefuseCopy(original, parent); !why.empty()) {
        Log::Error("Cannot copy '" + original.name + "': " + why);
        return nullptr;
    }
    GameObject* root = GameObject::Create(original.name, parent);
    // Must come before any component is added, or copies could wake while the tree is still half
    // built.
    root->SetActive(false);
    Transform& t = root->GetTransform();
    t.SetLocalScale(original.GetTransform().GetLocalScale());
    t.SetPositionAndAngle(position, angle);

    CopyPass pass;
    pass.CopyInto(original, *root);
    // Waits for the full walk because a component on the root may refer to a child that is copied
    // later and is not in the map until then.
    for (Component* c : pass.copied) c->RemapReferences(pass.map);
    for (const std::string& type : pass.skippedTypes)
        Log::Info("Copy of '" + original.name + "' goes without a component it cannot copy: " + type);
    // The original's own flag is restored here, so a copy of an inactive object stays inactive.
    root->SetActive(original.ActiveSelf());
    return root;
}

GameObject* CopyObject(GameObject& original) {
    const Transform& t = original.GetTransform();
    return CopyObject(original, t.GetPosition(), t.GetAngle(), t.GetParent());
}

}  // namespace hh
