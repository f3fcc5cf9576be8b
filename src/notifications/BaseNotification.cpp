/*
 * Passes reminders to the local-notification service and reads back the one that opened the app.
 * The base methods log or raise the click event; the Android overrides do the service work first
 * and then call them. The message id makes a round trip: CreateNotification writes it into
 * intentData, and GetLastLoadedNotification takes it out again on a later start. The channel
 * registered in Start has the same channelID that each reminder is sent to.
 */
#include "notifications/BaseNotification.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace notifications {

namespace {
services::LocalNotifications& Service() { return services::Services::Get<services::LocalNotifications>(); }
}  // namespace

void BaseNotification::GetLastLoadedNotification() {
    if (onClickNotification) onClickNotification->Invoke();
}

// Only logs, and ignores both numbers; a back-end without its own version schedules nothing.
void BaseNotification::CreateNotification(const NotificationMessage& message, int, int) {
    engine::Log::Info("Notification created =>  " + message.ToLog());
}

void AndroidNotification::Start() {
    GetLastLoadedNotification();
    ClearNotifications();
    RemoteNotificationReceived();
    _channel = {};
    _channel.id = channelID;
    _channel.name = "Quintel";
    _channel.description = "Generic notifications";
    _channel.importance = services::Importance::High;
    _channel.canBypassDnd = false;
    _channel.canShowBadge = true;
    _channel.enableLights = true;
    _channel.enableVibration = true;
    _channel.vibrationPattern = {};
    _channel.lockScreenVisibility = services::LockScreenVisibility::Public;
    // Android does not show a notification whose channel has not been registered.
    Service().RegisterNotificationChannel(_channel);
    engine::Log::Info("Channel created");
}

void AndroidNotification::OnDestroy() {
    if (_receivedListener) Service().OnNotificationReceived.RemoveListener(*_receivedListener);
    _receivedListener.reset();
}

void AndroidNotification::GetLastLoadedNotification() {
    auto opened = Service().GetLastNotificationIntent();
    // The app was not opened from a notification: the stored id stays as it is and no click event
    // is raised.
    if (!opened) return;
    engine::Log::InfoFormat("Notification Receiver: {0} : {1} : {2} : {3}", opened->id, opened->channel,
                            opened->notification.title, opened->notification.intentData);
    // Stored before the event is raised, so that its listeners can already read the id.
    if (notificationIdSO) notificationIdSO->id = opened->notification.intentData;
    BaseNotification::GetLastLoadedNotification();
}

void AndroidNotification::RemoteNotificationReceived() {
    // A second registration would overwrite the handle of the first, which OnDestroy could then no
    // longer remove.
    if (_receivedListener) return;
    _receivedListener = Service().OnNotificationReceived.AddListener([](const services::NotificationIntentData& data) {
        engine::Log::Info("Notification received : " + std::to_string(data.id) + " Title: " + data.notification.title +
                          " Body: " + data.notification.text + " Channel: " + data.channel);
    });
}

void AndroidNotification::CreateNotification(const NotificationMessage& message, int seconds, int repeatCount) {
    const engine::Clock& clock = engine::Clock::Current();
    // Days are counted on the local wall clock, so each repeat keeps its hour across a
    // daylight-saving change.
    const engine::SystemTime first = clock.LocalNow() + std::chrono::seconds(seconds);
    // Sends a separate notification for each day. At 20:00 with 3600 seconds and a count of 3,
    // they fire at 21:00 today, tomorrow and the day after. A count of zero or less sends none.
    for (int i = 0; i < repeatCount; ++i) {
        services::Notification n;
        n.title = message.title;
        n.text = message.text;
        n.smallIcon = SmallIcon;
        n.style = services::NotificationStyle::BigTextStyle;
        n.showTimestamp = true;
        n.groupAlertBehaviour = services::GroupAlertBehaviour::GroupAlertAll;
        n.intentData = std::to_string(message.id);
        n.fireTime = clock.LocalToUtc(first + std::chrono::hours(24) * i);
        Service().SendNotification(n, channelID);
    }
    BaseNotification::CreateNotification(message, seconds, repeatCount);
}

// Withdraws the reminders still to come as well as those on display, so a series has to be created
// again after this call.
void AndroidNotification::ClearNotifications() {
    auto& service = Service();
    service.CancelAllNotifications();
    service.CancelAllDisplayedNotifications();
    service.CancelAllScheduledNotifications();
}

}  // namespace notifications
