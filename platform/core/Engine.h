#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Task.h"

namespace hh {

// A subsystem of the engine (physics, rendering, audio) that plugs into the frame loop.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Runs once a game frame right after the input snapshot, before anything else of the frame
    // (pending Starts included): the game turns the frame's input into its players' controls.
    virtual void AfterInput() {}
    // Runs after the components' FixedUpdate: steps the world and dispatches its call-ins.
    virtual void FixedStep(float /*dt*/) {}
    // Runs after LateUpdate (animation sampling, particles, audio bookkeeping).
    virtual void AfterLateUpdate() {}
    // At the end of a game frame that is to be shown (drawing between game frames is on):
    // systems put what they draw between physics steps at its pose for this game frame (bodies,
    // then the cameras after them), the renderer keeps every drawn pose, and the poses are put
    // back, all before any game code runs again.
    virtual void BeginFramePoses() {}
    virtual void CaptureFramePoses() {}
    virtual void EndFramePoses() {}
    // A draw, at the display's rate: between the last two game frames (Engine::DrawAlpha).
    virtual void Render() {}
    // Before a scene's objects are destroyed for a scene load.
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
    virtual const char* Name() const = 0;
};

struct EngineConfig {
    // Game time of one game frame. Every run steps the same: a window runs as many game frames
    // as its clock calls for and draws between them (see Engine::GameFrame).
    float fixedFrameTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    std::uint64_t seed = 0;
    bool seeded = false;
    int maxFixedStepsPerFrame = 8;
};

// The frame loop, object ownership, the scheduler of sequences and delayed calls, scenes.
//
// A game frame, in order (GameFrame; always fixedFrameTime of game time):
//   1. input snapshot (the input hook), then systems' AfterInput (the players' controls)
//   2. pending Starts
//   3. fixed steps from the accumulator, each: FixedUpdate -> systems' FixedStep (physics
//      step, then buffered contact and trigger call-ins) -> sequences waiting for the step
//   4. pending Starts, Update, due delayed calls, sequences waiting for time or the next frame
//   5. LateUpdate, then systems' AfterLateUpdate
//   6. deferred destroys
//   7. a requested scene load
//   8. sequences waiting for the end of the frame
//   9. changed preferences written to their file in one write (also after LoadSceneNow and at Shutdown)
//  10. with drawing between game frames on: every drawn pose of this frame kept (FramePoses hooks)
// A draw (Draw; as often as the display shows a picture, game frames or not): systems' Render,
// with everything that moves drawn between its poses at the last two game frames.
// Frame() is one game frame and one draw, as a headless run and the tests go.
class Engine {
public:
    static void Init(const EngineConfig& config = {});
    static void Shutdown();
    static bool IsRunning();
    static Engine& Get();

    // One game frame (steps 1-10 above).
    void GameFrame();
    // One draw, alpha of the way from the last game frame but one to the last (0..1).
    void Draw(float alpha = 1.0f);
    void Frame() {
        GameFrame();
        Draw(1.0f);
    }
    void Step(int frames) { for (int i = 0; i < frames; ++i) Frame(); }
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    const EngineConfig& Config() const { return config_; }
    // Game time per game frame; values at or below 0 read as 1/60 s.
    void SetFixedFrameTime(float dt) { config_.fixedFrameTime = dt; }
    float GameFrameTime() const { return config_.fixedFrameTime > 0 ? config_.fixedFrameTime : 1.0f / 60.0f; }
    // How far this game frame's time has gone past the last fixed step, in steps (0..1): a
    // body's pose for the frame lies that far between its last two physics poses.
    float InterpolationAlpha() const;
    // Drawing between game frames: each game frame keeps the poses it is drawn with, and draws
    // place everything that moves between the last two. Off for headless runs.
    void SetDrawInterpolation(bool on) { drawInterpolation_ = on; }
    bool DrawInterpolation() const { return drawInterpolation_; }
    // During a draw, the draw's share of the way between the last two game frames; 1 otherwise.
    float DrawAlpha() const { return drawAlpha_; }
    // Draws since Init, for frame pacing figures.
    std::uint64_t DrawCount() const { return draws_; }

