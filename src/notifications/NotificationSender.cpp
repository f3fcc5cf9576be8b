/*
 * Turns a wall-clock time into a delay from the local time of day.
 */
#include "notifications/NotificationSender.h"

namespace notifications {

int SecondsUntilWallClock(int secondsSinceMidnight, int hour, int minute, bool isPm) {
    const int target = hour * 3600 + minute * 60 + (isPm ? 43200 : 0);
    // At 21:00 (75600), 8:30 PM (73800) gives -1800 + 86400 = 84600 seconds.
    return target > secondsSinceMidnight ? target - secondsSinceMidnight : target - secondsSinceMidnight + 86400;
}

int LocalSecondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = engine::Clock::Current().LocalNow();
    return static_cast<int>(floor<seconds>(now - floor<days>(now)).count());
}

}  // namespace notifications
