#pragma once
// Builders for the match HUD's panels, one per panel, so the game scene's builder only says
// where each goes. Tests build the same panels to check what a player sees.
#include <array>
#include <memory>

#include "platform/core/Handle.h"
#include "platform/core/Translation.h"

namespace hh {

class Button;
class ButtonManager;
class Camera;
class GameLog;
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
// One name (or "+") of the round-winner panel: a UI text with a text shadow.
std::shared_ptr<Template> WinnerTextTemplate();

// The bar across the top of the screen, parked above it until the race starts: the scoreboard,
// the progress bar, the pause button and the time trial's clock (hidden in a race).
struct TopBar {
    GameObject* bar = nullptr;
    Button* pauseButton = nullptr;
};
TopBar BuildTopBar(Transform& canvas);
// The kill log in the top right corner, its five lines made when it starts.
GameLog* BuildKillLog(Transform& canvas);
// The damage overlay of each human (one per half in a split screen), under everything else.
void BuildDamageOverlay(Transform& canvas, int humans);
// The divider of a split screen, hidden until the match manager makes one.
GameObject* BuildSplitScreenBar(Transform& canvas);
// The ready-up panel ("ReadyUp", hidden): the objective and what its tie rule means, each
// human's keys, that a click (or tap) on their buttons readies them too, the controllers' hint,
// and the how-to-play panel in front of it before a player's first match.
GameObject* BuildReadyUp(Transform& canvas, int humans);
// Beside the trial clock while the best run is watched.
inline constexpr const char* kWatchingLabel = TrNoop("Watching the best run");
// What "Cannot win on a tie" asks of a racer.
inline constexpr const char* kTieRuleHint =
    TrNoop("At match point you must reach the getaway alone: if another racer gets away with you, the match goes on.");
// The round-winner panel ("RoundWinner", hidden), filled with WinnerTextTemplate lines.
GameObject* BuildRoundWinner(Transform& canvas);
// The line under the round's winners ("got away!"), built right after the panel, hidden.
GameObject* BuildRoundWinnerCaption(Transform& canvas);
// The tie notice ("TieText", hidden) with its sound.
GameObject* BuildTieNotice(Transform& canvas);

// The progress bar along the top bar, start flag to getaway flag, with its PlayerPosUI.
GameObject* BuildProgressBar(Transform& topBar);
// The start announcement ("SoundStartMenu"): the animated "Get to the" banner under
// "General", the getaway's name that pops in with the "Long" state, and its sounds.
GameObject* BuildAnnouncement(Transform& canvas);
// The placing panel shown under the round winner.
GameObject* BuildRoundSummary(Transform& canvas);
// The name at the top of each half of a split screen ("PlayerOneCanvas", shown at once with
// two humans, and "PlayerTwoCanvas", returned: the match manager shows it with the second human).
GameObject* BuildSplitScreenLabels(Transform& canvas, int humans);
// A "P1"/"P2" tag over each human's character in each human's view.
void BuildPlayerMarkers(Transform& canvas, int humans, const std::array<Camera*, 2>& cams);

}  // namespace hh
