/*
 * Picks random active messages and hands them on for scheduling. The content filters both sets
 * once in Init, and each later draw picks from those lists. Pausing and quitting both lead to
 * ScheduleReminders, where _scheduledWhileAway lets only the first of them through until the game
 * resumes.
 */
#include "notifications/NotificationContentTest.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace notifications {

namespace {
// Missing text and an unknown set both give an empty list, which Draw answers with no message.
std::vector<NotificationMessage> ActiveMessages(const std::optional<NotificationText>& text, const char* set) {
    std::vector<NotificationMessage> active;
    NotificationSet found;
    if (!text || !text->sets.TryGetValue(set, found)) return active;
    for (auto& message : found.messages)
        if (message.isActive) active.push_back(std::move(message));
    return active;
}

// Logs why nothing was drawn; false then.
bool Drawn(const std::optional<NotificationMessage>& message, const NotificationContentTest* content, const char* set) {
    if (message) return true;
    // A content without text has said so when it loaded.
    if (content && content->notificationText)
        engine::Log::Warning(std::string("[NotificationSenderTest] The set \"") + set + "\" has no active message; nothing is scheduled");
    return false;
}
}  // namespace

void NotificationContentTest::Init() {
    // The base class fills notificationText, which both lists are built from, so it has to run
    // first.
    NotificationContent::Init();
    _commonMessages = ActiveMessages(notificationText, CommonSet);
    _testMessages = ActiveMessages(notificationText, TestSet);
}

std::optional<NotificationMessage> NotificationContentTest::Draw(const std::vector<NotificationMessage>& messages) {
    if (messages.empty()) return std::nullopt;
    return messages[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(messages.size())))];
}

void NotificationSenderTest::Awake() {
    NotificationSender::Awake();
    // Null when the scene's content is of another type; reminders are then skipped without a log
    // line.
    _cnc = dynamic_cast<NotificationContentTest*>(notificationContent);
}

void NotificationSenderTest::OnApplicationPause(bool paused) {
    if (!paused) {
        _scheduledWhileAway = false;
        return;
    }
    ScheduleReminders();
}

void NotificationSenderTest::OnApplicationQuit() {
    // A game that ends from the foreground goes to the background on the way.
    ScheduleReminders();
}

void NotificationSenderTest::ScheduleReminders() {
    if (_scheduledWhileAway || !_cnc) return;
    // Set before the draw, so an empty set is also reported just once per absence.
    _scheduledWhileAway = true;
    auto message = _cnc->GetRandomCommonMessage();
    if (Drawn(message, _cnc, NotificationContentTest::CommonSet)) SendNotificationAtHour(*message, 9, 0, true, 5);
}

void NotificationSenderTest::SendTestNotification(int delayTime) {
    // Without content the message is empty, and Drawn returns false before it could be
    // dereferenced.
    auto message = _cnc ? _cnc->GetRandomTestMessage() : std::nullopt;
    if (Drawn(message, _cnc, NotificationContentTest::TestSet)) NotificationExtension::Create(*message, delayTime, 1);
}

}  // namespace notifications
