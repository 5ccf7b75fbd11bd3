#pragma once
// The menu's settings panel: the language, turn sensitivity, music and sound (on/off and volume),
// how many getaways win a match, the computer players' difficulty, the keys (the controls panel)
// and, on desktops, fullscreen and the frame limit. Every change is stored at once and applied to
// the running game.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Translation.h"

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
    // Opens the list of languages; shows the one in use, in its own name.
    Handle<Button> languageButton;
    Handle<Toggle> instantReplayToggle;

    void Start() override;

    void OnChangeTurnSensitivity(float val);
    void OnMusicToggle(bool val);
    void OnSoundEffectToggle(bool val);
    void OnPlayToClick();
    void OnDifficultyClick();
    void OnMusicVolumeChange(float val);
    void OnSoundEffectsVolumeChange(float val);
    void OnFullscreenToggle(bool val);
    void OnInstantReplayToggle(bool val);
    // The next choice players expect: the display's rate, 30, 60, 120, 144, no limit, and round.
    void OnFrameLimitClick();
    // Left (-1) and Right (+1) on the value rows: one choice back or forward, wrapping.
    void StepPlayTo(int dir);
    void StepDifficulty(int dir);
    void StepFrameLimit(int dir);
    void OpenWebsite(const std::string& url);

    LocalText PlayToCaption() const;
    LocalText DifficultyCaption() const;
    LocalText FrameLimitCaption() const;
    // Never translated: a player looks for their language by its own name.
    LocalText LanguageCaption() const;
    // The frame limit after setting, in the button's cycle; a hand-stored rate goes on to the
    // next choice above it.
    static int NextFrameLimit(int setting);
    // The choice NextFrameLimit would have come from.
    static int PreviousFrameLimit(int setting);

    // After the language list closed: the language row shows the choice.
    void RefreshCaptions();

private:
    void ShowValues();
};

class MainMenu;

class Selectable;

// Fills the menu's settings stage (an empty panel of 560 x 680 with its title) and returns the
// element selected when the stage opens; back returns to the title.
Selectable* BuildSettingsPanel(GameObject* panel, Handle<MainMenu> menu);

void RegisterMenuSettingsComponents();

}  // namespace hh
