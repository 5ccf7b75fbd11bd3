#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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

// SDL's key codes and controller buttons in our terms; None for what the game does not read.
KeyCode KeyFromSdlKeycode(std::int32_t sdlKeycode);
KeyCode PadKeyFromSdlButton(int sdlButton);
// A key by SDL's name for it ("Return", "Left Shift", "Keypad Enter", "a"; any case); nullopt
// when SDL has no such name, None when the game does not read that key.
std::optional<KeyCode> KeyFromSdlName(std::string_view name);
// A controller button by SDL's name ("a", "start", "leftshoulder", "dpup"; the triggers as
// "lefttrigger", "righttrigger"); nullopt for another name.
std::optional<KeyCode> PadKeyFromSdlName(std::string_view name);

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
    static bool IsButtonName(std::string_view name);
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
    // Holds a named button without any of its keys (scripted input); false for an unknown name.
    static bool SetButton(std::string_view name, bool down);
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
        std::array<bool, 3> buttonHeld{}, buttonPressed{}, buttonReleased{};
        Vector2 mouse, scroll;
        std::vector<Touch> touches;
        std::array<std::array<float, 6>, kMaxPads> padAxes{};
        int padCount = 0;
    };
    static inline State state;
    static inline bool touchSeen = false;
};

// A scripted input source for tests, demos and `hopheist --input FILE`. Events are applied at
// the start of the frame they are scheduled for, after the frame's real input, so the two merge.
class ScriptedInput {
public:
    enum class Kind : std::uint8_t { Key, Button, Touch, MouseButton, MouseMove };
    struct Event {
        std::uint64_t frame = 0;
        Kind kind = Kind::Key;
        // Key, Button, MouseButton: pressed or released.
        bool down = false;
        // Key: a keyboard key or a controller button (PadButton for one controller).
        KeyCode key = KeyCode::None;
        // Button: a named button ("Submit", "Cancel", "Pause").
        std::string button;
        // Touch: the finger; MouseButton: 0 left, 1 right, 2 middle.
        int id = 0;
        // Touch: Began, Moved or Ended.
        TouchPhase phase = TouchPhase::Began;
        // Touch and mouse: a fraction of the screen, from its top-left corner, so a script
        // means the same spot whatever the window size.
        Vector2 position;
    };

    void PressAt(std::uint64_t frame, KeyCode k) { Add({.frame = frame, .kind = Kind::Key, .down = true, .key = k}); }
    void ReleaseAt(std::uint64_t frame, KeyCode k) { Add({.frame = frame, .kind = Kind::Key, .down = false, .key = k}); }
    void PressButtonAt(std::uint64_t frame, std::string_view name);
    void ReleaseButtonAt(std::uint64_t frame, std::string_view name);
    void TouchAt(std::uint64_t frame, int fingerId, TouchPhase phase, Vector2 fraction);
    void MouseButtonAt(std::uint64_t frame, int button, bool down, Vector2 fraction);
    void MouseMoveAt(std::uint64_t frame, Vector2 fraction);
    void Add(Event e);

    // Reads a script, one event a line (the format is in the README, "Command line"). A bad
    // line fails the whole script: false, with "NAME:LINE: why" in error, and nothing added.
    bool Parse(std::string_view text, std::string_view sourceName, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Call once per frame from the engine's input hook, after the event pump; screenSize in
    // pixels turns screen fractions into Input's positions.
    void Apply(std::uint64_t frame, Vector2 screenSize);
    // Events not yet applied, in the order they will be.
    const std::deque<Event>& Pending();

private:
    void Sort();
    std::deque<Event> events_;
    bool sorted_ = true;
};

}  // namespace hh
