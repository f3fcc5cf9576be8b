#pragma once
// Work that other threads do for the main thread and hand back later (requests on their way). A
// virtual clock runs far ahead of real time, so that an answer which takes a millisecond would
// come in after seconds of game time; headless runs therefore hold the clock while such work is
// under way, for a bounded stretch of real time, so that a peer that hangs still times out in
// game time.

#include <chrono>
#include <cstddef>
#include <functional>

namespace engine::Workers {

// Adds a count of work under way (called from any thread); kept for the process.
void AddCounter(std::function<std::size_t()> pending);
std::size_t Pending();

class Pacing {
public:
    static constexpr auto kPatience = std::chrono::milliseconds(250);
    // Before the clock moves on: waits while work is under way, up to kPatience in one stretch.
    void Wait();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point since_;
    bool waiting_ = false;
};

}  // namespace engine::Workers