    // The game clocks: Time's game, fixed and unscaled time and the fixed steps' accumulator. A
    // match started again from its recorded start sets them as they were, since absolute times
    // reach its arithmetic (a float of 5000 s rounds otherwise than one of 5 s).
    struct ClockState {
        double time = 0;
        double fixedTime = 0;
        double unscaledTime = 0;
        double accumulator = 0;
        bool operator==(const ClockState&) const = default;
    };
    ClockState GetClockState() const;
    void SetClockState(const ClockState& clock);

    // Safe during a frame: the loop walks systems by index, so a new one joins at once.
    EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system);

    // Wall-clock cost of the last frame, for benchmarks; measured only while profiling is on.
    struct FrameTimings {
        double total = 0;       // seconds for the whole frame
        double fixedSteps = 0;  // seconds inside the systems' FixedStep (the physics step)
        int steps = 0;
    };
    void SetProfiling(bool on) { profiling_ = on; }
    const FrameTimings& LastFrameTimings() const { return timings_; }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    const std::vector<GameObject*>& Objects() const { return objectList_; }
    std::vector<GameObject*> RootObjects() const;

    // Scenes.
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    // Loads at the end of the current frame (or now, between frames, with LoadSceneNow).
    void LoadScene(int index);
    void LoadSceneNow(int index);
    int ActiveSceneIndex() const { return activeScene_; }
    std::string ActiveSceneName() const;
    int AddSceneLoadedListener(std::function<void(int)> listener);
    void RemoveSceneLoadedListener(int id);
    bool IsLoadingScene() const { return loadingScene_; }

    // Scheduler (used through Component).
    RoutineId StartRoutine(Component* owner, Task task);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component* owner);
    std::size_t RunningRoutineCount(const Component* owner = nullptr) const;
    void AddInvoke(Component* owner, std::string name, float delay, float rate, std::function<void()> call);
    void CancelInvokes(const Component* owner, std::string_view name, bool all);
    bool HasInvoke(const Component* owner, std::string_view name, bool any) const;

    // Component bookkeeping (used by GameObject and Component).
    void RegisterBehaviour(Component* c);
    void UnregisterBehaviour(Component* c);
    void QueueStart(Component* c);

private:
    Engine() = default;
    ~Engine();
    struct Routine;
    struct PendingInvoke;
    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder builder;
    };

    // The game clocks one game frame on; the frame's scaled time.
    float AdvanceClocks();
    // The fixed steps the accumulator holds, each FixedUpdate, systems' FixedStep and the
    // sequences waiting for it; adds the systems' seconds to physicsSeconds when profiling.
    int RunFixedSteps(float scaled, double& physicsSeconds);
    void RunPendingStarts();
    void ResumeRoutines(WaitKind kind);
    void ResumeOne(Routine& r);
    void RunInvokes();
    void ProcessDestroys();
    void DestroyTree(GameObject* object);
    void DoSceneLoad(int index);
    void CompactBehaviours();
    // The frame call-ins, each over its own list in the order the components were added; a
    // component whose type lacks the call-in leaves that list.
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
    void RunPhase(Phase phase, bool Component::*lacks, void (Component::*callIn)());
    void DropFromPhase(Component* c, Phase phase);
    void TickDelayedDestroys();

    EngineConfig config_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::function<void()> inputHook_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> objectList_;
    std::vector<Handle<GameObject>> pendingDestroy_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double time;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;

    std::vector<Component*> phases_[kPhaseCount];
    bool behavioursDirty_ = false;
    std::vector<Handle<Component>> pendingStart_;

    std::vector<std::unique_ptr<Routine>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<std::unique_ptr<PendingInvoke>> invokes_;

    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    bool loadingScene_ = false;
    std::vector<std::pair<int, std::function<void(int)>>> sceneListeners_;
    int nextListenerId_ = 1;

    bool profiling_ = false;
    FrameTimings timings_;
    double accumulator_ = 0;
    bool drawInterpolation_ = false;
    float drawAlpha_ = 1.0f;
    std::uint64_t draws_ = 0;
};

// Shorthands that read like the scene scripts the game's behaviours were written as.
inline void Destroy(GameObject* object, float delay = 0) {
    if (object) Engine::Get().Destroy(object, delay);
}
inline void Destroy(Component* component) {
    if (component) Engine::Get().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject* object) { Engine::Get().DontDestroyOnLoad(object); }

}  // namespace hh
