#pragma once
// Interface pieces that help each human keep track of themselves: the tag that floats over
// their character and the placing list that follows a round.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Translation.h"

namespace hh {

class Camera;
class Text;
struct Template;

// "P1" or "P2" in the player's colour, held over that human's character as one camera sees
// it. Child 0 is the visible part (with a text somewhere below it); it is hidden while the
// character is not in this camera's view, not yet on the course, or dead.
class PlayerMarker : public Component {
public:
    // The human marked: 0 or 1.
    int playerID = 0;
    // The view the marker is drawn over.
    Handle<Camera> cam;
    // World units above the character's root where the marker's foot sits.
    float heightAbove = 1.1f;

    // TRANSLATORS: the short tag over a human's character, "P1" or "P2"; {0} is the number.
    static LocalText Label(int playerID) { return TrC("tag", "P{0}", playerID + 1); }

    void Start() override;
    void LateUpdate() override;
    bool IsShown() const;

private:
    void Show(bool shown);
};

// The placing of every player in the round just ended, shown beside the round winner.
class RoundSummary : public Component {
public:
    // One row: child 0 the place text, child 1 the character head image, child 2 the name text.
    std::shared_ptr<Template> rowObj;

    // placing: player IDs from first to last; finished: per ID, whether it reached the getaway.
    void Show(const std::vector<int>& placing, const std::vector<bool>& finished);

    // "1st", "2nd", "3rd", "4th", ...
    static std::string Ordinal(int place);
    // The same on screen, in the language in use.
    static LocalText PlaceText(int place);
};

// Content types "PlayerMarker" and "RoundSummary"; part of RegisterMatchPanels.
void RegisterHudMarkers();

}  // namespace hh
