/*
 * Keeps registered channels and sent notifications in vectors that a test reads back, while
 * Receive and RequestPermission deliver through FakeSdk's Answer. No clock runs here: a
 * notification's fire time is stored but never acted on, so it stays scheduled until a cancel call
 * clears it, and a test reports one as shown by calling Receive itself. Receive neither needs a
 * scheduled entry nor removes one.
 */
#pragma once
// The local-notification service for tests: keeps the channels and the schedule, answers the
// permission request with `permission`, and Receive reports a shown notification as the test
// says.

#include <vector>

#include "platform/services/FakeSdk.h"
#include "platform/services/LocalNotifications.h"

namespace services {

class FakeLocalNotifications final : public LocalNotifications, public FakeSdk {
public:
    using Interface = LocalNotifications;

    PermissionStatus permission = PermissionStatus::Allowed;
    std::optional<NotificationIntentData> lastIntent;  // the notification that opened the app

    const std::vector<NotificationChannel>& Channels() const { return channels_; }
    const std::vector<NotificationIntentData>& Scheduled() const { return scheduled_; }
    void Receive(const NotificationIntentData& data) {
        // The data is captured by value because the caller's object may be gone when the answer
        // runs.
        Answer([this, data] { OnNotificationReceived(data); });
    }

    void RegisterNotificationChannel(const NotificationChannel& channel) override {
        Record("RegisterNotificationChannel " + channel.id);
        channels_.push_back(channel);
    }
    int SendNotification(const Notification& notification, const std::string& channelId) override {
        Record("SendNotification " + channelId + " " + notification.title);
        // Ids start at 1 and are not reused after a cancel: two sends, a cancel and another send
        // give 1, 2 and 3.
        scheduled_.push_back({++nextId_, channelId, notification});
        return nextId_;
    }
    void CancelAllNotifications() override {
        Record("CancelAllNotifications");
        scheduled_.clear();
    }
    // Leaves the schedule alone, unlike the other two cancel calls.
    void CancelAllDisplayedNotifications() override { Record("CancelAllDisplayedNotifications"); }
    void CancelAllScheduledNotifications() override {
        Record("CancelAllScheduledNotifications");
        scheduled_.clear();
    }
    std::optional<NotificationIntentData> GetLastNotificationIntent() override {
        Record("GetLastNotificationIntent");
        return lastIntent;
    }
    void RequestPermission(std::function<void(PermissionStatus)> done) override {
        Record("RequestPermission");
        // Reads the permission at delivery, so it can be changed while the answer is held.
        Answer([this, done = std::move(done)] { done(permission); });
    }

private:
    std::vector<NotificationChannel> channels_;
    std::vector<NotificationIntentData> scheduled_;
    int nextId_ = 0;
};

}  // namespace services
