#pragma once
// The local-notification service on the desktop: channels and the schedule are kept while the
// game runs (later in the data folder, with due ones shown through the desktop's notification
// service); the app was not opened from a notification; permission is allowed.

#include <map>
#include <vector>

#include "platform/services/LocalNotifications.h"
#include "platform/services/Support.h"

namespace services {

class DesktopLocalNotifications final : public LocalNotifications, private DesktopStandIn {
public:
    DesktopLocalNotifications() : DesktopStandIn(LocalNotifications::SettingKey) {}

    void RegisterNotificationChannel(const NotificationChannel& channel) override { channels_[channel.id] = channel; }
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override { scheduled_.clear(); }
    void CancelAllDisplayedNotifications() override {}
    void CancelAllScheduledNotifications() override { scheduled_.clear(); }
    std::optional<NotificationIntentData> GetLastNotificationIntent() override { return std::nullopt; }
    void RequestPermission(std::function<void(PermissionStatus)> done) override {
        Later([done = std::move(done)] { done(PermissionStatus::Allowed); });
    }

private:
    std::map<std::string, NotificationChannel> channels_;
    std::vector<NotificationIntentData> scheduled_;
    int nextId_ = 0;
};

}  // namespace services
