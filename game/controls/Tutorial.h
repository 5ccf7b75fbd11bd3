#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

class Transform;

// The animated how-to-play panel: three columns demonstrating turn, jump and the power button
// on a looping character. Any key from 1.5 s on dismisses it (never Escape), and so does a click
// or a tap on the panel, through ShowNextMenu; the panel slides away and the ready-up behind it
// is switched on. Each human sees their own keys, or their controller's buttons.
//
// Children by index: 0, 1, 2 the columns (each an Anim_RectPos slide, with "PlayerButton" holding
// the demonstration buttons and "PlayerHolder" the character; in column 2 the character's first
// child is the shot effect), then "Title" (an Anim_RectPos) holding "Title/ReadyText".
class Tutorial : public Component {
public:
    // The preferences key set to 1 once a player has dismissed the tutorial: it shows before the
    // ready-up of a player's first match only (the menu's "How to play" shows it any time).
    static constexpr const char* kSeenKey = "TutorialSeen";
    static bool Seen();
    static void MarkSeen();

    std::array<float, 3> animationTimes{0, 0, 0};
    int turnDir = 1;
    int jumpDir = 1;
    bool deactive = true;

    // The ready-up on the parent (kept disabled until the tutorial is dismissed; when none is
    // set, the parent's component registered as "ReadyUp"); none for the menu's copy, which
    // calls onDismissed instead.
    Handle<Component> readyUp;
    std::function<void()> onDismissed;

    void ShowNextMenu();
    void EnableReadyUp();
    bool IsDismissed() const { return dismissed; }

    void Start() override;
    void Update() override;

private:
    Task StartAnimations();
    Task TurnAnimation();
    Task JumpAnimation();
    Task PowerupAnimation();
    GameObject* Column(int i) const;
    GameObject* Character(int column) const;
    GameObject* Button(int column, int index) const;
    static void Press(GameObject* button, bool down);

    bool dismissed = false;
};

// Builds the panel (inactive) under a canvas element. With a ready-up component given, that
// component is disabled now and enabled when the panel is dismissed.
Tutorial* BuildTutorial(Transform* parent, Component* readyUp = nullptr);

// For the menu's "How to play" button: the panel over the given canvas, removed once dismissed,
// after which onClosed runs.
Tutorial* ShowHowToPlay(Transform* canvas, std::function<void()> onClosed = {});

// Content type "Tutorial" with the named operation "ShowNextMenu" (for a tap target).
void RegisterTutorialComponents();

}  // namespace hh
