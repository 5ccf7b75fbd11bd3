#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Translation.h"

namespace hh {

class GameObject;
class Gamemanager;
class Text;

// Pulling out a human's controller mid-race stops the game with the pause panel and says
// whose it was; plugging it back in (or pressing a button on another controller in its place)
// lets the race go on at once. A pause the players made themselves stays theirs: the notice
// goes, the panel stays until they resume.
class ControllerPause : public Component {
public:
    Handle<GameObject> pauseMenu;
    Handle<Gamemanager> gm;
    // Shown, over the pause panel, while a human's controller is missing.
    Handle<GameObject> notice;
    Handle<Text> noticeText;

    void Start() override;
    void Update() override;

    // "Player 2's controller was disconnected", naming each human whose controller is missing.
    static LocalText NoticeFor(const std::array<bool, 2>& missing);

private:
    // A controller already missing when the round starts is not news: that human may be on
    // the keyboard by now.
    std::array<bool, 2> missing{};
    bool pausedForIt = false;
};

// The notice above the pause panel, hidden, wired to watch.
void BuildControllerNotice(GameObject& pauseMenu, ControllerPause& watch);

}  // namespace hh
