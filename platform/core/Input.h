#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// Keyboard keys, then game-controller buttons (any controller, then per controller).
enum class KeyCode : std::uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, KeypadEnter, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    F11, F12, Comma, Period, Minus, Equals, Slash,
    KeyboardCount,
    // Controller buttons, pressed on any controller.
    PadA = 128, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
    PadLeftShoulder, PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight,
    PadLeftTrigger, PadRightTrigger,
    PadButtonEnd,
    // Per controller: PadButton(index, button).
    PerPadBase = 160,
};
constexpr int kPadButtonCount = static_cast<int>(KeyCode::PadButtonEnd) - static_cast<int>(KeyCode::PadA);
constexpr int kMaxPads = 4;
constexpr int kKeyCount = static_cast<int>(KeyCode::PerPadBase) + kMaxPads * kPadButtonCount;

// The key of one button of one controller (index 0..3), for per-player controls.
constexpr KeyCode PadButton(int pad, KeyCode anyPadButton) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::PerPadBase) + pad * kPadButtonCount +
                                (static_cast<int>(anyPadButton) - static_cast<int>(KeyCode::PadA)));
}

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The frame's input state: held, pressed this frame and released this frame. Fed by the SDL
// event pump in the game and by a scripted source in tests; read by the game.
class Input {
public:
    static bool GetKey(KeyCode k) { return Held(k); }
    static bool GetKeyDown(KeyCode k) { return Pressed(k); }
    static bool GetKeyUp(KeyCode k) { return Released(k); }
    static bool AnyKey();
    static bool AnyKeyDown();

    // "Submit", "Cancel" and the other named buttons; unknown names read as not pressed.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // "Horizontal" and "Vertical": -1, 0 or 1 from keys, d-pad and sticks.
    static float GetAxisRaw(std::string_view name);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin bottom-left.
    static Vector2 MousePosition() { return state.mouse; }
    static Vector2 MouseScrollDelta() { return state.scroll; }

    static int TouchCount() { return static_cast<int>(state.touches.size()); }
    static const Touch& GetTouch(int i) { return state.touches.at(static_cast<size_t>(i)); }
    static const std::vector<Touch>& Touches() { return state.touches; }
    static bool TouchSupported() { return touchSeen; }
    static int ConnectedPads() { return state.padCount; }

    // ---- feeding (event pump and scripted sources) ----
    // Starts a frame: what was pressed or released last frame no longer is.
    static void BeginFrame();
    static void SetKey(KeyCode k, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vector2 p) { state.mouse = p; }
    static void AddScroll(Vector2 d) { state.scroll += d; }
    static void TouchDown(int fingerId, Vector2 p);
    static void TouchMove(int fingerId, Vector2 p);
    static void TouchUp(int fingerId, Vector2 p);
    static void SetPadAxis(int pad, int axis, float value);
    static void SetPadCount(int n) { state.padCount = n; }
    static void Reset();

private:
    static bool Held(KeyCode k) { return state.held[static_cast<size_t>(k)]; }
    static bool Pressed(KeyCode k) { return state.pressed[static_cast<size_t>(k)]; }
    static bool Released(KeyCode k) { return state.released[static_cast<size_t>(k)]; }
    struct State {
        State() {}
        std::array<bool, kKeyCount> held{}, pressed{}, released{};
        std::array<bool, 3> mouseHeld{}, mousePressed{}, mouseReleased{};
        Vector2 mouse, scroll;
        std::vector<Touch> touches;
        std::array<std::array<float, 6>, kMaxPads> padAxes{};
        int padCount = 0;
    };
    static inline State state;
    static inline bool touchSeen = false;
};

// A scripted input source for tests and demos: events are applied at the start of the
// frame they are scheduled for.
class ScriptedInput {
public:
    void PressAt(std::uint64_t frame, KeyCode k) { events_.push_back({frame, k, true}); }
    void ReleaseAt(std::uint64_t frame, KeyCode k) { events_.push_back({frame, k, false}); }
    // Call once per frame from the engine's input hook.
    void Apply(std::uint64_t frame);

private:
    struct Event {
        std::uint64_t frame;
        KeyCode key;
        bool down;
    };
    std::deque<Event> events_;
};

}  // namespace hh
