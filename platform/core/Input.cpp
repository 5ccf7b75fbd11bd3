/*
 * Keeps one shared table of what keys, mouse, touches, controllers and named buttons are doing,
 * and feeds it through an InputQueue. The queue applies events through the Input setters; these
 * note a press or release when a held flag changes, and the getters read the notes. BeginFrame has
 * to run before a frame's events are applied, because it wipes the notes of the frame before.
 * Scripts come from text or from calls, are kept in frame order, and move to the queue once their
 * frame is reached.
 */
#include "platform/core/Input.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {

// Clears only what lasts one frame. The held flags stay, so a key kept down goes on reading as
// held without a new press.
void Input::BeginFrame() {
    state.pressed.fill(false);
    state.released.fill(false);
    state.mousePressed.fill(false);
    state.mouseReleased.fill(false);
    state.buttonPressed.fill(false);
    state.buttonReleased.fill(false);
    state.scroll = {};
    // Ended touches were seen for one frame; the rest become stationary until they move.
    std::erase_if(state.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : state.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Also drops the connected controllers and their claims on players. Nothing is noted as released,
// so keys that were down simply stop being held.
void Input::Reset() {
    state = State{};
}

// Pressed and released are noted only on a change: a second "down" for a held key, such as a
// keyboard repeat, gives no new press.
void Input::SetKey(KeyCode k, bool down) {
    auto i = static_cast<size_t>(k);
    if (i >= state.held.size()) return;
    if (down && !state.held[i]) state.pressed[i] = true;
    if (!down && state.held[i]) state.released[i] = true;
    state.held[i] = down;
    // A real press or release settles what the unplugging of a controller had left open for this
    // key.
    state.heldWhenUnplugged[i] = false;
    // A button of a player's controller is also a button of "any controller".
    int ki = static_cast<int>(k);
    // Per-player keys lie in blocks of kPadButtonCount from PerPadBase, so the remainder is the
    // button, whichever player's block the key is in.
    if (ki >= static_cast<int>(KeyCode::PerPadBase))
        RefreshAnyPad(PadButtonByIndex((ki - static_cast<int>(KeyCode::PerPadBase)) % kPadButtonCount));
}

// Works out the "any controller" key afresh from the player slots and the devices. If two
// controllers hold A and one lets go, it stays held and no release is noted. With quietly set, a
// change to not held is marked as unplugged instead of released.
void Input::RefreshAnyPad(KeyCode anyKey, bool quietly) {
    const int button = static_cast<int>(anyKey) - static_cast<int>(KeyCode::PadA);
    if (button < 0 || button >= kPadButtonCount) return;
    bool anyHeld = false;
    for (int p = 0; p < kPadSlots; ++p) anyHeld = anyHeld || Held(PadButton(p, anyKey));
    // Devices are asked as well as slots, because a controller without a player has no slot key
    // but still counts here.
    for (const PadDevice& d : state.pads) anyHeld = anyHeld || (d.held >> button & 1u) != 0;
    auto ai = static_cast<size_t>(anyKey);
    if (anyHeld && !state.held[ai]) state.pressed[ai] = true;
    if (!anyHeld && state.held[ai] && !quietly) state.released[ai] = true;
    // Touched only when the held state changes, so refreshing again with the same result keeps an
    // earlier mark.
    if (anyHeld != state.held[ai]) state.heldWhenUnplugged[ai] = quietly && !anyHeld;
    state.held[ai] = anyHeld;
}

Input::PadDevice* Input::FindPad(int device) {
    for (PadDevice& d : state.pads)
        if (d.id == device) return &d;
    return nullptr;
}

// A device already known is left as it is, so a repeated report does not lose its held buttons. A
// slot of 0 or more means the claims gave it a player at once; otherwise it gets one at its first
// press.
void Input::PadConnected(int device, std::string_view guid, std::string_view name) {
    if (FindPad(device)) return;
    state.pads.push_back({device, std::string(name), 0, {}});
    const int slot = state.claims.Connect(device, guid);
    if (slot >= 0)
        Log::Info("Controller \"" + std::string(name) + "\" is back: it plays for player " + std::to_string(slot + 1));
    else
        Log::Info("Controller connected: " + std::string(name));
}

// Forgets the controllers without producing releases. The devices and slot keys go first, so that
// the refresh finds nothing held; the refresh sets unplugged marks, so those are wiped after it.
void Input::ForgetPads() {
    state.pads.clear();
    for (int slot = 0; slot < kPadSlots; ++slot)
        for (int b = 0; b < kPadButtonCount; ++b) state.held[static_cast<size_t>(PadButton(slot, PadButtonByIndex(b)))] = false;
    for (int b = 0; b < kPadButtonCount; ++b) RefreshAnyPad(PadButtonByIndex(b), true);
    state.heldWhenUnplugged.fill(false);
    state.claims.Clear();
}

void Input::PadDisconnected(int device) {
    PadDevice* d = FindPad(device);
    if (!d) {
        Log::Info("A controller that is not plugged in cannot be pulled out; ignored");
        return;
    }
    // Name, held buttons and slot are copied now: d points into the list that the next lines erase
    // from, and the claims are about to drop the device.
    const std::string name = d->name;
    const std::uint32_t held = d->held;
    const int slot = state.claims.SlotOf(device);
    // Has to come before the refresh below, or the buttons this controller held would still count
    // as down.
    std::erase_if(state.pads, [device](const PadDevice& p) { return p.id == device; });
    state.claims.Disconnect(device);
    // What it held is no longer down, but nobody let go of it either: a release would launch a
    // lean or make a menu choice the player never meant. A lean stays until the player lets go
    // of that button again, on the controller back or another one.
    for (int b = 0; b < kPadButtonCount; ++b) {
        if (slot >= 0) {
            const auto k = static_cast<size_t>(PadButton(slot, PadButtonByIndex(b)));
            // The mark stays when the held flag goes, and the next SetKey for this key clears it.
            if (state.held[k]) state.heldWhenUnplugged[k] = true;
            state.held[k] = false;
        }
        // With a slot each button is refreshed, since its slot key was just cleared; without one,
        // only the buttons the device held can change anything.
        if (held >> b & 1u || slot >= 0) RefreshAnyPad(PadButtonByIndex(b), true);
    }
    if (slot >= 0)
        Log::Info("Controller \"" + name + "\" of player " + std::to_string(slot + 1) +
                  " disconnected; the player keeps the slot until a controller comes back");
    else
        Log::Info("Controller disconnected: " + name);
}

// Takes a button under its "any controller" key and passes it on to the player's own key if the
// device has a slot. The first press claims a slot, so plugging in a controller is not enough to
// join.
void Input::SetPadButton(int device, KeyCode anyKey, bool down) {
    const int button = static_cast<int>(anyKey) - static_cast<int>(KeyCode::PadA);
    if (button < 0 || button >= kPadButtonCount) return;
    PadDevice* d = FindPad(device);
    if (!d) {
        // A release from an unknown device has nothing to end, and it should not connect a
        // controller; only a press does.
        if (!down) return;
        PadConnected(device, {}, "controller " + std::to_string(device));
        // Looked up again because the entry did not exist before PadConnected.
        d = FindPad(device);
    }
    const std::uint32_t bit = 1u << button;
    // A report that changes nothing ends here, before it could claim a slot or reach SetKey.
    if (down == ((d->held & bit) != 0)) return;
    d->held = down ? d->held | bit : d->held & ~bit;
    int slot = state.claims.SlotOf(device);
    // Only a press asks for a player. A release from a controller without one just updates its
    // bits.
    if (down && slot < 0) {
        slot = state.claims.Press(device);
        if (slot >= 0) Log::Info("Controller \"" + d->name + "\" plays for player " + std::to_string(slot + 1));
        else if (!d->nobodyLogged) {
            // The flag lives with the device entry, so the message comes once per connection
            // rather than at each press.
            d->nobodyLogged = true;
            Log::Info("Controller \"" + d->name + "\": every player has a controller; it works in the menus only");
        }
    }
    if (slot >= 0) SetKey(PadButton(slot, anyKey), down);
    // Needed for controllers without a player, which skip SetKey; for the others SetKey has
    // already done it and this changes nothing.
    RefreshAnyPad(anyKey);
}

void Input::SetMouseButton(int button, bool down) {
    // Three buttons are kept, 0 to 2; the getters use the same range and read others as not
    // pressed.
    if (button < 0 || button > 2) return;
    auto b = static_cast<size_t>(button);
    if (down && !state.mouseHeld[b]) state.mousePressed[b] = true;
    if (!down && state.mouseHeld[b]) state.mouseReleased[b] = true;
    state.mouseHeld[b] = down;
}

bool Input::GetMouseButton(int button) { return button >= 0 && button <= 2 && state.mouseHeld[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 2 && state.mousePressed[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 2 && state.mouseReleased[static_cast<size_t>(button)]; }

// Held state from keys, controllers, mouse and named buttons. Touches and sticks do not count.
bool Input::AnyKey() {
    auto on = [](bool b) { return b; };
    return std::any_of(state.held.begin(), state.held.end(), on) ||
           std::any_of(state.mouseHeld.begin(), state.mouseHeld.end(), on) ||
           std::any_of(state.buttonHeld.begin(), state.buttonHeld.end(), on);
}

// Like AnyKey but true only in the frame of a press, so a key held from earlier does not answer
// it.
bool Input::AnyKeyDown() {
    auto on = [](bool b) { return b; };
    return std::any_of(state.pressed.begin(), state.pressed.end(), on) ||
           std::any_of(state.mousePressed.begin(), state.mousePressed.end(), on) ||
           std::any_of(state.buttonPressed.begin(), state.buttonPressed.end(), on);
}

namespace {
// The named buttons and the keys that press them.
struct NamedButton {
    std::string_view name;
    // Four places for each button; unused ones hold KeyCode::None, which NamedButtonState skips.
    std::array<KeyCode, 4> keys;
};
// The position here is also the index into the button arrays of State, so a new entry needs those
// arrays to grow. Escape appears twice on purpose of the table: one press reads as both Cancel and
// Pause.
constexpr NamedButton kNamedButtons[] = {
    {"Submit", {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::PadA}},
    {"Cancel", {KeyCode::Escape, KeyCode::Backspace, KeyCode::PadB, KeyCode::None}},
    {"Pause", {KeyCode::Escape, KeyCode::PadStart, KeyCode::None, KeyCode::None}},
};

int ButtonIndex(std::string_view name) {
    for (size_t i = 0; i < std::size(kNamedButtons); ++i)
        if (kNamedButtons[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool Input::IsButtonName(std::string_view name) {
    // Stops the build when the table and the State arrays differ in length, since ButtonIndex is
    // used directly as an index into them.
    static_assert(std::size(kNamedButtons) == std::tuple_size_v<decltype(State::buttonHeld)>);
    return ButtonIndex(name) >= 0;
}

// Sets the button itself, apart from its keys: letting it go here does not release a key that also
// presses it. An unknown name returns false and changes nothing.
bool Input::SetButton(std::string_view name, bool down) {
    const int i = ButtonIndex(name);
    if (i < 0) return false;
    auto b = static_cast<size_t>(i);
    if (down && !state.buttonHeld[b]) state.buttonPressed[b] = true;
    if (!down && state.buttonHeld[b]) state.buttonReleased[b] = true;
    state.buttonHeld[b] = down;
    return true;
}

// A named button reads as held (pressed, released) when it was set so itself or through one of its keys.
template <class F>
bool NamedButtonState(std::string_view name, const std::array<bool, 3>& own, F key) {
    const int i = ButtonIndex(name);
    // A name not in the table reads as not pressed, without a message.
    if (i < 0) return false;
    if (own[static_cast<size_t>(i)]) return true;
    for (KeyCode k : kNamedButtons[i].keys)
        if (k != KeyCode::None && key(k)) return true;
    return false;
}

bool Input::GetButton(std::string_view name) { return NamedButtonState(name, state.buttonHeld, Held); }
bool Input::GetButtonDown(std::string_view name) { return NamedButtonState(name, state.buttonPressed, Pressed); }
bool Input::GetButtonUp(std::string_view name) { return NamedButtonState(name, state.buttonReleased, Released); }

// Gives -1, 0 or 1. Keys and the D-pad come first; the sticks are asked only when those give 0,
// which includes left and right held together. An unknown axis name gives 0.
float Input::GetAxisRaw(std::string_view name) {
    constexpr float dead = 0.5f;
    int axis = -1;
    float v = 0;
    if (name == "Horizontal") {
        axis = 0;
        if (Held(KeyCode::LeftArrow) || Held(KeyCode::A) || Held(KeyCode::PadDpadLeft)) v -= 1;
        if (Held(KeyCode::RightArrow) || Held(KeyCode::D) || Held(KeyCode::PadDpadRight)) v += 1;
    } else if (name == "Vertical") {
        axis = 1;
        if (Held(KeyCode::DownArrow) || Held(KeyCode::S) || Held(KeyCode::PadDpadDown)) v -= 1;
        if (Held(KeyCode::UpArrow) || Held(KeyCode::W) || Held(KeyCode::PadDpadUp)) v += 1;
    }
    if (axis < 0 || v != 0) return v;
    for (const PadDevice& d : state.pads) {
        // SDL's sticks count y downwards; "Vertical" is up.
        const float a = axis == 1 ? -d.axes[1] : d.axes[0];
        // The first controller past half way decides; the sticks of several controllers are not
        // added up. Exactly 0.5 still counts as rest.
        if (std::fabs(a) > dead) return a > 0 ? 1.0f : -1.0f;
    }
    return 0;
}

void Input::SetPadAxis(int device, int axis, float value) {
    if (axis < 0 || axis >= 6) return;
    // Moving a stick on an unknown device is ignored, whereas pressing a button there connects it.
    if (PadDevice* d = FindPad(device)) d->axes[static_cast<size_t>(axis)] = value;
}

// Keeps one entry per finger: if a finger comes down again while its old entry is still listed,
// that entry starts over instead of being doubled.
void Input::TouchDown(int fingerId, Vector2 p) {
    touchSeen = true;
    for (Touch& t : state.touches)
        if (t.fingerId == fingerId) {
            t.position = p;
            t.phase = TouchPhase::Began;
            return;
        }
    state.touches.push_back({fingerId, p, {}, TouchPhase::Began});
}

void Input::TouchMove(int fingerId, Vector2 p) {
    for (Touch& t : state.touches)
        if (t.fingerId == fingerId) {
            // Adds up over the frame: moves from x 10 to 14 and then to 20 leave a delta of 10,
            // not just the last 6.
            t.deltaPosition += p - t.position;
            t.position = p;
            // A finger that lands and moves in one frame stays Began, so the game does not miss
            // its start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

// The entry stays with phase Ended until the next BeginFrame removes it, which gives the game one
// frame to see it. An unknown finger is ignored.
void Input::TouchUp(int fingerId, Vector2 p) {
    for (Touch& t : state.touches)
        if (t.fingerId == fingerId) {
            t.position = p;
            t.phase = TouchPhase::Ended;
        }
}

// Letters, digits and function keys are mapped by distance, so KeyCode must keep each of those
// runs unbroken and in SDL's order: SDLK_c is two after SDLK_a and becomes A plus 2.
KeyCode KeyFromSdlKeycode(std::int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_SLASH: return KeyCode::Slash;
        // Where the colon has a key of its own (French layouts), it types the same.
        case SDLK_SEMICOLON:
        case SDLK_COLON: return KeyCode::Semicolon;
        // None means the game has no use for the key; KeyFromSdlName passes that on as something
        // other than an unknown name.
        default: return KeyCode::None;
    }
}

// The triggers are absent because SDL reports them as axes; PadKeyFromSdlName handles them by
// name.
KeyCode PadKeyFromSdlButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::PadB;
        case SDL_CONTROLLER_BUTTON_X: return KeyCode::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return KeyCode::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE: return KeyCode::PadGuide;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KeyCode::PadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KeyCode::PadRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::PadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::PadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::PadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::PadDpadRight;
        default: return KeyCode::None;
    }
}

// Two kinds of failure: nothing when SDL does not know the name, KeyCode::None when SDL does but
// the game has no such key. ParseKey gives each its own message.
std::optional<KeyCode> KeyFromSdlName(std::string_view name) {
    const std::string n(name);
    const SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
    if (k == SDLK_UNKNOWN) return std::nullopt;
    return KeyFromSdlKeycode(k);
}

std::optional<KeyCode> PadKeyFromSdlName(std::string_view name) {
    const std::string n(name);
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.c_str());
    if (b != SDL_CONTROLLER_BUTTON_INVALID) {
        const KeyCode k = PadKeyFromSdlButton(b);
        if (k != KeyCode::None) return k;
        // A button SDL knows but the table above lacks is reported like an unknown name, so here
        // the caller never gets None.
        return std::nullopt;
    }
    // The triggers are axes to SDL; to the game they are buttons like the shoulders.
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(n.c_str());
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return KeyCode::PadLeftTrigger;
    if (a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return KeyCode::PadRightTrigger;
    return std::nullopt;
}

// ---- the queue between the window and the game frames ----

void InputQueue::Apply(const InputEvent& e, const std::function<void(const InputEvent&)>& other) {
    using K = InputEvent::Kind;
    // The one place where queued events turn into calls on Input. Both ways of emptying the queue
    // end here.
    switch (e.kind) {
        case K::Key: Input::SetKey(e.key, e.down); break;
        case K::Button: Input::SetButton(e.text, e.down); break;
        case K::MouseButton:
            // The pointer moves first, so that code reacting to the press reads the place where it
            // happened.
            Input::SetMousePosition(e.position);
            Input::SetMouseButton(e.id, e.down);
            break;
        case K::MouseMove: Input::SetMousePosition(e.position); break;
        case K::Scroll: Input::AddScroll(e.position); break;
        case K::TouchBegin: Input::TouchDown(e.id, e.position); break;
        case K::TouchMove: Input::TouchMove(e.id, e.position); break;
        case K::TouchEnd: Input::TouchUp(e.id, e.position); break;
        case K::PadAdded: Input::PadConnected(e.id, e.guid, e.text); break;
        case K::PadRemoved: Input::PadDisconnected(e.id); break;
        case K::PadButton:
            // Connects the controller with its GUID and name before the press. SetPadButton would
            // also connect it, but with an empty GUID and a made-up name.
            if (e.down && !e.guid.empty() && !Input::PadDeviceConnected(e.id)) Input::PadConnected(e.id, e.guid, e.text);
            Input::SetPadButton(e.id, e.key, e.down);
            break;
        case K::PadAxis: Input::SetPadAxis(e.id, e.axis, e.value); break;
        case K::Focus:
            // Focus is not part of the input state, so it goes to the caller, or nowhere if no
            // function was given.
            if (other) other(e);
            break;
    }
}

namespace {
// What an event switches, for the once-a-frame rule; kinds that only move (mouse, scroll,
// sticks, fingers on their way) switch nothing.
struct Switch {
    InputEvent::Kind kind;
    int id;
    KeyCode key;
    std::string name;
    // The state the event switches to. It is left out when two switches are compared, so that
    // opposite events on one thing can be found.
    bool on;
};

// Fills out and returns true for events that turn something on or off. Begin and end of a touch
// share one kind, as do adding and removing a controller; otherwise the two halves would not be
// seen as opposites.
bool SwitchOf(const InputEvent& e, Switch& out) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Key: out = {K::Key, 0, e.key, {}, e.down}; return true;
        case K::Button: out = {K::Button, 0, KeyCode::None, e.text, e.down}; return true;
        case K::MouseButton: out = {K::MouseButton, e.id, KeyCode::None, {}, e.down}; return true;
        case K::TouchBegin:
        case K::TouchEnd: out = {K::TouchBegin, e.id, KeyCode::None, {}, e.kind == K::TouchBegin}; return true;
        case K::PadAdded:
        case K::PadRemoved: out = {K::PadAdded, e.id, KeyCode::None, {}, e.kind == K::PadAdded}; return true;
        case K::PadButton: out = {K::PadButton, e.id, e.key, {}, e.down}; return true;
        case K::Focus: out = {K::Focus, 0, KeyCode::None, {}, e.down}; return true;
        default: return false;
    }
}
}  // namespace

// Applies events until one would undo a switch made in this same call. With Space down, Space up,
// A down waiting, the first call applies one event and the second applies the other two. Call it
// once a frame after BeginFrame, so that even a very short tap is seen as held for a frame.
// Returns how many events were applied.
std::size_t InputQueue::Deliver(const std::function<void(const InputEvent&)>& other) {
    // Local to the call, so an event held back now is free to go at the next one.
    std::vector<Switch> switched;
    std::size_t applied = 0;
    while (!events_.empty()) {
        const InputEvent& e = events_.front();
        Switch s;
        if (SwitchOf(e, s)) {
            auto same = std::find_if(switched.begin(), switched.end(), [&s](const Switch& w) {
                return w.kind == s.kind && w.id == s.id && w.key == s.key && w.name == s.name;
            });
            // Switching back within the frame would hide the first change: it waits, and so
            // does everything behind it, to keep the order.
            if (same != switched.end() && same->on != s.on) break;
            // Repeats of the same state pass through without a second entry.
            if (same == switched.end()) switched.push_back(s);
        }
        // Taken off the queue before it is applied, so code called from Apply finds the queue
        // without it. The reference e must not be used after this.
        InputEvent taken = std::move(events_.front());
        events_.pop_front();
        Apply(taken, other);
        ++applied;
    }
    return applied;
}

// Empties the queue without the once-a-frame rule: a press and release waiting together both land
// now, leaving the key noted as pressed and released but not held.
std::size_t InputQueue::DeliverAll(const std::function<void(const InputEvent&)>& other) {
    std::size_t applied = 0;
    while (!events_.empty()) {
        InputEvent taken = std::move(events_.front());
        events_.pop_front();
        Apply(taken, other);
        ++applied;
    }
    return applied;
}

// ---- scripted input ----

void ScriptedInput::PressButtonAt(std::uint64_t frame, std::string_view name) {
    // The name is not checked here; an unknown one is ignored when the event is applied.
    Add({.frame = frame, .kind = Kind::Button, .down = true, .button = std::string(name)});
}

void ScriptedInput::ReleaseButtonAt(std::uint64_t frame, std::string_view name) {
    Add({.frame = frame, .kind = Kind::Button, .down = false, .button = std::string(name)});
}

void ScriptedInput::TouchAt(std::uint64_t frame, int fingerId, TouchPhase phase, Vector2 fraction) {
    // The position is a fraction of the screen from the top left, so a script does not depend on
    // the resolution. Enqueue turns it into pixels.
    Add({.frame = frame, .kind = Kind::Touch, .id = fingerId, .phase = phase, .position = fraction});
}

void ScriptedInput::MouseButtonAt(std::uint64_t frame, int button, bool down, Vector2 fraction) {
    Add({.frame = frame, .kind = Kind::MouseButton, .down = down, .id = button, .position = fraction});
}

void ScriptedInput::MouseMoveAt(std::uint64_t frame, Vector2 fraction) {
    Add({.frame = frame, .kind = Kind::MouseMove, .position = fraction});
}

void ScriptedInput::PadButtonAt(std::uint64_t frame, int pad, KeyCode anyPadButton, bool down) {
    // pad is the script's own number for the controller; Enqueue translates it to a device id.
    Add({.frame = frame, .kind = Kind::PadButton, .down = down, .key = anyPadButton, .id = pad});
}

void ScriptedInput::PadAddedAt(std::uint64_t frame, int pad) { Add({.frame = frame, .kind = Kind::PadAdded, .id = pad}); }

void ScriptedInput::PadRemovedAt(std::uint64_t frame, int pad) {
    Add({.frame = frame, .kind = Kind::PadRemoved, .id = pad});
}

namespace {
// A script controller's GUID: its own, and the same each time it is plugged in.
std::string ScriptPadGuid(int pad) {
    char buf[40];
    // The pad number plus one fills the last four of 32 hex digits: pad 0 ends in 0001 and pad 9
    // in 000a.
    std::snprintf(buf, sizeof buf, "5343524950540000000000000000%04x", pad + 1);
    return buf;
}
}  // namespace

void ScriptedInput::Add(Event e) {
    // Comparing with the last event is enough: while the list is in order, that one has the
    // highest frame. Adding frame 3 after 5 and 9 clears the flag until Sort runs.
    if (!events_.empty() && e.frame < events_.back().frame) sorted_ = false;
    events_.push_back(std::move(e));
}

void ScriptedInput::Sort() {
    if (sorted_) return;
    // Events of one frame run in the order they were added.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    sorted_ = true;
}

const std::deque<ScriptedInput::Event>& ScriptedInput::Pending() {
    Sort();
    return events_;
}

// Moves each event due by this frame into the queue and drops it from the script. Frames must be
// passed in rising order to keep the timing; events from frames that were skipped are not lost but
// arrive late, in order.
void ScriptedInput::Enqueue(std::uint64_t frame, Vector2 screenSize, InputQueue& queue) {
    using K = InputEvent::Kind;
    Sort();
    while (!events_.empty() && events_.front().frame <= frame) {
        const Event& e = events_.front();
        // Fractions count from the top; Input's pixels from the bottom.
        const Vector2 p{e.position.x * screenSize.x, (1.0f - e.position.y) * screenSize.y};
        InputEvent out;
        switch (e.kind) {
            case Kind::Key: out = {.kind = K::Key, .down = e.down, .key = e.key}; break;
            case Kind::Button: out = {.kind = K::Button, .down = e.down, .text = e.button}; break;
            case Kind::Touch:
                // The queue has three touch events, so a phase other than Began or Moved is sent
                // as the end of the touch.
                out = {.kind = e.phase == TouchPhase::Began ? K::TouchBegin
                               : e.phase == TouchPhase::Moved ? K::TouchMove
                                                              : K::TouchEnd,
                       .id = e.id, .position = p};
                break;
            case Kind::MouseButton: out = {.kind = K::MouseButton, .down = e.down, .id = e.id, .position = p}; break;
            case Kind::MouseMove: out = {.kind = K::MouseMove, .position = p}; break;
            case Kind::PadAdded:
                out = {.kind = K::PadAdded, .id = ScriptPadDevice(e.id), .text = "script pad " + std::to_string(e.id),
                       .guid = ScriptPadGuid(e.id)};
                break;
            case Kind::PadRemoved: out = {.kind = K::PadRemoved, .id = ScriptPadDevice(e.id)}; break;
            case Kind::PadButton:
                // A press on a controller not plugged in plugs it in first, as itself.
                out = {.kind = K::PadButton, .down = e.down, .key = e.key, .id = ScriptPadDevice(e.id),
                       .text = "script pad " + std::to_string(e.id), .guid = ScriptPadGuid(e.id)};
                break;
        }
        // Pushed before the pop, because e refers to the front of the list; out holds its own
        // copies of the strings.
        queue.Push(std::move(out));
        events_.pop_front();
    }
}

// Shortcut without a shared queue: whatever is due takes effect at once, even a press and release
// of the same key, because DeliverAll holds nothing back.
void ScriptedInput::Apply(std::uint64_t frame, Vector2 screenSize) {
    InputQueue queue;
    Enqueue(frame, screenSize, queue);
    queue.DeliverAll();
}

namespace {

// The words of a script line, split on blanks.
std::vector<std::string_view> Words(std::string_view line) {
    // The views point into line, so they are valid only as long as its text is; Rest depends on
    // that too.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Blanks at the end of the line leave j equal to i, and no empty word is added.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Everything from word `first` to the end of the line, for key names with spaces in them.
std::string_view Rest(std::string_view line, const std::vector<std::string_view>& words, size_t first) {
    // Measured from the word views themselves, so they must come from this same line and first
    // must be a valid index. For "12 down Left Shift" and word 2 this gives "Left Shift", with the
    // blanks inside kept and those after it dropped.
    const size_t from = static_cast<size_t>(words[first].data() - line.data());
    const size_t to = static_cast<size_t>(words.back().data() + words.back().size() - line.data());
    return line.substr(from, to - from);
}

template <class T>
bool Number(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word has to be the number: "12x" fails here, and so does a value too large for T.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The word "nan" parses as a float but fails both comparisons, so it is refused as well.
bool Fraction(std::string_view s, float& out) { return Number(s, out) && out >= 0.0f && out <= 1.0f; }

// Reads the last two words of an event. The count must match exactly, so extra words at the end of
// the line are an error and not ignored.
bool Position(const std::vector<std::string_view>& w, size_t at, Vector2& out, std::string& why) {
    if (w.size() != at + 2) {
        why = "expected x y (fractions of the screen, 0..1 from the top left)";
        return false;
    }
    if (!Fraction(w[at], out.x) || !Fraction(w[at + 1], out.y)) {
        why = "position " + std::string(w[at]) + " " + std::string(w[at + 1]) + " is not two fractions in 0..1";
        return false;
    }
    return true;
}

// Leaves down unchanged when the word is neither, so the return value has to be checked.
bool UpDown(std::string_view w, bool& down) {
    if (w == "down") down = true;
    else if (w == "up") down = false;
    else return false;
    return true;
}

// Each event kind's words after the frame number: w[1] names the kind. False with why for a bad one.
using WordList = std::vector<std::string_view>;

bool ParseKey(std::string_view line, const WordList& w, ScriptedInput::Event& e, std::string& why) {
    if (w.size() < 3) {
        why = "expected a key name after '" + std::string(w[1]) + "'";
        return false;
    }
    // The rest of the line is one name, so nothing else can follow it, not even a comment.
    const std::string_view name = Rest(line, w, 2);
    const std::optional<KeyCode> k = KeyFromSdlName(name);
    if (!k) {
        why = "unknown key name '" + std::string(name) + "'";
        return false;
    }
    if (*k == KeyCode::None) {
        why = "the game does not read the key '" + std::string(name) + "'";
        return false;
    }
    e.kind = ScriptedInput::Kind::Key;
    // ParseEvent calls this only for "down" or "up", so whatever is not "down" is "up".
    e.down = w[1] == "down";
    e.key = *k;
    return true;
}

bool ParseButton(const WordList& w, ScriptedInput::Event& e, std::string& why) {
    // Names are checked now, because when the event is applied a wrong one would pass without
    // notice.
    if (w.size() != 3 || !Input::IsButtonName(w[2])) {
        why = "expected a button name after '" + std::string(w[1]) + "': Submit, Cancel or Pause";
        return false;
    }
    e.kind = ScriptedInput::Kind::Button;
    e.down = w[1] == "press";
    e.button = std::string(w[2]);
    return true;
}

// touch ID begin|move|end X Y
bool ParseTouch(const WordList& w, ScriptedInput::Event& e, std::string& why) {
    // Only guards the words read here; Position below checks that the line has exactly six.
    if (w.size() < 4 || !Number(w[2], e.id) || e.id < 0) {
        why = "expected: touch FINGER begin|move|end X Y (FINGER 0 or more)";
        return false;
    }
    if (w[3] == "begin") e.phase = TouchPhase::Began;
    else if (w[3] == "move") e.phase = TouchPhase::Moved;
    else if (w[3] == "end") e.phase = TouchPhase::Ended;
    else {
        why = "touch phase '" + std::string(w[3]) + "' is not begin, move or end";
        return false;
    }
    e.kind = ScriptedInput::Kind::Touch;
    // e may be half filled when this fails; Parse throws it away then.
    return Position(w, 4, e.position, why);
}

// pad N down|up BUTTON, or pad N add|remove
bool ParsePad(const WordList& w, ScriptedInput::Event& e, std::string& why) {
    using Kind = ScriptedInput::Kind;
    const std::string usage = "expected: pad N down|up BUTTON, or pad N add|remove (N 0.." +
                              std::to_string(kMaxOpenPads - 1) + ")";
    // The upper limit keeps script controllers within the number that may be open, so with N such
    // controllers the last is N minus 1.
    if (w.size() < 4 || !Number(w[2], e.id) || e.id < 0 || e.id >= kMaxOpenPads) {
        why = usage;
        return false;
    }
    if (w[3] == "add" || w[3] == "remove") {
        // Adding and removing take no further word, so "pad 0 add a" is refused.
        if (w.size() != 4) {
            why = usage;
            return false;
        }
        e.kind = w[3] == "add" ? Kind::PadAdded : Kind::PadRemoved;
        return true;
    }
    if (w.size() != 5 || !UpDown(w[3], e.down)) {
        why = usage;
        return false;
    }
    // Takes SDL's names for buttons and the two triggers, such as "a" or "lefttrigger".
    const std::optional<KeyCode> k = PadKeyFromSdlName(w[4]);
    if (!k) {
        why = "unknown controller button '" + std::string(w[4]) + "'";
        return false;
    }
    e.kind = Kind::PadButton;
    e.key = *k;
    return true;
}

// mouse move X Y, or mouse down|up left|right|middle X Y
bool ParseMouse(const WordList& w, ScriptedInput::Event& e, std::string& why) {
    // "move" is tried first because it has no button word: its position starts at word 3, that of
    // a press at word 4.
    if (w.size() >= 3 && w[2] == "move") {
        e.kind = ScriptedInput::Kind::MouseMove;
        return Position(w, 3, e.position, why);
    }
    if (w.size() < 4 || !UpDown(w[2], e.down)) {
        why = "expected: mouse move X Y, or mouse down|up left|right|middle X Y";
        return false;
    }
    // The numbers are those SetMouseButton takes: 0 left, 1 right, 2 middle.
    if (w[3] == "left") e.id = 0;
    else if (w[3] == "right") e.id = 1;
    else if (w[3] == "middle") e.id = 2;
    else {
        why = "mouse button '" + std::string(w[3]) + "' is not left, right or middle";
        return false;
    }
    e.kind = ScriptedInput::Kind::MouseButton;
    return Position(w, 4, e.position, why);
}

// One non-blank, non-comment line; false with why for a bad one.
bool ParseEvent(std::string_view line, ScriptedInput::Event& e, std::string& why) {
    // Has at least one word, because Parse skips blank lines by the same two characters that Words
    // splits on.
    const WordList w = Words(line);
    // The frame is unsigned, so "-1" fails to parse instead of wrapping to a huge number.
    if (!Number(w[0], e.frame)) {
        why = "'" + std::string(w[0]) + "' is not a frame number (0 or more)";
        return false;
    }
    if (w.size() < 2) {
        why = "no event after the frame number";
        return false;
    }
    const std::string_view what = w[1];
    if (what == "down" || what == "up") return ParseKey(line, w, e, why);
    if (what == "press" || what == "release") return ParseButton(w, e, why);
    if (what == "touch") return ParseTouch(w, e, why);
    if (what == "pad") return ParsePad(w, e, why);
    if (what == "mouse") return ParseMouse(w, e, why);
    why = "unknown event '" + std::string(what) + "' (down, up, press, release, touch, pad or mouse)";
    return false;
}

// Where a line stops being text: a control character (a tab aside) or a byte that is not UTF-8.
// npos for a line of text. Messages quote words of the line, so a binary file must stop here.
size_t FirstNonText(std::string_view line) {
    for (size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        // A lead byte and its continuation bytes, shortest form only (no surrogates, nothing past U+10FFFF).
        size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // Checked before the bytes after the lead are read, so a character cut off by the end of
        // the line does not read past it.
        if (n == 0 || i + n > line.size()) return i;
        const auto c1 = static_cast<unsigned char>(line[i + 1]);
        // E0 80 80 would be a longer spelling of a character that fits in fewer bytes; the second
        // byte gives it away.
        const bool shortest = c == 0xE0 ? c1 >= 0xA0 : c == 0xF0 ? c1 >= 0x90 : true;
        // ED followed by A0 or more would be a surrogate, and F4 followed by 90 or more would lie
        // past the last code point.
        const bool inRange = c == 0xED ? c1 <= 0x9F : c == 0xF4 ? c1 <= 0x8F : true;
        if (!shortest || !inRange) return i;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return i;
        i += n;
    }
    return std::string_view::npos;
}

}  // namespace

bool ScriptedInput::Parse(std::string_view text, std::string_view sourceName, std::string& error) {
    // Collected apart and added only once the last line has passed, so a script with a mistake
    // leaves the events already there untouched.
    std::vector<Event> parsed;
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; text then becomes empty and the loop ends.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Accepts files with Windows line ends; the carriage return would otherwise be refused as
        // a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Runs before comments are skipped, so they have to be text too. The column in the message
        // counts bytes from 1, not characters.
        if (const size_t bad = FirstNonText(line); bad != std::string_view::npos) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(line[bad]));
            error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": not text (byte " + byte + " at column " +
                    std::to_string(bad + 1) + "); an input script is lines of text";
            return false;
        }
        const size_t first = line.find_first_not_of(" \t");
        // A "#" starts a comment only as the first thing on a line; later on it belongs to a word.
        if (first == std::string_view::npos || line[first] == '#') continue;
        Event e;
        std::string why;
        if (!ParseEvent(line, e, why)) {
            error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
        parsed.push_back(std::move(e));
    }
    // Added in file order, which the stable sort keeps for events of the same frame.
    for (Event& e : parsed) Add(std::move(e));
    return true;
}

bool ScriptedInput::Load(const std::string& path, std::string& error) {
    // A script is a few lines a second of play; anything this large is not one.
    constexpr std::uint64_t kMaxBytes = 64ull << 20;
    // The limit is 67108864 bytes; a larger file is refused before it is read and gives the same
    // message as one that cannot be opened.
    std::optional<std::string> text = Files::ReadAll(path, kMaxBytes);
    if (!text) {
        error = path + ": cannot read the input script";
        return false;
    }
    return Parse(*text, path, error);
}

}  // namespace hh
