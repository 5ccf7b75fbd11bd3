/*
 * Offers the match just played as a replay and opens it on a press. AddWatchReplayButton puts the
 * button and a WatchReplayButton component on the same panel. The component's OnEnable decides
 * whether the button shows, and a press reaches Watch, which asks the hooks from ReplayWatch()
 * first for the file and then for the viewer.
 */
#include "game/match/WatchReplay.h"

#include "game/controls/MenuButtons.h"
#include "game/core/MatchEvents.h"
#include "game/presentation/UiBuild.h"
#include "game/replay/ReplayWatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Translation.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Selectable.h"

namespace hh {

void WatchReplayButton::OnEnable() {
    const ReplayWatchHooks& hooks = ReplayWatch();
    // A replay's own end shows its panel too: there is nothing new to watch there.
    const bool recorded = !MatchEvents::Supplied() && hooks.recordingMatches && hooks.recordingMatches();
    if (Button* b = button.Get()) b->GetGameObject()->SetActive(recorded);
    if (recorded) Log::Info("Watch replay: offered at game frame " + std::to_string(Time::FrameCount()));
}

void WatchReplayButton::Watch() {
    const ReplayWatchHooks& hooks = ReplayWatch();
    // With either hook unset a press does nothing, not even a notice.
    if (!hooks.watch || !hooks.matchJustPlayed) return;
    const std::string path = hooks.matchJustPlayed();
    if (path.empty()) {
        ScreenNotice::Show(Tr("This match's replay could not be saved").Str(), 4);
        return;
    }
    // The hook fills this in when it returns false, and the player sees the text as it is.
    std::string error;
    Log::Info("Watch replay: " + path);
    if (!hooks.watch(path, WatchFrom::MatchOver, &error)) ScreenNotice::Show(error, 4);
}

Button* AddWatchReplayButton(Transform* panel, Vector2 pos, Vector2 size) {
    NavButtonDef def;
    def.name = "WatchReplay";
    def.label = Tr("Watch replay");
    def.pos = pos;
    def.size = size;
    def.sprite = "button_purple";
    def.fontSize = 26;
    Button* b = AddNavButton(panel, def);
    if (Text* t = NavButtonCaption(b)) ShrinkToFit(t, 26, 16);
    // On the panel, so the button is shown or hidden before it is enabled itself.
    auto* w = panel->GetGameObject()->AddComponent<WatchReplayButton>();
    w->button = b;
    // The listener keeps a handle rather than w, so a press after the component is gone finds null
    // and does nothing.
    Handle<WatchReplayButton> h(w);
    b->onClick.AddListener([h] {
        if (WatchReplayButton* watch = h.Get()) watch->Watch();
    });
    return b;
}

}  // namespace hh
