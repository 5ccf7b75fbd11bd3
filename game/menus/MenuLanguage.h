#pragma once
// The settings' list of languages: each in its own name, with its name in the language in use
// beside it, so a player who cannot read the current language still finds their own. Choosing
// one switches the game to it at once (every text on screen changes) and closes the list; Back,
// Escape or the controller's B keep the language.
#include <functional>

namespace hh {

class GameObject;
class Transform;

// Shows the list over the canvas, the language in use selected; onClosed runs once it is gone.
GameObject* OpenLanguagePanel(Transform* canvas, std::function<void()> onClosed = {});

}  // namespace hh
