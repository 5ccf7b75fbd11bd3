/*
 * Shows a replay on screen with a control bar, key, controller and pointer input, and a camera
 * view of its own. Watch reads the file at once and leaves it pending; the next tick starts the
 * playback, creates the one Viewer and gives the frame loop its runner. Each tick then reads
 * input, acts on it, runs the recorded frames that are due, looks for the end and for a mismatch,
 * and refreshes the bar. BeginView and EndView are the renderer's view hooks, and camera changes
 * last only from one to the other. When a tick returns false, Finish decides where to go.
 */
#include "game/session/ReplayViewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/match/Gamemanager.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "game/scenery/Paralax.h"
#include "game/presentation/UiBuild.h"
#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplayStore.h"
#include "game/session/MatchSession.h"
#include "game/session/ReplayPlayback.h"
#include "game/session/ViewerClock.h"
#include "platform/app/Application.h"
#include "platform/app/FrameLoop.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Translation.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {
namespace replay_viewer {

namespace {

namespace rf = replayformat;

// Seconds without input before the bar fades away, and how long the fade takes.
constexpr int kBarHideTicks = 3 * 60;
// With 180 ticks of waiting and 20 of fading, the bar is gone 200 ticks after the last input.
// BarShown and UpdateUi both work from this sum and must agree.
constexpr int kBarFadeTicks = 20;
// An untouched replay from the command line quits this long after its end.
constexpr int kQuitAfterEndTicks = 3 * 60;
// While the scrub bar is dragged, the replay re-simulates to the pointer at most this often.
constexpr int kScrubSeekEveryTicks = 6;
constexpr float kBarHeight = 150;
// The whole field zooms out no further than this (half the view's height in world units): the
// backdrops are drawn for views about the game camera's size.
constexpr float kWidestView = 13;

const Color kBarBack{0.06f, 0.07f, 0.11f, 0.88f};
const Color kButton{0.22f, 0.25f, 0.34f, 1.0f};
const Color kButtonHover{0.34f, 0.38f, 0.50f, 1.0f};
const Color kButtonPressed{0.95f, 0.78f, 0.30f, 1.0f};
const Color kPlayButton{0.20f, 0.46f, 0.30f, 1.0f};
const Color kLeaveButton{0.55f, 0.20f, 0.22f, 1.0f};
const Color kTrack{0.30f, 0.32f, 0.40f, 1.0f};
const Color kDim{0.80f, 0.83f, 0.90f, 1.0f};

// What the camera shows.
enum class ViewMode { AsPlayed, Follow, WholeField };

// Count also stands for no control at all: hover_ and pressed_ hold it when the pointer is on
// nothing, and Act ignores it.
enum class Control {
    PreviousRound, Back5, StepBack, PlayPause, StepForward, Forward5, NextRound, Slower, Faster, View,
    WholeField, Leave, Count
};

// The parts are held through handles, so a button whose object is gone reads as null and is passed
// over.
struct BarButton {
    Control control;
    Handle<GameObject> object;
    Handle<Image> back;
    Handle<Text> label;
};

// A pointer on the screen this tick: the mouse, or one finger.
struct Pointer {
    Vector2 position;
    bool down = false;      // pressed this tick
    bool held = false;
    bool released = false;  // let go this tick
    bool moved = false;
};

// 0.25 and 0.5 are exact in binary, so comparing with == works. Other speeds are cut to a whole
// number, 2.0 giving 2×.
std::string SpeedText(double speed) {
    if (speed == 0.25) return "0.25×";
    if (speed == 0.5) return "0.5×";
    return std::to_string(static_cast<int>(speed)) + "×";
}

// Looked up anew each time instead of being kept, and null when there is no holder, so callers
// have to check.
Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

// One replay being watched, from its first tick to Finish. It owns the playback, and the clock
// only mirrors it: after anything that runs frames, clock_.SetFrame must be given
// playback_->CurrentFrame(), or the bar, the end check and the seek targets work from an old
// frame. Players are picked by their index in players_, which need not equal their slot.
class Viewer {
public:
    // playback_ takes over the pointer first, so clock_ must read the member and not the emptied
    // parameter. This rests on playback_ being declared before clock_. The effects volume is kept
    // because ChangeSpeed can silence it and the destructor puts it back. The view hooks capture
    // this, so they have to be removed before the viewer is gone.
    Viewer(std::unique_ptr<ReplayPlayback> playback, WatchFrom from, std::string name)
        : playback_(std::move(playback)),
          clock_(playback_->Length(), playback_->RoundStarts()),
          from_(from),
          name_(std::move(name)) {
        effectsVolume_ = AudioListener::GetEffectsVolume();
        for (const ReplayPlayer& p : playback_->File().data.header.players) players_.push_back(p);
        if (Renderer* r = Renderer::Instance())
            r->SetViewHook([this] { BeginView(); }, [this] { EndView(); });
        Log::Info("Viewer: watching " + name_ + " (" + ViewerClock::FormatTime(clock_.Length()) + ", " +
                  std::to_string(clock_.Rounds()) + (clock_.Rounds() == 1 ? " round)" : " rounds)"));
    }

    // Does nothing once the engine is down, as there is then no engine to hand things back to. The
    // canvas is marked to survive scene loads, so it has to be destroyed here.
    ~Viewer() {
        if (!Engine::IsRunning()) return;
        if (Renderer* r = Renderer::Instance()) r->SetViewHook({}, {});
        AudioListener::SetEffectsVolume(effectsVolume_);
        if (GameObject* c = canvas_.Get()) Engine::Get().DestroyImmediate(c);
    }

    // One tick: this tick's input, the controls, the recorded frames due. False once left.
    bool Tick() {
        // The input hook runs once here, before anything reads input; RunQuietly takes it out
        // while recorded frames run.
        Engine::Get().RunInputHook();
        EnsureUi();
        const bool input = AnyInput();
        // Whether the bar was up before this input: a touch that only brings it back acts on
        // nothing under it.
        barWasShown_ = BarShown();
        if (input) lastInputTick_ = tick_;
        // While the question about a mismatch is open, it alone gets the input: seeking, pausing
        // and the bar do nothing until it is answered.
        if (mismatchAsked_) HandleMismatchPanel();
        else HandleControls();
        // Checked before the due frames run, so leaving does not play any more of the replay.
        if (leave_) return false;
        // A tick may have no frame due or several; several run under a single exchange of the
        // input hook.
        if (const int due = clock_.Tick(); due > 0)
            RunQuietly(false, [&] {
                for (int i = 0; i < due; ++i) playback_->Step();
            });
        // The clock takes the frame actually reached, before the checks below and the bar read it.
        clock_.SetFrame(playback_->CurrentFrame());
        WatchForTheEnd();
        WatchForMismatch();
        UpdateUi();
        ++tick_;
        // Only a replay nobody touched quits by itself. endTick_ is -1 until the end is reached,
        // so the wait of 180 ticks cannot begin early, and using a control sets touched_, which is
        // not cleared again.
        if (quitWhenDone_ && !touched_ && endTick_ >= 0 && tick_ - endTick_ >= kQuitAfterEndTicks) {
            Log::Info("Viewer: played out");
            quitting_ = true;
            return false;
        }
        return true;
    }

    float Alpha(float loopAlpha) const { return clock_.Alpha(loopAlpha); }

