/*
 * Holds the asset table and turns templates into live objects: both Instantiate overloads call the
 * build function, then activate the root if the template asks for it. A null result means an empty
 * template, which is logged, or a build that returned null, which is not.
 */
#include "platform/core/Resources.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hh {

std::map<std::string, Resources::ByType, std::less<>>& Resources::Table() {
    static std::map<std::string, ByType, std::less<>> table;
    return table;
}

GameObject* Instantiate(const Template& t, Vector3 position, float angle, Transform* parent) {
    if (!t.build) {
        Log::Error("Template '" + t.name + "' is empty");
        return nullptr;
    }
    GameObject* root = t.build(parent);
    if (!root) return nullptr;
    // Placed while still inactive, so components wake at the final pose.
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetAngle(angle);
    if (t.active) root->SetActive(true);
    return root;
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    if (!t.build) {
        Log::Error("Template '" + t.name + "' is empty");
        return nullptr;
    }
    GameObject* root = t.build(parent);
    if (root && t.active) root->SetActive(true);
    return root;
}

}  // namespace hh
