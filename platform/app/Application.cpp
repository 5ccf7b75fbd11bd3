/*
 * Owns the process side of a run: it starts SDL, opens the window, turns SDL events into Input
 * calls and shuts everything down again. CatchStopSignals comes before Start, PumpEvents runs once
 * per frame, and Stop closes controllers and window before SDL itself. The state is static, so a
 * process has one window, one quit flag and one table of controllers. Headless runs have no
 * window, and size queries then answer from the start options.
 */
#include "platform/app/Application.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <csignal>

#include "platform/app/WindowState.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

extern char** environ;

namespace hh {
namespace {

// Controllers by slot; a slot is the player-facing pad index.
std::array<SDL_GameController*, kMaxPads> pads{};

// Matches on SDL's instance id, which stays with a controller while it is connected; a device
// index can shift when another one comes or goes. Gives -1 for a controller without a slot, so
// check before indexing.
int PadSlot(SDL_JoystickID id) {
    for (int i = 0; i < kMaxPads; ++i)
        if (pads[static_cast<size_t>(i)] &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[static_cast<size_t>(i)])) == id)
            return i;
    return -1;
}

void CountPads() {
    int n = 0;
    for (auto* p : pads)
        if (p) ++n;
    Input::SetPadCount(n);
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
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, so UTF-8 text
    // passes while a space (0x20), tab or newline is refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21) {
            Log::Error("Refusing to open an address with spaces or control characters");
            return false;
        }
    if (headless) {
        Log::Info("Open URL: " + std::string(url));
        return true;
    }
    std::string u(url);
    char* argv[] = {const_cast<char*>("xdg-open"), u.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Cannot open the browser (xdg-open missing)");
        return false;
    }
    // Reap it in the background so no zombie stays behind.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

// Runs in signal context, so it does nothing but store to a sig_atomic_t. It leaves quitRequested
// alone: a loop that looks only at QuitRequested does not notice the signal.
void Application::OnStopSignal(int sig) { stopSignal = sig; }

// SDL reads the hint set at the end while it initialises, which is why this has to run before
// Start.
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
    headlessWidth = options.width;
    headlessHeight = options.height;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (!headless) flags |= SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    if (SDL_Init(flags) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    if (headless) return true;
    // Where the player left the window last time, as long as it still fits the displays.
    const WindowPlacement place =
        ChooseWindowPlacement(WindowState::Load(), WindowState::Displays(), options.width, options.height);
    Uint32 wflags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Either source can ask for fullscreen, so leaving the option off does not override a stored
    // fullscreen state.
    if (options.fullscreen || place.fullscreen) wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), place.centred ? SDL_WINDOWPOS_CENTERED : place.x,
                              place.centred ? SDL_WINDOWPOS_CENTERED : place.y, place.width, place.height, wflags);
    if (!window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    // The same minimum that WindowState accepts, so a window dragged down to it is still taken up
    // at the next start.
    SDL_SetWindowMinimumSize(window, 480, 270);
    return true;
}

