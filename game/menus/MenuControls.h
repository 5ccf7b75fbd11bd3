#pragma once
// The settings menu's controls panel: one row per action and player showing its key. Choosing
// a row shows "Press a key..." and the next key pressed is bound (Escape, the controller's B or
// a click keeps the old one); a key another action has swaps with it. "Reset to defaults" puts
// back W/E/R and I/O/P. Every change is stored at once and used by the next match.
#include <array>
#include <functional>
#include <string>

#include "game/core/KeyBindings.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class Button;
class CanvasGroup;
class Text;
class Transform;

class MenuControls : public Component {
public:
    std::array<Handle<Button>, KeyBindings::Count> keyButtons;
    Handle<Text> status;
    // The panel's group: it takes no navigation or clicks while a key is awaited, so arrows,
    // Return and Backspace reach the binding and not the menu.
    Handle<CanvasGroup> group;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Listen(KeyBindings::Action a);
    void Cancel();
    void Bind(KeyCode key);
    void ResetToDefaults();
    bool IsListening() const { return listening != KeyBindings::Count; }
    KeyBindings::Action ListeningTo() const { return listening; }
    std::string StatusText() const;
    LocalText KeyCaption(KeyBindings::Action a) const;

    static constexpr const char* kListenCaption = TrNoop("Press a key...");
    static constexpr const char* kHint = TrNoop("Escape always pauses too");

private:
    void RefreshCaptions();
    void SetStatus(const LocalText& s);
    void Finish(KeyCode heldKey);
    bool Released() const;

    KeyBindings::Action listening = KeyBindings::Count;
    KeyBindings::Action lastRow = KeyBindings::Count;
    // The key that ended the wait: the panel takes input again only once it is up, so its
    // release (a Return, say) does not choose the row again.
    KeyCode releaseWait = KeyCode::None;
    bool waitingRelease = false;
};

// Shows the panel over the canvas; onClosed runs after Done (or Escape) removed it.
MenuControls* OpenControlsPanel(Transform* canvas, std::function<void()> onClosed = {});

}  // namespace hh
