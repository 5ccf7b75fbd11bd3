#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PadClaims.h"

namespace hh {

// Keyboard keys, then game-controller buttons (any controller, then per player's controller).
enum class KeyCode : std::uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, KeypadEnter, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    F11, F12, Comma, Period, Minus, Equals, Slash, Semicolon,
    KeyboardCount,
    // Controller buttons, pressed on any controller.
    PadA = 128, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
    PadLeftShoulder, PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight,
    PadLeftTrigger, PadRightTrigger,
    PadButtonEnd,
    // Per player: PadButton(slot, button).
    PerPadBase = 160,
};
constexpr int kPadButtonCount = static_cast<int>(KeyCode::PadButtonEnd) - static_cast<int>(KeyCode::PadA);
constexpr int kKeyCount = static_cast<int>(KeyCode::PerPadBase) + kPadSlots * kPadButtonCount;
// Controllers the event pump keeps open at once, and the controllers a script can name.
constexpr int kMaxOpenPads = 8;
// Script controllers are devices too; their ids sit far above SDL's, which count up from 0.
constexpr int kScriptPadDeviceBase = 1 << 30;

// The key of one button of the controller claimed by player `slot` (0..kPadSlots-1), for
// per-player controls.
constexpr KeyCode PadButton(int slot, KeyCode anyPadButton) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::PerPadBase) + slot * kPadButtonCount +
                                (static_cast<int>(anyPadButton) - static_cast<int>(KeyCode::PadA)));
}
constexpr KeyCode PadButtonByIndex(int button) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + button);
}
// A per-player controller key as the same button on any controller; other keys as they are.
constexpr KeyCode AnyPadButton(KeyCode k) {
    const int i = static_cast<int>(k) - static_cast<int>(KeyCode::PerPadBase);
    if (i < 0) return k;
    return PadButtonByIndex(i % kPadButtonCount);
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
    static bool GetKey(KeyCode k) { return Held(ForPlayers(k)); }
    static bool GetKeyDown(KeyCode k) { return Pressed(ForPlayers(k)); }
    static bool GetKeyUp(KeyCode k) { return Released(ForPlayers(k)); }
    // A controller button that was held when its controller went, until it is pressed or let go
    // again on any controller: pulling a controller out is not letting go of what it held.
    static bool HeldWhenUnplugged(KeyCode k) { return state.heldWhenUnplugged[static_cast<size_t>(ForPlayers(k))]; }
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
    static int ConnectedPads() { return state.claims.ConnectedCount(); }
    // Who plays with which controller (see PadClaims): the slot of a device, or -1.
    static int PadSlotOf(int device) { return state.claims.SlotOf(device); }
    // A player's controller is missing when the slot is claimed but not connected.
    static bool PadSlotClaimed(int slot) { return state.claims.Claimed(slot); }
    static bool PadSlotConnected(int slot) { return state.claims.SlotConnected(slot); }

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
    // Controllers by device id (SDL's instance id; script controllers from
    // kScriptPadDeviceBase). A press claims a player for a controller that has none; the
    // button then reads as PadButton(slot, button) as well as the any-controller key.
    static void PadConnected(int device, std::string_view guid, std::string_view name);
    static void PadDisconnected(int device);
    static void SetPadButton(int device, KeyCode anyPadButton, bool down);
    static void SetPadAxis(int device, int axis, float value);
    static bool PadDeviceConnected(int device) { return state.claims.IsConnected(device); }
    static void KeepPadSlotForKeys(int slot, bool keep) { state.claims.KeepForKeys(slot, keep); }
    // How many humans play (set as a match starts). With one, player 1's controller keys read
    // every controller: the only human plays with whichever is in hand, even one that claimed
    // player 2 in an earlier match.
    static void SetPadPlayers(int players) { state.padPlayers = players; }
    // The run is over: every controller and claim goes without a word (SDL's ids start again).
    static void ForgetPads();
    // Everything, claims included (tests; a run keeps its claims across scenes).
    static void Reset();

private:
    static KeyCode ForPlayers(KeyCode k) {
        const int i = static_cast<int>(k) - static_cast<int>(KeyCode::PerPadBase);
        return state.padPlayers == 1 && i >= 0 && i < kPadButtonCount ? AnyPadButton(k) : k;
    }
    static bool Held(KeyCode k) { return state.held[static_cast<size_t>(k)]; }
    static bool Pressed(KeyCode k) { return state.pressed[static_cast<size_t>(k)]; }
    static bool Released(KeyCode k) { return state.released[static_cast<size_t>(k)]; }
    struct PadDevice {
        int id = 0;
        std::string name;
        std::uint32_t held = 0;
        std::array<float, 6> axes{};
        // A controller left over once every player has one says so once, not at every press.
        bool nobodyLogged = false;
    };
    static PadDevice* FindPad(int device);
    // The any-controller key of a button: held while any controller or player key holds it.
    // Quietly: a key no longer held shows no release (the controller went, nobody let go).
    static void RefreshAnyPad(KeyCode anyPadButton, bool quietly = false);
    struct State {
        State() {}
        std::array<bool, kKeyCount> held{}, pressed{}, released{}, heldWhenUnplugged{};
        std::array<bool, 3> mouseHeld{}, mousePressed{}, mouseReleased{};
        std::array<bool, 3> buttonHeld{}, buttonPressed{}, buttonReleased{};
        Vector2 mouse, scroll;
        std::vector<Touch> touches;
        std::vector<PadDevice> pads;
        PadClaims claims;
        int padPlayers = kPadSlots;
    };
    static inline State state;
    static inline bool touchSeen = false;
};

