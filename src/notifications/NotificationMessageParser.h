#pragma once
// Fills the placeholders of message texts: every "#APP_NAME#" becomes the game's title, the part
// of the product name before its first "-" (blanks kept: "Zid Edu - Rezar Irur" gives "Zid Edu ").

#include <string>
#include <string_view>

#include "notifications/NotificationMessage.h"

namespace notifications {

class NotificationMessageParser {
public:
    // New sets in the same order, each passed through ParseMessages(set).
    static NotificationText ParseMessages(const NotificationSets& sets);
    // New messages in the same order: id and isActive kept, title and text through ReplaceMessage.
    static NotificationSet ParseMessages(const NotificationSet& set);
    static std::string ReplaceMessage(std::string_view s);
    // The same for another product name.
    static std::string ReplaceMessage(std::string_view s, std::string_view productName);
};

}  // namespace notifications