    // Back to where the viewer was opened from (the replay's settings are put back first).
    void Finish() {
        const bool headless = Application::IsHeadless();
        playback_.reset();
        // Without a window and started from the command line, there is no menu to go back to, so
        // the program ends.
        if (quitting_ || (headless && from_ == WatchFrom::CommandLine)) {
            Application::Quit();
            return;
        }
        if (from_ != WatchFrom::CommandLine) RequestReplaysScreen(name_);
        Engine::Get().LoadSceneNow(0);
    }

    void SetQuitWhenDone(bool q) { quitWhenDone_ = q; }

private:
    // ---- running recorded frames ----

    // Recorded frames take none of the player's input: the viewer has read it for this tick.
    template <class F>
    void RunQuietly(bool seek, F run) {
        // The hook is exchanged, not cleared, so the old one can be put back after run. A seek
        // also marks the view to snap, or the camera would glide across the field to where the
        // characters now are.
        Engine& e = Engine::Get();
        std::function<void()> hook = e.ExchangeInputHook([] { Input::BeginFrame(); });
        run();
        e.ExchangeInputHook(std::move(hook));
        if (seek) snapView_ = true;
    }

    void SeekTo(std::uint32_t target, const char* why) {
        const auto start = std::chrono::steady_clock::now();
        RunQuietly(true, [&] { playback_->Seek(target); });
        clock_.SetFrame(playback_->CurrentFrame());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char took[32];
        std::snprintf(took, sizeof took, "%.0f", ms);
        Log::Info(std::string("Viewer: ") + why + " to frame " + std::to_string(clock_.Frame()) + " (" +
                  ViewerClock::FormatTime(clock_.Frame()) + ") in " + took + " ms");
        // Away from the end, the wait before quitting is called off; it starts afresh when the end
        // comes again.
        if (!clock_.AtEnd()) endTick_ = -1;
    }

    // Stepping pauses first. Forward runs one recorded frame. Backward cannot undo a frame, so it
    // is a seek, which re-simulates the round up to the frame the clock names.
    void Step(bool forward) {
        if (!clock_.Paused()) SetPaused(true);
        if (forward) {
            if (clock_.AtEnd()) return;
            RunQuietly(false, [&] { playback_->Step(); });
            clock_.SetFrame(playback_->CurrentFrame());
            Log::Info("Viewer: stepped to frame " + std::to_string(clock_.Frame()));
        } else {
            SeekTo(clock_.StepBack(), "stepped back");
        }
    }

    void SetPaused(bool paused) {
        // Played to the end, "play" starts again from the beginning.
        if (!paused && clock_.AtEnd()) SeekTo(0, "back");
        clock_.SetPaused(paused);
        Log::Info(std::string("Viewer: ") + (paused ? "paused at " : "playing from ") +
                  ViewerClock::FormatTime(clock_.Frame()) + " (frame " + std::to_string(clock_.Frame()) + ")");
    }

    void ChangeSpeed(bool faster) {
        if (!(faster ? clock_.Faster() : clock_.Slower())) return;
        // The level comes from effectsVolume_, not from the listener, which may already hold 0
        // from an earlier change of speed.
        AudioListener::SetEffectsVolume(clock_.EffectsAudible() ? effectsVolume_ : 0.0f);
        // The multiplication sign is two bytes in UTF-8, so cutting two bytes off 0.25× leaves
        // 0.25, and the log gets a plain x.
        Log::Info("Viewer: speed " + SpeedText(clock_.Speed()).substr(0, SpeedText(clock_.Speed()).size() - 2) + "x");
    }

    // Place 0 is the view as played and places 1 to n are the players. With 4 players, going on
    // from the last is (4 + 1 + 5) % 5 = 0, and going back from 0 is (0 - 1 + 5) % 5 = 4, the last
    // player. The added n + 1 keeps the sum from going negative, as % would then give a negative
    // place. The whole-field view counts as place 0.
    void CycleView(int direction) {
        const int n = static_cast<int>(players_.size());
        // As played, then each player in turn, then back.
        int k = mode_ == ViewMode::Follow ? followIndex_ + 1 : 0;
        k = (k + direction + n + 1) % (n + 1);
        if (k == 0) SetView(ViewMode::AsPlayed, 0);
        else SetView(ViewMode::Follow, k - 1);
    }

    // index is a place in players_ and matters only for Follow. The log shows the slot plus one,
    // as players are numbered from 1 on the screen.
    void SetView(ViewMode mode, int index) {
        mode_ = mode;
        followIndex_ = index;
        if (mode == ViewMode::AsPlayed) Log::Info("Viewer: view as played");
        else if (mode == ViewMode::WholeField) Log::Info("Viewer: view whole field");
        else Log::Info("Viewer: view Player " + std::to_string(players_[static_cast<std::size_t>(index)].slot + 1));
    }

    // The common path for keys, controller buttons and bar buttons. Each call sets touched_, even
    // when the control changes nothing, such as Faster when the clock will go no faster.
    void Act(Control c) {
        touched_ = true;
        switch (c) {
            case Control::PreviousRound: SeekTo(clock_.PreviousRoundStart(), "round start"); break;
            case Control::NextRound: SeekTo(clock_.NextRoundStart(), "next round"); break;
            case Control::Back5: SeekTo(clock_.SeekBy(-5), "back 5 s"); break;
            case Control::Forward5: SeekTo(clock_.SeekBy(5), "on 5 s"); break;
            case Control::StepBack: Step(false); break;
            case Control::StepForward: Step(true); break;
            case Control::PlayPause: SetPaused(!clock_.Paused()); break;
            case Control::Slower: ChangeSpeed(false); break;
            case Control::Faster: ChangeSpeed(true); break;
            case Control::View: CycleView(1); break;
            case Control::WholeField:
                if (mode_ == ViewMode::WholeField) SetView(ViewMode::AsPlayed, 0);
                else SetView(ViewMode::WholeField, 0);
                break;
            case Control::Leave:
                Log::Info("Viewer: left at frame " + std::to_string(clock_.Frame()));
                // Only a flag: the viewer's Tick returns false further on in the same tick, and
                // the free Tick function then takes the viewer down, so it is not destroyed from
                // inside its own method.
                leave_ = true;
                break;
            case Control::Count: break;
        }
    }

    // ---- input ----

    bool AnyInput() {
        bool any = Input::AnyKeyDown() || Input::GetMouseButtonDown(0) || Input::TouchCount() > 0 ||
                   Input::MouseScrollDelta().x != 0 || Input::MouseScrollDelta().y != 0;
        const Vector2 m = Input::MousePosition();
        if (m.x != lastMouse_.x || m.y != lastMouse_.y) {
            // On the first tick the mouse position is only learned; comparing it with the initial
            // zero would look like a movement.
            if (tick_ > 0) any = true;
            lastMouse_ = m;
        }
        return any;
    }

    // The mouse, or else the first finger.
    Pointer ReadPointer() {
        Pointer p;
        // A finger wins over the mouse while there is one. On the tick it lifts, released is set
        // and held is not, so a drag sees its end.
        if (Input::TouchCount() > 0) {
            const Touch& t = Input::GetTouch(0);
            p.position = t.position;
            p.down = t.phase == TouchPhase::Began;
            p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            p.held = !p.released;
            p.moved = t.phase == TouchPhase::Moved;
            usingTouch_ = true;
            return p;
        }
        p.position = Input::MousePosition();
        p.down = Input::GetMouseButtonDown(0);
        p.held = Input::GetMouseButton(0);
        p.released = Input::GetMouseButtonUp(0);
        // The flag falls back only on a mouse press, not on a tick that merely has no finger.
        if (p.down) usingTouch_ = false;
        return p;
    }

