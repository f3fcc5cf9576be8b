#include "platform/services/DesktopLocalNotifications.h"

#include "platform/engine/Log.h"

namespace services {

int DesktopLocalNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    if (!channels_.count(channelId))
        engine::Log::Warning("[DesktopLocalNotifications] Channel '" + channelId + "' is not registered");
    scheduled_.push_back({++nextId_, channelId, notification});
    return nextId_;
}

}  // namespace services
