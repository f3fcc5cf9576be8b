#pragma once
// The platform's local-notification service: channels, scheduling, cancelling, the
// notification that opened the app, a received callback and the permission request.
//
/// Threads: OnNotificationReceived and the permission answer come on the engine's main thread,
/// through the engine's main-thread queue at the start of a frame (never inside the call that
/// caused them). Inside them a caller may do anything the main thread may, including scheduling
/// or cancelling notifications. The other calls are synchronous and short.
/// The desktop stand-in keeps its schedule in the data folder, shows due notifications through
/// the desktop's notification service, and takes "opened from a notification" from the command
/// line.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Response.h"

namespace services {

enum class Importance { None, Low, Default, High };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long long> vibrationPattern;  // empty: none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

enum class NotificationStyle { None, BigTextStyle };
enum class GroupAlertBehaviour { GroupAlertAll, GroupAlertSummary, GroupAlertChildren };

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;  // a drawable resource name ("icon_0")
    std::string largeIcon;
    NotificationStyle style = NotificationStyle::None;
    bool showTimestamp = false;
    GroupAlertBehaviour groupAlertBehaviour = GroupAlertBehaviour::GroupAlertAll;
    std::string intentData;  // handed back when the notification opens the app
    engine::SystemTime fireTime{};  // the instant (UTC) it comes due
};

// A notification as the service hands it back.
struct NotificationIntentData {
    int id = 0;
    std::string channel;
    Notification notification;
};

enum class PermissionStatus { NotRequested, Allowed, Denied };

class LocalNotifications {
public:
    static constexpr const char* SettingKey = "localNotifications";
    virtual ~LocalNotifications() = default;

    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    /// Schedules `notification` on a registered channel; returns its id.
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
    virtual void CancelAllNotifications() = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    /// The notification whose tap opened the app, if it was opened so.
    virtual std::optional<NotificationIntentData> GetLastNotificationIntent() = 0;
    /// `done` gets the player's answer (the dialog may take any time).
    virtual void RequestPermission(std::function<void(PermissionStatus)> done) = 0;

    /// A notification of this app was shown while the app runs.
    engine::Response<const NotificationIntentData&> OnNotificationReceived;
};

}  // namespace services
