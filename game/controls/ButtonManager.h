#pragma once
#include "game/core/Settings.h"
#include "platform/core/Component.h"

namespace hh {

class RectTransform;

// The on-screen button panel: one group per human (left jump, right jump, power), laid out from
// the saved layout for one or two players, with labels and ready markers for the ready-up.
class ButtonManager : public Component {
public:
    static constexpr float jumpButtonWidth = 110;
    static constexpr float powerButtonWidth = 137;

    void ShowButtons(bool showLabels);
    void UpdateButtons(bool onePlayer);
    void HideButtons();
    void ShowReady(int playerID);
    void AllReady();
    void ToggleLabels(bool a);
    void ToggleReady(int playerID, bool a);

    void SetPlayerButtonLayout(Transform* buttonHolder, const Settings::PlayerButtonLayout& layout);
    static void SetAnchor(RectTransform* rect, bool left);

private:
    Transform* Group(int index) const;
};

// A caption with a keyboard variant (child 1) and a touch variant (child 2).
class ButtonPlatformLabel : public Component {
public:
    void Start() override;
};

}  // namespace hh