// One input event as the frame loop hands it to a game frame: the window's events and a script's
// alike, in the order they came. Positions are in Input's pixels (origin bottom-left).
struct InputEvent {
    enum class Kind : std::uint8_t {
        Key, Button, MouseButton, MouseMove, Scroll, TouchBegin, TouchMove, TouchEnd,
        PadAdded, PadRemoved, PadButton, PadAxis, Focus
    };
    Kind kind = Kind::Key;
    // Key, Button, MouseButton, PadButton: pressed or released; Focus: gained or lost.
    bool down = false;
    // Key: the key; PadButton: the any-controller key of the button.
    KeyCode key = KeyCode::None;
    // MouseButton: 0 left, 1 right, 2 middle; Touch*: the finger; Pad*: the device; PadAxis:
    // the device, with the axis in `axis`.
    int id = 0;
    int axis = 0;
    float value = 0;
    // MouseMove, MouseButton, Touch*: where; Scroll: how far.
    Vector2 position;
    // Button: its name; PadAdded (and PadButton on a device not plugged in yet): GUID and name.
    std::string text;
    std::string guid;
};

// The events waiting for the next game frame. The window pumps its events in once a draw,
// however many game frames (none included) run before the next; each game frame takes them in
// order, but never lets one key, button, finger or controller change twice in a frame: the event
// that would is left, with everything after it, for the next game frame. So a key pressed and
// released between two game frames is still seen pressed in one and released in the next.
class InputQueue {
public:
    void Push(InputEvent e) { events_.push_back(std::move(e)); }
    // Applies this game frame's share to Input, which must have begun its frame. Kinds Input
    // does not take (Focus) go to `other`. Returns how many were applied.
    std::size_t Deliver(const std::function<void(const InputEvent&)>& other = {});
    // Everything, as it comes (tests of one frame's worth; scripts applied directly).
    std::size_t DeliverAll(const std::function<void(const InputEvent&)>& other = {});
    std::size_t Size() const { return events_.size(); }
    bool Empty() const { return events_.empty(); }
    void Clear() { events_.clear(); }

private:
    static void Apply(const InputEvent& e, const std::function<void(const InputEvent&)>& other);
    std::deque<InputEvent> events_;
};

// A scripted input source for tests, demos and `hopheist --input FILE`. Events are applied at
// the start of the game frame they are scheduled for, after the frame's real input, so the two
// merge.
class ScriptedInput {
public:
    enum class Kind : std::uint8_t { Key, Button, Touch, MouseButton, MouseMove, PadButton, PadAdded, PadRemoved };
    struct Event {
        std::uint64_t frame = 0;
        Kind kind = Kind::Key;
        // Key, Button, MouseButton, PadButton: pressed or released.
        bool down = false;
        // Key: a keyboard key or a player's controller button (PadButton(slot, button));
        // PadButton: the any-controller key of the button the script's controller presses.
        KeyCode key = KeyCode::None;
        // Button: a named button ("Submit", "Cancel", "Pause").
        std::string button;
        // Touch: the finger; MouseButton: 0 left, 1 right, 2 middle; PadButton, PadAdded,
        // PadRemoved: the script's controller, 0..kMaxOpenPads-1.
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
    // The script's controller `pad`: a button, plugging in, pulling out. A press on a
    // controller not plugged in plugs it in first. Each script controller has a GUID of its
    // own, so one pulled out and plugged in again is the same controller coming back.
    void PadButtonAt(std::uint64_t frame, int pad, KeyCode anyPadButton, bool down);
    void PadAddedAt(std::uint64_t frame, int pad);
    void PadRemovedAt(std::uint64_t frame, int pad);
    static int ScriptPadDevice(int pad) { return kScriptPadDeviceBase + pad; }
    void Add(Event e);

    // Reads a script, one event a line (the format is in the README, "Command line"). A bad
    // line fails the whole script: false, with "NAME:LINE: why" in error, and nothing added.
    bool Parse(std::string_view text, std::string_view sourceName, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Hands the events of `frame` (and any earlier ones still waiting) to the queue, after what
    // the window pumped in for it; screenSize in pixels turns screen fractions into Input's
    // positions. Call once per game frame from the engine's input hook, before Deliver.
    void Enqueue(std::uint64_t frame, Vector2 screenSize, InputQueue& queue);
    // Enqueue and deliver at once, every event as it comes (tests that drive Input directly).
    void Apply(std::uint64_t frame, Vector2 screenSize);
    // Events not yet applied, in the order they will be.
    const std::deque<Event>& Pending();

private:
    void Sort();
    std::deque<Event> events_;
    bool sorted_ = true;
};

}  // namespace hh