// Also fits a Start that failed halfway: empty slots and a null window are skipped, and SDL_Quit
// runs either way.
void Application::Stop() {
    for (auto*& p : pads)
        if (p) {
            SDL_GameControllerClose(p);
            p = nullptr;
        }
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

void Application::WindowSize(int& w, int& h) {
    if (window) {
        SDL_GetWindowSize(window, &w, &h);
    } else {
        w = headlessWidth;
        h = headlessHeight;
    }
}

bool Application::IsFullscreen() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Application::SetFullscreen(bool on) {
    if (!window || IsFullscreen() == on) return;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Application::ToggleFullscreen() {
    if (!window) return;
    bool fs = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    WindowState::Remember(window);
}

void Application::PumpEvents() {
    Input::BeginFrame();
    int w = 0, h = 0;
    // SDL counts y from the top and Input from the bottom, so positions below are flipped with h.
    // In a window 720 high, a mouse at y 100 becomes 620.
    WindowSize(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Gets the raw event first, including key repeats and the fullscreen shortcuts that are
        // not passed on to Input.
        if (eventListener) eventListener(&e);
        switch (e.type) {
            case SDL_QUIT: quitRequested = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Without the repeat test, holding F11 would flip the window back and forth.
                if (down && !e.key.repeat) {
                    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                    if (e.key.keysym.sym == SDLK_F11 ||
                        (alt && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))) {
                        ToggleFullscreen();
                        break;
                    }
                }
                if (e.key.repeat) break;
                KeyCode k = KeyFromSdlKeycode(e.key.keysym.sym);
                if (k != KeyCode::None) Input::SetKey(k, down);
                break;
            }
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches. Fingers have their own cases below,
                // so taking these too would count a touch twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::SetMousePosition({static_cast<float>(e.motion.x), static_cast<float>(h - e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Position first, so the click lands where it happened even if no motion event
                // came before it.
                Input::SetMousePosition({static_cast<float>(e.button.x), static_cast<float>(h - e.button.y)});
                if (e.button.button == SDL_BUTTON_LEFT) Input::SetMouseButton(0, e.type == SDL_MOUSEBUTTONDOWN);
                if (e.button.button == SDL_BUTTON_RIGHT) Input::SetMouseButton(1, e.type == SDL_MOUSEBUTTONDOWN);
                if (e.button.button == SDL_BUTTON_MIDDLE) Input::SetMouseButton(2, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL:
                Input::AddScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions run from 0 to 1 across the window. In 1280 by 720, (0.25, 0.25)
                // becomes (320, 540).
                Vector2 p{e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h)};
                // SDL's finger id is 64 bits wide; keeping the low 31 gives a non-negative int.
                int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                if (e.type == SDL_FINGERDOWN) Input::TouchDown(id, p);
                else if (e.type == SDL_FINGERMOTION) Input::TouchMove(id, p);
                else Input::TouchUp(id, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // When a device is added, which is a device index and must be converted; on
                // removal it is already the instance id. A controller that is open already is
                // skipped so it can't take a second slot.
                if (PadSlot(SDL_JoystickGetDeviceInstanceID(e.cdevice.which)) >= 0) break;
                // The first free slot wins. If opening fails the slot stays empty, and with all
                // slots taken the controller is ignored.
                for (int i = 0; i < kMaxPads; ++i)
                    if (!pads[static_cast<size_t>(i)]) {
                        pads[static_cast<size_t>(i)] = SDL_GameControllerOpen(e.cdevice.which);
                        if (pads[static_cast<size_t>(i)])
                            Log::Info(std::string("Controller connected: ") +
                                      SDL_GameControllerName(pads[static_cast<size_t>(i)]));
                        break;
                    }
                CountPads();
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                int slot = PadSlot(e.cdevice.which);
                if (slot >= 0) {
                    // Releases the slot's keys before it is freed, so a button held while
                    // unplugging doesn't stay down for the next controller there.
                    for (int b = 0; b < kPadButtonCount; ++b)
                        Input::SetKey(PadButton(slot, static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + b)), false);
                    SDL_GameControllerClose(pads[static_cast<size_t>(slot)]);
                    pads[static_cast<size_t>(slot)] = nullptr;
                    Log::Info("Controller disconnected");
                }
                CountPads();
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int slot = PadSlot(e.cbutton.which);
                KeyCode k = PadKeyFromSdlButton(e.cbutton.button);
                if (slot >= 0 && k != KeyCode::None) Input::SetKey(PadButton(slot, k), e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int slot = PadSlot(e.caxis.which);
                if (slot < 0) break;
                // Raw values reach from -32768 to 32767, so v can fall just below -1. A trigger
                // counts as pressed from raw 16384, the first value above one half.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                Input::SetPadAxis(slot, e.caxis.axis, v);
                // Triggers act as buttons too, so they can be bound like shoulders.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                    Input::SetKey(PadButton(slot, KeyCode::PadLeftTrigger), v > 0.5f);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    Input::SetKey(PadButton(slot, KeyCode::PadRightTrigger), v > 0.5f);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    WindowState::Remember(window);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Set before the listener runs, so HasFocus already agrees with the argument
                    // it gets.
                    focused = false;
                    if (focusListener) focusListener(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focused = true;
                    if (focusListener) focusListener(true);
                }
                break;
            default: break;
        }
    }
}

}  // namespace hh
