#pragma once
// The time trial's map screen: every map of the rotation in a carousel with its picture, its
// name and best time, the best times of its earlier versions, and a way to watch the stored
// best run as a ghost.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/controls/ItemSelectUI.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace hh {

class MainMenu;
class MapData;
class RectTransform;
class Text;
struct Template;

class MapSelect : public Component {
public:
    // One map tile; the image at child 2 of its first child shows the map's picture.
    std::shared_ptr<Template> mapUI;
    // Shown once a map is chosen; it starts the trial.
    Handle<GameObject> chooseCharacterMenu;
    // What starts the ghost view, and where Back from the character screen leads.
    Handle<MainMenu> mainMenu;
    // Called instead of the main menu when set (the headless tests).
    std::function<void()> onPlay;

    // The character a watched ghost wears, so it does not look like the player's own run.
    static constexpr int ghostPlayerID = 30;

    void Start() override;
    void OnEnable() override;

    void OnMapChange(int curMap);
    void Next();
    void ShowHistory();
    // Closes the history panel and gives the focus back to the carousel.
    void HideHistory();
    void ViewGhost();

    ItemSelectUI* Carousel() const { return selectUI.Get(); }
    // The map under the cursor, or null when the rotation is empty.
    std::shared_ptr<MapData> CurrentMap() const;
    // A record of the map's current version whose stored run loads and has samples: only then is
    // there a ghost to watch. Read once per showing of the screen.
    bool GhostLoads(int map);

    // The roster index of the ghost character; -1, with a log line, when the roster has none.
    static int GhostCharacter();
    // "VERSION 1:\t42.500\n" per record, in stored order.
    static std::string HistoryText(const std::vector<TimeTrialStore::MapRecord>& records);

private:
    void Setup();
    std::shared_ptr<MapData> Map(int i) const;

    Handle<ItemSelectUI> selectUI;
    Handle<RectTransform> mapHolder;
    Handle<Text> mapNameText;
    Handle<Text> mapTimeText;
    Handle<GameObject> viewHistoryButton;
    Handle<GameObject> viewGhostButton;
    // Per map: -1 not looked at since the screen was shown, 0 no ghost, 1 a ghost.
    std::vector<int> ghostLoads;
    bool built = false;
};

// Content type "MapSelect" with its button operations.
void RegisterMapSelectComponents();

}  // namespace hh
