/*
 * Copies message sets while rewriting their titles and texts. The overload for all sets calls the
 * one for a single set, which passes each string through ReplaceMessage with the application's
 * product name; the input sets stay unchanged.
 */
#include "notifications/NotificationMessageParser.h"

#include "platform/engine/Application.h"

namespace notifications {

namespace {
constexpr std::string_view kPlaceholder = "#APP_NAME#";
}

NotificationText NotificationMessageParser::ParseMessages(const NotificationSets& sets) {
    NotificationText text;
    for (const auto& [name, set] : sets) text.sets[name] = ParseMessages(set);
    return text;
}

NotificationSet NotificationMessageParser::ParseMessages(const NotificationSet& set) {
    NotificationSet parsed;
    parsed.messages.reserve(set.messages.size());
    for (const auto& message : set.messages)
        parsed.messages.push_back({message.id, message.isActive, ReplaceMessage(message.title), ReplaceMessage(message.text)});
    return parsed;
}

std::string NotificationMessageParser::ReplaceMessage(std::string_view s) {
    return ReplaceMessage(s, engine::Application::ProductName());
}

std::string NotificationMessageParser::ReplaceMessage(std::string_view s, std::string_view productName) {
    // Without a '-' find returns npos and the whole name is kept; a name that starts with '-'
    // gives an empty title, so placeholders simply vanish.
    const std::string_view title = productName.substr(0, productName.find('-'));
    std::string out;
    size_t from = 0;
    // The search moves on in s, not in out, so inserted titles are never scanned again and the
    // loop always ends.
    for (size_t at = s.find(kPlaceholder); at != std::string_view::npos; at = s.find(kPlaceholder, from)) {
        out.append(s.substr(from, at - from)).append(title);
        from = at + kPlaceholder.size();
    }
    out.append(s.substr(from));
    return out;
}

}  // namespace notifications
