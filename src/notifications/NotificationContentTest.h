#pragma once
// The example pair the first scene carries: content with a "Common" and a "Test" set, and a
// sender that schedules a random common reminder at 21:00 on five days when the game goes to the
// background (or ends), which the manager withdraws when the game comes back.

#include <optional>
#include <vector>

#include "notifications/NotificationContent.h"
#include "notifications/NotificationSender.h"

namespace notifications {

class NotificationContentTest : public NotificationContent {
public:
    static constexpr const char* CommonSet = "Common";
    static constexpr const char* TestSet = "Test";

    void Init() override;
    // A uniformly drawn active message of the set; nothing when the set has none.
    std::optional<NotificationMessage> GetRandomCommonMessage() const { return Draw(_commonMessages); }
    std::optional<NotificationMessage> GetRandomTestMessage() const { return Draw(_testMessages); }

    std::vector<NotificationMessage> _commonMessages;
    std::vector<NotificationMessage> _testMessages;

private:
    static std::optional<NotificationMessage> Draw(const std::vector<NotificationMessage>& messages);
};

class NotificationSenderTest : public NotificationSender<NotificationSenderTest> {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SendTestNotification(int delayTime);

private:
    void ScheduleReminders();

    NotificationContentTest* _cnc = nullptr;  // non-owning
    bool _scheduledWhileAway = false;
};

}  // namespace notifications
