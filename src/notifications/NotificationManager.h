#pragma once
// Schedules reminders through the Android back-end on its own scene object (on every platform),
// optionally moving those that would fire at night to the morning, and withdraws every
// notification when the app comes back from the background. Also logs the push-messaging
// service's registration and messages once that service is ready.

#include <optional>

#include "notifications/BaseNotification.h"
#include "toolbox/events/Singleton.h"

namespace notifications {

class NotificationManager : public Norra::Toolbox::Singleton<NotificationManager> {
public:
    bool hasDelayNightNotification = false;  // scene setting

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Schedules `message` in `delayTime` seconds (moved out of the night when asked), then on
    // each of the next repeatCount - 1 days.
    void Create(const NotificationMessage& message, int delayTime, int repeatCount);
    // Called once the push-messaging service is ready.
    void OnFirebaseInitialized();

    // `delayTime` such that a fire time from 00:00 to 07:59 local comes at 08:mm:ss instead.
    static int CheckAndChangeNotificationTime(int delayTime);

private:
    BaseNotification* _iosNotification = nullptr;      // non-owning: on the same object
    BaseNotification* _androidNotification = nullptr;  // non-owning: on the same object
    std::optional<int> _tokenListener;
    std::optional<int> _messageListener;
};

// Scheduling from anywhere, through the manager.
class NotificationExtension {
public:
    static void Create(const NotificationMessage& msg, int delay, int repeatCount);
};

}  // namespace notifications
