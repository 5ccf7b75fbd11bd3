#pragma once
// The settings' accessibility panel, opened from its button in Settings: player colours that
// colour-blind players tell apart, screen shake, the damage flash, the text size, tap to lean and
// the game speed. Every change is stored at once and applied to the running game (a new text
// size on every screen at once); Back, Escape or the controller's B close it.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Translation.h"

namespace hh {

class Button;
class Text;
class Toggle;
class Transform;

class MenuAccessibility : public Component {
public:
    Handle<Toggle> colourBlindToggle;
    Handle<Toggle> screenShakeToggle;
    Handle<Button> flashesButton;
    Handle<Button> textSizeButton;
    Handle<Button> leanButton;
    Handle<Button> gameSpeedButton;

    void Start() override;

    void OnColourBlindToggle(bool on);
    void OnScreenShakeToggle(bool on);
    // Full, Reduced.
    void OnFlashesClick();
    // 100 %, 125 %, 150 %, and round.
    void OnTextSizeClick();
    // Hold to lean, Tap to lean.
    void OnLeanClick();
    // 100 %, 90 %, 75 %, and round.
    void OnGameSpeedClick();

    static LocalText FlashesCaption();
    static LocalText TextSizeCaption();
    static LocalText LeanCaption();
    static LocalText GameSpeedCaption();
    void RefreshCaptions();
};

// Shows the panel over the canvas, its first row selected; onClosed runs once it is gone.
MenuAccessibility* OpenAccessibilityPanel(Transform* canvas, std::function<void()> onClosed = {});

}  // namespace hh
