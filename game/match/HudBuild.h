#pragma once
// Builders for the match HUD's panels, one per panel, so the game scene's builder only says
// where each goes. Tests build the same panels to check what a player sees.
#include <array>
#include <memory>

#include "platform/core/Handle.h"

namespace hh {

class Camera;
class GameObject;
class Transform;
struct Template;

// One scoreboard row: the character's head, then the counted wins.
std::shared_ptr<Template> ScoreRowTemplate();
// One kill-log line: who (child 0), whom (child 1) and the icon of what happened (child 2),
// drawn as "who [icon] whom" on a dark strip; the line hides itself 4 s after it is shown.
std::shared_ptr<Template> LogEntryTemplate();
// One head on the progress bar: child 0 the character's head image.
std::shared_ptr<Template> ProgressHeadTemplate();
// One line of the round summary: place, head, name.
std::shared_ptr<Template> SummaryRowTemplate();

// The progress bar along the top bar, start flag to getaway flag, with its PlayerPosUI.
GameObject* BuildProgressBar(Transform& topBar);
// The start announcement ("SoundStartMenu"): the animated "Get to the" banner under
// "General", the getaway's name that pops in with the "Long" state, and its sounds.
GameObject* BuildAnnouncement(Transform& canvas);
// The placing panel shown under the round winner.
GameObject* BuildRoundSummary(Transform& canvas);
// The name at the foot of each half of a split screen ("PlayerOneCanvas", shown at once with
// two humans, and "PlayerTwoCanvas", returned: the match manager shows it with the second human).
GameObject* BuildSplitScreenLabels(Transform& canvas, int humans);
// A "P1"/"P2" tag over each human's character in each human's view.
void BuildPlayerMarkers(Transform& canvas, int humans, const std::array<Camera*, 2>& cams);

}  // namespace hh
