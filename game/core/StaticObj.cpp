/*
 * Sets up, once per process, the objects that outlive scene loads, and records the gravity that
 * Map::Init multiplies for each round.
 */
#include "game/core/StaticObj.h"

#include "game/core/MobileAdsManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace hh {

void StaticObj::Awake() {
    if (created) {
        Destroy(GetGameObject());
        return;
    }
    // This copy and the mobile object are both made under this transform, so the one
    // DontDestroyOnLoad below covers them.
    if (obj && *obj) Instantiate(*obj, &GetTransform());
    defaultGravity = Physics2D::GetGravity();
    GameObject* mobile = GameObject::Create("MobileManager", &GetTransform());
    mobile->AddComponent<MobileAdsManager>();
    DontDestroyOnLoad(GetGameObject());
    created = true;
}

void StaticObj::RegisterComponents() {
    ComponentRegistry::Register<StaticObj>("StaticObj", {Field("obj", &StaticObj::obj)});
    ComponentRegistry::Register<MobileAdsManager>("MobileAdsManager");
}

}  // namespace hh
