#include "platform/engine/BackgroundWork.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace engine::BackgroundWork {

namespace {
std::atomic<int> underWay{0};
using Clock = std::chrono::steady_clock;
Clock::time_point lastPaced{};
}  // namespace

void Begin() { ++underWay; }
void End() { --underWay; }
bool Busy() { return underWay.load() > 0; }

void Pace(double frameSeconds) {
    const Clock::time_point now = Clock::now();
    if (!Busy() || frameSeconds <= 0) {
        lastPaced = now;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
    const Clock::time_point due = lastPaced + period;
    if (due > now && due - now <= period) std::this_thread::sleep_until(due);
    lastPaced = std::max(due, now);
}

}  // namespace engine::BackgroundWork
