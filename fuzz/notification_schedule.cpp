// The reminder schedule as the stand-in finds it in the data folder at start: loaded, listed,
// checked for due reminders, added to and written back.
#include "FuzzSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopLocalNotifications.h"

namespace {
class NoDisplay final : public services::NotificationDisplay {
public:
    void Show(const services::DisplayedNotification&) override {}
    void CloseAll() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static engine::HeadlessRunner run({.dataDir = fuzzing::Scratch()});
    services::DesktopLocalNotifications::SetOpenedFrom(size % 4);
    fuzzing::ClearScratch();
    fuzzing::WriteFile(fuzzing::Scratch() / services::DesktopLocalNotifications::FileName, fuzzing::Text(data, size));
    std::vector<std::string> lines;
    (void)services::DesktopLocalNotifications::DescribeSchedule(fuzzing::Scratch(), lines);
    {
        services::DesktopLocalNotifications schedule(std::make_unique<NoDisplay>());
        schedule.CheckDue();
        (void)schedule.GetLastNotificationIntent();
        services::Notification reminder;
        reminder.title = "t";
        reminder.fireTime = run.Clock().UtcNow() + std::chrono::hours(1);
        for (const auto& channel : schedule.Schedule().channels) (void)schedule.SendNotification(reminder, channel.id);
        schedule.CancelAllDisplayedNotifications();
    }
    run.AdvanceSeconds(1.5);  // the service's pending calls run out (else each run leaves more)
    run.Logs().Clear();
    return 0;
}
