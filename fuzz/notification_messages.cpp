// The message resource of the reminders: named sets of texts with placeholders filled in.
#include "FuzzSupport.h"
#include "notifications/NotificationMessage.h"
#include "notifications/NotificationMessageParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto sets = records::FromJson<notifications::NotificationSets>(fuzzing::Text(data, size));
        (void)records::ToJson(notifications::NotificationMessageParser::ParseMessages(sets));
        for (const auto& [name, set] : sets)
            for (const auto& message : set.messages)
                (void)notifications::NotificationMessageParser::ReplaceMessage(message.text, message.title);
    } catch (const records::JsonError&) {
    }
    return 0;
}
