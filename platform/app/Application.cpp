/*
 * Joins SDL to the game: it starts and stops SDL and the window, tracks open controllers and turns
 * SDL events into InputEvents. Start comes first, then PumpEvents once per draw and DeliverEvents
 * once per game frame, and Stop closes everything. PumpEvents acts on quit and the fullscreen keys
 * at once, while the input it translates waits in the shared queue until DeliverEvents hands it
 * on. Controllers sit in a fixed set of slots and are found again by SDL's instance id, which also
 * keys the stored trigger positions.
 */
#include "platform/app/Application.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/app/WindowState.h"
#include "platform/core/Files.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

// Handed to posix_spawnp so that the browser inherits this process's environment, such as its
// display settings.
extern char** environ;

namespace hh {
namespace {

// The open controllers; the claims of players live in Input, by SDL's instance id.
std::array<SDL_GameController*, kMaxOpenPads> pads{};

// Where SDL's triggers were, to turn their axes into presses and releases as they cross.
struct TriggerState {
    // The instance id, which stays with a controller while it is connected, unlike a device index.
    SDL_JoystickID id;
    bool left = false, right = false;
};
// Filled on a controller's first trigger movement; ClosePad drops one controller's entry and Stop
// drops them all.
std::vector<TriggerState> triggers;

// Adds an entry with both triggers released when the id is new. The reference points into the
// vector, so use it before another call can grow or shrink that vector.
TriggerState& TriggersOf(SDL_JoystickID id) {
    for (TriggerState& t : triggers)
        if (t.id == id) return t;
    triggers.push_back({id});
    return triggers.back();
}

// Finds an open controller by instance id, or gives null when no slot holds it.
SDL_GameController* OpenPad(SDL_JoystickID id) {
    for (auto* p : pads)
        if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return p;
    return nullptr;
}

// Takes a device index, which is only good for opening; everything after that goes by instance id.
// A slot is filled only once the open succeeded, so a failure leaves it free for the next
// controller.
void OpenPadAt(int deviceIndex) {
    // A controller announced twice must not take a second slot, or ClosePad would report its
    // removal twice.
    if (OpenPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    auto free = std::find(pads.begin(), pads.end(), nullptr);
    if (free == pads.end()) {
        Log::Info("More than " + std::to_string(kMaxOpenPads) + " controllers; this one is not used");
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Error(std::string("Cannot open a controller: ") + SDL_GetError());
        return;
    }
    *free = pad;
    SDL_Joystick* joy = SDL_GameControllerGetJoystick(pad);
    // SDL writes the GUID as 32 hex digits and a terminating zero.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joy), guid, sizeof guid);
    const char* name = SDL_GameControllerName(pad);
    Application::Events().Push({.kind = InputEvent::Kind::PadAdded, .id = SDL_JoystickInstanceID(joy),
                                .text = name ? name : "controller", .guid = guid});
}

// Takes an instance id. The loop variable is a reference to the slot, so setting it to null frees
// the slot for OpenPadAt. Dropping the trigger entry keeps a held trigger from outliving its
// controller.
void ClosePad(SDL_JoystickID id) {
    for (auto*& p : pads)
        if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) {
            Application::Events().Push({.kind = InputEvent::Kind::PadRemoved, .id = id});
            SDL_GameControllerClose(p);
            p = nullptr;
            std::erase_if(triggers, [id](const TriggerState& t) { return t.id == id; });
        }
}

// A joystick SDL has no controller layout for sends joystick events only; say how to add one.
void NoteUnmappedJoystick(int deviceIndex) {
    // PumpEvents calls this for every joystick added; those with a layout also send a controller
    // event and are opened by OpenPadAt.
    if (SDL_IsGameController(deviceIndex)) return;
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    Log::Info(std::string("Joystick \"") + (name ? name : "?") + "\" (" + guid +
              ") has no controller layout; add one to gamecontrollerdb.txt in the data directory "
              "or to SDL_GAMECONTROLLERCONFIG");
}

// Layouts of the player's own beside SDL's built-in ones (SDL itself reads
// SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE).
void AddPlayerControllerLayouts() {
    const std::string path = Files::PersistentDataPath() + "/gamecontrollerdb.txt";
    // The file is optional, so its absence is not logged.
    if (!std::filesystem::exists(path)) return;
    const int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (n < 0) Log::Error("Cannot read controller layouts from " + path + ": " + SDL_GetError());
    else if (n == 0) Log::Info("No new controller layout in " + path + " (SDL reads a line only with its platform:Linux, field)");
    else Log::Info("Controller layouts from " + path + ": " + std::to_string(n) + " new");
}

}  // namespace

std::string Application::Version() { return HH_VERSION; }

bool Application::IsMobilePlatform() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

bool Application::OpenURL(std::string_view url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        Log::Error("Refusing to open a non-web address");
        return false;
    }
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be refused. As unsigned, it passes, while space (0x20) and tab (0x09) are refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21) {
            Log::Error("Refusing to open an address with spaces or control characters");
            return false;
        }
    if (headless) {
        Log::Info("Open URL: " + std::string(url));
        return true;
    }
    // A string_view need not end in a zero and argv wants writable text, so the address is copied.
    std::string u(url);
    char* argv[] = {const_cast<char*>("xdg-open"), u.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number directly, so any value but 0 is a failure.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Cannot open the browser (xdg-open missing)");
        return false;
    }
    // Reap it in the background so no zombie stays behind.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