    bool Pressed(KeyCode k) { return Input::GetKeyDown(k); }
    bool Released(KeyCode k) { return Input::GetKeyUp(k); }

    void HandleControls() {
        const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        // Escape and a controller's Start or B leave, on release as the menus' Back does: the
        // screen the viewer goes back to never sees the release as a Back of its own.
        if (Released(KeyCode::Escape) || Released(KeyCode::PadStart) || Released(KeyCode::PadB)) return Act(Control::Leave);
        if (Pressed(KeyCode::Space) || Pressed(KeyCode::K) || Pressed(KeyCode::PadA)) Act(Control::PlayPause);
        // Read after the play key has acted. The d-pad seeks 5 s while playing and steps single
        // frames while paused; taking the state once keeps one press from doing both, since the
        // first action may change it.
        const bool paused = clock_.Paused();
        if (Pressed(KeyCode::LeftArrow) || (!paused && Pressed(KeyCode::PadDpadLeft))) Act(Control::Back5);
        if (Pressed(KeyCode::RightArrow) || (!paused && Pressed(KeyCode::PadDpadRight))) Act(Control::Forward5);
        if (Pressed(KeyCode::Comma) || (paused && Pressed(KeyCode::PadDpadLeft))) Act(Control::StepBack);
        if (Pressed(KeyCode::Period) || (paused && Pressed(KeyCode::PadDpadRight))) Act(Control::StepForward);
        if (Pressed(KeyCode::UpArrow) || Pressed(KeyCode::Equals) || Pressed(KeyCode::PadRightTrigger) ||
            Pressed(KeyCode::PadDpadUp))
            Act(Control::Faster);
        if (Pressed(KeyCode::DownArrow) || Pressed(KeyCode::Minus) || Pressed(KeyCode::PadLeftTrigger) ||
            Pressed(KeyCode::PadDpadDown))
            Act(Control::Slower);
        if (Pressed(KeyCode::PadLeftShoulder) || Pressed(KeyCode::PadBack)) Act(Control::PreviousRound);
        if (Pressed(KeyCode::PadRightShoulder)) Act(Control::NextRound);
        if (Pressed(KeyCode::Tab)) {
            touched_ = true;
            CycleView(shift ? -1 : 1);
        }
        if (Pressed(KeyCode::PadX) || Pressed(KeyCode::V)) Act(Control::View);
        if (Pressed(KeyCode::F) || Pressed(KeyCode::PadY)) Act(Control::WholeField);
        // 1 to 9: that round's start.
        for (int d = 1; d <= 9; ++d)
            if (Pressed(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d)) &&
                static_cast<std::size_t>(d) <= clock_.Rounds()) {
                // These keys bypass Act, so touched_ is set by hand. Key 3 goes to RoundStart(2),
                // as rounds count from 0, and a key beyond the last round does nothing. Adding d
                // to Alpha0 relies on the digit keys having consecutive codes.
                touched_ = true;
                SeekTo(clock_.RoundStart(static_cast<std::size_t>(d - 1)), ("round " + std::to_string(d)).c_str());
            }
        // Chooses the hint line. The listed controller buttons are tested first, any other key
        // press brings the keyboard hints back, and a tick without a press leaves the choice
        // alone.
        if (Pressed(KeyCode::PadA) || Pressed(KeyCode::PadB) || Pressed(KeyCode::PadX) || Pressed(KeyCode::PadY) ||
            Pressed(KeyCode::PadLeftShoulder) || Pressed(KeyCode::PadRightShoulder) || Pressed(KeyCode::PadDpadLeft) ||
            Pressed(KeyCode::PadDpadRight) || Pressed(KeyCode::PadLeftTrigger) || Pressed(KeyCode::PadRightTrigger))
            usingPad_ = true;
        else if (Input::AnyKeyDown())
            usingPad_ = false;
        HandlePointer();
    }

    bool BarShown() const { return tick_ - lastInputTick_ < kBarHideTicks + kBarFadeTicks; }

    // Handles hovering, pressing, dragging and releasing. A button acts on release, and only when
    // that release is over the button that was pressed, so sliding off cancels it. What a press
    // began is kept between ticks in pressed_, scrubbing_ and barVisibleAtPress_.
    void HandlePointer() {
        if (!EventSystemPointing()) return;
        const Pointer p = ReadPointer();
        hover_ = Control::Count;
        // Buttons of a hidden bar are inactive in the hierarchy and cannot be hit.
        for (const BarButton& b : buttons_)
            if (GameObject* o = b.object.Get(); o && o->ActiveInHierarchy())
                if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->ContainsScreenPoint(p.position)) hover_ = b.control;
        RectTransform* scrub = scrubHit_.Get() ? scrubHit_.Get()->GetComponent<RectTransform>() : nullptr;
        const bool overScrub = scrub && scrub->ContainsScreenPoint(p.position);
        // Taken before a new press overwrites it: a release is judged by whether the bar was up
        // when its press came.
        const bool barWasShown = barVisibleAtPress_;
        if (p.down) {
            // barWasShown_ dates from before this tick's input, since the press itself has already
            // made the bar count as shown. A press on the very first tick is ignored in the same
            // way, as it can still belong to whatever opened the viewer.
            barVisibleAtPress_ = barWasShown_ && tick_ > 0;
            pressed_ = Control::Count;
            if (!barVisibleAtPress_) return;  // the first touch only brings the bar back
            if (overScrub) {
                scrubbing_ = true;
                touched_ = true;
                // The replay stands still during the drag, and the earlier state comes back on
                // release.
                scrubWasPaused_ = clock_.Paused();
                clock_.SetPaused(true);
                // Set far enough back that the first move seeks at once: tick_ - (-6) is at least
                // 6 from tick 0 on.
                lastScrubSeekTick_ = -kScrubSeekEveryTicks;
            } else if (hover_ != Control::Count) {
                pressed_ = hover_;
            }
        }
        if (scrubbing_ && scrub) {
            const Rect r = scrub->GetScreenRect();
            // The pointer's share of the strip's width, 0.25 a quarter of the way along. It goes
            // below 0 or above 1 when the pointer leaves the strip sideways. A strip without width
            // gives 0 instead of a division by zero.
            const double f = r.width > 0 ? (p.position.x - r.x) / r.width : 0;
            scrubTarget_ = clock_.FrameAtBar(f);
            // The drag also ends when the pointer is simply no longer held, in case the release
            // itself was missed. The last target is sought without regard to the tick limit, so
            // the replay ends up where the pointer let go.
            if (p.released || !p.held) {
                scrubbing_ = false;
                SeekTo(scrubTarget_, "scrubbed");
                clock_.SetPaused(scrubWasPaused_);
            } else if (scrubTarget_ != clock_.Frame() && tick_ - lastScrubSeekTick_ >= kScrubSeekEveryTicks) {
                lastScrubSeekTick_ = tick_;
                // Seeks during the drag go past SeekTo, so the log gets one line per drag and not
                // one every few ticks.
                RunQuietly(true, [&] { playback_->Seek(scrubTarget_); });
                clock_.SetFrame(playback_->CurrentFrame());
            }
            // A drag uses up the pointer: the button and picture clicks below must not see its
            // release.
            return;
        }
        if (p.released && barWasShown) {
            // Hiding the bar on a tap sets the last input 180 + 20 ticks back, which puts the fade
            // at its end at once: 1 - 20 / 20 = 0. A release on the bar between its buttons does
            // nothing.
            if (pressed_ != Control::Count && pressed_ == hover_) Act(pressed_);
            else if (pressed_ == Control::Count && !OverBar(p.position)) {
                // A click on the picture pauses or plays, as video players do; a tap there
                // hides the controls instead.
                if (usingTouch_) lastInputTick_ = tick_ - kBarHideTicks - kBarFadeTicks;
                else Act(Control::PlayPause);
            }
            pressed_ = Control::Count;
        }
    }

