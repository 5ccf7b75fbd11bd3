#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hh {

class Button;
class Transform;

// "Watch replay" on the end-of-match and trial-over panels: the match just played, from its
// first frame. On the panel, it shows the button when the panel opens if this match is being
// recorded (a window records every match; a replay being watched has nothing of its own). The
// file is asked for at the press, once the recording has its last line. Leaving the viewer goes
// to the menu's Replays screen with this replay chosen, where it can be watched again, kept or
// exported: the match's own panel is gone, as the replay took its scene.
class WatchReplayButton : public Component {
public:
    Handle<Button> button;

    void OnEnable() override;
    void Watch();
};

// The button, at pos in the panel.
Button* AddWatchReplayButton(Transform* panel, Vector2 pos, Vector2 size);

}  // namespace hh
