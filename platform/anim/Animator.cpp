/*
 * Plays layered state machines and writes the resulting values into game objects. A shared,
 * read-only controller holds layers of states and transitions plus one list of trigger names,
 * while an Animator keeps its own time per layer and one flag per trigger, matched to the
 * controller by index. After late update the system calls Advance, which moves time, collects clip
 * events, takes transitions, writes the bound tracks and lastly fires the events. Controllers are
 * built in code or from JSON, where states must exist before the transitions that name them and
 * clips before the controllers that use them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"

namespace hh {
namespace {

// Ends chains that use up no time. With A -> B and B -> A both at exit time 0 and equal rates, the
// whole carried time passes on at each hop, so the loop would otherwise never finish.
constexpr int kMaxTransitionsPerStep = 8;
// Bounds the work of a huge step over a very short looping clip.
constexpr double kMaxEventLoopsPerStep = 64;

// The list is a static inside a function so that it exists as soon as the first animator is
// constructed. Slots of destroyed animators hold null until AfterLateUpdate sweeps them.
std::vector<Animator*>& LiveAnimators() {
    static std::vector<Animator*> list;
    return list;
}
bool animatorsDirty = false;

// An empty name counts as any state, so a JSON transition without "from" is one too.
bool IsAny(std::string_view s) { return s.empty() || s == "Any" || s == "Any State"; }

// Collects events in the half-open range [from, to): one exactly at `to` waits for the next step,
// which starts there, so it does not fire twice. Backward or zero movement collects nothing. The
// pointers refer into the clip and last only as long as it does.
void CollectEvents(const AnimationClip* clip, double from, double to, std::vector<const AnimationEvent*>& out) {
    if (!clip || clip->events.empty() || !(to > from)) return;
    const double len = clip->length;
    if (!clip->loop || len <= 0) {
        for (const auto& e : clip->events)
            if (e.time >= from && e.time < to) out.push_back(&e);
        return;
    }
    // Times run on without wrapping, so the range is split into loops. With length 2, from 3.5 and
    // to 4.5, loops 1 and 2 are visited: an event at 1.75 matches as 3.75, and one at 0.25 as
    // 4.25.
    double first = std::floor(from / len);
    double last = std::min(std::floor(to / len), first + kMaxEventLoopsPerStep);
    for (double c = first; c <= last; ++c) {
        double base = c * len;
        for (const auto& e : clip->events) {
            double t = base + e.time;
            // Trims the partial first and last loops, where only some of the events lie inside the
            // step.
            if (t >= from && t < to) out.push_back(&e);
        }
    }
}

std::string Describe(const Component& c) { return "Animator on '" + c.GetName() + "'"; }

}  // namespace

// ---- controller ----

int AnimatorLayer::FindState(std::string_view stateName) const {
    // The first match wins, so with duplicate names the later state can be reached only by index.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Adding a known name returns its existing index, so transitions may share a trigger, whether or
// not it was declared beforehand.
int AnimatorController::AddTrigger(std::string_view trigger) {
    int i = FindTrigger(trigger);
    if (i >= 0) return i;
    triggers.emplace_back(trigger);
    return static_cast<int>(triggers.size()) - 1;
}

int AnimatorController::FindTrigger(std::string_view trigger) const {
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == trigger) return static_cast<int>(i);
    return -1;
}

// Returns the state's index within its layer. A negative layer becomes 0 and missing layers are
// created: layer 2 on an empty controller makes three, the last two named "Layer 1" and "Layer 2".
// Duplicate state names are not checked here; ParseLayer does that before calling.
int AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed, int layer) {
    if (layer < 0) layer = 0;
    while (static_cast<int>(layers.size()) <= layer) {
        layers.emplace_back();
        if (layers.size() > 1) layers.back().name = "Layer " + std::to_string(layers.size() - 1);
    }
    // Taken only after the loop above, since growing `layers` can move its elements and leave an
    // earlier reference dangling.
    auto& states = layers[static_cast<std::size_t>(layer)].states;
    states.push_back({std::move(stateName), std::move(clip), speed});
    return static_cast<int>(states.size()) - 1;
}

// Both states must already be in the layer. On failure it logs, returns false and leaves the
// controller unchanged, because the trigger is added only after the checks have passed.
bool AnimatorController::AddTransition(std::string_view from, std::string_view to, std::string_view trigger,
                                       std::optional<float> exitTime, int layer) {
    std::string where = "Animator controller '" + name + "'";
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        Log::Error(where + ": no layer " + std::to_string(layer));
        return false;
    }
    AnimatorLayer& l = layers[static_cast<std::size_t>(layer)];
    AnimatorTransition t;
    // -1 means any state here but "not found" when it comes from FindState, which is why the check
    // below asks IsAny again.
    t.from = IsAny(from) ? -1 : l.FindState(from);
    t.to = l.FindState(to);
    if ((!IsAny(from) && t.from < 0) || t.to < 0) {
        Log::Error(where + ": transition " + std::string(from) + " -> " + std::string(to) + " names an unknown state");
        return false;
    }
    if (trigger.empty() && !exitTime) {
        Log::Error(where + ": transition " + std::string(from) + " -> " + std::string(to) +
                   " needs a trigger or an exit time");
        return false;
    }
    if (t.from < 0 && trigger.empty()) {
        // Would fire on every step and pin the layer to its target.
        Log::Error(where + ": a transition from any state needs a trigger (to " + std::string(to) + ")");
        return false;
    }
    // Values above 1 are allowed, because state time is not wrapped: 2.5 on a looping clip means
    // after two and a half loops. NaN and infinity are refused.
    if (exitTime && !(std::isfinite(*exitTime) && *exitTime >= 0)) {
        Log::Error(where + ": exit time of " + std::string(from) + " -> " + std::string(to) + " must be 0 or more");
        return false;
    }
    if (!trigger.empty()) t.trigger = AddTrigger(trigger);
    t.hasExitTime = exitTime.has_value();
    // The 1 is only a filler when there is no exit time; TakeTransitions reads exitTime only if
    // hasExitTime is set.
    t.exitTime = exitTime.value_or(1.0f);
    l.transitions.push_back(t);
    return true;
}

namespace {

// A missing key and a value of the wrong type both give an empty string, so callers handle the two
// alike.
std::string Str(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The controller's own clips hide shared ones of the same name. After them come the two keys under
// which LoadFolder registers a clip, the prefixed one first.
std::shared_ptr<AnimationClip> FindClip(const std::string& clipName,
                                        const std::vector<std::shared_ptr<AnimationClip>>& local) {
    for (auto& c : local)
        if (c->name == clipName) return c;
    if (auto c = Resources::Load<AnimationClip>("Animations/" + clipName)) return c;
    return Resources::Load<AnimationClip>(clipName);
}

// Creates the layer before checking its data, so layer indices keep matching positions in the JSON
// list even when an earlier entry was rejected. Bad states and transitions are logged and skipped
// while the rest still load.
void ParseLayer(const nlohmann::json& data, const std::string& where, AnimatorController& ctl, int layerIndex,
                const std::vector<std::shared_ptr<AnimationClip>>& clips) {
    while (static_cast<int>(ctl.layers.size()) <= layerIndex) ctl.layers.emplace_back();
    {
        std::string ln = Str(data, "name");
        if (!ln.empty()) ctl.layers[static_cast<std::size_t>(layerIndex)].name = ln;
        else if (layerIndex > 0) ctl.layers[static_cast<std::size_t>(layerIndex)].name = "Layer " + std::to_string(layerIndex);
    }
    auto states = data.find("states");
    if (states == data.end() || !states->is_array() || states->empty()) {
        Log::Error(where + ": a layer needs a list of \"states\"");
        return;
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        const auto& s = (*states)[i];
        std::string sn = s.is_object() ? Str(s, "name") : std::string();
        if (sn.empty()) {
            Log::Error(where + ": state " + std::to_string(i) + " has no \"name\"");
            continue;
        }
        // Names must be unique within a layer because transitions and the default state are looked
        // up by name; the first one stays.
        if (ctl.layers[static_cast<std::size_t>(layerIndex)].FindState(sn) >= 0) {
            Log::Error(where + ": state '" + sn + "' appears twice");
            continue;
        }
        // Stays null when no clip is given or the lookup fails. The state is added anyway, so
        // transitions that name it still resolve, and LengthOf times it as one second.
        std::shared_ptr<AnimationClip> clip;
        if (auto c = s.find("clip"); c != s.end()) {
            if (c->is_object()) {
                clip = AnimationClip::FromJson(*c, where + ": state '" + sn + "'");
                // Gives an unnamed inline clip a name that Play can search for and that Bind can
                // show in its messages.
                if (clip->name.empty()) clip->name = sn;
            } else if (c->is_string()) {
                clip = FindClip(c->get<std::string>(), clips);
                if (!clip) Log::Error(where + ": state '" + sn + "': no animation clip named '" + c->get<std::string>() + "'");
            } else if (!c->is_null()) {
                Log::Error(where + ": state '" + sn + "': \"clip\" must be a name or a clip");
            }
        }
        float speed = 1;
        if (auto sp = s.find("speed"); sp != s.end()) {
            if (sp->is_number() && std::isfinite(sp->get<float>())) speed = sp->get<float>();
            else Log::Error(where + ": state '" + sn + "': \"speed\" must be a number");
        }
        ctl.AddState(sn, std::move(clip), speed, layerIndex);
    }
    AnimatorLayer& layer = ctl.layers[static_cast<std::size_t>(layerIndex)];
    // Every entry may have been rejected; there is then nothing for a default or a transition to
    // refer to.
    if (layer.states.empty()) return;
    std::string def = Str(data, "default");
    if (!def.empty()) {
        int d = layer.FindState(def);
        if (d >= 0) layer.defaultState = d;
        else Log::Error(where + ": default state '" + def + "' does not exist");
    }
    if (auto tr = data.find("transitions"); tr != data.end()) {
        if (!tr->is_array()) {
            Log::Error(where + ": \"transitions\" must be a list");
            return;
        }
        for (std::size_t i = 0; i < tr->size(); ++i) {
            const auto& t = (*tr)[i];
            if (!t.is_object()) {
                Log::Error(where + ": transition " + std::to_string(i) + " must be an object");
                continue;
            }
            // Left empty when the key is absent, which differs from an exit time of 0. A value of
            // the wrong type drops the whole transition, since without its exit condition a
            // triggered one could fire too early.
            std::optional<float> exit;
            if (auto e = t.find("exitTime"); e != t.end()) {
                if (e->is_number()) exit = e->get<float>();
                else {
                    Log::Error(where + ": transition " + std::to_string(i) + ": \"exitTime\" must be a number");
                    continue;
                }
            }
            std::string to = Str(t, "to");
            if (to.empty()) {
                Log::Error(where + ": transition " + std::to_string(i) + " has no \"to\"");
                continue;
            }
            // The result can be ignored because AddTransition logs its own failures. A missing
            // "from" arrives as an empty name, so such a transition needs a trigger.
            ctl.AddTransition(Str(t, "from"), to, Str(t, "trigger"), exit, layerIndex);
        }
    }
}

}  // namespace

// Never returns null: bad data gives a controller with whatever could be read. Clips are parsed
// before layers because states look them up by name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data, std::string_view source) {
    auto ctl = std::make_shared<AnimatorController>();
    std::string where(source);
    if (!data.is_object()) {
        Log::Error(where + ": an animator controller must be an object");
        return ctl;
    }
    ctl->name = Str(data, "name");
    if (!ctl->name.empty()) where += ": controller '" + ctl->name + "'";
    // Listing triggers is optional for those used by transitions, as AddTransition adds them. A
    // listed name is also accepted by SetTrigger when no transition uses it.
    if (auto tr = data.find("triggers"); tr != data.end()) {
        if (tr->is_array()) {
            for (auto& t : *tr)
                if (t.is_string()) ctl->AddTrigger(t.get<std::string>());
                else Log::Error(where + ": trigger names must be strings");
        } else {
            Log::Error(where + ": \"triggers\" must be a list of names");
        }
    }
    // These clips are visible only to this controller's states by name; they are not registered
    // with Resources.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    if (auto cl = data.find("clips"); cl != data.end()) {
        if (cl->is_array()) {
            for (auto& c : *cl) {
                auto clip = AnimationClip::FromJson(c, where);
                if (clip->name.empty()) Log::Error(where + ": a clip in \"clips\" has no \"name\"");
                else clips.push_back(std::move(clip));
            }
        } else {
            Log::Error(where + ": \"clips\" must be a list");
        }
    }
    if (auto ls = data.find("layers"); ls != data.end()) {
        if (!ls->is_array() || ls->empty()) {
            Log::Error(where + ": \"layers\" must be a non-empty list");
        } else {
            for (std::size_t i = 0; i < ls->size(); ++i) {
                if ((*ls)[i].is_object()) ParseLayer((*ls)[i], where + ": layer " + std::to_string(i), *ctl, static_cast<int>(i), clips);
                else Log::Error(where + ": layer " + std::to_string(i) + " must be an object");
            }
        }
    } else {
        // Without "layers" the top-level object is itself layer 0, so a "name" in it names both
        // the controller and that layer.
        ParseLayer(data, where, *ctl, 0, clips);
    }
    return ctl;
}

// ---- state info ----

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    // Accepts the bare state name or "layer.state". For layer "Base" and state "Run", "Base.Run"
    // must have 4 + 1 + 3 = 8 characters; checking the size first keeps the index of the dot in
    // range.
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.substr(0, layerName.size()) == layerName &&
           stateName[layerName.size()] == '.' && stateName.substr(layerName.size() + 1) == name;
}

// ---- animator ----

Animator::Animator() {
    LiveAnimators().push_back(this);
    // An animator made before the engine runs is only listed here; Animation::Install has to be
    // called later for it to be advanced.
    if (!Engine::IsRunning() || Engine::Get().GetSystem<AnimationSystem>()) return;
    // Physics call-ins run while the engine walks its systems; adding one then would pull
    // the list from under it, so that case waits for the frame's delayed calls.
    if (Time::InFixedStep()) Engine::Get().AddInvoke(this, {}, 0, 0, [] { Animation::Install(); });
    else Animation::Install();
}

// Clears the slot instead of erasing it, because an event receiver may destroy an animator while
// AfterLateUpdate is walking the list by index.
Animator::~Animator() {
    auto& list = LiveAnimators();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
        *it = nullptr;
        animatorsDirty = true;
    }
}

// Finish building the controller before passing it in: the layer and trigger arrays are sized from
// it here and later indexed by its positions. Null is allowed and leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ResetToDefaults();
}

// Drops pending triggers as well as playback, then starts each layer that has states at time 0 of
// its default state.
void Animator::ResetToDefaults() {
    layers_.clear();
    triggers_.clear();
    if (!controller_) return;
    layers_.resize(controller_->layers.size());
    triggers_.assign(controller_->triggers.size(), false);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& l = controller_->layers[i];
        // Clamped because defaultState is a plain index that code can set; Enter does not check
        // it.
        if (!l.states.empty()) Enter(static_cast<int>(i), std::clamp(l.defaultState, 0, static_cast<int>(l.states.size()) - 1), 0);
    }
}

void Animator::OnEngineDisable() {
    if (!keepStateOnDisable) ResetToDefaults();
}

// Remembers lines per animator, so a mistake repeated every frame is logged once.
void Animator::ReportOnce(const std::string& line) {
    if (reported_.insert(line).second) Log::Error(line);
}

void Animator::SetTrigger(std::string_view trigger) {
    if (!controller_) {
        ReportOnce(Describe(*this) + " has no controller (trigger '" + std::string(trigger) + "')");
        return;
    }
    int i = controller_->FindTrigger(trigger);
    if (i < 0) {
        ReportOnce(Describe(*this) + ": no trigger named '" + std::string(trigger) + "'");
        return;
    }
    // The flag stays set until a transition uses it, ResetTrigger clears it or the animator is
    // reset, so a trigger can wait for its state or exit time.
    triggers_[static_cast<std::size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view trigger) {
    if (!controller_) return;
    int i = controller_->FindTrigger(trigger);
    if (i < 0) {
        ReportOnce(Describe(*this) + ": no trigger named '" + std::string(trigger) + "'");
        return;
    }
    triggers_[static_cast<std::size_t>(i)] = false;
}

// A pure query: an unknown name is simply false and, unlike in SetTrigger, is not reported.
bool Animator::IsTriggerSet(std::string_view trigger) const {
    if (!controller_) return false;
    int i = controller_->FindTrigger(trigger);
    return i >= 0 && triggers_[static_cast<std::size_t>(i)];
}

int Animator::LayerCount() const { return static_cast<int>(layers_.size()); }

bool Animator::HasState(int layer, std::string_view state) const {
    if (!controller_ || layer < 0 || layer >= LayerCount()) return false;
    return controller_->layers[static_cast<std::size_t>(layer)].FindState(state) >= 0;
}

// Falls back to one second so that dividing by the length is always defined. The exit time of a
// state without a clip is therefore in seconds. Needs a controller and valid indices.
double Animator::LengthOf(int layer, int state) const {
    const AnimatorState& s = controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    return s.clip && s.clip->length > 0 ? s.clip->length : 1.0;
}

// Clip seconds per real second: animator speed 2 and state speed 0.5 give 1. A negative result
// plays backward, and a layer without a state gives 0.
float Animator::RateOf(int layer) const {
    const LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    if (lr.state < 0) return 0;
    return speed * controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(lr.state)].speed;
}

void Animator::Enter(int layer, int state, double time) {
    LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    lr.state = state;
    lr.time = time;
    // Forces Write to bind again even when the same state is re-entered, which also retries
    // children that were not found earlier.
    lr.boundState = -1;
}

// Changes state at once, but the objects are written at the next Advance. A negative layer
// searches all layers in order and stops at the first that matches; pending triggers are left
// alone.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_) {
        ReportOnce(Describe(*this) + " has no controller (Play '" + std::string(state) + "')");
        return;
    }
    int foundLayer = -1, foundState = -1;
    auto search = [&](int l) {
        const AnimatorLayer& al = controller_->layers[static_cast<std::size_t>(l)];
        int s = al.FindState(state);
        // State names come before clip names only within one layer. In a search of all layers, a
        // clip match in layer 0 beats a state name match in layer 1.
        if (s < 0)
            for (std::size_t i = 0; i < al.states.size(); ++i)
                if (al.states[i].clip && al.states[i].clip->name == state) {
                    s = static_cast<int>(i);
                    break;
                }
        if (s >= 0) {
            foundLayer = l;
            foundState = s;
        }
    };
    if (layer >= 0) {
        if (layer < LayerCount()) search(layer);
    } else {
        for (int l = 0; l < LayerCount() && foundState < 0; ++l) search(l);
    }
    if (foundState < 0) {
        ReportOnce(Describe(*this) + ": no state named '" + std::string(state) + "'" +
                   (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return;
    }
    LayerRuntime& lr = layers_[static_cast<std::size_t>(foundLayer)];
    // Without an explicit time a state that is already playing goes on undisturbed, so such a call
    // can be repeated every frame without restarting it.
    if (normalizedTime == kKeepTime || std::isnan(normalizedTime)) {
        if (lr.state != foundState) Enter(foundLayer, foundState, 0);
        return;
    }
    // A normalized time of 0.5 in a 2-second clip starts at 1 second. An explicit time restarts
    // the state even if it is current.
    Enter(foundLayer, foundState, static_cast<double>(normalizedTime) * LengthOf(foundLayer, foundState));
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= LayerCount()) return info;
    const LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    const AnimatorLayer& al = controller_->layers[static_cast<std::size_t>(layer)];
    info.layerName = al.name;
    if (lr.state < 0) return info;
    const AnimatorState& s = al.states[static_cast<std::size_t>(lr.state)];
    info.name = s.name;
    info.speed = s.speed;
    info.length = s.clip ? s.clip->length : 0.0f;
    info.loop = s.clip && s.clip->loop;
    // Not wrapped: 2.25 on a looping clip means a quarter into the third loop. Without a clip it
    // counts seconds, although `length` is reported as 0.
    info.normalizedTime = static_cast<float>(lr.time / LengthOf(layer, lr.state));
    return info;
}

std::vector<std::shared_ptr<AnimationClip>> Animator::GetCurrentClips(int layer) const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    if (!controller_ || layer < 0 || layer >= LayerCount()) return out;
    const LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    if (lr.state < 0) return out;
    const auto& clip = controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(lr.state)].clip;
    if (clip) out.push_back(clip);
    return out;
}

void Animator::AddEventListener(std::function<void(const AnimationEvent&)> listener) {
    listeners_.push_back(std::move(listener));
}

// `budget` is the clip time this layer moved forward in the current step and limits what may be
// carried into the next state. Each hop adds the new state's events, so a long frame can pass
// through several short states.
void Animator::TakeTransitions(int layer, double budget, std::vector<const AnimationEvent*>& events) {
    const AnimatorLayer& al = controller_->layers[static_cast<std::size_t>(layer)];
    LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    for (int n = 0; n < kMaxTransitionsPerStep && lr.state >= 0; ++n) {
        const double len = LengthOf(layer, lr.state);
        const double nt = lr.time / len;
        const AnimatorTransition* taken = nullptr;
        // The first pass tries transitions from any state, the second those from the current
        // state. Within a pass list order decides, and a trigger and an exit time must both hold
        // if both are given.
        for (int pass = 0; pass < 2 && !taken; ++pass) {
            for (const auto& t : al.transitions) {
                if (pass == 0 ? t.from != -1 : t.from != lr.state) continue;
                if (t.trigger >= 0 && !triggers_[static_cast<std::size_t>(t.trigger)]) continue;
                if (t.hasExitTime && nt < t.exitTime) continue;
                taken = &t;
                break;
            }
        }
        if (!taken) return;
        // Flags are shared by all layers, which Advance visits in index order, so the lowest layer
        // able to use a trigger consumes it.
        if (taken->trigger >= 0) triggers_[static_cast<std::size_t>(taken->trigger)] = false;
        // Carry what this step ran past the exit point into the next state, so chained
        // states keep their timing whatever the frame length.
        double carrySeconds = 0;
        if (taken->hasExitTime) {
            // With length 2, exit time 1, and time going from 1.9 to 2.1, `over` is 0.1. If the
            // transition had waited for a trigger until time 10, the excess of 8 would be cut to
            // this step's movement.
            double over = std::min(lr.time - taken->exitTime * len, budget);
            // Must be read before Enter, which switches the state. Dividing by the old rate gives
            // real seconds, and multiplying by the new one gives the new state's clip time: 0.1 s
            // at speed 2 becomes 0.2.
            float rate = RateOf(layer);
            if (over > 0 && rate > 0) carrySeconds = over / rate;
        }
        Enter(layer, taken->to, 0);
        double carried = carrySeconds * std::max(RateOf(layer), 0.0f);
        // With nothing carried the new state stays at time 0 and the chain ends. Its events from
        // time 0 on are collected by the next Advance.
        if (!(carried > 0)) return;
        lr.time = carried;
        budget = carried;
        const auto& clip = al.states[static_cast<std::size_t>(lr.state)].clip;
        CollectEvents(clip.get(), 0, carried, events);
    }
}

// Resolves each track's property and target once, so Write need not search by name every frame.
// Tracks that cannot be resolved are reported and left out; the others still play.
void Animator::Bind(int layer) {
    LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    lr.bound.clear();
    // Recorded before the early returns, so a state without a clip is not bound again every frame.
    lr.boundState = lr.state;
    lr.boundGeneration = AnimationBindings::Generation();
    if (lr.state < 0) return;
    const AnimatorState& s = controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(lr.state)];
    if (!s.clip) return;
    for (const AnimationTrack& t : s.clip->tracks) {
        const AnimationBindings::Binding* b = AnimationBindings::Find(t.property);
        if (!b) {
            ReportOnce(Describe(*this) + ": clip '" + s.clip->name + "' animates unknown property '" + t.property + "'");
            continue;
        }
        if (b->kind != t.kind) {
            ReportOnce(Describe(*this) + ": clip '" + s.clip->name + "': property '" + t.property +
                       "' does not take this kind of track");
            continue;
        }
        GameObject* target = GetGameObject();
        // An empty path means the animator's own object. A child that is missing now is not looked
        // for again until the next bind.
        if (!t.path.empty()) {
            Transform* found = GetTransform().Find(t.path);
            if (!found) {
                ReportOnce(Describe(*this) + ": clip '" + s.clip->name + "': no child '" + t.path + "'");
                continue;
            }
            target = found->GetGameObject();
        }
        // The track pointer relies on the controller keeping the clip alive, while the handle lets
        // Write notice a destroyed target.
        lr.bound.push_back({&t, Handle<GameObject>(target), b});
    }
}

void Animator::Write(int layer) {
    LayerRuntime& lr = layers_[static_cast<std::size_t>(layer)];
    if (lr.state < 0) return;
    // The bound list holds raw binding pointers, so it is rebuilt when the generation number
    // differs as well as when the state changes.
    if (lr.boundState != lr.state || lr.boundGeneration != AnimationBindings::Generation()) Bind(layer);
    // Besides saving work, this guarantees a clip below: Bind fills the list only when the state
    // has one.
    if (lr.bound.empty()) return;
    const AnimatorState& s = controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(lr.state)];
    const double len = s.clip->length;
    double t = lr.time;
    // Floor also wraps backward play: with length 2, time 5.5 becomes 1.5 and -0.5 becomes 1.5. A
    // clip that does not loop holds its end value instead.
    if (s.clip->loop && len > 0) t = t - std::floor(t / len) * len;
    else t = std::clamp(t, 0.0, std::max(len, 0.0));
    const float ct = static_cast<float>(t);
    for (const BoundTrack& bt : lr.bound) {
        GameObject* target = bt.target.Get();
        if (!target) continue;
        const AnimationBindings::Binding& b = *bt.binding;
        switch (bt.track->kind) {
            case AnimationBindings::Kind::Float:
                if (b.setFloat) b.setFloat(*target, bt.track->EvaluateFloat(ct));
                break;
            case AnimationBindings::Kind::Color: {
                Color base = Color::White();
                // The current colour is needed as a base only when the track leaves some channel
                // out; if it cannot be read, white is used.
                if (bt.track->channelMask != 0xF && b.getColor)
                    if (auto c = b.getColor(*target)) base = *c;
                if (b.setColor) b.setColor(*target, bt.track->EvaluateColor(ct, base));
                break;
            }
            case AnimationBindings::Kind::String:
                if (b.setString)
                    if (const std::string* v = bt.track->EvaluateString(ct)) b.setString(*target, *v);
                break;
        }
    }
}

// Every layer advances before any is written, and events come last, so receivers see the new
// values and may change the animator freely. A trigger set by a receiver is acted on at the next
// Advance.
void Animator::Advance(float seconds) {
    if (!controller_ || layers_.empty()) return;
    // NaN would stick in the layer times for good. A step of 0 still takes triggered transitions
    // and writes the values.
    if (!std::isfinite(seconds)) seconds = 0;
    std::vector<const AnimationEvent*> events;
    for (int l = 0; l < LayerCount(); ++l) {
        LayerRuntime& lr = layers_[static_cast<std::size_t>(l)];
        if (lr.state < 0) continue;
        const float rate = RateOf(l);
        const double from = lr.time;
        const double moved = static_cast<double>(seconds) * rate;
        lr.time += moved;
        const auto& clip = controller_->layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(lr.state)].clip;
        // Only the lower end is held. Past its end the time keeps growing, which is how exit times
        // above 1 are reached on a clip that does not loop.
        if (clip && !clip->loop && lr.time < 0) lr.time = 0;
        // Runs before TakeTransitions because that may replace both the state and its time.
        CollectEvents(clip.get(), from, lr.time, events);
        TakeTransitions(l, std::max(moved, 0.0), events);
    }
    // Layers do not blend: when two drive the same property, the higher index is written last and
    // wins.
    for (int l = 0; l < LayerCount(); ++l) Write(l);
    if (events.empty()) return;

    // Copies first: a receiver may change this animator's controller and free the clip.
    std::vector<AnimationEvent> fired;
    fired.reserve(events.size());
    for (const AnimationEvent* e : events) fired.push_back(*e);
    Handle<Animator> self(this);
    GameObject* obj = GetGameObject();
    for (const AnimationEvent& e : fired) {
        // A receiver of an earlier event may have destroyed this animator, in which case the
        // remaining events are dropped.
        if (!self) return;
        bool received = false;
        // A receiver may add components; walk the ones there when the event fired.
        std::vector<Component*> receivers;
        for (auto& up : obj->Components()) receivers.push_back(up.get());
        for (Component* c : receivers) {
            std::string_view type = ComponentRegistry::NameOf(*c);
            if (type.empty()) continue;
            // Matched by registered method name, so every component on the object that has the
            // method gets the event. That includes this Animator: an event named "SetTrigger" sets
            // a trigger on it.
            if (const ComponentMethod* m = ComponentRegistry::FindMethod(type, e.function)) {
                (*m)(*c, e.arg);
                received = true;
            }
        }
        // Copied because a listener may add another, which could move the vector during the loop.
        auto listeners = listeners_;
        for (auto& fn : listeners) {
            fn(e);
            received = true;
        }
        if (!received) ReportOnce(Describe(*this) + ": animation event '" + e.function + "' has no receiver");
    }
}

// ---- system ----

void AnimationSystem::AfterLateUpdate() {
    auto& list = LiveAnimators();
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // New animators made by event receivers start with the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index each time, since a receiver that creates an animator can make the list
        // reallocate.
        Animator* a = list[i];
        if (!a || !a->IsActiveAndEnabled()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    if (animatorsDirty) {
        // Erasing shifts the later slots, so it waits until the walk is over.
        std::erase(list, nullptr);
        animatorsDirty = false;
    }
}

// Does nothing before the engine runs or when the system is already there, so repeated calls are
// harmless.
void Animation::Install() {
    if (!Engine::IsRunning()) return;
    Engine& e = Engine::Get();
    if (!e.GetSystem<AnimationSystem>()) e.AddSystem(std::make_unique<AnimationSystem>());
}

// Returns the number of files registered. A file that is valid JSON with bad contents still
// counts, as its errors are logged and the usable parts kept.
int Animation::LoadFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Animation folder not found: " + dir);
        return 0;
    }
    std::vector<fs::path> clipFiles, controllerFiles;
    // Uses error codes rather than exceptions: a failure ends the walk, and the files found up to
    // then are still loaded.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fname = it->path().filename().string();
        // Strictly longer than the suffix, so a file named just ".clip.json" is ignored; its
        // fallback name would be empty.
        auto ends = [&](std::string_view suffix) {
            return fname.size() > suffix.size() && fname.compare(fname.size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        if (ends(".clip.json")) clipFiles.push_back(it->path());
        else if (ends(".controller.json")) controllerFiles.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the load order, and with it the handling of
    // repeated names, the same on each run.
    std::sort(clipFiles.begin(), clipFiles.end());
    std::sort(controllerFiles.begin(), controllerFiles.end());
    int loaded = 0;
    auto read = [](const fs::path& p, nlohmann::json& out) {
        auto text = Files::ReadAll(p.string(), 8u << 20);
        if (!text) {
            Log::Error("Cannot read animation file " + p.string());
            return false;
        }
        // With exceptions turned off, a parse error comes back as a discarded value, which must be
        // tested before use.
        out = nlohmann::json::parse(*text, nullptr, false);
        if (out.is_discarded()) {
            Log::Error(p.string() + ": not valid JSON");
            return false;
        }
        return true;
    };
    // Needs a name that ends in the suffix, as `ends` has ensured: "walk.clip.json" gives "walk",
    // whereas the path's own stem would leave "walk.clip".
    auto stem = [](const fs::path& p, std::string_view suffix) {
        std::string f = p.filename().string();
        return f.substr(0, f.size() - suffix.size());
    };
    // Clips go first because a controller resolves clip names while it is being parsed.
    for (const auto& p : clipFiles) {
        nlohmann::json j;
        if (!read(p, j)) continue;
        auto clip = AnimationClip::FromJson(j, p.string());
        // Must be settled before registering, since both keys are built from the name.
        if (clip->name.empty()) clip->name = stem(p, ".clip.json");
        Resources::Register<AnimationClip>("Animations/" + clip->name, clip);
        Resources::Register<AnimationClip>(clip->name, clip);
        ++loaded;
    }
    for (const auto& p : controllerFiles) {
        nlohmann::json j;
        if (!read(p, j)) continue;
        auto ctl = AnimatorController::FromJson(j, p.string());
        if (ctl->name.empty()) ctl->name = stem(p, ".controller.json");
        Resources::Register<AnimatorController>("Animators/" + ctl->name, ctl);
        Resources::Register<AnimatorController>(ctl->name, ctl);
        ++loaded;
    }
    return loaded;
}

// ---- content ----

void RegisterAnimationComponents() {
    using Json = nlohmann::json;
    ComponentRegistry::Register<Animator>("Animator", {
        // A controller written in place, or the name of one ("Animators/<name>" or the bare name).
        Field("controller", [](Animator& a, const Json& f, std::string_view k, ContentContext& ctx) {
            const Json& v = f.at(std::string(k));
            if (v.is_object()) {
                a.SetController(AnimatorController::FromJson(v, "Animator of '" + a.GetName() + "'"));
            } else if (v.is_string()) {
                std::string n = v.get<std::string>();
                auto ctl = Resources::Load<AnimatorController>("Animators/" + n);
                if (!ctl) ctl = Resources::Load<AnimatorController>(n);
                // On an unknown name or a wrong type only an error is reported, and the animator
                // keeps the controller it had.
                if (ctl) a.SetController(ctl);
                else ctx.Error(k, "no animator controller named '" + n + "'");
            } else {
                ctx.Error(k, "must be a controller name or a controller");
            }
        }),
        Field("speed", &Animator::speed),
        Field("updateMode", &Animator::updateMode, {"Normal", "UnscaledTime"}),
        Field("keepStateOnDisable", &Animator::keepStateOnDisable),
    });
    // Anything but a string becomes an empty name, which is then looked up like any other.
    auto name = [](const nlohmann::json& arg) { return arg.is_string() ? arg.get<std::string>() : std::string(); };
    // These methods can be called by name, which is also how clip events reach them.
    ComponentRegistry::Method<Animator>("Animator", "SetTrigger", [name](Animator& a, const nlohmann::json& arg) { a.SetTrigger(name(arg)); });
    ComponentRegistry::Method<Animator>("Animator", "ResetTrigger", [name](Animator& a, const nlohmann::json& arg) { a.ResetTrigger(name(arg)); });
    ComponentRegistry::Method<Animator>("Animator", "Play", [name](Animator& a, const nlohmann::json& arg) { a.Play(name(arg)); });
}

}  // namespace hh
