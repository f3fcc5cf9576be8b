/*
 * Runs routines nested in one another and records what they wait for. A RoutineEntry shared by a
 * whole chain of nested routines holds the innermost coroutine and its current wait. Awaiting a
 * Routine moves the leaf down to the child, and the child's end moves it back up. The wait
 * functions only describe a wait; awaiting the result stores it in the entry.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.entry) p.entry->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = h_.promise();
    child.parent = awaiting;
    child.entry = awaiting.promise().entry;
    if (child.entry) child.entry->leaf = h_;
    return h_;
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->wait = std::move(wait);
    if (World* w = World::CurrentOrNull()) {
        // Stamped after the move, which would otherwise overwrite both with the awaiter's zeros.
        e->wait.frame = w->TimeData().frameCount;
        e->wait.serial = w->PhaseSerial();
    }
}
}  // namespace detail

namespace {
detail::WaitAwaiter Make(WaitKind kind, double until = 0, std::function<bool()> pred = {}) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.until = until;
    a.wait.pred = std::move(pred);
    return a;
}
}  // namespace

detail::WaitAwaiter NextFrame() { return Make(WaitKind::NextFrame); }
// The deadline is absolute and fixed at the call: 0.5 seconds asked for at game time 12.0 gives
// 12.5.
detail::WaitAwaiter WaitSeconds(float seconds) {
    return Make(WaitKind::GameSeconds, Time::GameTimeAsDouble() + seconds);
}
detail::WaitAwaiter WaitSecondsRealtime(float seconds) {
    return Make(WaitKind::RealSeconds, Time::RealtimeSinceStartupAsDouble() + seconds);
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) { return Make(WaitKind::Until, 0, std::move(predicate)); }
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) { return Make(WaitKind::While, 0, std::move(predicate)); }
detail::WaitAwaiter EndOfFrame() { return Make(WaitKind::EndOfFrame); }

detail::WaitAwaiter WaitFor(std::shared_ptr<Operation> operation) {
    // The captured copy keeps the operation alive during the wait; null counts as done.
    auto a = Make(WaitKind::Until, 0, [operation] { return !operation || operation->IsDone(); });
    a.readyNow = !operation || operation->IsDone();
    return a;
}

bool RoutineHandle::IsRunning() const {
    auto e = entry_.lock();
    return e && !e->finished;
}

void RoutineHandle::Stop() {
    auto e = entry_.lock();
    if (!e || e->finished) return;
    // A coroutine frame must not be destroyed while it executes, so a running routine only gets
    // the request noted.
    if (e->running) {
        e->stopRequested = true;
        return;
    }
    if (World* w = World::CurrentOrNull()) w->FinishRoutine(*e);
}

RoutineEntry::~RoutineEntry() {
    // Destroying the root frame also destroys the Routine objects held in it, and so the nested
    // frames; leaf needs no destroy of its own.
    if (root) root.destroy();
}

}  // namespace engine
