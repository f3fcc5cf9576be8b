#pragma once
// The texts of reminders: a message, a set of messages, and the named sets of the message
// resource.

#include <string>
#include <vector>

#include "toolbox/saving/SerializableDictionary.h"
#include "platform/engine/Format.h"
#include "platform/json/Record.h"

namespace notifications {

struct NotificationMessage {
    int id = 0;
    bool isActive = true;
    std::string title = "###EDIT TITLE###";
    std::string text = "###EDIT TEXT###";
    CHROMA_RECORD(NotificationMessage, id, isActive, title, text)

    std::string ToLog() const { return engine::Format("ID: {0} # {1} # {2}", id, title, text); }
    bool operator==(const NotificationMessage&) const = default;
};

struct NotificationSet {
    std::vector<NotificationMessage> messages;
    CHROMA_RECORD(NotificationSet, messages)
    bool operator==(const NotificationSet&) const = default;
};

// Set name to set, in the resource's order. The resource holds this map's JSON form.
using NotificationSets = Norra::Toolbox::SerializableDictionary<std::string, NotificationSet>;

struct NotificationText {
    NotificationSets sets;
    CHROMA_RECORD(NotificationText, sets)
};

}  // namespace notifications