    bool EventSystemPointing() const { return !Application::IsHeadless() || Input::TouchCount() > 0 || pointerScripted_; }

    bool OverBar(Vector2 screen) {
        GameObject* bar = bar_.Get();
        auto* rt = bar ? bar->GetComponent<RectTransform>() : nullptr;
        return rt && rt->ContainsScreenPoint(screen);
    }

    // Leaving is taken on key release, as in HandleControls, while watching on is taken on key
    // press. Until one of them comes, the replay stays paused as WatchForMismatch left it.
    void HandleMismatchPanel() {
        if (Released(KeyCode::Escape) || Released(KeyCode::PadB) || Released(KeyCode::PadStart) ||
            ClickedOn(mismatchLeave_)) {
            Log::Info("Viewer: left at frame " + std::to_string(clock_.Frame()) + " after the mismatch");
            leave_ = true;
            return;
        }
        if (Pressed(KeyCode::Return) || Pressed(KeyCode::KeypadEnter) || Pressed(KeyCode::Space) ||
            Pressed(KeyCode::PadA) || ClickedOn(mismatchKeep_)) {
            mismatchAsked_ = false;
            if (GameObject* o = mismatchPanel_.Get()) o->SetActive(false);
            Log::Info("Viewer: watching on after the mismatch");
            SetPaused(false);
        }
    }

    bool ClickedOn(const Handle<GameObject>& target) {
        GameObject* o = target.Get();
        if (!o || !EventSystemPointing()) return false;
        const Pointer p = ReadPointer();
        auto* rt = o->GetComponent<RectTransform>();
        return p.released && rt && rt->ContainsScreenPoint(p.position);
    }

    // ---- the end, and a replay that plays differently ----

    void WatchForTheEnd() {
        if (!clock_.AtEnd()) {
            endShown_ = false;
            return;
        }
        // endShown_ makes the notice and the log line come once per arrival at the end. Moving
        // away clears it above, so the next arrival counts again.
        if (endShown_) return;
        endShown_ = true;
        if (endTick_ < 0) endTick_ = tick_;
        const OpenedReplay& f = playback_->File();
        if (f.cutShort) {
            Log::Info("Viewer: the replay was " + f.cutShortLine + " (frame " + std::to_string(clock_.Frame()) + ")");
            ShowNotice(Tr("This replay was cut short at {0}", rf::FormatGameTime(clock_.Length())));
        } else {
            Log::Info("Viewer: the replay has played to its end (frame " + std::to_string(clock_.Frame()) + ")");
            ShowNotice(Tr("End of the replay"));
        }
    }

    void WatchForMismatch() {
        // After the first mismatch nothing more is checked, so someone who chose to watch on is
        // not asked again, even after seeking back.
        if (mismatchSeen_) return;
        const std::optional<MatchSession::Mismatch> m = playback_->FirstMismatch();
        if (!m) return;
        mismatchSeen_ = true;
        Log::Info("Viewer: this replay no longer plays as recorded, from frame " + std::to_string(m->frame));
        clock_.SetPaused(true);
        mismatchAsked_ = true;
        lastInputTick_ = tick_;
        if (Text* t = mismatchText_.Get())
            t->SetText(Tr("This replay no longer plays as it was recorded (from {0})", rf::FormatGameTime(m->frame)));
        if (GameObject* o = mismatchPanel_.Get()) o->SetActive(true);
    }

    // noticeShown_ remembers the notice for UpdateUi, which shows it only at the end, and for
    // EnsureUi when it builds the canvas.
    void ShowNotice(const LocalText& text) {
        if (Text* t = noticeText_.Get()) t->SetText(text);
        if (GameObject* o = notice_.Get()) o->SetActive(true);
        noticeShown_ = true;
    }

    // ---- the camera ----

    Transform* Target(int index, bool livingOnly = false) const {
        // Goes from a place in players_ to that slot's character in the match now running. Null
        // when there is no match, the index is out of range, the player is missing, or only living
        // ones are wanted and this one is dead.
        Gamemanager* gm = CurrentGm();
        if (!gm || index < 0 || index >= static_cast<int>(players_.size())) return nullptr;
        hh::Player* p = gm->GetPlayer(players_[static_cast<std::size_t>(index)].slot);
        if (!p || (livingOnly && p->IsDead())) return nullptr;
        return &p->GetTransform();
    }

