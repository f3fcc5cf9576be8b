#pragma once
// The local-notification service on the desktop. The schedule (channels, scheduled and shown
// notifications) lives in "notifications.json" in the data folder, handed to the world's file
// writer on every change (each write replaces the file atomically), so it outlasts the game; a damaged file is kept aside and the schedule starts empty.
// While the game runs, a notification that comes due (checked once a second) is shown through
// the desktop's notification service and in the log, and OnNotificationReceived is raised in a
// later frame. Where no notification service answers, the log says so once and due
// notifications are only logged. "Opened from a notification" comes from the command line
// (SetOpenedFrom). Permission is always allowed.
//
/// Main thread only, like the interface; no call waits on the disk except the first read.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/NotificationDisplay.h"
#include "platform/services/Support.h"

namespace services {

// One notification as the schedule file keeps it (times in whole seconds since 1970, UTC).
struct StoredNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int style = 0;
    bool showTimestamp = false;
    int groupAlertBehaviour = 0;
    std::string intentData;
    long long fireTime = 0;
    CHROMA_RECORD(StoredNotification, id, channel, title, text, smallIcon, largeIcon, style, showTimestamp,
                  groupAlertBehaviour, intentData, fireTime)
};

struct StoredChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;
    CHROMA_RECORD(StoredChannel, id, name, description, importance)
};

struct NotificationSchedule {
    int lastId = 0;
    std::vector<StoredChannel> channels;
    std::vector<StoredNotification> scheduled;  // in fire-time order
    std::vector<StoredNotification> displayed;  // shown and not withdrawn
    CHROMA_RECORD(NotificationSchedule, lastId, channels, scheduled, displayed)
};

class DesktopLocalNotifications final : public LocalNotifications, private DesktopStandIn {
public:
    static constexpr const char* FileName = "notifications.json";

    // The schedule of the running world's data folder; `display` null: the desktop's service.
    explicit DesktopLocalNotifications(std::unique_ptr<NotificationDisplay> display = nullptr);

    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;
    void CancelAllDisplayedNotifications() override;
    void CancelAllScheduledNotifications() override;
    std::optional<NotificationIntentData> GetLastNotificationIntent() override;
    void RequestPermission(std::function<void(PermissionStatus)> done) override;

    const NotificationSchedule& Schedule() const { return schedule_; }
    // Shows what has come due by now (also done once a second on its own).
    void CheckDue();

    // The app is started as if notification `id` of the schedule had been tapped (the command
    // line's --opened-from-notification); nullopt: it was not.
    static void SetOpenedFrom(std::optional<int> id);
    // The schedule kept in `dataDir`, one line a notification with its local fire time, for
    // --notifications. False (and the reason in `lines`) when the file cannot be read.
    static bool DescribeSchedule(const std::filesystem::path& dataDir, std::vector<std::string>& lines);

private:
    void Load();
    void Save();
    void Tick();
    void Deliver(const StoredNotification& due);

    std::filesystem::path file_;
    bool writable_ = true;
    NotificationSchedule schedule_;
    std::unique_ptr<NotificationDisplay> display_;
    bool serviceMissing_ = false;
    std::optional<NotificationIntentData> openedFrom_;
};

}  // namespace services
