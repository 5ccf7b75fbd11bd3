/*
 * Owns the game's objects, systems, sequences and delayed calls, and drives them through frames of
 * a configured length. One heap instance sits behind Init, Get and Shutdown, and Init must come
 * before Get. GameFrame advances the shared Time clocks, then passes control through fixed steps,
 * updates, delayed calls, sequences, destroys and a requested scene load; Draw renders separately.
 * Game code may create, stop or destroy things while a list is being walked, so removals are
 * mostly marked or queued first and swept at a later point. Handles tell whether a queued object
 * or component still exists when its turn comes.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace hh {

// One started sequence. The task's promise keeps a pointer to state, so a Routine must stay at one
// address, which the unique_ptr in routines_ provides. The raw ownerPtr is only compared, not
// dereferenced; owner is the one that tells whether the component still lives. running is true
// while the body executes, when its coroutine frame must not be freed.
struct Engine::Routine {
    RoutineId id;
    Handle<Component> owner;
    const Component* ownerPtr = nullptr;
    Task task;
    TaskState state;
    bool dead = false;
    bool running = false;
};

// A delayed call. time is an absolute scaled time, a rate above 0 makes it repeat, and order
// settles ties between calls due at the same time.
struct Engine::PendingInvoke {
    Handle<Component> owner;
    const Component* ownerPtr = nullptr;
    std::string name;
    double time = 0;
    float rate = 0;
    std::function<void()> call;
    std::uint64_t order = 0;
    bool dead = false;
};

namespace {
Engine* instance = nullptr;
// Not reset by Init; only the relative order of two entries matters.
std::uint64_t invokeOrder = 0;
// How many ResumeOne calls are nested right now. Above 0, an outer pass may still be indexing
// routines_, so entries must not be erased.
int routinePassDepth = 0;
}  // namespace

namespace detail {
// Records what a suspending sequence waits for; ResumeRoutines later compares it with the clocks.
// leaf is the coroutine to continue, which may be nested inside the started one. Waiting 0.5 s at
// scaled time 2.0 stores until = 2.5, and waitFrame keeps the wait from ending in the frame it
// began.
void SetWait(TaskState* state, std::coroutine_handle<> leaf, WaitKind kind, double seconds) {
    if (!state) throw std::logic_error("a sequence must be started with StartCoroutine before it can wait");
    state->kind = kind;
    state->leaf = leaf;
    state->waitFrame = Time::FrameCount();
    if (kind == WaitKind::ScaledSeconds) state->until = Time::GetTimeDouble() + seconds;
    if (kind == WaitKind::RealSeconds) state->until = Time::UnscaledTimeDouble() + seconds;
}
}  // namespace detail

void Engine::Init(const EngineConfig& config) {
    // The old engine goes down before the clocks are reset, so its OnDestroy calls still read the
    // old times.
    if (instance) Shutdown();
    instance = new Engine();
    instance->config_ = config;
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::time = Time::fixedTime = Time::unscaledTime = 0;
    Time::timeScale = 1;
    Time::frameCount = 0;
    Time::inFixedStep = false;
    Time::SetFixedDeltaTime(config.fixedDeltaTime);
    // Without the seeded flag the random generator keeps whatever state it had.
    if (config.seeded) Random::InitState(config.seed);
}

void Engine::Shutdown() {
    // instance is cleared only after the destructor returns, so Get still works for code called
    // from OnDestroy. With no engine the delete does nothing.
    delete instance;
    instance = nullptr;
    // After the teardown, so values set by OnDestroy are saved too.
    Prefs::Flush();
}

bool Engine::IsRunning() { return instance != nullptr; }

Engine& Engine::Get() {
    if (!instance) throw std::logic_error("Engine::Init has not been called");
    return *instance;
}

Engine::~Engine() {
    // Call-ins see a live engine while everything is torn down, systems last.
    for (GameObject* root : RootObjects()) DestroyTree(root);
    // Objects that an OnDestroy created during the loop above were not in its list of roots;
    // objects_.clear() frees them without going through DestroyTree.
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    systems_.clear();
}

// The engine keeps ownership and the returned pointer stays valid until the engine is destroyed.
// Systems are called in the order they were added.
EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    return systems_.back().get();
}

// ---- objects ----

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    // engineIndex_ is the object's position in both objects_ and objectList_. The two must stay
    // parallel, because DestroyTree removes from both by this one index.
    raw->engineIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    objectList_.push_back(raw);
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        // A child made under an inactive parent starts inactive in the hierarchy.
        raw->activeInHierarchy_ = parent->GetGameObject()->ActiveInHierarchy();
    }
    return raw;
}

// Returns a separate list, so callers can destroy objects while walking it. The order is not
// strictly creation order, since DestroyTree moves the last object into a freed place.
std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objectList_)
        if (!o->transform_.parent_) out.push_back(o);
    return out;
}

// Queues the object for ProcessDestroys; destroying_ makes a repeated call do nothing. A delayed
// request leaves that flag unset, so an immediate one can still overtake it. Destroy(o, 2) at time
// 5 is stored for 7 and acted on in the first frame whose scaled time reaches 7.
void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroying_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Handle<GameObject>(object), Time::GetTimeDouble() + delay});
        return;
    }
    object->destroying_ = true;
    pendingDestroy_.push_back(Handle<GameObject>(object));
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroy_.push_back(Handle<Component>(component));
}

// Frees the whole subtree before returning, so raw pointers into it dangle afterwards. Handles
// already queued for it are skipped when their turn comes.
void Engine::DestroyImmediate(GameObject* object) {
    if (object) DestroyTree(object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // DoSceneLoad checks the flag on roots only, so the object has to become a root for it to
    // count.
    if (object->transform_.parent_) object->transform_.SetParent(nullptr, true);
    object->dontDestroyOnLoad_ = true;
}

void Engine::DestroyTree(GameObject* root) {
    // Phase 1: every call-in of the subtree while all of it still exists.
    std::vector<GameObject*> tree;
    tree.push_back(root);
    // Breadth first: tree grows while it is walked, hence the index loop. Parents land before
    // their children, which is what lets the reverse walk in phase 2 free leaves first.
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* c : tree[i]->transform_.children_) tree.push_back(c->owner_);
    // Marked before any call-in, so a Destroy call from one of them on a member of this subtree is
    // ignored.
    for (GameObject* o : tree) o->destroying_ = true;
    for (GameObject* o : tree) {
        // Every component is disabled and its sequences stopped before the first OnDestroy of the
        // subtree. The size is read again each turn because a call-in may change the list.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->SetEnabledState(false);
            StopRoutines(c);
        }
    }
    for (GameObject* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // destroyed_ keeps OnDestroy to one call per component, and a component that was never
            // awoken gets none.
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Phase 2: unlink and free, leaves first.
    if (Transform* p = root->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root->transform_), sib.end());
        root->transform_.parent_ = nullptr;
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        size_t idx = o->engineIndex_;
        size_t last = objects_.size() - 1;
        // Constant-time removal: with 5 objects and idx 1, the object at 4 moves to 1, has its
        // index corrected, and the last place is popped.
        if (idx != last) {
            std::swap(objects_[idx], objects_[last]);
            std::swap(objectList_[idx], objectList_[last]);
            objects_[idx]->engineIndex_ = idx;
        }
        std::unique_ptr<GameObject> dead = std::move(objects_.back());
        objects_.pop_back();
        objectList_.pop_back();
        // The children were freed earlier in this reverse walk, so these pointers dangle and must
        // be gone before the destructor runs.
        dead->transform_.children_.clear();
        dead.reset();
    }
}

// Passes due entries to Destroy, so it has to run before ProcessDestroys for them to go in the
// same frame.
void Engine::TickDelayedDestroys() {
    double now = Time::GetTimeDouble();
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].object) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
        } else if (delayedDestroy_[i].time <= now) {
            GameObject* o = delayedDestroy_[i].object.Get();
            // i stays put after an erase, because the next entry has moved into its place.
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            Destroy(o, 0);
        } else {
            ++i;
        }
    }
}

void Engine::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // The batch is moved out so that call-ins can queue more without disturbing this loop; the
        // additions are handled on the next turn of the outer loop.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : comps) {
            Component* c = h.Get();
            // Something earlier in the batch may already have freed this component, for example by
            // destroying its object.
            if (!c) continue;
            GameObject* o = c->gameObject_;
            c->SetEnabledState(false);
            StopRoutines(c);
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
            }
            auto& list = o->components_;
            // Searched by pointer only now, since OnDestroy may have shifted the list. The
            // component leaves the list before its destructor runs.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == c) {
                    std::unique_ptr<Component> dead = std::move(list[i]);
                    list.erase(list.begin() + static_cast<long>(i));
                    break;
                }
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& h : objs)
            if (GameObject* o = h.Get()) DestroyTree(o);
    }
}

// ---- behaviours ----

void Engine::RegisterBehaviour(Component* c) {
    // Joins every phase list and remembers its position in each, so removal needs no search.
    // RunPhase later takes it out of lists whose call-in it lacks.
    for (int p = 0; p < kPhaseCount; ++p) {
        c->phaseSlot_[p] = static_cast<int>(phases_[p].size());
        phases_[p].push_back(c);
    }
}

void Engine::DropFromPhase(Component* c, Phase phase) {
    std::vector<Component*>& list = phases_[phase];
    const int slot = c->phaseSlot_[phase];
    if (slot >= 0 && static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == c) {
        // Nulled rather than erased, because RunPhase may be walking this list by index.
        // CompactBehaviours closes the gap later.
        list[static_cast<size_t>(slot)] = nullptr;
        behavioursDirty_ = true;
    }
    c->phaseSlot_[phase] = -1;
}

void Engine::UnregisterBehaviour(Component* c) {
    for (int p = 0; p < kPhaseCount; ++p) DropFromPhase(c, static_cast<Phase>(p));
}

// Closes the gaps while keeping call order, and rewrites each moved component's slot. With a null
// at slot 1, the component at slot 2 moves to 1. It must not run during RunPhase, whose index
// would then skip components.
void Engine::CompactBehaviours() {
    if (!behavioursDirty_) return;
    for (int p = 0; p < kPhaseCount; ++p) {
        std::vector<Component*>& list = phases_[p];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->phaseSlot_[p] = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
    }
    behavioursDirty_ = false;
}

void Engine::RunPhase(Phase phase, bool Component::*lacks, void (Component::*callIn)()) {
    std::vector<Component*>& list = phases_[phase];
    // Components added by a call-in wait for the next pass, as they always have.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (c->*lacks) {
            DropFromPhase(c, phase);
            continue;
        }
        // Checked at each component's turn, so one disabled by an earlier call-in of the same pass
        // is skipped. No update call-in comes before started_ is set.
        if (c->enabledState_ && c->started_) (c->*callIn)();
    }
}

void Engine::QueueStart(Component* c) { pendingStart_.push_back(Handle<Component>(c)); }

// Repeats until the queue is empty, so components queued by a Start are started in the same call.
void Engine::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& h : batch) {
            Component* c = h.Get();
            // A disabled component loses its place in the queue here and needs another QueueStart
            // to be started later.
            if (!c || c->started_ || !c->enabledState_) continue;
            // Set before the call, so a duplicate entry or a nested run does not start it twice.
            c->started_ = true;
            c->Start();
        }
    }
}

// ---- scheduler ----

RoutineId Engine::StartRoutine(Component* owner, Task task) {
    if (!task.Valid() || !owner) return {};
    if (!owner->gameObject_ || !owner->gameObject_->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the object '" +
                   (owner->gameObject_ ? owner->gameObject_->name : std::string("?")) + "' is inactive");
        return {};
    }
    auto r = std::make_unique<Routine>();
    r->id = RoutineId{nextRoutineId_++};
    r->owner = Handle<Component>(owner);
    r->ownerPtr = owner;
    r->task = std::move(task);
    // Gives the coroutine the place where its waits are recorded; SetWait throws when it is given
    // no such state.
    r->task.GetHandle().promise().root = &r->state;
    r->state.leaf = r->task.GetHandle();
    Routine* raw = r.get();
    RoutineId id = raw->id;
    routines_.push_back(std::move(r));
    // Runs the body up to its first wait before StartRoutine returns. It is already in routines_,
    // so code inside it can stop it, and an exception from it reaches the caller.
    ResumeOne(*raw);
    return id;
}

// Continues a sequence until its next wait, its end or an exception, then frees the coroutine
// frame if it is finished or was stopped meanwhile.
void Engine::ResumeOne(Routine& r) {
    // A body that suspends without recording a new wait stays at None, which no pass treats as
    // due.
    r.state.kind = WaitKind::None;
    r.running = true;
    ++routinePassDepth;
    r.state.leaf.resume();
    --routinePassDepth;
    r.running = false;
    auto& promise = r.task.GetHandle().promise();
    if (r.state.finished || r.task.Done()) {
        r.dead = true;
        if (promise.exception) {
            // Copied out first, because clearing the task frees the promise that holds it. The
            // error is logged and then thrown on, which also ends the ResumeRoutines pass it came
            // from.
            std::exception_ptr e = promise.exception;
            r.task = Task{};
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Exception in sequence: ") + ex.what());
            } catch (...) {
                Log::Error("Exception in sequence");
            }
            std::rethrow_exception(e);
        }
    }
    if (r.dead) r.task = Task{};
}

// Marks the entry dead and leaves its erasure to ResumeRoutines. A sequence stopping itself keeps
// its frame until ResumeOne regains control, since a running coroutine cannot be destroyed.
void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id.value == id.value && !r->dead) {
            r->dead = true;
            if (!r->running) r->task = Task{};
        }
}

void Engine::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r->ownerPtr == owner && !r->dead) {
            r->dead = true;
            if (!r->running) r->task = Task{};
        }
}

// A null owner counts the live sequences of all owners.
std::size_t Engine::RunningRoutineCount(const Component* owner) const {
    std::size_t n = 0;
    for (auto& r : routines_)
        if (!r->dead && (!owner || r->ownerPtr == owner)) ++n;
    return n;
}

// Resumes the sequences due in this pass, each at most once. Both kinds of timed wait are checked
// in the NextFrame pass only.
void Engine::ResumeRoutines(WaitKind pass) {
    const std::uint64_t frame = Time::FrameCount();
    const double now = Time::GetTimeDouble();
    const double realNow = Time::UnscaledTimeDouble();
    // Sequences started during the pass have already run to their first wait and are left for a
    // later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine* r = routines_[i].get();
        if (r->dead || r->running) continue;
        if (!r->owner) {
            r->dead = true;
            r->task = Task{};
            continue;
        }
        const TaskState& s = r->state;
        bool due = false;
        switch (s.kind) {
            // No frame check here: a wait begun in FixedUpdate ends in the same step, while one
            // begun during this pass lasts until the next step.
            case WaitKind::FixedStep: due = pass == WaitKind::FixedStep; break;
            case WaitKind::EndOfFrame: due = pass == WaitKind::EndOfFrame; break;
            // A wait begun in frame 7 fails 7 > 7 in that frame's pass and ends in frame 8.
            case WaitKind::NextFrame: due = pass == WaitKind::NextFrame && frame > s.waitFrame; break;
            // A 0.09 s wait from time 1.0 ends at 1.09. With 1/60 s frames at normal speed, the
            // fifth frame reaches about 1.083 and the sixth, at 1.1, resumes it. While timeScale
            // is 0 this wait stands still, but RealSeconds goes on.
            case WaitKind::ScaledSeconds: due = pass == WaitKind::NextFrame && frame > s.waitFrame && now >= s.until; break;
            case WaitKind::RealSeconds: due = pass == WaitKind::NextFrame && frame > s.waitFrame && realNow >= s.until; break;
            case WaitKind::None: break;
        }
        if (due) ResumeOne(*r);
    }
    if (routinePassDepth == 0)
        std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) { return r->dead && !r->running; });
}

void Engine::AddInvoke(Component* owner, std::string name, float delay, float rate, std::function<void()> call) {
    auto inv = std::make_unique<PendingInvoke>();
    inv->owner = Handle<Component>(owner);
    inv->ownerPtr = owner;
    inv->name = std::move(name);
    // A negative delay counts as 0.
    inv->time = Time::GetTimeDouble() + std::max(0.0f, delay);
    inv->rate = rate;
    inv->call = std::move(call);
    inv->order = invokeOrder++;
    invokes_.push_back(std::move(inv));
}

// Only marks entries, because RunInvokes may be holding pointers to them; it erases them when its
// pass ends. With all set, the name is ignored.
void Engine::CancelInvokes(const Component* owner, std::string_view name, bool all) {
    for (auto& inv : invokes_)
        if (inv->ownerPtr == owner && (all || inv->name == name)) inv->dead = true;
}

bool Engine::HasInvoke(const Component* owner, std::string_view name, bool any) const {
    for (auto& inv : invokes_)
        if (!inv->dead && inv->ownerPtr == owner && (any || inv->name == name)) return true;
    return false;
}

// Collects the due calls before making any, so a call added by another waits for the next pass
// even with no delay. Adding is harmless to the collected pointers, since each entry has its own
// heap allocation.
void Engine::RunInvokes() {
    const double now = Time::GetTimeDouble();
    std::vector<PendingInvoke*> due;
    for (auto& inv : invokes_) {
        if (inv->dead) continue;
        if (!inv->owner) {
            inv->dead = true;
            continue;
        }
        if (inv->time <= now) due.push_back(inv.get());
    }
    std::stable_sort(due.begin(), due.end(), [](const PendingInvoke* a, const PendingInvoke* b) {
        return a->time != b->time ? a->time < b->time : a->order < b->order;
    });
    for (PendingInvoke* inv : due) {
        // Checked again because an earlier call in this pass may have cancelled this one or
        // destroyed its owner.
        if (inv->dead || !inv->owner) continue;
        if (inv->rate > 0) {
            // Counts from the scheduled time, so lateness does not build up: due at 1.0 with rate
            // 0.5 and run at 1.01, it is next due at 1.5. Each pass makes one call at most, even
            // when several periods have gone by.
            inv->time += inv->rate;
        } else {
            inv->dead = true;
        }
        // Keep the call alive even if it cancels itself.
        std::function<void()> call = inv->call;
        call();
    }
    std::erase_if(invokes_, [](const std::unique_ptr<PendingInvoke>& i) { return i->dead; });
}

// ---- scenes ----

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its name and builder.
    for (auto& s : scenes_)
        if (s.index == index) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back({index, std::move(name), std::move(builder)});
}

// Only stores the request, so the last call in a frame wins. A negative index means no request.
void Engine::LoadScene(int index) { requestedScene_ = index; }

void Engine::LoadSceneNow(int index) {
    // A request stored by LoadScene is left alone and still loads in the next game frame.
    DoSceneLoad(index);
    // Outside a frame no end-of-frame write follows, so what the old scene and the new one's
    // set-up changed is saved here; a load inside a frame is saved by that frame's one write.
    Prefs::Flush();
}

std::string Engine::ActiveSceneName() const {
    for (auto& s : scenes_)
        if (s.index == activeScene_) return s.name;
    return {};
}

int Engine::AddSceneLoadedListener(std::function<void(int)> listener) {
    int id = nextListenerId_++;
    sceneListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
    std::erase_if(sceneListeners_, [id](auto& p) { return p.first == id; });
}

void Engine::DoSceneLoad(int index) {
    const SceneEntry* entry = nullptr;
    for (auto& s : scenes_)
        if (s.index == index) entry = &s;
    // An unknown index leaves the current scene untouched.
    if (!entry) {
        Log::Error("Scene " + std::to_string(index) + " is not registered");
        return;
    }
    loadingScene_ = true;
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeforeSceneUnload();
    for (GameObject* root : RootObjects())
        if (!root->dontDestroyOnLoad_ && ObjectRegistry::Resolve(root->Id())) DestroyTree(root);
    // Finishes destroys queued during the unload before the new scene is built.
    ProcessDestroys();
    // Timers for objects that survived the load stay in force.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.object; }),
                          delayedDestroy_.end());
    activeScene_ = index;
    // Copied, because a builder that registers scenes could replace or move the entry while
    // running.
    SceneBuilder builder = entry->builder;
    if (builder) builder();
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterSceneLoad();
    // Copied so that a listener can add or remove listeners; such changes take effect from the
    // next load.
    auto listeners = sceneListeners_;
    for (auto& [id, fn] : listeners) fn(index);
    loadingScene_ = false;
}

// ---- the frame ----

float Engine::InterpolationAlpha() const {
    const double fixedDt = Time::fixedDeltaTime;
    if (fixedDt <= 0) return 1.0f;
    // With 1/60 s frames and 0.02 s steps, the second frame leaves about 0.0133 s after one step,
    // giving 0.67. The clamp also covers the slightly negative remainder that the tolerance in
    // RunFixedSteps can leave.
    return static_cast<float>(std::clamp(accumulator_ / fixedDt, 0.0, 1.0));
}

Engine::ClockState Engine::GetClockState() const {
    return {Time::time, Time::fixedTime, Time::unscaledTime, accumulator_};
}

// Moves the clocks only. Due times of waits, delayed calls and delayed destroys are absolute and
// are not shifted along.
void Engine::SetClockState(const ClockState& c) {
    Time::time = c.time;
    Time::fixedTime = c.fixedTime;
    Time::unscaledTime = c.unscaledTime;
    accumulator_ = c.accumulator;
}

float Engine::AdvanceClocks() {
    const float dt = GameFrameTime();
    // Numbered from 1 as each frame begins, so work queued between frames waits for this one.
    ++Time::frameCount;
    // Unscaled time counts game frames too: a real-time wait (a panel's timing) must come out
    // the same whatever the display does.
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime += dt;
    // The cap comes before the time scale and does not touch unscaled time. A 1/60 s frame at
    // scale 0.5 gives about 0.0083 s.
    const float scaled = std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
    Time::deltaTime = scaled;
    Time::time += scaled;
    return scaled;
}

int Engine::RunFixedSteps(float scaled, double& physicsSeconds) {
    using Clock = std::chrono::steady_clock;
    accumulator_ += scaled;
    const double fixedDt = Time::fixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps rounding in the sum from putting off a step that is due.
    while (accumulator_ + 1e-9 >= fixedDt) {
        if (steps == config_.maxFixedStepsPerFrame) {
            accumulator_ = 0;  // too slow to catch up: drop the backlog instead of spiralling
            break;
        }
        accumulator_ -= fixedDt;
        Time::fixedTime += fixedDt;
        Time::inFixedStep = true;
        // Inside the loop, so a component queued during one step is started before the next step's
        // FixedUpdate.
        RunPendingStarts();
        RunPhase(kFixedPhase, &Component::noFixedUpdate_, &Component::FixedUpdate);
        const Clock::time_point stepStart = profiling_ ? Clock::now() : Clock::time_point{};
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->FixedStep(static_cast<float>(fixedDt));
        if (profiling_) physicsSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
        ResumeRoutines(WaitKind::FixedStep);
        Time::inFixedStep = false;
        ++steps;
    }
    return steps;
}

void Engine::GameFrame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point frameStart = profiling_ ? Clock::now() : Clock::time_point{};
    double fixedSeconds = 0;
    const float scaled = AdvanceClocks();

    // 1. input, and the controls made of it, before anything of the frame can read them
    if (inputHook_) inputHook_();
    // Runs before the pending Starts, so a Start already sees this frame's controls.
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterInput();
    RunPendingStarts();

    // 2-3. fixed steps: FixedUpdate, the physics step and its buffered call-ins, sequences
    // waiting for the step
    const int steps = RunFixedSteps(scaled, fixedSeconds);

    // 4. update
    RunPendingStarts();
    RunPhase(kUpdatePhase, &Component::noUpdate_, &Component::Update);
    // Delayed calls come before sequences, so a sequence resumed in this frame sees their effects.
    RunInvokes();
    ResumeRoutines(WaitKind::NextFrame);

    // 5. late update
    RunPhase(kLatePhase, &Component::noLateUpdate_, &Component::LateUpdate);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->AfterLateUpdate();

    // 6. destroys
    TickDelayedDestroys();
    ProcessDestroys();

    // 7. scene load
    if (requestedScene_ >= 0) {
        int index = requestedScene_;
        // Cleared before the load, so a LoadScene call made by the builder or a listener is kept
        // for the next frame.
        requestedScene_ = -1;
        DoSceneLoad(index);
    }

    // 8. end of the frame: part of the game frame, so it runs once per game frame however
    // often the display draws
    ResumeRoutines(WaitKind::EndOfFrame);
    // No phase is being walked at this point, so slots can be moved.
    CompactBehaviours();

    // 9. preferences changed this frame (a scene load included), in one write
    Prefs::Flush();

    // 10. the poses this frame is drawn with, kept for the draws until the next game frame
    if (drawInterpolation_) {
        // Three separate loops, so every system has set its poses before any captures, and all
        // have captured before any puts them back.
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->BeginFramePoses();
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->CaptureFramePoses();
        for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->EndFramePoses();
    }
    if (profiling_) {
        timings_.total = std::chrono::duration<double>(Clock::now() - frameStart).count();
        timings_.fixedSteps = fixedSeconds;
        timings_.steps = steps;
    }
}

void Engine::Draw(float alpha) {
    ++draws_;
    // Render reads the clamped value through DrawAlpha; it returns to 1 afterwards for code
    // outside a draw.
    drawAlpha_ = std::clamp(alpha, 0.0f, 1.0f);
    for (size_t si = 0; si < systems_.size(); ++si) systems_[si]->Render();
    drawAlpha_ = 1.0f;
}

}  // namespace hh
