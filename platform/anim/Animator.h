#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace hh {

struct AnimatorState {
    std::string name;
    // May be null: the state then writes nothing and lasts one second of normalised time.
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
};

struct AnimatorTransition {
    int from = -1;  // state index in the layer; -1 = from any state
    int to = 0;
    int trigger = -1;  // index into AnimatorController::triggers; -1 = none
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    // Any-state transitions are tried first, then the current state's, each in list order.
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    int FindState(std::string_view stateName) const;
};

// A shared, read-only state machine description; each Animator keeps its own runtime state.
class AnimatorController {
public:
    std::string name;
    std::vector<std::string> triggers;
    std::vector<AnimatorLayer> layers;

    int AddTrigger(std::string_view trigger);
    int FindTrigger(std::string_view trigger) const;
    // Adds layers up to `layer` as needed. The first state of a layer is its default.
    int AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1, int layer = 0);
    // `from` "Any" (or "") means any state. With a trigger the transition waits for it; with
    // an exit time it waits until the source state reaches that normalised time; with both,
    // for both. Unknown state names are logged and the transition is not added.
    bool AddTransition(std::string_view from, std::string_view to, std::string_view trigger = {},
                       std::optional<float> exitTime = std::nullopt, int layer = 0);

    // The data form:
    //   {"name": "Gun", "triggers": ["Shoot"], "clips": [<clip>, ...],
    //    "layers": [{"name": "Base Layer", "default": "Idle",
    //                "states": [{"name": "Idle", "clip": "GunIdle", "speed": 1},
    //                           {"name": "Fire", "clip": {<clip>}}],
    //                "transitions": [{"from": "Idle", "to": "Fire", "trigger": "Shoot"},
    //                                {"from": "Fire", "to": "Idle", "exitTime": 1},
    //                                {"from": "Any", "to": "Idle", "trigger": "Reset"}]}]}
    // A single layer may be written at the top level ("default", "states", "transitions").
    // A state's clip is inline, or a name looked up in "clips", then in the resources
    // ("Animations/<name>", then "<name>"). Triggers used by transitions need not be listed.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& data, std::string_view source);
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;
    std::string layerName;
    // Whole loops done plus the fraction of the current one; past 1 once a one-shot clip ended.
    float normalizedTime = 0;
    float length = 0;  // seconds of the state's clip
    float speed = 1;
    bool loop = false;
    // The state's name, or "<layer>.<state>".
    bool IsName(std::string_view stateName) const;
};

// Plays a controller's state machine on its object: every frame (after LateUpdate) it
// advances the current state of each layer, then takes a transition whose triggers and exit
// time are met (the new state starts at 0, or with the time an exit-time transition ran
// over), and writes the clip's tracks through AnimationBindings. Later layers write over
// earlier ones. Disabling the animator or hiding its object returns it to the default states
// with no triggers set, unless keepStateOnDisable is set.
class Animator : public Component {
public:
    // Play's default: keep the time when the state already plays, else start it from 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& GetController() const { return controller_; }

    // A trigger stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    // layer -1 searches every layer. A name that is no state's but the name of a state's clip
    // plays that state. normalizedTime may exceed 1 (looping clips start that far in).
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // The clip of the layer's current state (empty when it has none).
    std::vector<std::shared_ptr<AnimationClip>> GetCurrentClips(int layer = 0) const;
    int LayerCount() const;
    bool HasState(int layer, std::string_view state) const;

    // One step of `seconds` (before speed): time, transitions, writes, then clip events.
    // The engine calls it every frame with scaled or unscaled frame time by updateMode.
    void Advance(float seconds);

    // Clip events go to the operations registered for the object's component types
    // (ComponentRegistry::RegisterMethod) and to these listeners.
    void AddEventListener(std::function<void(const AnimationEvent&)> listener);

protected:
    void OnEngineDisable() override;

private:
    struct BoundTrack {
        const AnimationTrack* track = nullptr;
        Handle<GameObject> target;
        const AnimationBindings::Binding* binding = nullptr;
    };
    struct LayerRuntime {
        int state = -1;
        double time = 0;  // seconds into the state's clip, unwrapped
        std::vector<BoundTrack> bound;
        int boundState = -1;
        std::uint64_t boundGeneration = 0;
    };

    void ResetToDefaults();
    void Enter(int layer, int state, double time);
    float RateOf(int layer) const;
    double LengthOf(int layer, int state) const;
    // Takes the first transition whose conditions hold, and more only while exit-time
    // transitions carry time on; `budget` is how far (clip seconds) this step moved the
    // state, the most an exit-time transition may carry into the next state.
    void TakeTransitions(int layer, double budget, std::vector<const AnimationEvent*>& events);
    void Bind(int layer);
    void Write(int layer);
    void ReportOnce(const std::string& line);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRuntime> layers_;
    std::vector<bool> triggers_;
    std::vector<std::function<void(const AnimationEvent&)>> listeners_;
    std::set<std::string> reported_;
};

// Steps every enabled Animator once per frame, after LateUpdate.
class AnimationSystem : public EngineSystem {
public:
    void AfterLateUpdate() override;
    const char* Name() const override { return "animation"; }
};

class Animation {
public:
    // Adds the animation system to the running engine unless it has one. Animators add it
    // themselves when missing (one made in a physics call-in starts a frame later);
    // installing right after Engine::Init avoids both.
    static void Install();
    // Loads every *.clip.json (as resources "Animations/<name>" and "<name>") and then every
    // *.controller.json ("Animators/<name>" and "<name>") under dir. Returns the number of
    // assets loaded; broken files are logged and skipped.
    static int LoadFolder(const std::string& dir);
};

// "Animator" for content data: {"controller": "<name>" or {<controller>}, "speed": 1,
// "updateMode": "Normal" | "UnscaledTime", "keepStateOnDisable": false}; operations
// "SetTrigger", "ResetTrigger" and "Play" take the name as their argument.
void RegisterAnimationComponents();

}  // namespace hh
