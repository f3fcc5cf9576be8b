#include "platform/engine/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::BackgroundWork {

namespace {
std::atomic<int> underWay{0};
std::mutex mutex;
std::condition_variable allDone;
using Clock = std::chrono::steady_clock;
Clock::time_point lastPaced{};
}  // namespace

void Begin() { ++underWay; }
void End() {
    if (--underWay > 0) return;
    std::lock_guard lock(mutex);  // a frame that is just going to wait sees the count or the wake
    allDone.notify_all();
}
bool Busy() { return underWay.load() > 0; }

void Pace(double frameSeconds) {
    const Clock::time_point now = Clock::now();
    if (!Busy() || frameSeconds <= 0) {
        lastPaced = now;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    const Clock::time_point due = lastPaced + period;
    if (due > now && due - now <= period) {
        // The answers are handed to the main thread before the work ends: once nothing is under
        // way, the frame that takes them need not wait out the rest of the period.
        std::unique_lock lock(mutex);
        allDone.wait_until(lock, due, [] { return !Busy(); });
    }
    lastPaced = std::min(std::max(due, now), Clock::now());  // woken early: from the wake
}

}  // namespace engine::BackgroundWork
