#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace hh {

// The process-wide holder: the first one made keeps its persistent objects alive across scene
// loads and captures the physics gravity of the start, which every map scales; later ones
// destroy themselves.
class StaticObj : public Component {
public:
    // The persistent objects it carries.
    std::shared_ptr<Template> obj;
    static inline bool created = false;
    static inline Vector2 defaultGravity{};

    void Awake() override;

    // Content types "StaticObj" (field "obj": a template name) and "MobileAdsManager".
    static void RegisterComponents();
};

}  // namespace hh