    // Where the chosen view looks and how much it shows: a followed character, or every living
    // one. False when there is nothing to look at.
    bool ViewGoal(const Camera& cam, Vector2& goal, float& size) {
        // size is half the view's height throughout, so a half width is divided by the aspect to
        // compare with it. 16:9 is assumed when the screen reports no height.
        size = cam.orthographicSize;
        int sw = 0, sh = 0;
        Screen::Size(sw, sh);
        const float aspect = sh > 0 ? static_cast<float>(sw) / static_cast<float>(sh) : 16.0f / 9;
        if (mode_ == ViewMode::Follow) {
            Transform* t = Target(followIndex_);
            if (!t) return false;
            const Vector3 p = t->GetPosition();
            // The view is centred 2 above the character's position and is 11 high, so it shows
            // more above the character than below.
            goal = {p.x, p.y + 2};
            size = 5.5f;
            return true;
        }
        // The bounds start inside out, so the first living character sets all four. With nobody
        // living they stay that way, x0 > x1, and there is no goal.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = 0; i < static_cast<int>(players_.size()); ++i)
            if (Transform* t = Target(i, true)) {
                const Vector3 p = t->GetPosition();
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        if (x0 > x1) return false;
        // For characters from x -10 to 10 and y 0 to 4 on a 16:9 screen, the goal is (0, 3). The
        // height asks for 2 + 3.5 = 5.5 and the width for (10 + 4) / 1.78 = 7.9, so size is 7.9.
        // At a spread of 40 the width asks for 13.5, and the cap holds it at 13.
        goal = {(x0 + x1) / 2, (y0 + y1) / 2 + 1};
        // Every character inside, with room around them, never closer than a follow.
        size = std::min(kWidestView, std::max({5.5f, (y1 - y0) / 2 + 3.5f, ((x1 - x0) / 2 + 4.0f) / aspect}));
        return true;
    }

    // The drawn view eases towards its goal on the display's own clock (a jump snaps to it).
    void EaseView(const Camera& cam, Vector2 goal, float size) {
        // Measured in real time, as draws need not match ticks in number, and on a clock that does
        // not jump when the system time is set. The first draw of a chosen view starts from the
        // game camera's own place and size, so the change glides rather than cuts.
        const auto now = std::chrono::steady_clock::now();
        const double dt = haveView_ ? std::chrono::duration<double>(now - lastView_).count() : 0;
        lastView_ = now;
        if (!haveView_) {
            const Vector3 p = cam.GetTransform().GetPosition();
            viewPos_ = {p.x, p.y};
            viewSize_ = cam.orthographicSize;
            haveView_ = true;
        }
        if (snapView_) {
            viewPos_ = goal;
            viewSize_ = size;
            snapView_ = false;
        } else {
            // Covers a share of the remaining way that depends on the elapsed time, so the glide
            // takes about as long at any display rate: some 8 % per draw at 1/60 s. dt is capped
            // at 0.1 s, which limits one draw to about 39 % after a hitch.
            const float t = static_cast<float>(1 - std::exp(-std::min(dt, 0.1) * 5));
            viewPos_ = viewPos_ + (goal - viewPos_) * t;
            viewSize_ += (size - viewSize_) * t;
        }
    }

    // The backdrops follow the drawn camera as they follow the game's.
    void PoseLayers(CameraMovement* mover) {
        // Saves each layer's own pose, then places it for viewPos_; layers that follow another
        // camera are left alone. BeginView calls this after viewPos_ has its final value for the
        // draw, or the backdrops would not fit the picture.
        layers_.clear();
        if (!mover) return;
        Paralax::ForEachFollower([&](Paralax& layer) {
            if (layer.cam.Get() != mover) return;
            Transform& lt = layer.GetTransform();
            layers_.push_back({Handle<Paralax>(&layer), lt.GetLocalPosition(), lt.RawLocalAngle()});
            const Vector2 at = Paralax::LayerPosition(layer.startPos, layer.targetCamPos, layer.amount, layer.repeatX,
                                                      viewPos_, mover->mapMoveDist);
            lt.SetDrawPose(at, lt.GetAngle());
        });
    }

    // Moves the first game camera to the chosen view for this draw alone (the others step
    // aside); the match's own cameras are put back after the draw.
    void BeginView() {
        // Cleared first, so each early return below leaves EndView with nothing to put back.
        viewPosed_ = false;
        if (mode_ == ViewMode::AsPlayed) {
            // Forgetting the drawn view here makes the next chosen view start from the game's
            // camera again.
            snapView_ = false;
            haveView_ = false;
            return;
        }
        Gamemanager* gm = CurrentGm();
        Camera* cam = gm ? gm->cameras[0].Get() : nullptr;
        if (!cam) return;
        Vector2 goal;
        float size = 0;
        if (!ViewGoal(*cam, goal, size)) return;
        EaseView(*cam, goal, size);
        Transform& ct = cam->GetTransform();
        // What the draw changes on the camera is saved before the first change. The match uses the
        // same camera object, so a value left behind would carry over into its later frames.
        heldLocal_ = ct.GetLocalPosition();
        heldAngle_ = ct.RawLocalAngle();
        heldSize_ = cam->orthographicSize;
        heldRect_ = cam->rect;
        heldCamera_ = cam;
        // The view never shows below the map's ground, as the game's own camera keeps to it.
        auto* mover = cam->GetComponent<CameraMovement>();
        // The centre is kept at least half the view's height above lowestViewY, which puts the
        // lower edge on that line at the lowest. With the line at -4 and a size of 5.5, the centre
        // stays at 1.5 or higher. viewPos_ itself is changed, so the next draw eases on from the
        // raised place.
        if (mover) viewPos_.y = std::max(viewPos_.y, mover->lowestViewY + viewSize_);
        ct.SetDrawPose(viewPos_, 0);
        cam->orthographicSize = viewSize_;
        PoseLayers(mover);
        // The chosen view fills the screen and the second camera gets an empty rectangle, or a
        // split screen would stay split.
        cam->rect = {0, 0, 1, 1};
        if (Camera* other = gm->cameras[1].Get(); other && other != cam) {
            heldOther_ = other;
            heldOtherRect_ = other->rect;
            other->rect = {0, 0, 0, 0};
        }
        viewPosed_ = true;
    }

    void EndView() {
        if (!viewPosed_) return;
        if (Camera* cam = heldCamera_.Get()) {
            cam->GetTransform().RestoreLocalPose(heldLocal_, heldAngle_);
            cam->orthographicSize = heldSize_;
            cam->rect = heldRect_;
        }
        if (Camera* other = heldOther_.Get()) other->rect = heldOtherRect_;
        // Cleared because BeginView sets it only when there is a second camera; one left over
        // would be given an old rectangle by the next EndView.
        heldOther_ = nullptr;
        for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
            if (Paralax* p = it->layer.Get()) p->GetTransform().RestoreLocalPose(it->local, it->angle);
        layers_.clear();
        viewPosed_ = false;
    }

    // ---- the controls on screen ----

    void EnsureUi();
    void UpdateUi();
    void BuildBar(Transform& canvas);
    void BuildHints(Transform& bar);
    void UpdateHints();

    std::unique_ptr<ReplayPlayback> playback_;
    ViewerClock clock_;
    WatchFrom from_;
    std::string name_;
    std::vector<ReplayPlayer> players_;
    float effectsVolume_ = 1;

    // Counts viewer ticks, paused or not. lastInputTick_, endTick_ and lastScrubSeekTick_ are
    // times on this count.
    long long tick_ = 0;
    long long lastInputTick_ = 0;
    long long endTick_ = -1;
    bool leave_ = false;
    bool quitting_ = false;
    bool quitWhenDone_ = false;
    bool touched_ = false;
    bool usingPad_ = false;
    bool usingTouch_ = false;
    bool pointerScripted_ = true;
    bool endShown_ = false;
    bool noticeShown_ = false;
    bool mismatchSeen_ = false;
    bool mismatchAsked_ = false;

    ViewMode mode_ = ViewMode::AsPlayed;
    int followIndex_ = 0;
    Vector2 lastMouse_{};
    Control hover_ = Control::Count;
    Control pressed_ = Control::Count;
    // Belongs to the latest press, while barWasShown_ belongs to the current tick.
    bool barVisibleAtPress_ = true;
    bool scrubbing_ = false;
    bool scrubWasPaused_ = false;
    std::uint32_t scrubTarget_ = 0;
    long long lastScrubSeekTick_ = 0;

    // The drawn view.
    bool haveView_ = false, snapView_ = false, viewPosed_ = false;
    Vector2 viewPos_{};
    float viewSize_ = 5;
    std::chrono::steady_clock::time_point lastView_{};
    // The held values mean something only between BeginView and EndView, while viewPosed_ is set.
    Handle<Camera> heldCamera_, heldOther_;
    Vector3 heldLocal_{};
    float heldAngle_ = 0, heldSize_ = 5;
    Rect heldRect_{}, heldOtherRect_{};
    struct HeldLayer {
        Handle<Paralax> layer;
        Vector3 local;
        float angle;
    };
    std::vector<HeldLayer> layers_;

    Handle<GameObject> canvas_, bar_, scrubHit_, notice_, mismatchPanel_, mismatchKeep_, mismatchLeave_;
    Handle<CanvasGroup> barGroup_;
    Handle<Text> timeText_, lengthText_, viewText_, viewCpu_, noticeText_, mismatchText_, speedText_;
    Handle<RectTransform> fill_, head_, scrubTrack_, buttonRow_;
    bool barWasShown_ = true;
    Handle<GameObject> hintKeys_, hintPad_;
    std::vector<BarButton> buttons_;
    // The hint line now showing: 0 for keys, 1 for the controller, -1 for not settled, which
    // matches neither and so makes UpdateHints set both.
    int shownHints_ = -1;
};

// Null when no viewer is open. The frame loop's runner reaches the viewer through it.
std::unique_ptr<Viewer> gViewer;
bool gQuitWhenDone = false;

// ---- building the controls ----

GameObject* Rectangle(const std::string& name, Transform* parent, const RectDef& r, Color c) {
    GameObject* o = Element(name, parent, r);
    // Only drawn: it is no raycast target, so it does not get in the way of what lies under it.
    AddImage(o, nullptr, c)->raycastTarget = false;
    return o;
}

void Viewer::EnsureUi() {
    // Called every tick, but builds only when there is no canvas. The notice and the mismatch
    // panel take their visibility from the viewer's flags, so a newly built canvas agrees with the
    // state the viewer is in.
    if (canvas_.Get()) return;
    GameObject* canvas = MakeCanvas("ReplayViewer", 90);
    Engine::Get().DontDestroyOnLoad(canvas);
    Transform& c = canvas->GetTransform();
    canvas_ = canvas;
    // The "Replay" label and whose view it is, top left under the HUD's bar.
    RectDef label{{0, 1}, {0, 1}, {0, 1}, {24, -76}, {220, 40}};
    ShadowedText(Element("Label", &c, label), Tr("Replay"), 26, TextAnchor::MiddleLeft, UiStyle::kGold);
    RectDef view{{0, 1}, {0, 1}, {0, 1}, {24, -108}, {420, 30}};
    viewText_ = ShadowedText(Element("View", &c, view), "", 20, TextAnchor::MiddleLeft, kDim);
    RectDef cpu{{0, 1}, {0, 1}, {0, 1}, {24, -134}, {420, 24}};
    viewCpu_ = ShadowedText(Element("ViewCpu", &c, cpu), "", 16, TextAnchor::MiddleLeft, kDim);

    // The end of the replay, and how it ended.
    GameObject* notice = Element("Notice", &c, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {820, 64}});
    AddImage(notice, "panel_dark", Color(1, 1, 1, 0.92f))->type = ImageType::Sliced;
    noticeText_ = ShadowedText(Element("Text", &notice->GetTransform(), Fill()), "", 26, TextAnchor::MiddleCenter);
    ShrinkToFit(noticeText_.Get(), 26, 24);
    notice->SetActive(noticeShown_);
    notice_ = notice;

