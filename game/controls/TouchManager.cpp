/*
 * Keeps a table of virtual buttons by name, written by TouchButton and read by the static queries
 * through Instance. SetButtonState turns a change of the held state into a pressed or released
 * edge, and UpdateLoop wipes the edges at the end of each frame, so every reader within the frame
 * sees the same answer. Only the manager that registered as Instance runs that loop.
 */
#include "game/controls/TouchManager.h"

#include <string>

#include "game/core/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hh {

void TouchManager::Awake() {
    // Buttons record themselves as released the moment they exist, so the table registers as
    // early as it can; a second manager stays out of the way.
    if (!Instance) {
        Instance = this;
        registered = true;
    }
}

void TouchManager::Start() {
    if (registered) StartCoroutine(UpdateLoop());
}

Task TouchManager::UpdateLoop() {
    for (;;) {
        co_await WaitForEndOfFrame();
        for (auto& [name, state] : buttonValues) {
            state.pressed = false;
            state.released = false;
        }
    }
}

void TouchManager::SetButtonState(std::string_view n, bool v) {
    auto it = buttonValues.find(n);
    // A new name starts as up, so the SetUp in TouchButton::Awake adds it to the table without
    // reporting a release.
    if (it == buttonValues.end()) it = buttonValues.emplace(std::string(n), ButtonState{}).first;
    ButtonState& s = it->second;
    // Repeating the current state makes no new edge.
    if (s.isDown == v) return;
    s.isDown = v;
    // Only the new edge is set: a down and an up within one frame report both.
    if (v)
        s.pressed = true;
    else
        s.released = true;
}

const ButtonState* TouchManager::Lookup(std::string_view n) {
    // The platform is checked before the table, so on desktop an unknown name is not logged as an
    // error.
    if (n.empty() || !Settings::IsMobile()) return nullptr;
    auto it = buttonValues.find(n);
    if (it == buttonValues.end()) {
        Log::Error("Getting state of unknown button: " + std::string(n));
        return nullptr;
    }
    return &it->second;
}

bool TouchManager::IsButtonDown(std::string_view n) {
    const ButtonState* s = Lookup(n);
    return s && s->isDown;
}

bool TouchManager::GetButtonDown(std::string_view n) {
    const ButtonState* s = Lookup(n);
    return s && s->pressed;
}

bool TouchManager::GetButtonUp(std::string_view n) {
    const ButtonState* s = Lookup(n);
    return s && s->released;
}

bool TouchManager::IsDown(std::string_view n) {
    if (n.empty()) return false;
    TouchManager* m = Instance.Get();
    return m && m->IsButtonDown(n);
}

bool TouchManager::Down(std::string_view n) {
    if (n.empty()) return false;
    TouchManager* m = Instance.Get();
    return m && m->GetButtonDown(n);
}

bool TouchManager::Up(std::string_view n) {
    if (n.empty()) return false;
    TouchManager* m = Instance.Get();
    return m && m->GetButtonUp(n);
}

void TouchButton::Awake() { SetUp(); }

// A button hidden under a held finger would otherwise stay down in the table.
void TouchButton::OnDisable() { SetUp(); }

void TouchButton::SetDown() {
    if (TouchManager* m = TouchManager::Instance.Get()) m->SetButtonState(buttonName, true);
}

void TouchButton::SetUp() {
    if (TouchManager* m = TouchManager::Instance.Get()) m->SetButtonState(buttonName, false);
}

}  // namespace hh
