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
    // Runs after the components' FixedUpdate: steps the world and dispatches its call-ins.
    virtual void FixedStep(float /*dt*/) {}
    // Runs after LateUpdate (animation sampling, particles, audio bookkeeping).
    virtual void AfterLateUpdate() {}
    // Before any system's Render, and after every one, before sequences waiting for the end of
    // the frame: what drawing alone may change (poses between steps) is set and put back here.
    virtual void BeforeRender() {}
    virtual void Render() {}
    virtual void AfterRender() {}
    // Before a scene's objects are destroyed for a scene load.
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
    virtual const char* Name() const = 0;
};

struct EngineConfig {
    // Frame time used in fixed-frame mode (tests, headless runs); 0 means measure real time.
    float fixedFrameTime = 0;
    float fixedDeltaTime = 0.02f;
    std::uint64_t seed = 0;
    bool seeded = false;
    int maxFixedStepsPerFrame = 8;
};

// The frame loop, object ownership, the scheduler of sequences and delayed calls, scenes.
//
// One frame, in order:
//   1. input snapshot (systems' input hook, the frame's pressed/released keys)
//   2. pending Starts
//   3. fixed steps from the accumulator, each: FixedUpdate -> systems' FixedStep (physics
//      step, then buffered contact and trigger call-ins) -> sequences waiting for the step
//   4. pending Starts, Update, due delayed calls, sequences waiting for time or the next frame
//   5. LateUpdate, then systems' AfterLateUpdate
//   6. deferred destroys
//   7. a requested scene load
//   8. render (bodies drawn between their last two steps), then sequences waiting for the end of the frame
//   9. changed preferences written to their file in one write (also after LoadSceneNow and at Shutdown)
class Engine {
public:
    static void Init(const EngineConfig& config = {});
    static void Shutdown();
    static bool IsRunning();
    static Engine& Get();

    // Runs one frame of realDt seconds (ignored in fixed-frame mode).
    void Frame(float realDt = 0);
    void Step(int frames) { for (int i = 0; i < frames; ++i) Frame(); }
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    const EngineConfig& Config() const { return config_; }
    void SetFixedFrameTime(float dt) { config_.fixedFrameTime = dt; }
    // How far this frame's time has gone past the last fixed step, in steps (0..1): drawing
    // places bodies that far between their last two physics poses.
    float InterpolationAlpha() const;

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
    std::uint64_t lastTick_ = 0;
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
