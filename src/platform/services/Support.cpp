/*
 * Queues work for the main thread, directly or after a real-time wait in a routine, and reads the
 * name of an SDK's implementation from the settings.
 */
#include "platform/services/Support.h"

#include "platform/engine/Routine.h"
#include "platform/engine/World.h"

namespace services {

namespace {
// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle once it is suspended.
engine::Routine PostAfter(std::shared_ptr<engine::MainThreadQueue> queue, std::function<void()> work, float seconds) {
    co_await engine::WaitSecondsRealtime(seconds);
    queue->Post(std::move(work));
}
}  // namespace

void RunOnMainThread(std::function<void()> work, double seconds) {
    engine::World& world = engine::World::Current();
    if (seconds <= 0) {
        world.MainThread()->Post(std::move(work));
        return;
    }
    world.StartRoutine(PostAfter(world.MainThread(), std::move(work), static_cast<float>(seconds)));
}

std::string SdkChoice(std::string_view key) {
    const auto* entry = engine::Config::Find("/sdk/" + std::string(key));
    if (!entry) return "desktop";
    if (entry->is_string()) return entry->get<std::string>();
    if (entry->is_object()) {
        auto use = entry->find("use");
        // An object may hold settings alone, which leaves the choice at the default.
        if (use == entry->end()) return "desktop";
        if (use->is_string()) return use->get<std::string>();
    }
    return {};  // not a name: the caller reports it
}

}  // namespace services