// Runs inside a signal handler, where locking, allocating or logging could deadlock; it may do no
// more than store the number.
void Application::OnStopSignal(int sig) { stopSignal = sig; }

void Application::CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process at once, for a run stuck inside a frame. SA_RESTART:
    // a line half written to a pipe, or a save in progress, must not fail with EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // SDL would turn them into a quit event otherwise; ours already stop the run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool Application::Start(const AppOptions& options) {
    headless = options.headless;
    quitRequested = false;
    // Gives WindowSize an answer in a headless run, which never gets a window.
    Screen::SetSizeWithoutWindow(options.width, options.height);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
    // Without the video part a headless run needs no display, and without the controller part it
    // opens no pads.
    if (!headless) flags |= SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    if (SDL_Init(flags) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    if (headless) return true;
    AddPlayerControllerLayouts();
    // Where the player left the window last time, as long as it still fits the displays.
    const WindowPlacement place =
        ChooseWindowPlacement(WindowState::Load(), WindowState::Displays(), options.width, options.height);
    Uint32 wflags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Either the caller's option or the remembered state is enough for fullscreen; an option of
    // false doesn't force a window.
    if (options.fullscreen || place.fullscreen) wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                         place.centred ? SDL_WINDOWPOS_CENTERED : place.y, place.width, place.height, wflags);
    Screen::SetWindow(window);
    if (!window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 480, 270);
    return true;
}

// Pads and the window must go before SDL_Quit, which ends the subsystems they belong to. No
// PadRemoved events are pushed here, as the queue is emptied, so Input is told directly to forget
// its pads.
void Application::Stop() {
    for (auto*& p : pads)
        if (p) {
            SDL_GameControllerClose(p);
            p = nullptr;
        }
    triggers.clear();
    events.Clear();
    Input::ForgetPads();
    if (SDL_Window* window = Window()) SDL_DestroyWindow(window);
    Screen::SetWindow(nullptr);
    SDL_Quit();
}

