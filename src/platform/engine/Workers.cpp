/*
 * Keeps one process-wide list of counting functions and sums them on demand, and holds a caller
 * back while that sum is above zero.
 */
#include "platform/engine/Workers.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine::Workers {

namespace {
struct Counters {
    std::mutex mutex;
    std::vector<std::function<std::size_t()>> counters;
};

Counters& C() {
    static Counters counters;
    return counters;
}
}  // namespace

void AddCounter(std::function<std::size_t()> pending) {
    std::lock_guard lock(C().mutex);
    C().counters.push_back(std::move(pending));
}

std::size_t Pending() {
    std::lock_guard lock(C().mutex);
    std::size_t total = 0;
    // The counters run under the lock, so they must not call AddCounter or Pending.
    for (const auto& count : C().counters) total += count();
    return total;
}

void Pacing::Wait() {
    if (Pending() == 0) {
        waiting_ = false;
        return;
    }
    // The stretch begins once and ends only when a call finds no work, so later calls don't wait
    // another 250 ms.
    if (!waiting_) since_ = Clock::now();
    waiting_ = true;
    while (Pending() > 0 && Clock::now() - since_ < kPatience) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace engine::Workers