    // Asked once: a replay that no longer plays as recorded.
    GameObject* mm = Element("Mismatch", &c, Centered({760, 230}, {0, 60}));
    Image* mmBack = AddImage(mm, "panel_dark");
    mmBack->type = ImageType::Sliced;
    mismatchText_ = ShadowedText(Element("Text", &mm->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {700, 100}}),
                                 "", 26, TextAnchor::MiddleCenter, Color{1.0f, 0.72f, 0.55f, 1.0f});
    ShrinkToFit(mismatchText_.Get(), 26, 12);
    auto button = [&](const char* name, const LocalText& text, Vector2 pos, Color color) {
        GameObject* b = Element(name, &mm->GetTransform(), Centered({280, 64}, pos));
        Image* img = AddImage(b, "button_grey", color);
        img->type = ImageType::Sliced;
        Text* t = ShadowedText(Element("Text", &b->GetTransform(), Fill()), text, 26, TextAnchor::MiddleCenter);
        ShrinkToFit(t, 26, 20);
        return b;
    };
    mismatchKeep_ = button("KeepWatching", Tr("Keep watching"), {-150, -60}, Color(0.6f, 1, 0.6f, 1));
    mismatchLeave_ = button("Leave", Tr("Leave"), {150, -60}, Color(1, 0.7f, 0.7f, 1));
    mm->SetActive(mismatchAsked_);
    mismatchPanel_ = mm;

    BuildBar(c);
    canvas->SetActive(true);
    shownHints_ = -1;
}

void Viewer::BuildBar(Transform& c) {
    GameObject* bar = Element("Bar", &c, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBarHeight}});
    AddImage(bar, nullptr, kBarBack);
    barGroup_ = bar->AddComponent<CanvasGroup>();
    bar_ = bar;
    Transform& b = bar->GetTransform();
    // A thin gold line along its top edge.
    Rectangle("Edge", &b, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2}}, Color(1.0f, 0.84f, 0.37f, 0.6f));

    // The scrub bar: the time so far, the track with the rounds marked, the length.
    timeText_ = ShadowedText(Element("Time", &b, {{0, 1}, {0, 1}, {0, 0.5f}, {24, -34}, {110, 36}}), "0:00", 24,
                             TextAnchor::MiddleLeft);
    lengthText_ = ShadowedText(Element("Length", &b, {{1, 1}, {1, 1}, {1, 0.5f}, {-24, -34}, {110, 36}}), "0:00", 24,
                               TextAnchor::MiddleRight, kDim);
    // The strip is 280 narrower than the bar, 140 at each end, which clears the time labels: they
    // end at 24 + 110 = 134. Its image is invisible and 36 high, so the 8 high track inside is
    // easier to hit.
    GameObject* hit = Element("Scrub", &b, {{0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -34}, {-280, 36}});
    AddImage(hit, nullptr, Color(0, 0, 0, 0));
    scrubHit_ = hit;
    GameObject* track = Rectangle("Track", &hit->GetTransform(), {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 8}}, kTrack);
    scrubTrack_ = track->GetComponent<RectTransform>();
    // Starts without width; UpdateUi sets sizeDelta to the played share of the track.
    GameObject* fill = Rectangle("Fill", &track->GetTransform(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, UiStyle::kGold);
    fill_ = fill->GetComponent<RectTransform>();
    // Each round after the first starts at a tick on the track, labelled with its number.
    for (std::size_t i = 0; i < clock_.Rounds(); ++i) {
        // The mark is anchored at the round's share of the length, so it keeps its place when the
        // track changes width: a round that starts halfway sits at 0.5. The first mark has alpha
        // 0, which leaves only its number to see.
        const float f = static_cast<float>(clock_.BarFraction(clock_.RoundStart(i)));
        GameObject* mark =
            Rectangle("Round" + std::to_string(i + 1), &track->GetTransform(), {{f, 0.5f}, {f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {3, 22}},
                      Color(1, 1, 1, i == 0 ? 0.0f : 0.85f));
        ShadowedText(Element("Number", &mark->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0, 0}, {4, 10}, {40, 20}}),
                     std::to_string(i + 1), 14, TextAnchor::LowerLeft, kDim);
    }
    GameObject* head = Element("Head", &track->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 30}});
    AddImage(head, "button_yellow")->raycastTarget = false;
    head_ = head->GetComponent<RectTransform>();

    // The buttons, centred along the bottom row: transport in the middle, speed and view to
    // the right, leaving at the far right.
    struct Def {
        Control control;
        const char* name;
        LocalText label;
        // Both are in the row's 1280 units. Neighbours in a group stand 8 apart, as 24 + 72 + 8 =
        // 104 for the second button, and the speed text fills the space between Slower's end at
        // 664 and Faster at 744. The last button ends at 1152 + 104 = 1256, 24 from the edge like
        // the first. Widening one means moving those after it.
        float x, width;
    };
    // Left to right from the bar's left edge: x is where each button begins.
    const Def defs[] = {
        {Control::PreviousRound, "PreviousRound", LocalText("▮◀◀"), 24, 72},
        {Control::Back5, "Back5", Tr("-5 s"), 104, 80},
        {Control::StepBack, "StepBack", LocalText("◀▮"), 192, 60},
        {Control::PlayPause, "PlayPause", LocalText("❚❚"), 260, 84},
        {Control::StepForward, "StepForward", LocalText("▮▶"), 352, 60},
        {Control::Forward5, "Forward5", Tr("+5 s"), 420, 80},
        {Control::NextRound, "NextRound", LocalText("▶▶▮"), 508, 72},
        {Control::Slower, "Slower", LocalText("−"), 616, 48},
        {Control::Faster, "Faster", LocalText("+"), 744, 48},
        {Control::View, "View", Tr("View"), 828, 150},
        {Control::WholeField, "WholeField", Tr("Whole field"), 986, 150},
        {Control::Leave, "Leave", Tr("Leave"), 1152, 104},
    };
    // The row is laid out for 1280 units and shrinks as a whole on a narrower screen (4:3, a
    // phone held upright), so no button ever falls off the right edge.
    GameObject* row = Element("Buttons", &b, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1280, kBarHeight}});
    buttonRow_ = row->GetComponent<RectTransform>();
    Transform& r = row->GetTransform();
    // Each button goes into buttons_, through which HandlePointer finds it and UpdateUi colours
    // and relabels it. A new one needs an entry in defs and a case in Act.
    for (const Def& d : defs) {
        GameObject* o = Element(d.name, &r, {{0, 0}, {0, 0}, {0, 0.5f}, {d.x, 74}, {d.width, 50}});
        const bool play = d.control == Control::PlayPause;
        Image* img = AddImage(o, "panel", play ? kPlayButton : d.control == Control::Leave ? kLeaveButton : kButton);
        img->type = ImageType::Sliced;
        Text* t = ShadowedText(Element("Text", &o->GetTransform(), Fill()), d.label, play ? 26 : 22, TextAnchor::MiddleCenter);
        ShrinkToFit(t, play ? 26 : 22, 8);
        buttons_.push_back({d.control, o, img, t});
    }
    speedText_ = ShadowedText(Element("Speed", &r, {{0, 0}, {0, 0}, {0, 0.5f}, {668, 74}, {72, 50}}), "1×", 24,
                              TextAnchor::MiddleCenter, UiStyle::kGold);
    BuildHints(b);
}

