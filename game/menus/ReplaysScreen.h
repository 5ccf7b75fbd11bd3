#pragma once
#include <string>
#include <vector>

#include "game/replay/ReplayStore.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class Button;
class GameObject;
class MainMenu;
class RectTransform;
class ScrollRect;
class Text;
class Transform;

// The menu's "Replays" screen: every replay on this device, newest first, each with its date,
// maps, players (computer players marked as the HUD marks them), winner and length, a mark when
// it is kept and a status for one cut short, damaged or from another version (with the reader's
// reason: such a file is shown but cannot be watched or exported). The actions work on the
// chosen entry: Watch, Keep or Unkeep, Delete (after asking), and Export video, which writes it
// into the data directory's Videos/ folder by running the game itself in the background
// (`hopheist replay FILE --video-out OUT.mp4`), so the menu stays responsive, with its progress
// on screen and a notice when it is done or failed.
class ReplaysScreen : public Component {
public:
    Handle<MainMenu> menu;
    Handle<RectTransform> content;
    Handle<ScrollRect> scroll;
    Handle<GameObject> emptyText, confirm, body;
    Handle<Button> watch, keep, remove, exportVideo, back, confirmDelete, confirmCancel;
    Handle<Text> keepLabel, progress, heading;
    // The entry to choose when it opens next (a replay just watched), by file name.
    std::string focusName;
    // Opened as the viewer closed: the Back that left the viewer is not this screen's own.
    int ignoreBackUpdates = 0;

    void OnEnable() override;
    void Update() override;

    // Lists the folder again and chooses `focus` (a file name), or the first entry.
    void Refresh(const std::string& focus = "");
    void Watch();
    void ToggleKeep();
    void AskDelete();
    void ConfirmDelete();
    void CancelDelete();
    void Export();
    void Close();

    const std::vector<ReplayListing>& Listing() const { return list_; }
    int Current() const { return current_; }

private:
    void Choose(int index, bool select);
    void UpdateActions();
    void EnsureVisible(int index);
    ReplayStore Store() const;

    std::vector<ReplayListing> list_;
    std::vector<Handle<Button>> rows_;
    int current_ = -1;
};

// Video exports run in the background whatever screen is up; the menu asks how they are doing.
namespace video_exports {
// Starts writing `replay` as a video into Videos/; false, with the reason, when it cannot start.
bool Start(const ReplayListing& replay, std::string& error);
bool Running();
// Share done (0..1) of the export running, and its replay's name.
double Progress();
const std::string& ReplayName();
// Reads how it is doing; once it has ended, shows the notice ("Video saved: ...") once.
void Poll();
}  // namespace video_exports

GameObject* BuildReplaysScreen(Transform* canvas, MainMenu* menu);

}  // namespace hh
