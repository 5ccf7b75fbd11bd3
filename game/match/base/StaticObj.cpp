/*
 * Sets up the objects that outlive scene loads: the first StaticObj to awake builds them and
 * stays, and later ones destroy their own object.
 */
#include "game/match/base/StaticObj.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace hh {

void MobileAdsManager::Awake() {
    // An earlier manager that is still alive keeps its place.
    if (MobileAdsManager* live = Instance.Get(); live && live != this) return;
    Instance = this;
}

void StaticObj::Awake() {
    if (created) {
        Destroy(GetGameObject());
        return;
    }
    if (obj && *obj) Instantiate(*obj, &GetTransform());
    // Only the first StaticObj gets here, so gravity changed during a round cannot replace the
    // recorded default.
    defaultGravity = Physics2D::GetGravity();
    GameObject* mobile = GameObject::Create("MobileManager", &GetTransform());
    mobile->AddComponent<MobileAdsManager>();
    DontDestroyOnLoad(GetGameObject());
    created = true;
}

void StaticObj::RegisterComponents() {
    ComponentRegistry::Register<StaticObj>("StaticObj", [](StaticObj& s, const nlohmann::json& f, ContentContext& ctx) {
        s.obj = ctx.TemplateRef(f, "obj");
    });
    ComponentRegistry::Register<MobileAdsManager>("MobileAdsManager");
}

}  // namespace hh
