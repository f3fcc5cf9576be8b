/*
 * Reads the zone offset and the monotonic time from the system, and picks the clock in use: the
 * running world's, or one shared system clock.
 */
#include "platform/engine/Clock.h"

#include <ctime>

#include "platform/engine/World.h"

namespace engine {

// The offset counts seconds east of UTC: a zone two hours ahead gives 7200.
std::chrono::seconds SystemClock::UtcOffset(SystemTime at) const {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

double SystemClock::MonotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Clock& Clock::System() {
    static SystemClock clock;
    return clock;
}

Clock& Clock::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetClock() : System();
}

}  // namespace engine
