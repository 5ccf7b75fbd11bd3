#pragma once
// The character screen: each human in turn scrolls the roster in a carousel, sees which
// characters are still locked (and how to win them), and confirms one; the category bar above
// names the category under the cursor.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/controls/ItemSelectUI.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"
#include "platform/core/Translation.h"

namespace hh {

class CharacterItem;
class ItemSelectUI;
class MainMenu;
class PushButton;
class RectTransform;
class Text;
struct Template;

class CategorySelect : public Component {
public:
    // One label; its first child is the text.
    std::shared_ptr<Template> categoryObj;
    // 0: a label, 1: the current one.
    std::vector<Color> textColors{Color::White(), Color{1.0f, 0.84f, 0.37f, 1.0f}};
    float categoryWidth = 200;
    float padding = 10;

    void Start() override;
    void characterChanged(int curChar);
    int CurrentCategory() const { return curCategory; }

    // The category a roster index lies in, walking the counts from the first; 0 past the end.
    static int CategoryOf(const std::vector<int>& categoryCounts, int curChar);
    // "Map_Player" reads "Map Player".
    static LocalText CategoryLabel(int category);

private:
    void Setup();
    void UpdateCategory(int k);
    Handle<RectTransform> categoryHolder;
    // Starts past the first category, so the first report always highlights one.
    int curCategory = 1;
    bool built = false;
};

class CharacterSelect : public Component {
public:
    // One tile; its first child holds the images "Character" and "CharacterArm".
    std::shared_ptr<Template> characterObj;
    Color lockedColor{0, 0, 0, 1};
    // 0: the confirm button for an unlocked character, 1: for a locked one.
    std::vector<Color> buttonColors{Color::White(), Color{0.45f, 0.45f, 0.45f, 1}};
    Handle<GameObject> nextButton;
    Handle<Text> playerText;
    Handle<Text> characterText;
    Handle<CategorySelect> cs;
    Handle<Text> summaryText;
    // Shown in the summary's place for a locked character: how to win it (its text is
    // kLockedHint). A follow-unlock character explains itself in its summary instead.
    Handle<GameObject> lockedHint;
    static constexpr const char* kLockedHint = TrNoop(
        "Locked: win it with 100 coins from \"Unlock characters\" on the title screen. One-player matches pay coins.");
    // 0: the follow button of the follow unlock.
    std::vector<Handle<GameObject>> specialButtons;
    // What starts the match once the last human has chosen.
    Handle<MainMenu> mainMenu;
    // Called instead of the main menu when set (the headless tests).
    std::function<void()> onPlay;

    // How long the follow unlock waits after opening the page.
    static constexpr float followUnlockDelay = 0.5f;

    void Start() override;
    void OnEnable() override;

    void CharacterChanged(int curCharacter);
    void Next();
    void ExitMenu();
    void TwitterUnlock();
    void UnlockCharacter(int playerID);

    int CurPlayer() const { return curPlayer; }
    bool IsLocked(int rosterIndex) const;
    ItemSelectUI* Carousel() const { return selectUI.Get(); }
    // Builds the tiles and settles the player count, once; the menu calls it as it starts,
    // otherwise the first showing does.
    void Setup();

private:
    void Show();
    void UpdateCaptions();
    void SetCaption(const LocalText& s);
    Task DelayedUnlock(int playerID);
    std::shared_ptr<CharacterItem> Character(int i) const;

    Handle<RectTransform> characterHolder;
    std::vector<bool> characterLocks;
    Handle<ItemSelectUI> selectUI;
    int curPlayer = 1;
    bool built = false;
};

// Content types "CharacterSelect" and "CategorySelect" with their button operations.
void RegisterCharacterSelectComponents();

}  // namespace hh
