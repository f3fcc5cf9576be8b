/*
 * Runs one game world: its clocks, scenes, behaviours, systems and routines, and the order in
 * which they are called. Frame measures time, runs queued work and scene operations, then starts,
 * fixed steps, updates, routines, late updates and rendering, and last carries out queued destroys
 * and closes the gaps in the live list. Callbacks may change these lists while they run, so many
 * walks go by index, swap the list out first or hold Refs. The current world is a plain global
 * pointer, which Frame, Shutdown and the destructor set for their duration.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <set>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

namespace engine {

namespace {
World* g_current = nullptr;

void LogBehaviourException(const Behaviour* b, const char* point, const char* what) {
    Log::Error(Format("Exception in {0}.{1} on '{2}': {3}", TypeNameOf(*b), point,
                      b->Owner() ? b->Owner()->Name() : std::string("?"), what));
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the work runs without the lock and may itself call Post; what it
        // posts waits for the next Drain.
        work.swap(pending_);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in main-thread work: ") + e.what());
        }
    }
}

World::World(WorldOptions options) : options_(std::move(options)) {
    // The system clock isn't owned here, so its shared pointer gets a deleter that does nothing.
    clock_ = options_.clock ? options_.clock : std::shared_ptr<Clock>(&Clock::System(), [](Clock*) {});
    if (options_.resourcesDir.empty()) {
        if (auto dir = Files::FindShippedFolder("resources")) options_.resourcesDir = *dir;
    }
    // The first frame measures its length from here.
    lastMonotonic_ = clock_->MonotonicSeconds();
    previous_ = g_current;
    g_current = this;
}

// Order matters: scenes go while the systems still exist, since UnloadNow calls them, then the
// remaining routines, then the systems from last to first, then the assets. Shutdown does nothing
// here if it ran before.
World::~World() {
    World* saved = g_current;
    g_current = this;
    Shutdown();
    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
    for (auto& e : routines_)
        if (!e->finished) FinishRoutine(*e);
    routines_.clear();
    while (!systems_.empty()) systems_.pop_back();
    // Every OnDisable runs before the first asset is freed, in reverse order of the list.
    for (auto it = assets_.rbegin(); it != assets_.rend(); ++it) {
        try {
            (*it)->OnDisable();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in OnDisable of asset ") + (*it)->Name() + ": " + e.what());
        }
    }
    assets_.clear();
    writer_.reset();  // writes what is left
    // If this world was the current one, the one before it takes over; otherwise the current one
    // stays.
    g_current = saved == this ? previous_ : saved;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no engine world is running");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

// Logs whatever a callback throws and carries on, so that one failing behaviour doesn't end the
// frame for the rest.
template <class F>
void World::Guard(const Behaviour* b, const char* point, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogBehaviourException(b, point, e.what());
    } catch (...) {
        LogBehaviourException(b, point, "unknown exception");
    }
}

// ---- behaviours ----

void World::Awaken(Behaviour* b) {
    b->awoken_ = true;
    Guard(b, "Awake", [b] { b->Awake(); });
}

// The behaviour joins the live list before OnEnable runs, so a hook that disables it again finds a
// slot to leave. The two start flags keep it from being queued twice when it is switched off and
// on before its Start.
void World::EnableBehaviour(Behaviour* b) {
    if (b->live_ || b->destroying_) return;
    b->live_ = true;
    b->liveIndex_ = static_cast<int>(live_.size());
    live_.push_back({b, b->frameCalls_});
    AddCallers(live_.size() - 1);
    if (!b->started_ && !b->startPending_) {
        b->startPending_ = true;
        pendingStart_.push_back(b);
    }
    Guard(b, "OnEnable", [b] { b->OnEnable(); });
}

void World::DisableBehaviour(Behaviour* b) {
    if (!b->live_) return;
    b->live_ = false;
    LeaveLive(b);
    Guard(b, "OnDisable", [b] { b->OnDisable(); });
}

void World::LeaveLive(Behaviour* b) {
    const auto i = static_cast<size_t>(b->liveIndex_);
    if (b->liveIndex_ >= 0 && i < live_.size() && live_[i].behaviour == b) {
        // The slot is emptied, not erased: callers_ holds slot numbers, and a walk may be under
        // way. With a call mask of 0 the hole is skipped.
        live_[i] = {nullptr, 0};
        liveHasHoles_ = true;
    }
    b->liveIndex_ = -1;
}

// Closing holes moves slots, so both the stored indices and the caller lists are rebuilt. With A,
// a hole and C, C moves from slot 2 to slot 1. The order of the behaviours is kept.
void World::CompactLive() {
    if (!liveHasHoles_) return;
    std::erase_if(live_, [](const Live& l) { return l.behaviour == nullptr; });
    for (auto& list : callers_) list.clear();
    for (size_t i = 0; i < live_.size(); ++i) {
        live_[i].behaviour->liveIndex_ = static_cast<int>(i);
        AddCallers(i);
    }
    liveHasHoles_ = false;
}

// List k holds the slots whose mask has bit k set: a mask of 5 puts the slot into lists 0 and 2.
void World::AddCallers(size_t slot) {
    for (unsigned k = 0; k < std::size(callers_); ++k)
        if (live_[slot].calls & (1u << k)) callers_[k].push_back(static_cast<uint32_t>(slot));
}

// Takes exactly one bit in `call`, whose position picks the caller list.
void World::ForEachLive(const char* point, void (Behaviour::*method)(), unsigned char call) {
    // Those enabled during the walk wait for the next one. Slots are read anew each time: the
    // walk may enable, disable or add behaviours.
    const std::vector<uint32_t>& callers = callers_[std::countr_zero(call)];
    const size_t n = callers.size();
    for (size_t i = 0; i < n; ++i) {
        // This reference must not be used after the method is called, since a behaviour enabled
        // there can make live_ grow and move its elements.
        const Live& live = live_[callers[i]];
        if (!(live.calls & call)) continue;  // holes have none
        Behaviour* b = live.behaviour;
        // A behaviour enabled after this frame's RunStarts gets its first update in the next
        // frame, after its Start.
        if (!b->started_) continue;
        try {
            (b->*method)();
        } catch (const std::exception& e) {
            LogBehaviourException(b, point, e.what());
        } catch (...) {
            LogBehaviourException(b, point, "unknown exception");
        }
    }
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Behaviour*> batch;
    // A behaviour enabled by one of these Starts goes into the fresh list and starts in the next
    // frame.
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
        b->startPending_ = false;
        if (!b->live_ || b->started_) continue;  // disabled before its Start: it waits for re-enabling
        // Set before the call, so a Start that throws isn't tried again.
        b->started_ = true;
        Guard(b, "Start", [b] { b->Start(); });
    }
}

// Collects the targets first and calls them afterwards, because a hook may change the tree or
// destroy a later target, whose Ref then yields null. Disabled behaviours are included as long as
// they are awake and their object is active.
template <class F>
void World::ForEachAwakeInActiveObjects(F&& f) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_)
            root->WalkAll([&](SceneObject& o) {
                if (!o.ActiveInHierarchy()) return;
                for (auto& b : o.behaviours_)
                    if (b->awoken_ && !b->destroying_) targets.emplace_back(b.get());
            });
    for (auto& r : targets)
        if (Behaviour* b = r.Get()) f(b);
}

void World::SetApplicationPaused(bool paused) {
    paused_ = paused;
    ForEachAwakeInActiveObjects(
        [&](Behaviour* b) { Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); }); });
}

void World::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    World* saved = g_current;
    g_current = this;
    // Quit hooks run while all scenes still stand; systems hear of the shutdown only once the
    // scenes are gone, and the writes are flushed last so that files handed over on the way are
    // included.
    ForEachAwakeInActiveObjects([&](Behaviour* b) { Guard(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); }); });
    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ShuttingDown();
    FlushWrites();
    g_current = saved;
}

FileWriter& World::Writer() {
    // Made on first use; FlushWrites has nothing to do in a world that never asked for it.
    if (!writer_) writer_ = std::make_unique<FileWriter>(mainThread_);
    return *writer_;
}

void World::FlushWrites() {
    if (!writer_) return;
    do {  // an outcome may hand over more (a file that failed is tried again when another works)
        writer_->Flush();
        mainThread_->Drain();
    } while (writer_->Backlog() > 0);
}

int World::LiveBehaviourCount() const {
    return static_cast<int>(std::count_if(live_.begin(), live_.end(), [](const Live& l) { return l.behaviour != nullptr; }));
}

// ---- destruction ----

void World::RetireBehaviour(Behaviour* b) {
    // Set before the hooks, so EnableBehaviour refuses the behaviour from here on.
    b->destroying_ = true;
    if (b->startPending_) {
        // pendingStart_ holds plain pointers, so the entry must go before the behaviour is freed.
        std::erase(pendingStart_, b);
        b->startPending_ = false;
    }
    StopRoutinesOf(b, false);
    // OnDestroy is called only for a behaviour that had its Awake.
    if (b->awoken_) Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
    StopRoutinesOf(b, false);  // routines OnDestroy may have started
}

// Calls the hooks of an object before those of its children and frees nothing; DestroyObjectNow
// does that afterwards.
void World::CallDestroyHooks(SceneObject* o) {
    for (size_t i = 0; i < o->behaviours_.size(); ++i) RetireBehaviour(o->behaviours_[i].get());
    for (size_t i = 0; i < o->children_.size(); ++i) CallDestroyHooks(o->children_[i].get());
}

// Deactivates, calls the destroy hooks, then frees. Hooks can destroy the object themselves, so
// the Ref is checked after both stages before `o` is touched again.
void World::DestroyObjectNow(SceneObject* o) {
    Ref<SceneObject> ref(o);
    o->destroying_ = true;
    if (!o->constructing_ && o->ActiveInHierarchy()) o->PropagateActivation(false);
    if (!ref) return;
    CallDestroyHooks(o);
    if (!ref) return;
    std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
    if (o->parent_) list = &o->parent_->children_;
    else if (o->scene_) list = &o->scene_->roots_;
    if (!list) return;
    // Looked up only now, since the hooks may have changed the list.
    auto it = std::find_if(list->begin(), list->end(), [o](const auto& u) { return u.get() == o; });
    if (it == list->end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    owned.reset();
}

// OnDisable comes before OnDestroy, and the behaviour leaves its object's list last, which frees
// it.
void World::DestroyBehaviourNow(Behaviour* b) {
    SceneObject* o = b->owner_;
    DisableBehaviour(b);
    RetireBehaviour(b);
    auto it = std::find_if(o->behaviours_.begin(), o->behaviours_.end(),
                           [b](const auto& u) { return u.get() == b; });
    if (it != o->behaviours_.end()) o->behaviours_.erase(it);
}

void World::RunPendingDestroys() {
    // Hooks may queue further destroys, which the next round takes up. After 64 rounds the rest
    // stays queued for the next frame, so hooks that keep queuing can't hold the frame forever.
    for (int round = 0; round < 64 && (!pendingDestroyObjects_.empty() || !pendingDestroyBehaviours_.empty()); ++round) {
        std::vector<Behaviour*> behaviours;
        behaviours.swap(pendingDestroyBehaviours_);
        // The plain pointers become Refs before anything is destroyed, because one destroy can
        // take later entries with it, such as the children of an object.
        std::vector<Ref<Behaviour>> behaviourRefs(behaviours.begin(), behaviours.end());
        std::vector<SceneObject*> objects;
        objects.swap(pendingDestroyObjects_);
        std::vector<Ref<SceneObject>> objectRefs(objects.begin(), objects.end());
        for (auto& r : behaviourRefs)
            if (Behaviour* b = r.Get()) DestroyBehaviourNow(b);
        for (auto& r : objectRefs)
            if (SceneObject* o = r.Get()) DestroyObjectNow(o);
    }
}

// ---- routines ----

RoutineHandle World::StartRoutine(Routine routine, Behaviour* owner, bool stopsOnDeactivate) {
    if (!routine.Valid()) return {};
    if (owner && stopsOnDeactivate && !(owner->owner_ && owner->owner_->ActiveInHierarchy())) {
        Log::Error(Format("Routine couldn't be started because the object '{0}' is inactive",
                          owner->owner_ ? owner->owner_->Name() : std::string("?")));
        return {};
    }
    auto e = std::make_shared<RoutineEntry>();
    // The entry takes over the coroutine from here, and FinishRoutine destroys it.
    e->root = routine.Release();
    e->leaf = e->root;
    e->root.promise().entry = e.get();
    e->owner = owner;
    e->stopsOnDeactivate = stopsOnDeactivate;
    routines_.push_back(e);
    if (owner) owner->routines_.push_back(e);
    // The first step runs at once, inside this call, so the routine may already be finished when
    // the handle is returned.
    StepRoutine(e);
    return RoutineHandle(e);
}

// While `running` is set, a stop only marks the entry, since a coroutine must not be destroyed
// while it executes; the mark is acted on here once control is back.
void World::StepRoutine(const std::shared_ptr<RoutineEntry>& e) {
    e->wait = {};
    e->running = true;
    e->leaf.resume();
    e->running = false;
    if (e->stopRequested || e->root.done()) FinishRoutine(*e);
}

void World::FinishRoutine(RoutineEntry& e) {
    if (e.finished) return;
    // Set first, so that a second call, even from a destructor run by root.destroy(), returns at
    // once.
    e.finished = true;
    if (e.root && e.root.done() && e.root.promise().error) {
        try {
            std::rethrow_exception(e.root.promise().error);
        } catch (const std::exception& ex) {
            if (e.owner) LogBehaviourException(e.owner, "routine", ex.what());
            else Log::Error(std::string("Exception in routine: ") + ex.what());
        } catch (...) {
            if (e.owner) LogBehaviourException(e.owner, "routine", "unknown exception");
        }
    }
    if (e.root) {
        auto root = e.root;
        // The handles are cleared before the destroy, so code run by the coroutine's destructors
        // finds none left in the entry.
        e.root = {};
        e.leaf = {};
        root.destroy();
    }
    if (e.owner) {
        auto& list = e.owner->routines_;
        std::erase_if(list, [&e](const std::shared_ptr<RoutineEntry>& p) { return p.get() == &e; });
        e.owner = nullptr;
    }
}

void World::StopRoutinesOf(Behaviour* b, bool deactivating) {
    // A copy, because FinishRoutine erases from the behaviour's own list; it also keeps the
    // entries alive during the loop.
    auto list = b->routines_;
    for (auto& e : list) {
        // Deactivation spares routines started with stopsOnDeactivate false; destruction stops
        // them too.
        if (deactivating && !e->stopsOnDeactivate) continue;
        if (e->running) e->stopRequested = true;
        else FinishRoutine(*e);
    }
}

int World::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->finished; }));
}

void World::ResumeRoutines(bool endOfFrame) {
    ++phaseSerial_;
    const long long frame = time_.frameCount;
    // Routines started during the pass have already taken their first step in StartRoutine and are
    // left for the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* raw = routines_[i].get();
        if (raw->finished || raw->running) continue;
        const RoutineWait& w = raw->wait;
        bool ready = false;
        if (endOfFrame) {
            // Pass 8 resumes waits with serial 7 or lower; one that carries 8 is left for a later
            // frame's end.
            ready = w.kind == WaitKind::EndOfFrame && w.serial < phaseSerial_;
        } else if (w.kind != WaitKind::EndOfFrame && frame > w.frame) {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::GameSeconds: ready = time_.time >= w.until; break;
                case WaitKind::RealSeconds: ready = time_.realtime >= w.until; break;
                case WaitKind::Until:
                case WaitKind::While: {
                    bool value = false;
                    try {
                        // Without a predicate the value is true, which ends an Until and keeps a
                        // While waiting.
                        value = w.pred ? w.pred() : true;
                    } catch (const std::exception& ex) {
                        if (raw->owner) LogBehaviourException(raw->owner, "routine condition", ex.what());
                        // A condition that throws ends its routine instead of being asked again
                        // each frame.
                        raw->stopRequested = true;
                        FinishRoutine(*raw);
                        continue;
                    }
                    // Until is ready on true and While on false: for While the left side is false,
                    // so it equals a false value.
                    ready = (w.kind == WaitKind::Until) == value;
                    break;
                }
                case WaitKind::EndOfFrame: break;
            }
        }
        if (ready) {
            // The step may start routines and make routines_ grow, so a copy of the pointer is
            // passed, not a reference into the list.
            std::shared_ptr<RoutineEntry> keep = routines_[i];
            StepRoutine(keep);
        }
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineEntry>& e) { return e->finished; });
}

// ---- build scopes ----

BuildScope::BuildScope() { ++World::Current().buildDepth_; }
BuildScope::~BuildScope() { World::Current().EndBuild(); }

// Only the end of the outermost scope activates what was built. All objects lose their
// constructing mark before the first activation, so hooks don't meet half of them still marked.
void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Ref<SceneObject>> built;
    built.swap(builtObjects_);
    std::set<const SceneObject*> set;
    for (auto& r : built)
        if (SceneObject* o = r.Get()) {
            o->constructing_ = false;
            set.insert(o);
        }
    for (auto& r : built) {
        SceneObject* o = r.Get();
        // An object whose parent was built in the same scope is left to the activation that starts
        // at that parent.
        if (!o || o->destroying_ || set.count(o->parent_)) continue;
        if (o->ActiveInHierarchy()) o->PropagateActivation(true);
    }
}

// ---- frame ----

void World::Frame() {
    World* saved = g_current;
    g_current = this;
    double now = clock_->MonotonicSeconds();
    // A clock that steps back counts as no time passed.
    double realDt = std::max(0.0, now - lastMonotonic_);
    lastMonotonic_ = now;

    TimeState& t = time_;
    t.realtime += realDt;
    t.unscaledDeltaTime = realDt;
    t.unscaledTime += realDt;
    // A hitch of 1 s with a maximum of 0.25 and a scale of 0.5 adds 0.125 s of game time, while
    // real and unscaled time gain the full second.
    t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    mainThread_->Drain();
    // Systems are walked by index: one may be made while they are called (GetSystem on first use).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input();
    TickSceneOperations();
    RunStarts();

    t.accumulator += t.deltaTime;
    int steps = 0;
    // With a maximum of 0.25 and a fixed step of 0.02 the quotient is 12.5, so at most 13 steps
    // run in one frame.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)));
    // The small margin lets a sum that rounding left just below a full step still count as one.
    while (t.fixedDeltaTime > 0 && t.accumulator + 1e-9 >= t.fixedDeltaTime && steps < maxSteps) {
        t.inFixedStep = true;
        ForEachLive("FixedUpdate", &Behaviour::FixedUpdate, kFixedUpdateCall);
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->PhysicsStep(static_cast<float>(t.fixedDeltaTime));
        t.inFixedStep = false;
        t.fixedTime += t.fixedDeltaTime;
        t.accumulator -= t.fixedDeltaTime;
        ++steps;
    }
    // At the limit the backlog is cut to one step at most, so a slow frame doesn't burden the
    // following ones with ever more steps.
    if (steps == maxSteps) t.accumulator = std::min(t.accumulator, t.fixedDeltaTime);

    ForEachLive("Update", &Behaviour::Update, kUpdateCall);
    ResumeRoutines(false);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterRoutines();
    ForEachLive("LateUpdate", &Behaviour::LateUpdate, kLateUpdateCall);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    // This second pass serves the routines that wait for the end of the frame, after rendering.
    ResumeRoutines(true);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    RunPendingDestroys();
    // Slots are renumbered only here, after the frame's last walk over them.
    CompactLive();
    g_current = saved;
}

// ---- scenes ----

Scene* World::BuildScene(const std::string& path) {
    auto it = builders_.find(path);
    if (it == builders_.end()) {
        Log::Error(Format("Scene '{0}' couldn't be loaded because no builder is registered for it", path));
        return nullptr;
    }
    auto owned = std::make_unique<Scene>(path, nextSceneHandle_++);
    Scene* scene = owned.get();
    scenes_.push_back(std::move(owned));
    Scene* previousActive = activeScene_;
    // While its builder runs, the new scene is the active one. Afterwards the previous one
    // returns, or the new one stays if there was none, as after a Single load.
    activeScene_ = scene;
    // Works like a BuildScope around the builder: activation waits until EndBuild, when the scene
    // already counts as loaded.
    ++buildDepth_;
    try {
        it->second(*scene);
    } catch (const std::exception& e) {
        // A builder that throws doesn't undo the load: the scene stays with what was built so far
        // and is announced and returned.
        Log::Error(Format("Exception while building scene '{0}': {1}", path, e.what()));
    }
    activeScene_ = previousActive ? previousActive : scene;
    scene->loaded_ = true;
    EndBuild();
    sceneLoaded_.Invoke(scene);
    return scene;
}

void World::UnloadNow(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    scene->unloading_ = true;
    // Systems are told while the scene's objects still exist.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(*scene);
    while (!scene->roots_.empty()) DestroyObjectNow(scene->roots_.back().get());
    scene->loaded_ = false;
    // Searched again, because hooks run by the destroys may have changed scenes_. The local owner
    // keeps the scene alive until the unload listeners have run.
    std::unique_ptr<Scene> owned = std::move(*std::find_if(
        scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; }));
    // Moving the pointer out left a null entry, which is removed here.
    std::erase(scenes_, nullptr);
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    sceneUnloaded_.Invoke(scene);
}

void World::TickSceneOperations() {
    if (sceneOps_.empty()) return;
    // A copy, since callbacks and scene hooks may queue further operations; those wait for the
    // next frame.
    auto ops = sceneOps_;
    for (auto& op : ops) {
        if (op->done_) continue;
        if (op->kind_ == AsyncOperation::Kind::Load) {
            double total = simulatedLoadSeconds_;
            double started = op->readyAt_ - total;
            // With 2 s in total and readyAt_ at 12, real time 11 gives (11 - 10) / 2 = 0.5 and a
            // progress of 0.45. Progress rests at 0.9 until activation is allowed.
            double fraction = total <= 0 ? 1.0 : std::clamp((time_.realtime - started) / total, 0.0, 1.0);
            op->progress_ = static_cast<float>(0.9 * fraction);
            if (fraction >= 1.0 && op->allowActivation_) {
                if (op->mode_ == LoadSceneMode::Single)
                    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
                op->failed_ = BuildScene(op->path_) == nullptr;
                op->progress_ = 1.f;
                op->done_ = true;
            }
        } else {
            // The target is only compared by address until it is found, so a scene that is already
            // gone simply completes the operation.
            bool present = std::any_of(scenes_.begin(), scenes_.end(),
                                       [&](const auto& s) { return s.get() == op->target_; });
            if (present) UnloadNow(op->target_);
            op->progress_ = 1.f;
            op->done_ = true;
        }
        if (op->done_) {
            // Moved out before the calls, so a callback that touches the operation's list doesn't
            // disturb this loop.
            auto calls = std::move(op->completed_);
            for (auto& c : calls) {
                try {
                    c(*op);
                } catch (const std::exception& e) {
                    Log::Error(std::string("Exception in scene operation callback: ") + e.what());
                }
            }
        }
    }
    std::erase_if(sceneOps_, [](const auto& op) { return op->done_; });
}

}  // namespace engine
