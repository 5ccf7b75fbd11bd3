#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

struct Template;

// Reusable copies of short-lived effects (blood, explosions, tracers, bullets), so play never
// builds and tears down objects. The copies hang under one holder that survives round reloads:
// a match builds its pools once and every round reuses them.
class GamePoolManager : public Component {
public:
    struct ObjectPool {
        std::string name;
        std::shared_ptr<Template> obj;
        int initPoolSize = 0;
        Handle<GameObject> poolParent;
    };

    std::vector<ObjectPool> pools;

    static inline Handle<GameObject> poolHolder;
    static inline std::map<std::string, ObjectPool, std::less<>> poolHash;

    // Static because the pools are: callers may go through any manager, or none.
    static GameObject* ActivateObject(std::string_view name);
    static GameObject* ActivateObject(std::string_view name, Vector3 position, Quaternion rotation);
    static void ReleaseObject(GameObject* obj);
    static void DestroyPools();

    void Start() override;

private:
    void CreatePools();
    static GameObject* CreateNewObject(const ObjectPool& pool);
};

// Registers the pool and the helper behaviours with the content registry.
void RegisterPoolComponents();

}  // namespace hh
