#pragma once
// The base of the game's reminder senders: one per kind of reminder, each a singleton with the
// content it draws its messages from.

#include <chrono>

#include "notifications/NotificationContent.h"
#include "notifications/NotificationManager.h"
#include "platform/engine/Clock.h"
#include "toolbox/events/Singleton.h"

namespace notifications {

// The delay in seconds from local time `secondsSinceMidnight` to the next `hour`:`minute` (plus
// twelve hours when `isPm`) on the wall clock; the same time as now is tomorrow's.
int SecondsUntilWallClock(int secondsSinceMidnight, int hour, int minute, bool isPm);
// Whole seconds since local midnight now.
int LocalSecondsSinceMidnight();

template <class T>
class NotificationSender : public Norra::Toolbox::Singleton<T> {
public:
    NotificationContent* notificationContent = nullptr;  // scene setting; non-owning

protected:
    // Schedules `message` at the next occurrence of the wall-clock time, then on each of the next
    // repeatCount - 1 days at the same time.
    void SendNotificationAtHour(const NotificationMessage& message, int hour, int minute, bool isPm, int repeatCount) {
        NotificationExtension::Create(message, SecondsUntilWallClock(LocalSecondsSinceMidnight(), hour, minute, isPm),
                                      repeatCount);
    }
};

}  // namespace notifications
