/*
 * Drives DesktopLocalNotifications against a simulated clock and checks its schedule in memory, in
 * its file and in the log. A notification sent for a later time is stored in a file under the
 * runner's data directory; once the clock passes that time it goes to the display and the
 * listeners and moves from scheduled to displayed. A second service made on the same directory
 * reads the file as a restarted game would. RecordingDisplay takes the place of the screen and
 * writes into a record that the fixture shares.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/services/DesktopLocalNotifications.h"

using namespace services;
using namespace std::chrono;
using engine::HeadlessRunner;

namespace {

// What a display was asked to do.
struct Shown {
    std::vector<DisplayedNotification> shown;
    int closeAll = 0;
};

class RecordingDisplay final : public NotificationDisplay {
public:
    // The service owns the display, so the record is shared: the fixture can still read it after
    // the service and its display are gone.
    explicit RecordingDisplay(std::shared_ptr<Shown> record) : record_(std::move(record)) {}
    void Show(const DisplayedNotification& n) override { record_->shown.push_back(n); }
    void CloseAll() override { ++record_->closeAll; }

private:
    std::shared_ptr<Shown> record_;
};

Notification Reminder(std::string title, engine::SystemTime at, std::string intent = "1") {
    Notification n;
    n.title = std::move(title);
    // Reads n.title, because title has been moved from by now.
    n.text = "text of " + n.title;
    n.smallIcon = "icon_0";
    n.style = NotificationStyle::BigTextStyle;
    n.showTimestamp = true;
    n.intentData = std::move(intent);
    n.fireTime = at;
    return n;
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    // Each call gives a new service over the same data directory and record, so calling it again
    // plays a restart.
    std::unique_ptr<DesktopLocalNotifications> Make() {
        return std::make_unique<DesktopLocalNotifications>(std::make_unique<RecordingDisplay>(record));
    }
    std::filesystem::path File() const { return run.DataDir() / DesktopLocalNotifications::FileName; }

    HeadlessRunner run;
    std::shared_ptr<Shown> record = std::make_shared<Shown>();
};

TEST_F(DesktopNotificationsTest, TheScheduleOutlastsTheGameAndIsListedInLocalTime) {
    const auto now = run.Clock().UtcNow();
    {
        auto service = Make();
        NotificationChannel channel;
        channel.id = "reminders";
        channel.name = "Quintel";
        service->RegisterNotificationChannel(channel);
        EXPECT_EQ(service->SendNotification(Reminder("later", now + hours(2)), "reminders"), 1);
        EXPECT_EQ(service->SendNotification(Reminder("sooner", now + minutes(5)), "reminders"), 2);
    }
    auto again = Make();
    const auto& schedule = again->Schedule();
    ASSERT_EQ(schedule.scheduled.size(), 2u);
    EXPECT_EQ(schedule.scheduled[0].title, "sooner");  // in fire-time order
    EXPECT_EQ(schedule.scheduled[1].smallIcon, "icon_0");
    EXPECT_EQ(schedule.channels.at(0).name, "Quintel");
    // Numbering outlasts the service: after 1 and 2 from the earlier one comes 3, not 1 again.
    EXPECT_EQ(again->SendNotification(Reminder("third", now + hours(3)), "reminders"), 3);  // ids go on

    std::vector<std::string> lines;
    ASSERT_TRUE(DesktopLocalNotifications::DescribeSchedule(run.DataDir(), lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "3 scheduled (local time):");
    // The heading is followed by one line for each notification in fire-time order, so the one
    // with id 2, due in 5 minutes, precedes id 1, due in 2 hours.
    EXPECT_NE(lines[1].find("  2  "), std::string::npos);
    EXPECT_NE(lines[1].find("[reminders] sooner - text of sooner"), std::string::npos);

    again->CancelAllScheduledNotifications();
    lines.clear();
    DesktopLocalNotifications::DescribeSchedule(run.DataDir(), lines);
    EXPECT_EQ(lines, std::vector<std::string>{"No notifications are scheduled."});
}

TEST_F(DesktopNotificationsTest, ADueNotificationIsShownLoggedAndReported) {
    auto service = Make();
    std::vector<NotificationIntentData> received;
    service->OnNotificationReceived.AddListener([&](const NotificationIntentData& d) { received.push_back(d); });
    service->SendNotification(Reminder("due soon", run.Clock().UtcNow() + seconds(30), "7"), "reminders");
    run.AdvanceSeconds(20);
    EXPECT_TRUE(record->shown.empty());
    // 20 s left it 10 s short of its time; 12 more bring the clock to 32 s, past the 30.
    run.AdvanceSeconds(12);
    ASSERT_EQ(record->shown.size(), 1u);
    EXPECT_EQ(record->shown[0].title, "due soon");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].notification.intentData, "7");
    EXPECT_TRUE(run.Logs().Contains("Notification 1 on 'reminders': due soon - text of due soon"));
    EXPECT_TRUE(service->Schedule().scheduled.empty());
    // Once displayed it is no longer scheduled, so turning the clock back leaves nothing to fire.
    EXPECT_EQ(service->Schedule().displayed.size(), 1u);

    // A clock set back does not show it twice; withdrawing closes what was shown.
    run.Clock().SetUtcNow(run.Clock().UtcNow() - hours(1));
    run.AdvanceSeconds(3);
    EXPECT_EQ(record->shown.size(), 1u);
    service->CancelAllNotifications();
    EXPECT_EQ(record->closeAll, 1);
    EXPECT_TRUE(service->Schedule().displayed.empty());
}

TEST_F(DesktopNotificationsTest, ADamagedScheduleIsKeptAsideAndTheScheduleStartsEmpty) {
    // Values out of range too: a fire time past what a time point holds, negative or huge ids.
    for (const char* damaged : {"{not json", R"({"scheduled":[{"id":"one"}]})", "[1,2]",
                                R"({"scheduled":[{"id":1,"fireTime":9718246073}]})",
                                R"({"displayed":[{"id":1,"fireTime":-9223372036854775808}]})",
                                R"({"scheduled":[{"id":-1,"fireTime":1}]})", R"({"lastId":2147483647})"}) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before Make reads it.
        std::ofstream(File()) << damaged;
        run.Logs().Clear();
        auto service = Make();
        EXPECT_TRUE(service->Schedule().scheduled.empty()) << damaged;
        EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1) << damaged;
        EXPECT_TRUE(run.Logs().Contains("is damaged")) << damaged;
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(run.DataDir()))
            if (entry.path().filename().string().starts_with("notifications.json.damaged-")) {
                ++aside;
                EXPECT_EQ(*engine::Files::ReadAllText(entry.path()), damaged);
                // Removed so that the next case finds only its own copy and the count stays 1.
                std::filesystem::remove(entry.path());
            }
        EXPECT_EQ(aside, 1) << damaged;
        // Sending writes the schedule file anew; the second service made in the next line proves
        // that it can be read.
        service->SendNotification(Reminder("fresh", run.Clock().UtcNow() + hours(1)), "reminders");
        EXPECT_EQ(Make()->Schedule().scheduled.size(), 1u);  // the new schedule is a good file
        std::filesystem::remove(File());
    }
    std::vector<std::string> lines;
    std::ofstream(File()) << "{bad";
    EXPECT_FALSE(DesktopLocalNotifications::DescribeSchedule(run.DataDir(), lines));
}

TEST_F(DesktopNotificationsTest, OpenedFromANotificationOfTheSchedule) {
    {
        auto service = Make();
        service->SendNotification(Reminder("tap me", run.Clock().UtcNow() + hours(1), "7"), "reminders");
    }
    // The id is static state, set before the service that will read it exists. 1 is the id that
    // the service above gave its first notification.
    DesktopLocalNotifications::SetOpenedFrom(1);
    auto opened = Make()->GetLastNotificationIntent();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, 1);
    EXPECT_EQ(opened->notification.intentData, "7");

    DesktopLocalNotifications::SetOpenedFrom(99);
    EXPECT_FALSE(Make()->GetLastNotificationIntent());
    EXPECT_TRUE(run.Logs().Contains("Notification 99 is not in the schedule"));
    // Besides checking the case of no id, this clears the static value, which would otherwise
    // carry over into later tests.
    DesktopLocalNotifications::SetOpenedFrom(std::nullopt);
    EXPECT_FALSE(Make()->GetLastNotificationIntent());
}

TEST_F(DesktopNotificationsTest, WithNoSessionBusDueNotificationsGoToTheLogAndItSaysSoOnce) {
    // Keep the test away from any bus of the machine.
    struct Env {
        std::string name;
        std::optional<std::string> saved;
    };
    std::vector<Env> env{{"DBUS_SESSION_BUS_ADDRESS", {}}, {"XDG_RUNTIME_DIR", {}}};
    for (auto& e : env) {
        // An empty optional marks a variable that was not set, so the loop at the end restores
        // only those that were, even ones with an empty value.
        if (const char* v = std::getenv(e.name.c_str())) e.saved = v;
        unsetenv(e.name.c_str());
    }
    {
        // Built without a display and after the variables are gone, so that the service finds no
        // session bus.
        DesktopLocalNotifications service;
        // Due after 0, 1 and 2 s, all three have fired by 4 s; each gets its own log line, but the
        // missing bus is named once.
        for (int i = 0; i < 3; ++i) service.SendNotification(Reminder("r" + std::to_string(i), run.Clock().UtcNow() + seconds(i)), "c");
        run.AdvanceSeconds(4);
        EXPECT_EQ(run.Logs().Count("Due notifications go to the log only: no session bus"), 1);
        EXPECT_EQ(run.Logs().Count("[DesktopLocalNotifications] Notification "), 3);
    }
    for (auto& e : env)
        if (e.saved) setenv(e.name.c_str(), e.saved->c_str(), 1);
}

}  // namespace