// The hint line under the buttons: the keys, or a controller's buttons once one is used.
void Viewer::BuildHints(Transform& b) {
    GameObject* keys = Element("HintKeys", &b, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-48, 28}});
    // Each key as printed on the keyboard, then what it does in the player's language.
    struct KeyHint {
        const char* key;
        LocalText text;
    };
    const KeyHint keyHints[] = {
        {"Space", Tr("pause")},   {"←/→", Tr("5 s")},       {",/.", Tr("frame")},         {"↑/↓", Tr("speed")},
        {"1–9", Tr("round")},     {"Tab", Tr("player")},    {"F", Tr("whole field")},     {"Esc", Tr("leave")},
    };
    // Eight hints share 1184 units, 148 each, and kx is the centre of an item: the first is at
    // -592 + 74 = -518 and the last at 518. Adding a hint narrows them all.
    const float keyStep = 1184.0f / static_cast<float>(std::size(keyHints));
    float kx = -592 + keyStep / 2;
    for (const KeyHint& k : keyHints) {
        GameObject* item = Element(k.key, &keys->GetTransform(), Centered({keyStep, 28}, {kx, 0}));
        Text* key = AddText(Element("Key", &item->GetTransform(), {{0, 0}, {0, 1}, {0, 0.5f}, {2, 0}, {54, 0}}),
                            LocalText(k.key), 17, TextAnchor::MiddleRight, UiStyle::kGold);
        ShrinkToFit(key, 17);
        key->raycastTarget = false;
        Text* label = AddText(Element("Text", &item->GetTransform(), {{0, 0}, {1, 1}, {0, 0.5f}, {62, 0}, {-62, 0}}), k.text,
                              17, TextAnchor::MiddleLeft, kDim);
        ShrinkToFit(label, 17);
        label->raycastTarget = false;
        kx += keyStep;
    }
    hintKeys_ = keys;
    GameObject* pad = Element("HintPad", &b, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-48, 28}});
    struct Glyph {
        const char* sprite;
        LocalText text;
    };
    const Glyph glyphs[] = {
        {"pad_a", Tr("pause")},        {"pad_dpad_left", Tr("5 s / frame")}, {"pad_lb", Tr("round")},
        {"pad_rt", Tr("speed")},       {"pad_x", Tr("player")},             {"pad_y", Tr("whole field")},
        {"pad_b", Tr("leave")},
    };
    // The same layout for seven icons in 1100 units, about 157 each.
    const float step = 1100.0f / static_cast<float>(std::size(glyphs));
    float x = -550 + step / 2;
    for (const Glyph& g : glyphs) {
        GameObject* item = Element(g.sprite, &pad->GetTransform(), Centered({step, 28}, {x, 0}));
        Image* icon = AddImage(Element("Icon", &item->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {38, 26}}),
                               g.sprite);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        Text* label = AddText(Element("Text", &item->GetTransform(), {{0, 0}, {1, 1}, {0, 0.5f}, {46, 0}, {-46, 0}}), g.text,
                              17, TextAnchor::MiddleLeft, kDim);
        ShrinkToFit(label, 17);
        x += step;
    }
    pad->SetActive(false);
    hintPad_ = pad;
}

void Viewer::UpdateHints() {
    const int want = usingPad_ ? 1 : 0;
    // Called every tick, so it stops here unless the choice has changed.
    if (want == shownHints_) return;
    shownHints_ = want;
    if (GameObject* k = hintKeys_.Get()) k->SetActive(want == 0);
    if (GameObject* p = hintPad_.Get()) p->SetActive(want == 1);
}

