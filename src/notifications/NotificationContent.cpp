/*
 * Loads the scene's message resource, reads its JSON into sets and lets the parser turn them into
 * notificationText.
 */
#include "notifications/NotificationContent.h"

#include "notifications/NotificationMessageParser.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace notifications {

void NotificationContent::Init() {
    const std::string path = jsonResourcePath + "Notifications";
    auto* resource = engine::Resources::Load<engine::TextAsset>(path);
    if (!resource) {
        engine::Log::Error("[NotificationContent] No message resource " + path + "; no notifications are sent");
        return;
    }
    try {
        // The assignment comes last, so a JsonError from reading or parsing leaves
        // notificationText untouched, and on a first load that means absent.
        notificationText = NotificationMessageParser::ParseMessages(records::FromJson<NotificationSets>(resource->Text()));
    } catch (const records::JsonError& e) {
        engine::Log::Error("[NotificationContent] The message resource " + path + " does not parse (" + e.what() +
                           "); no notifications are sent");
    }
}

}  // namespace notifications
