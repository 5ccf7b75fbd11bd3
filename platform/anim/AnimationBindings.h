#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace hh {

class GameObject;

// Where animation clips write their values. A clip track names a property ("position.x",
// "SpriteRenderer.color", "CanvasGroup.alpha"); each module that owns such a property
// registers its setter here, so the animator needs no knowledge of sprites or interfaces.
// The setter gets the object the track's path resolved to; it must do nothing (and not
// fail) when the object lacks the component.
//
// Built in: "position.x", "position.y", "rotation.z" (degrees), "scale.x", "scale.y" (all
// local), and "active" (a flag: value > 0.5 shows the object).
class AnimationBindings {
public:
    enum class Kind { Float, Color, String };

    using FloatSetter = std::function<void(GameObject&, float)>;
    using ColorSetter = std::function<void(GameObject&, const Color&)>;
    // Lets a track that animates only some channels keep the others; without it the
    // channels a track leaves out are written as 1.
    using ColorGetter = std::function<std::optional<Color>(GameObject&)>;
    using StringSetter = std::function<void(GameObject&, const std::string&)>;

    struct Binding {
        Kind kind = Kind::Float;
        FloatSetter setFloat;
        ColorSetter setColor;
        ColorGetter getColor;
        StringSetter setString;
    };

    // Registering a name again replaces its binding.
    static void Register(std::string_view property, FloatSetter setter);
    static void Register(std::string_view property, ColorSetter setter, ColorGetter getter = {});
    static void Register(std::string_view property, StringSetter setter);
    static void Unregister(std::string_view property);

    // Null for unknown names. The pointer stays valid until the next Register or Unregister,
    // which bump Generation() so that holders know to look again.
    static const Binding* Find(std::string_view property);
    static std::uint64_t Generation();
};

}  // namespace hh
