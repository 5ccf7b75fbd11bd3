#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class GameObject;
class Transform;

// A template of scene objects. Templates are factory functions: C++ code for engine-made
// objects, or a closure over parsed content data for maps, characters and items. Building
// creates the root inactive and activates it once complete, so Awake and OnEnable of every
// component see the fully configured object, as they would after loading a saved scene.
struct Template {
    std::string name;
    // Returns the root still inactive; Instantiate places it and then activates it.
    std::function<GameObject*(Transform* parent)> build;
    bool active = true;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds a template at a world position and rotation under an optional parent.
GameObject* Instantiate(const Template& t, Vector3 position = {}, float angle = 0, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Transform* parent);

// Assets by resource folder and name ("Players/Robber", "PowerUps", "PlayerGhost"). Folders
// are the first path segment; LoadAll returns a folder's assets of one type ordered by name
// (ordinal), which is the load order content relies on.
class Resources {
public:
    template <class T>
    static void Register(std::string_view path, std::shared_ptr<T> asset) {
        Table()[std::string(path)][std::type_index(typeid(T))] = std::static_pointer_cast<void>(asset);
    }
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        auto it = Table().find(path);
        if (it == Table().end()) return nullptr;
        auto jt = it->second.find(std::type_index(typeid(T)));
        if (jt == it->second.end()) return nullptr;
        return std::static_pointer_cast<T>(jt->second);
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        std::string prefix = std::string(folder) + "/";
        for (auto& [path, byType] : Table()) {
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            auto jt = byType.find(std::type_index(typeid(T)));
            if (jt != byType.end()) out.push_back(std::static_pointer_cast<T>(jt->second));
        }
        return out;
    }
    static bool Exists(std::string_view path) { return Table().find(path) != Table().end(); }
    static void Clear() { Table().clear(); }

private:
    using ByType = std::map<std::type_index, std::shared_ptr<void>>;
    static std::map<std::string, ByType, std::less<>>& Table();
};

}  // namespace hh
