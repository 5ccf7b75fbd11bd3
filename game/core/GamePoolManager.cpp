#include "game/core/GamePoolManager.h"

#include "game/core/HelperBehaviours.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace hh {

void GamePoolManager::Start() {
    // Later rounds of a match keep the first round's pools; this scene's definitions are moot.
    if (!poolHolder) CreatePools();
}

void GamePoolManager::CreatePools() {
    GameObject* holder = GameObject::Create("PoolHolder");
    DontDestroyOnLoad(holder);
    poolHolder = holder;
    poolHash.clear();
    for (ObjectPool& pool : pools) {
        if (poolHash.count(pool.name)) {
            Log::Error("Duplicate pool key: " + pool.name);
            continue;
        }
        GameObject* parent = GameObject::Create(pool.name, &holder->GetTransform());
        pool.poolParent = parent;
        for (int i = 0; i < pool.initPoolSize; ++i)
            if (GameObject* copy = CreateNewObject(pool)) copy->SetActive(false);
        poolHash.emplace(pool.name, pool);
    }
}

GameObject* GamePoolManager::CreateNewObject(const ObjectPool& pool) {
    GameObject* parent = pool.poolParent.Get();
    if (!pool.obj || !*pool.obj || !parent) {
        Log::Error("Pool '" + pool.name + "' has no template to copy");
        return nullptr;
    }
    GameObject* copy = Instantiate(*pool.obj, &parent->GetTransform());
    if (!copy) return nullptr;
    if (DestoryObj* d = copy->GetComponent<DestoryObj>()) d->SetPoolParent(&parent->GetTransform());
    return copy;
}

GameObject* GamePoolManager::ActivateObject(std::string_view name) {
    // The hash outlives its holder only if something else tore the holder down.
    if (!poolHolder) poolHash.clear();
    auto it = poolHash.find(name);
    if (it == poolHash.end()) {
        Log::Error("Pool key not found: " + std::string(name));
        return nullptr;
    }
    ObjectPool& pool = it->second;
    GameObject* parent = pool.poolParent.Get();
    if (!parent) {
        Log::Error("Pool key not found: " + std::string(name));
        return nullptr;
    }
    Transform& pt = parent->GetTransform();
    GameObject* first = pt.ChildCount() > 0 ? pt.GetChild(0)->GetGameObject() : nullptr;
    // Free copies sit at the front; an active first child means every copy is in use.
    if (!first || first->ActiveSelf() || first->IsDestroying()) return CreateNewObject(pool);
    first->GetTransform().SetAsLastSibling();
    first->SetActive(true);
    return first;
}

GameObject* GamePoolManager::ActivateObject(std::string_view name, Vector3 position, Quaternion rotation) {
    GameObject* obj = ActivateObject(name);
    if (obj) {
        obj->GetTransform().SetPosition(position);
        obj->GetTransform().SetRotation(rotation);
    }
    return obj;
}

void GamePoolManager::ReleaseObject(GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    obj->GetTransform().SetAsFirstSibling();
}

void GamePoolManager::DestroyPools() {
    if (GameObject* holder = poolHolder.Get()) Destroy(holder);
    poolHolder.Reset();
    // Emptied now so requests before the next match log instead of copying under a dead holder.
    poolHash.clear();
}

}  // namespace hh
