#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"
#include "platform/ui/EventSystem.h"

namespace hh {

// One virtual button: held now, and the edges of the current frame.
struct ButtonState {
    bool isDown = false;
    bool pressed = false;
    bool released = false;
};

// The table of named virtual buttons ("JL1", "JR1", "P1", "JL2", "JR2", "P2") that the
// on-screen buttons write and the players read next to their keys. Inert on desktop: every
// query answers not down.
class TouchManager : public Component {
public:
    // The first live manager; it must exist before the first on-screen button does.
    static inline Handle<TouchManager> Instance;

    std::map<std::string, ButtonState, std::less<>> buttonValues;

    void SetButtonState(std::string_view n, bool v);
    bool IsButtonDown(std::string_view n);
    bool GetButtonDown(std::string_view n);
    bool GetButtonUp(std::string_view n);

    // The same through Instance, reading as not down when there is no manager.
    static bool IsDown(std::string_view n);
    static bool Down(std::string_view n);
    static bool Up(std::string_view n);

    void Awake() override;
    void Start() override;

private:
    const ButtonState* Lookup(std::string_view n);
    Task UpdateLoop();
    bool registered = false;
};

// An on-screen button that reports finger down and up under its name.
class TouchButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName;

    void SetDown();
    void SetUp();

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData&) override { SetDown(); }
    void OnPointerUp(const PointerEventData&) override { SetUp(); }
};

}  // namespace hh
