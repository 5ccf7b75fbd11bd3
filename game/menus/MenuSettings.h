#pragma once
// The menu's settings panel: turn sensitivity, music and sound (on/off and volume), how many
// getaways win a match, the computer players' difficulty, the keys (the controls panel) and, on
// desktops, fullscreen and the frame limit. Every change is stored at once and applied to the
// running game.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class Button;
class CanvasGroup;
class Slider;
class Text;
class Toggle;
class Transform;

class MenuSettings : public Component {
public:
    Handle<Slider> turnSlider;
    Handle<Toggle> musicToggle;
    Handle<Toggle> soundEffectsToggle;
    Handle<Button> playToButton;
    Handle<Button> difficultyButton;
    // Holds "TurnSensitivity" and, on touch screens, "ButtonLayout".
    Handle<GameObject> advancedMenu;
    // Desktop players also want volumes and the window mode; none of these is required.
    Handle<Slider> musicVolumeSlider;
    Handle<Slider> soundEffectsVolumeSlider;
    Handle<Toggle> fullscreenToggle;
    // How many frames a second a window draws (desktops only).
    Handle<Button> frameLimitButton;

    void Start() override;

    void OnChangeTurnSensitivity(float val);
    void OnMusicToggle(bool val);
    void OnSoundEffectToggle(bool val);
    void OnPlayToClick();
    void OnDifficultyClick();
    void OnMusicVolumeChange(float val);
    void OnSoundEffectsVolumeChange(float val);
    void OnFullscreenToggle(bool val);
    // The next choice players expect: the display's rate, 30, 60, 120, 144, no limit, and round.
    void OnFrameLimitClick();
    void OpenWebsite(const std::string& url);

    std::string PlayToCaption() const;
    std::string DifficultyCaption() const;
    std::string FrameLimitCaption() const;
    // The frame limit after setting, in the button's cycle; a hand-stored rate goes on to the
    // next choice above it.
    static int NextFrameLimit(int setting);

private:
    void ShowValues();
    void RefreshCaptions();
};

class MainMenu;

class Selectable;

// Fills the menu's settings stage (an empty panel of 560 x 680 with its title) and returns the
// element selected when the stage opens; back returns to the title.
Selectable* BuildSettingsPanel(GameObject* panel, Handle<MainMenu> menu);

void RegisterMenuSettingsComponents();

}  // namespace hh