void Viewer::UpdateUi() {
    // During a drag the bar shows the pointer's target, not the frame reached: seeks come only
    // every few ticks, and the head would lag behind the pointer.
    const std::uint32_t shownFrame = scrubbing_ ? scrubTarget_ : clock_.Frame();
    if (Text* t = timeText_.Get()) t->text = ViewerClock::FormatTime(shownFrame);
    if (Text* t = lengthText_.Get()) t->text = ViewerClock::FormatTime(clock_.Length());
    const float f = static_cast<float>(clock_.BarFraction(shownFrame));
    if (RectTransform* track = scrubTrack_.Get()) {
        // On a track 1000 wide, a quarter of the way through, the fill is 250 wide and the head
        // stands at 250.
        const float w = track->GetRect().width;
        if (RectTransform* fill = fill_.Get()) fill->sizeDelta = {w * f, 0};
        if (RectTransform* head = head_.Get()) head->anchoredPosition = {w * f, 0};
    }
    if (Text* t = speedText_.Get()) t->text = SpeedText(clock_.Speed());
    if (RectTransform* row = buttonRow_.Get())
        if (GameObject* bar = bar_.Get())
            if (auto* br = bar->GetComponent<RectTransform>()) {
                // A bar 960 wide scales the row by 0.75, and one wider than 1280 leaves it at 1. A
                // width of 0 is passed over, or the row would shrink to nothing, and the scale is
                // written only when it changes.
                const float k = std::min(1.0f, br->GetRect().width / 1280.0f);
                if (Transform& rt = row->GetTransform(); k > 0 && rt.GetLocalScale().x != k) rt.SetLocalScale({k, k, 1});
            }
    for (const BarButton& b : buttons_) {
        if (Image* img = b.back.Get()) {
            Color base = b.control == Control::Leave ? kLeaveButton : b.control == Control::PlayPause ? kPlayButton : kButton;
            if (b.control == Control::WholeField && mode_ == ViewMode::WholeField) base = Color(0.45f, 0.38f, 0.16f, 1);
            // The pressed colour shows only while the pointer is still on the pressed button,
            // which is when a release would act. It is tested before the hover colour, since such
            // a button is hovered too.
            img->color = b.control == pressed_ && pressed_ == hover_ ? kButtonPressed : b.control == hover_ ? kButtonHover : base;
        }
        if (b.control == Control::PlayPause)
            if (Text* t = b.label.Get()) t->text = clock_.Paused() || clock_.AtEnd() ? "▶" : "❚❚";
        if (b.control == Control::View)
            if (Text* t = b.label.Get()) {
                if (mode_ == ViewMode::Follow)
                    t->SetText(Tr("Player {0}", players_[static_cast<std::size_t>(followIndex_)].slot + 1));
                else
                    t->SetText(Tr("View"));
            }
    }
    // Whose view it is, in that player's colour.
    if (Text* v = viewText_.Get()) {
        if (mode_ == ViewMode::Follow) {
            // The index lies within players_ in this mode, as CycleView picks Follow only with an
            // index from 0 to n - 1.
            const ReplayPlayer& p = players_[static_cast<std::size_t>(followIndex_)];
            v->SetText(Tr("Following Player {0}", p.slot + 1));
            v->color = Settings::PlayerColor(p.slot);
            if (Text* c = viewCpu_.Get()) {
                c->SetText(p.human ? LocalText("") : TrC("tag", "CPU"));
                c->color = Settings::PlayerColor(p.slot);
            }
        } else {
            v->SetText(mode_ == ViewMode::WholeField ? Tr("Whole field") : Tr("As played"));
            v->color = kDim;
            if (Text* c = viewCpu_.Get()) c->text.clear();
        }
    }
    // The bar fades out a few seconds after the last input and comes back on the next; it
    // stays while paused at the end, where there is nothing else to look at, or while dragged.
    const long long idle = tick_ - lastInputTick_;
    // Halfway through the fade idle is 190 and alpha is 1 - 10 / 20 = 0.5; from 200 on it is 0. A
    // viewer set to quit when done lets the bar fade at the end too.
    float alpha = 1;
    if (!scrubbing_ && !mismatchAsked_ && !(clock_.AtEnd() && !quitWhenDone_) && idle > kBarHideTicks)
        alpha = std::max(0.0f, 1.0f - static_cast<float>(idle - kBarHideTicks) / kBarFadeTicks);
    if (CanvasGroup* g = barGroup_.Get()) g->alpha = alpha;
    if (GameObject* bar = bar_.Get()) {
        // The bar is switched off, not just drawn clear, so its buttons cannot be hit while
        // hidden. Only a change is written and logged.
        const bool on = alpha > 0;
        if (bar->ActiveSelf() != on) {
            bar->SetActive(on);
            Log::Info(on ? "Viewer: controls shown" : "Viewer: controls hidden");
        }
    }
    // Seeking away from the end hides the notice although noticeShown_ stays set, so it returns
    // with the end.
    if (GameObject* n = notice_.Get()) n->SetActive(clock_.AtEnd() && noticeShown_);
    UpdateHints();
}

// The runner for an open viewer; it takes itself out when there is none. On leaving, the viewer is
// first moved out of gViewer, so Watching no longer counts it while Finish loads the menu scene.
// It is destroyed on return, when its destructor removes the view hooks and the canvas.
void Tick() {
    if (!gViewer) {
        FrameLoop::SetTickRunner({});
        return;
    }
    if (gViewer->Tick()) return;
    std::unique_ptr<Viewer> done = std::move(gViewer);
    FrameLoop::SetTickRunner({});
    done->Finish();
}

// Opened at the next tick, between game frames, whatever asked for it.
struct Pending {
    OpenedReplay replay;
    WatchFrom from;
    std::string name;
};
// At most one request waits: a second Watch before the next tick replaces the first.
std::optional<Pending> gPending;

void OpenPending() {
    Pending p = std::move(*gPending);
    gPending.reset();
    // The old viewer goes before the new playback starts. Destroying its playback stops the one
    // shared MatchSession, so doing it later would stop the new replay.
    gViewer.reset();
    std::string error;
    std::unique_ptr<ReplayPlayback> playback =
        ReplayPlayback::Start(std::move(p.replay), error, [](const std::string& line) { Log::Info(line); });
    // The file could be read but its match cannot be started, so there is nothing to watch: back
    // to scene 0, or out of the program when there is no window.
    if (!playback) {
        Log::Error(error);
        FrameLoop::SetTickRunner({});
        if (Application::IsHeadless()) Application::Quit();
        else Engine::Get().LoadSceneNow(0);
        return;
    }
    gViewer = std::make_unique<Viewer>(std::move(playback), p.from, p.name);
    // Taken from the global at this moment, so a later SetQuitWhenDone does not reach this viewer.
    // Replays opened from elsewhere than the command line do not quit the program at their end.
    gViewer->SetQuitWhenDone(gQuitWhenDone && p.from == WatchFrom::CommandLine);
    FrameLoop::SetTickRunner(Tick, [](float loopAlpha) { return gViewer ? gViewer->Alpha(loopAlpha) : 1.0f; });
}

}  // namespace

// Reads and checks the file at once, so the caller gets the reason for a refusal, and puts off
// only the start. A replay from another build is let through with a line in the log.
bool Watch(const std::string& path, WatchFrom from, std::string& error) {
    std::optional<OpenedReplay> opened = OpenReplayFile(path, error);
    if (!opened) {
        Log::Info(error);
        return false;
    }
    if (!opened->sameBuild)
        Log::Info("This replay was recorded by another build (" + opened->data.header.buildIdentity +
                  "); its state hashes tell whether it plays the same");
    std::string name = std::filesystem::path(path).filename().string();
    gPending = Pending{std::move(*opened), from, std::move(name)};
    FrameLoop::SetTickRunner([] { OpenPending(); });
    return true;
}

// A request that has not been opened yet counts too.
bool Watching() { return gViewer != nullptr || gPending.has_value(); }

// Unlike leaving, this skips Finish, so no scene is loaded and the program does not quit; the
// caller decides what comes next.
void Close() {
    gPending.reset();
    if (gViewer) FrameLoop::SetTickRunner({});
    gViewer.reset();
}

void SetQuitWhenDone(bool quit) { gQuitWhenDone = quit; }

void InstallWatchHooks() {
    ReplayWatchHooks hooks;
    // error may be null here, while Watch needs a string to write to.
    hooks.watch = [](const std::string& path, WatchFrom from, std::string* error) {
        std::string why;
        const bool ok = Watch(path, from, why);
        if (error) *error = why;
        return ok;
    };
    hooks.matchJustPlayed = [] { return MatchSession::Get().FinishMatchRecording(); };
    hooks.recordingMatches = [] { return MatchSession::Get().RecordingMatches(); };
    hooks.thisBuild = [] { return rf::ThisBuild(ContentHash()); };
    SetReplayWatchHooks(std::move(hooks));
}

}  // namespace replay_viewer
}  // namespace hh