bool Application::IsFullscreen() {
    SDL_Window* window = Window();
    // The desktop flag contains the plain fullscreen bit, so the test holds for both kinds of SDL
    // fullscreen.
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Application::SetFullscreen(bool on) {
    SDL_Window* window = Window();
    if (!window || IsFullscreen() == on) return;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Works on the window at once and has its new state remembered, so that the next Start can restore
// it.
void Application::ToggleFullscreen() {
    SDL_Window* window = Window();
    if (!window) return;
    bool fs = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    WindowState::Remember(window);
}

namespace {

using K = InputEvent::Kind;

// Window pixels, origin bottom-left, as the game reads positions.
Vector2 FromWindow(int x, int y, int h) { return {static_cast<float>(x), static_cast<float>(h - y)}; }

// Maps left, right and middle to 0, 1 and 2. SDL numbers them 1, 3 and 2, so subtracting one would
// swap right and middle. Other buttons still report where the pointer is, as a move.
void TakeMouseButton(const SDL_MouseButtonEvent& b, int h, InputQueue& events) {
    const Vector2 at = FromWindow(b.x, b.y, h);
    const int button = b.button == SDL_BUTTON_LEFT     ? 0
                       : b.button == SDL_BUTTON_RIGHT  ? 1
                       : b.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
    if (button < 0) events.Push({.kind = K::MouseMove, .position = at});
    else events.Push({.kind = K::MouseButton, .down = b.type == SDL_MOUSEBUTTONDOWN, .id = button, .position = at});
}

void TakeFinger(const SDL_TouchFingerEvent& f, int w, int h, InputQueue& events) {
    // SDL gives finger positions as shares of the window from the top left. In a 1280 x 720
    // window, (0.5, 0.25) becomes (640, 540) from the bottom left.
    const Vector2 p{f.x * static_cast<float>(w), (1.0f - f.y) * static_cast<float>(h)};
    // SDL's finger id has 64 bits; keeping the low 31 makes it fit an int and never negative.
    const int id = static_cast<int>(f.fingerId & 0x7fffffff);
    const K kind = f.type == SDL_FINGERDOWN ? K::TouchBegin : f.type == SDL_FINGERMOTION ? K::TouchMove : K::TouchEnd;
    events.Push({.kind = kind, .id = id, .position = p});
}

void TakePadAxis(const SDL_ControllerAxisEvent& a, InputQueue& events) {
    const float v = static_cast<float>(a.value) / 32767.0f;
    events.Push({.kind = K::PadAxis, .id = a.which, .axis = a.axis, .value = v});
    // Triggers act as buttons too, so they can be bound like shoulders: a press or a release as
    // the trigger crosses half way.
    const bool left = a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    if (!left && a.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return;
    TriggerState& t = TriggersOf(a.which);
    bool& was = left ? t.left : t.right;
    // Only a crossing gets further. An axis value of 16383 gives 0.49998 and counts as released,
    // 16384 gives 0.50002 and counts as pressed; moving on from there to 32767 pushes no second
    // press.
    if (was == (v > 0.5f)) return;
    was = v > 0.5f;
    events.Push({.kind = K::PadButton, .down = was, .key = left ? KeyCode::PadLeftTrigger : KeyCode::PadRightTrigger,
                 .id = a.which});
}

}  // namespace

void Application::TakeKey(const SDL_KeyboardEvent& k) {
    const bool down = k.type == SDL_KEYDOWN;
    // Comes before the fullscreen keys, so holding F11 toggles once instead of flickering.
    if (k.repeat) return;
    // The window's own keys never reach the game.
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    if (down && (k.keysym.sym == SDLK_F11 || (alt && (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER)))) {
        ToggleFullscreen();
        return;
    }
    const KeyCode code = KeyFromSdlKeycode(k.keysym.sym);
    if (code != KeyCode::None) events.Push({.kind = K::Key, .down = down, .key = code});
}

void Application::TakeWindowEvent(const SDL_WindowEvent& e) {
    // Both moves and size changes are remembered, so the placement Start loads follows the window.
    if (e.event == SDL_WINDOWEVENT_MOVED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) WindowState::Remember(Window());
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) events.Push({.kind = K::Focus, .down = false});
    else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.Push({.kind = K::Focus, .down = true});
}

// Empties SDL's queue in one go. The window size is read once before the loop, so all positions of
// one call are converted with the same height.
void Application::PumpEvents() {
    int w = 0, h = 0;
    WindowSize(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The listener sees each event first, including those dropped or kept from the game below.
        if (eventListener) eventListener(&e);
        switch (e.type) {
            case SDL_QUIT: quitRequested = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: TakeKey(e.key); break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events from a made-up mouse; taking those too
                // would count each finger twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    events.Push({.kind = K::MouseMove, .position = FromWindow(e.motion.x, e.motion.y, h)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID) TakeMouseButton(e.button, h, events);
                break;
            case SDL_MOUSEWHEEL:
                events.Push({.kind = K::Scroll, .position = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: TakeFinger(e.tfinger, w, h, events); break;
            case SDL_JOYDEVICEADDED: NoteUnmappedJoystick(e.jdevice.which); break;
            // The added event carries a device index, the removed event below an instance id,
            // which is why OpenPadAt and ClosePad take different numbers.
            case SDL_CONTROLLERDEVICEADDED: OpenPadAt(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const KeyCode k = PadKeyFromSdlButton(e.cbutton.button); k != KeyCode::None)
                    events.Push({.kind = K::PadButton, .down = e.type == SDL_CONTROLLERBUTTONDOWN, .key = k, .id = e.cbutton.which});
                break;
            case SDL_CONTROLLERAXISMOTION: TakePadAxis(e.caxis, events); break;
            case SDL_WINDOWEVENT: TakeWindowEvent(e.window); break;
            default: break;
        }
    }
}

void Application::DeliverEvents() {
    // The callback acts on focus events alone, so HasFocus changes here, inside a game frame, and
    // not when PumpEvents queued the event.
    events.Deliver([](const InputEvent& e) {
        if (e.kind != InputEvent::Kind::Focus) return;
        focused = e.down;
        if (focusListener) focusListener(e.down);
    });
}

}  // namespace hh
