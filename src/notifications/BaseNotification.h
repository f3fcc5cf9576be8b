#pragma once
// The platform back-ends of the notification manager. The Android one speaks to the
// local-notification service (on every platform); the iOS one only logs.
//
// When the Android back-end starts: the notification that opened the app is read (its message id
// kept, onClickNotification raised), every notification is withdrawn, the received callback is
// registered and the channel is created.

#include <optional>
#include <string>

#include "notifications/NotificationIdSO.h"
#include "notifications/NotificationMessage.h"
#include "platform/engine/Behaviour.h"
#include "platform/services/LocalNotifications.h"
#include "toolbox/events/GameEvent.h"

namespace notifications {

class BaseNotification : public engine::Behaviour {
public:
    std::string channelID;                                  // scene setting
    NotificationIdSO* notificationIdSO = nullptr;          // non-owning: an asset
    Norra::Toolbox::GameEvent* onClickNotification = nullptr;  // non-owning: an asset

    virtual void GetLastLoadedNotification();
    virtual void RemoteNotificationReceived() {}
    // Schedules `message` in `seconds`, then on each of the next repeatCount - 1 days.
    virtual void CreateNotification(const NotificationMessage& message, int seconds, int repeatCount);
    virtual void ClearNotifications() {}
};

class AndroidNotification : public BaseNotification {
public:
    static constexpr const char* SmallIcon = "icon_0";

    void Start() override;
    void OnDestroy() override;

    void GetLastLoadedNotification() override;
    void RemoteNotificationReceived() override;
    void CreateNotification(const NotificationMessage& message, int seconds, int repeatCount) override;
    void ClearNotifications() override;

    const services::NotificationChannel& Channel() const { return _channel; }

private:
    services::NotificationChannel _channel;
    std::optional<int> _receivedListener;
};

class IosNotification : public BaseNotification {};

}  // namespace notifications
