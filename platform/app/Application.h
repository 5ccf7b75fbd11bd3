#pragma once
#include <csignal>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Input.h"
#include "platform/core/Screen.h"

struct SDL_KeyboardEvent;
struct SDL_WindowEvent;

namespace hh {

struct AppOptions {
    bool headless = false;
    bool fullscreen = false;
    // The mix is to be recorded (--audio-out): even a headless run then keeps the sounds' bytes.
    bool recordsMix = false;
    // A video is to be written (--video-out): a headless run then draws every frame for real,
    // off screen at width x height.
    bool recordsVideo = false;
    int width = 1280;
    int height = 720;
    std::string title = "Hop Heist";
};

// The process around the engine: the window, the event pump feeding Input, focus and quit.
class Application {
public:
    static std::string Version();
    static bool IsMobilePlatform();
    // Opens a web address in the user's browser. Only http and https addresses are opened,
    // and never through a shell.
    static bool OpenURL(std::string_view url);
    static void Quit() { quitRequested = true; }
    static bool QuitRequested() { return quitRequested; }
    static bool IsHeadless() { return headless; }
    // SIGINT and SIGTERM then only note the signal; frame loops check StopSignal between
    // frames and end the run cleanly with exit code 128 + the signal. Call before Start.
    static void CatchStopSignals();
    // The stop signal caught (SIGINT, SIGTERM), or 0.
    static int StopSignal() { return stopSignal; }

    // Creates the window (none when headless). Returns false with a log line on failure.
    static bool Start(const AppOptions& options);
    static void Stop();
    // Takes SDL's events into the queue for the game frames (Events); call once per draw. The
    // window's own business (quit, fullscreen, its size and place) is done at once; what the
    // game reads waits for the next game frame.
    static void PumpEvents();
    // Hands the next game frame its share of the queue (see InputQueue); call from the engine's
    // input hook after Input::BeginFrame, once per game frame. Focus changes reach the focus
    // listener here, inside the game frame, since they can pause a match.
    static void DeliverEvents();
    static InputQueue& Events() { return events; }
    static SDL_Window* Window() { return Screen::Window(); }
    static void ToggleFullscreen();
    // Headless runs have no window: nothing to switch, and IsFullscreen answers false.
    static void SetFullscreen(bool on);
    static bool IsFullscreen();
    static bool HasFocus() { return focused; }
    // Called with false when the window loses focus and true when it gets it back.
    static void SetFocusListener(std::function<void(bool)> listener) { focusListener = std::move(listener); }
    static void SetEventListener(std::function<void(const void* sdlEvent)> listener) { eventListener = std::move(listener); }
    static void WindowSize(int& w, int& h) { Screen::Size(w, h); }

private:
    // One SDL event each, into the queue (or, for the window's own keys, acted on at once).
    static void TakeKey(const SDL_KeyboardEvent& k);
    static void TakeWindowEvent(const SDL_WindowEvent& e);
    static void OnStopSignal(int sig);
    // Written only by the signal handler.
    static inline volatile std::sig_atomic_t stopSignal = 0;
    static inline bool quitRequested = false;
    static inline bool headless = true;
    static inline bool focused = true;
    static inline std::function<void(bool)> focusListener;
    static inline std::function<void(const void*)> eventListener;
    static inline InputQueue events;
};

}  // namespace hh
