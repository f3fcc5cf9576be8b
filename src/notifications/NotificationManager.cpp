/*
 * Takes reminder requests from anywhere in the game and passes them to the Android back-end on the
 * same object. NotificationExtension::Create finds the manager, and Create adjusts the delay
 * before handing the message over. Coming back to the foreground withdraws all reminders. The push
 * listeners are separate from this: they are added once Firebase is ready, only log, and are
 * removed in OnDestroy.
 */
#include "notifications/NotificationManager.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Services.h"

namespace notifications {

void NotificationManager::Awake() {
    Singleton::Awake();
    _iosNotification = Owner()->GetBehaviour<IosNotification>();
    _androidNotification = Owner()->GetBehaviour<AndroidNotification>();
}

void NotificationManager::Start() {
    // The answer is not read: scheduling goes on either way, and a refusal only means nothing shows.
    services::Services::Get<services::LocalNotifications>().RequestPermission([](services::PermissionStatus) {});
}

void NotificationManager::OnDestroy() {
    // The push service is looked up only if a listener was added, so a run in which Firebase never
    // got ready does not ask for it.
    if (_tokenListener || _messageListener) {
        auto& push = services::Services::Get<services::PushMessaging>();
        if (_tokenListener) push.RemoveTokenReceivedListener(*_tokenListener);
        if (_messageListener) push.RemoveMessageReceivedListener(*_messageListener);
    }
    Singleton::OnDestroy();
}

void NotificationManager::OnApplicationPause(bool paused) {
    if (!paused && _androidNotification) _androidNotification->ClearNotifications();
}

void NotificationManager::Create(const NotificationMessage& message, int delayTime, int repeatCount) {
    delayTime = std::max(0, delayTime);  // a time already past comes now, not before
    // Repeats are counted from the first reminder, so moving that one moves the whole series out
    // of the night.
    if (hasDelayNightNotification) delayTime = CheckAndChangeNotificationTime(delayTime);
    if (!_androidNotification) {
        engine::Log::Error("[NotificationManager] No Android back-end on " + Owner()->Name() + "; nothing is scheduled");
        return;
    }
    _androidNotification->CreateNotification(message, delayTime, repeatCount);
}

void NotificationManager::OnFirebaseInitialized() {
    auto& push = services::Services::Get<services::PushMessaging>();
    // The handle shows that a listener exists; a repeated call adds no second one, which would log
    // twice and lose the first handle.
    if (!_tokenListener)
        _tokenListener = push.AddTokenReceivedListener([](const std::string&) { engine::Log::Info("Received Registration Token: "); });
    if (!_messageListener)
        _messageListener = push.AddMessageReceivedListener(
            [](const services::PushMessage& message) { engine::Log::Info("Received a new message from: " + message.from); });
}

// Moves a reminder due between 00:00 and 07:59 local time into the hour from 08:00, keeping its
// minutes; other delays are returned unchanged.
int NotificationManager::CheckAndChangeNotificationTime(int delayTime) {
    using namespace std::chrono;
    const auto fire = engine::Clock::Current().LocalNow() + seconds(delayTime);
    const auto sinceMidnight = fire - floor<days>(fire);
    const int hour = static_cast<int>(duration_cast<hours>(sinceMidnight).count());
    // Takes off the whole hours since midnight and adds eight (28800 seconds). A delay of 10000
    // that falls at 02:30 becomes 10000 - 7200 + 28800 = 31600, six hours later, at 08:30.
    if (hour <= 7) return delayTime - hour * 3600 + 28800;
    return delayTime;
}

// Lets senders schedule without holding a manager; if there is none, the message is logged and
// dropped.
void NotificationExtension::Create(const NotificationMessage& msg, int delay, int repeatCount) {
    if (auto* manager = NotificationManager::Instance()) manager->Create(msg, delay, repeatCount);
    else engine::Log::Error("[NotificationExtension] No NotificationManager; " + msg.ToLog() + " is not scheduled");
}

}  // namespace notifications
