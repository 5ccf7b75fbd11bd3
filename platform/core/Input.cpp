#include "platform/core/Input.h"

#include <algorithm>
#include <cmath>

namespace hh {

void Input::BeginFrame() {
    state.pressed.fill(false);
    state.released.fill(false);
    state.mousePressed.fill(false);
    state.mouseReleased.fill(false);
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

void Input::Reset() {
    state = State{};
}

void Input::SetKey(KeyCode k, bool down) {
    auto i = static_cast<size_t>(k);
    if (i >= state.held.size()) return;
    if (down && !state.held[i]) state.pressed[i] = true;
    if (!down && state.held[i]) state.released[i] = true;
    state.held[i] = down;
    // A button of one controller is also a button of "any controller".
    int ki = static_cast<int>(k);
    if (ki >= static_cast<int>(KeyCode::PerPadBase)) {
        int button = (ki - static_cast<int>(KeyCode::PerPadBase)) % kPadButtonCount;
        auto anyKey = static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + button);
        bool anyHeld = false;
        for (int p = 0; p < kMaxPads; ++p) anyHeld = anyHeld || Held(PadButton(p, anyKey));
        auto ai = static_cast<size_t>(anyKey);
        if (anyHeld && !state.held[ai]) state.pressed[ai] = true;
        if (!anyHeld && state.held[ai]) state.released[ai] = true;
        state.held[ai] = anyHeld;
    }
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    auto b = static_cast<size_t>(button);
    if (down && !state.mouseHeld[b]) state.mousePressed[b] = true;
    if (!down && state.mouseHeld[b]) state.mouseReleased[b] = true;
    state.mouseHeld[b] = down;
}

bool Input::GetMouseButton(int button) { return button >= 0 && button <= 2 && state.mouseHeld[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 2 && state.mousePressed[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 2 && state.mouseReleased[static_cast<size_t>(button)]; }

bool Input::AnyKey() {
    return std::any_of(state.held.begin(), state.held.end(), [](bool b) { return b; }) ||
           std::any_of(state.mouseHeld.begin(), state.mouseHeld.end(), [](bool b) { return b; });
}

bool Input::AnyKeyDown() {
    return std::any_of(state.pressed.begin(), state.pressed.end(), [](bool b) { return b; }) ||
           std::any_of(state.mousePressed.begin(), state.mousePressed.end(), [](bool b) { return b; });
}

namespace {
enum class Edge { Held, Pressed, Released };
template <class F>
bool AnyOf(std::initializer_list<KeyCode> keys, F f) {
    for (KeyCode k : keys)
        if (f(k)) return true;
    return false;
}
}  // namespace

#define HH_NAMED_BUTTONS(F)                                                                       \
    if (name == "Submit") return AnyOf({KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space, KeyCode::PadA}, F); \
    if (name == "Cancel") return AnyOf({KeyCode::Escape, KeyCode::Backspace, KeyCode::PadB}, F);  \
    if (name == "Pause") return AnyOf({KeyCode::Escape, KeyCode::PadStart}, F);                    \
    return false;

bool Input::GetButton(std::string_view name) { HH_NAMED_BUTTONS(Held) }
bool Input::GetButtonDown(std::string_view name) { HH_NAMED_BUTTONS(Pressed) }
bool Input::GetButtonUp(std::string_view name) { HH_NAMED_BUTTONS(Released) }
#undef HH_NAMED_BUTTONS

float Input::GetAxisRaw(std::string_view name) {
    constexpr float dead = 0.5f;
    float v = 0;
    if (name == "Horizontal") {
        if (Held(KeyCode::LeftArrow) || Held(KeyCode::A) || Held(KeyCode::PadDpadLeft)) v -= 1;
        if (Held(KeyCode::RightArrow) || Held(KeyCode::D) || Held(KeyCode::PadDpadRight)) v += 1;
        if (v == 0)
            for (int p = 0; p < kMaxPads; ++p)
                if (std::fabs(state.padAxes[static_cast<size_t>(p)][0]) > dead)
                    return state.padAxes[static_cast<size_t>(p)][0] > 0 ? 1.0f : -1.0f;
    } else if (name == "Vertical") {
        if (Held(KeyCode::DownArrow) || Held(KeyCode::S) || Held(KeyCode::PadDpadDown)) v -= 1;
        if (Held(KeyCode::UpArrow) || Held(KeyCode::W) || Held(KeyCode::PadDpadUp)) v += 1;
        if (v == 0)
            for (int p = 0; p < kMaxPads; ++p)
                if (std::fabs(state.padAxes[static_cast<size_t>(p)][1]) > dead)
                    return state.padAxes[static_cast<size_t>(p)][1] > 0 ? 1.0f : -1.0f;
    }
    return v;
}

void Input::SetPadAxis(int pad, int axis, float value) {
    if (pad < 0 || pad >= kMaxPads || axis < 0 || axis >= 6) return;
    state.padAxes[static_cast<size_t>(pad)][static_cast<size_t>(axis)] = value;
}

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
            t.deltaPosition += p - t.position;
            t.position = p;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

void Input::TouchUp(int fingerId, Vector2 p) {
    for (Touch& t : state.touches)
        if (t.fingerId == fingerId) {
            t.position = p;
            t.phase = TouchPhase::Ended;
        }
}

void ScriptedInput::Apply(std::uint64_t frame) {
    // Events run in the order they were scheduled, whatever order they were added in.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    while (!events_.empty() && events_.front().frame <= frame) {
        Input::SetKey(events_.front().key, events_.front().down);
        events_.pop_front();
    }
}

}  // namespace hh
