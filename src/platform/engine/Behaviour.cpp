/*
 * Switches a behaviour on and off and runs its routines and delayed calls by handing the work to
 * the current world. Delayed calls are routines as well, kept with their names in invocations_ so
 * that they can be cancelled or asked about by name.
 */
#include "platform/engine/Behaviour.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace engine {

// The world may hold plain pointers to this behaviour, so they are taken out before the memory
// goes. With no world there is nothing to leave.
Behaviour::~Behaviour() {
    if (World* w = World::CurrentOrNull()) {
        if (live_) {
            live_ = false;
            w->LeaveLive(this);
        }
        if (startPending_) std::erase(w->pendingStart_, this);
    }
    // A copy, so that the loop stays valid if finishing a routine changes routines_.
    auto list = routines_;
    for (auto& e : list)
        if (World* w = World::CurrentOrNull()) w->FinishRoutine(*e);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner that is built and active, only the flag changes here.
    if (!owner_ || destroying_ || owner_->constructing_ || !owner_->ActiveInHierarchy()) return;
    World& w = World::Current();
    if (enabled) {
        if (!awoken_) w.Awaken(this);
        // Awake may have switched the behaviour off again, so the flag is read a second time.
        if (enabled_) w.EnableBehaviour(this);
    } else {
        w.DisableBehaviour(this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return World::Current().StartRoutine(std::move(routine), this, true);
}

void Behaviour::StopAllRoutines() {
    auto list = routines_;
    // Routines that are not bound to deactivation are left running.
    for (auto& e : list)
        if (e->stopsOnDeactivate) RoutineHandle(e).Stop();
}

namespace {
Routine InvokeAfter(std::function<void()> call, float seconds) {
    co_await WaitSeconds(seconds);
    call();
}
Routine InvokeEvery(std::function<void()> call, float seconds, float repeatRate) {
    co_await WaitSeconds(seconds);
    while (true) {
        call();
        // Both branches suspend, so a rate of 0 means one call a frame and not an endless loop.
        if (repeatRate <= 0) co_await NextFrame();
        else co_await WaitSeconds(repeatRate);
    }
}
}  // namespace

void Behaviour::Invoke(InvokeName name, std::function<void()> call, float seconds) {
    // Finished calls are dropped here, so the list does not grow with every Invoke.
    std::erase_if(invocations_, [](const Invocation& i) { return !i.handle.IsRunning(); });
    auto h = World::Current().StartRoutine(InvokeAfter(std::move(call), seconds), this, false);
    invocations_.push_back({name, h});
}

void Behaviour::InvokeRepeating(InvokeName name, std::function<void()> call, float seconds, float repeatRate) {
    std::erase_if(invocations_, [](const Invocation& i) { return !i.handle.IsRunning(); });
    auto h = World::Current().StartRoutine(InvokeEvery(std::move(call), seconds, repeatRate), this, false);
    invocations_.push_back({name, h});
}

void Behaviour::CancelInvoke(InvokeName name) {
    for (auto& i : invocations_)
        if (i.name == name) i.handle.Stop();
    std::erase_if(invocations_, [](const Invocation& i) { return !i.handle.IsRunning(); });
}

void Behaviour::CancelInvoke() {
    for (auto& i : invocations_) i.handle.Stop();
    invocations_.clear();
}

bool Behaviour::IsInvoking(InvokeName name) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.name == name && i.handle.IsRunning(); });
}

}  // namespace engine
