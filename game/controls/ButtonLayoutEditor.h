#pragma once
// Where the on-screen buttons sit: a tab per layout (one player, two players), screen and button
// padding sliders and a side swap, each change saved at once and shown on a live preview.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace hh {

class ButtonManager;
class Slider;
class Toggle;
class Transform;

// A row of mutually exclusive toggles (its children) reporting the chosen index. The chosen tab
// cannot be clicked off.
class TabToggle : public Component {
public:
    EventList<int> onTabChange;
    int curToggle = 0;

    void Start() override;
    void SetToggle(int i, bool a);
    void OnToggle(int i);

private:
    Toggle* Tab(int i) const;
};

class ButtonLayoutEditor : public Component {
public:
    // The width of a jump button, the other jump button and the power button side by side.
    static constexpr float buttonsWidth = 357;

    Handle<TabToggle> playerTab;
    Handle<Slider> screenPaddingSlider;
    Handle<Slider> buttonPaddingSlider;
    Handle<Toggle> invertToggle;
    Handle<ButtonManager> buttonManager;
    bool onePlayer = true;
    float screenWidth = 0;

    void Start() override;

    void SetPlayerAmount(int players);
    void HandleScreenPaddingChange(float val);
    void HandleButtonPaddingChange(float val);
    void HandleInvertButton(bool toggled);

    // The width one human's buttons share: the canvas, or half of it with two humans.
    float AvailableWidth() const { return onePlayer ? screenWidth : screenWidth * 0.5f; }
    static float ButtonPaddingMax(float width) { return width * 0.5f - 165; }
    static float ScreenPaddingMax(float width, int buttonPadding);

    void UpdateUI();
    void UpdateScreenPaddingMax(int buttonPadding);

private:
    void Refresh();
    // Set while the controls are loaded from the store: moving them then is not a change.
    bool loading = false;
};

// The editor over the whole canvas, with its own preview; removed by its Done button (or the
// way back), after which onClosed runs.
ButtonLayoutEditor* OpenButtonLayoutEditor(Transform* canvas, std::function<void()> onClosed = {});

void RegisterButtonLayoutEditorComponents();

}  // namespace hh
