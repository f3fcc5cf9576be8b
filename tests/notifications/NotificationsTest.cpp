/*
 * Drives the notification code in a headless engine over fake notification and push services, then
 * checks what reached the fakes, with which fire times, and what was logged. Build installs the
 * fakes, wires a small scene by hand and runs two frames; a test then sets the clock, sends a
 * message, pauses or ends the app, or feeds the fakes, and reads the results back. Whatever
 * start-up reads, such as the message resource and the tapped notification, must be in place
 * before Build, and the clock before the call that schedules. Two tests need no such scene: one
 * calls the parser directly, the other loads the shipped texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>

#include "notifications/BaseNotification.h"
#include "notifications/NotificationContentTest.h"
#include "notifications/NotificationManager.h"
#include "notifications/NotificationMessageParser.h"
#include "platform/engine/Assets.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeLocalNotifications.h"
#include "platform/services/FakePushMessaging.h"
#include "platform/services/Services.h"

using namespace notifications;
using namespace std::chrono;
using engine::HeadlessRunner;
using engine::SceneObject;

namespace {

// 2027-01-01 00:00:00 UTC.
const engine::SystemTime kNewYear{seconds(1798761600)};

// A sender whose scheduling call a test may make.
class ProbeSender : public NotificationSender<ProbeSender> {
public:
    using NotificationSender::SendNotificationAtHour;
};

// The first scene's notification objects over the fake service, with the message resource
// "Reminders/Notifications" holding `resource` (none for "").
class NotificationsTest : public ::testing::Test {
protected:
    // Leaves the app started, with the fixture's pointers filled in; they are null or stale before
    // this call. An empty `resource` registers nothing, which is how a test gets a missing
    // resource. `night` ends up in the manager's hasDelayNightNotification.
    void Build(const std::string& resource = kResource, bool night = false) {
        if (!resource.empty()) {
            auto* text = engine::Assets::Create<engine::TextAsset>("Notifications");
            text->SetText(resource);
            engine::Resources::Register("Reminders", text);
        }
        // The fakes go in before the scene loads, since the manager's start already withdraws
        // notifications, asks for permission and registers the channel on them.
        service = &services::Services::Install<services::FakeLocalNotifications>();
        push = &services::Services::Install<services::FakePushMessaging>();
        // Copied now, so a test that wants a start from a tapped notification sets `opened` before
        // it calls Build.
        service->lastIntent = opened;
        idSO = engine::Assets::GetOrCreate<NotificationIdSO>("NotificationIdSO");
        onClick = engine::Assets::GetOrCreate<Norra::Toolbox::GameEvent>("onClickNotification");
        countClicks.AddListener([this] { ++clicks; });
        onClick->RegisterListener(&countClicks);
        // The scene's objects are made by this callback, so the raw pointers it fills are usable
        // after LoadScene. `night` is captured by value because it is a parameter of Build. The
        // path prefix "Reminders/" matches the folder the text was registered under, and the
        // content looks for "Notifications" in it.
        engine::SceneManager::Register("Scenes/Notifications", [this, night](engine::Scene& scene) {
            SceneObject* object = SceneObject::CreateIn(scene, "NotificationManager");
            android = object->AddBehaviour<AndroidNotification>();
            android->channelID = "reminders";
            android->notificationIdSO = idSO;
            android->onClickNotification = onClick;
            object->AddBehaviour<IosNotification>();
            manager = object->AddBehaviour<NotificationManager>();
            manager->hasDelayNightNotification = night;
            SceneObject* senders = SceneObject::CreateIn(scene, "Senders");
            content = senders->AddBehaviour<NotificationContentTest>();
            content->jsonResourcePath = "Reminders/";
            senders->AddBehaviour<NotificationSenderTest>()->notificationContent = content;
            probe = senders->AddBehaviour<ProbeSender>();
        });
        engine::SceneManager::LoadScene("Scenes/Notifications");
        // The tests read the results of start-up straight after Build, so the frames it needs are
        // run here.
        run->Step(2);
    }
    // Local wall-clock time now: `h`:`m`:`s` on 2027-01-01 in a zone `offset` east of UTC.
    void SetLocalTime(int h, int m, int s, seconds offset = seconds(0)) {
        // The given time is local, so the offset is taken off to get UTC. 20:59 at eight hours
        // west becomes 04:59 UTC on 2 January, and 00:00 at five and a half hours east becomes
        // 18:30 UTC on 31 December.
        run->Clock().SetUtcOffset(offset);
        run->Clock().SetUtcNow(kNewYear + hours(h) + minutes(m) + seconds(s) - offset);
    }
    // Measured from the clock as it stands at this call, not from when the notification was
    // scheduled; moving the clock in between changes the answer. An index past the end throws.
    seconds FireDelay(size_t i) const {
        return duration_cast<seconds>(service->Scheduled().at(i).notification.fireTime - run->Clock().UtcNow());
    }
    // A new app on a new data folder.
    void Reset() {
        // The old app is destroyed before the new one is made; a plain assignment would build the
        // second while the first still exists. The pointers from the earlier Build are stale until
        // Build is called again.
        run.reset();
        run = std::make_unique<HeadlessRunner>();
        clicks = 0;
    }

    // Keys and values are parallel arrays: "Common" owns the first message list and "Test" the
    // second. "Common" has a single active message, so a draw from it has one possible result.
    // There is no space after the mark because the substituted name brings its own.
    static constexpr const char* kResource = R"({"m_keys":["Common","Test"],"m_values":[
        {"messages":[{"id":1,"isActive":true,"title":"#APP_NAME#misses you","text":"Come back"},
                     {"id":2,"isActive":false,"title":"Off","text":"Never drawn"}]},
        {"messages":[{"id":7,"isActive":true,"title":"Test","text":"In #APP_NAME#today"}]}]})";

    std::unique_ptr<HeadlessRunner> run = std::make_unique<HeadlessRunner>();
    int clicks = 0;
    Norra::Toolbox::GameResponse countClicks;
    // The notification the app was opened from; empty stands for an ordinary start.
    std::optional<services::NotificationIntentData> opened;
    services::FakeLocalNotifications* service = nullptr;
    services::FakePushMessaging* push = nullptr;
    NotificationIdSO* idSO = nullptr;
    Norra::Toolbox::GameEvent* onClick = nullptr;
    AndroidNotification* android = nullptr;
    NotificationManager* manager = nullptr;
    NotificationContentTest* content = nullptr;
    ProbeSender* probe = nullptr;
};

// The arguments 9, 0, true mean 9:00 in the evening, and 5 is the number of days. Delay i is the
// first delay plus i times 86400: from 20:59:00 the third notification comes after 60 + 172800 =
// 172860 seconds.
TEST_F(NotificationsTest, AtHourSchedulesTheNextWallClockTimeAndFollowingDays) {
    Build();
    const NotificationMessage message{3, true, "T", "X"};
    struct Case {
        int h, m, s;
        seconds offset;
        long long firstDelay;
    };
    const Case cases[] = {
        {20, 59, 0, seconds(0), 60},          // then four more days at 21:00
        {21, 0, 0, seconds(0), 86400},        // equal times go to tomorrow
        {21, 0, 1, seconds(0), 86399},
        {0, 0, 0, hours(5) + minutes(30), 75600},  // the local wall clock, not UTC
        {20, 59, 0, hours(-8), 60},
    };
    for (const Case& c : cases) {
        SetLocalTime(c.h, c.m, c.s, c.offset);
        // Without this the notifications of the previous case would still be listed, and the count
        // of five would fail.
        service->CancelAllScheduledNotifications();
        probe->SendNotificationAtHour(message, 9, 0, true, 5);
        ASSERT_EQ(service->Scheduled().size(), 5u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(FireDelay(i).count(), c.firstDelay + 86400 * static_cast<long long>(i)) << c.h << ":" << c.m << " #" << i;
    }
    // The notification as the Android back-end builds it.
    const auto& first = service->Scheduled().front();
    EXPECT_EQ(first.channel, "reminders");
    EXPECT_EQ(first.notification.smallIcon, "icon_0");
    EXPECT_EQ(first.notification.style, services::NotificationStyle::BigTextStyle);
    EXPECT_TRUE(first.notification.showTimestamp);
    EXPECT_EQ(first.notification.groupAlertBehaviour, services::GroupAlertBehaviour::GroupAlertAll);
    // The message ID travels as text in the intent data; a start from a tapped notification reads
    // it back from there.
    EXPECT_EQ(first.notification.intentData, "3");
    EXPECT_TRUE(run->Logs().Contains("Notification created =>  ID: 3 # T # X"));
}

// The first two repeats fall at 19:00 UTC and the last two at 20:00 UTC, all 21:00 local. Adding a
// fixed 86400 seconds per day would put the third at 20:00 local.
TEST_F(NotificationsTest, RepeatsKeepTheirWallClockHourAcrossADaylightSavingChange) {
    Build();
    // Two hours east of UTC until 2027-01-03 00:00 UTC, then one hour.
    const auto change = kNewYear + days(2);
    run->Clock().SetZone([change](engine::SystemTime at) { return at < change ? hours(2) : hours(1); });
    run->Clock().SetUtcNow(kNewYear + hours(18));  // 20:00 local
    probe->SendNotificationAtHour({1, true, "T", "X"}, 9, 0, true, 4);
    ASSERT_EQ(service->Scheduled().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto fire = service->Scheduled()[i].notification.fireTime;
        // The offset is asked for at the fire time, not at the present, because the two differ
        // after the change.
        auto local = fire + run->Clock().UtcOffset(fire);
        EXPECT_EQ(duration_cast<hours>(local - floor<days>(local)).count(), 21) << i;
    }
}

// A local hour before eight is replaced by eight while minutes and seconds stay, so 07:59:59
// becomes 08:59:59, not 08:00:00. Times from 08:00 on are left as they are.
TEST_F(NotificationsTest, NightShiftMovesEarlyFireTimesToEightInTheMorning) {
    Build(kResource, true);
    struct Case {
        int fireH, fireM, fireS;
        int expectH, expectM, expectS;
    };
    const Case cases[] = {
        {3, 25, 10, 8, 25, 10}, {8, 0, 0, 8, 0, 0}, {0, 0, 0, 8, 0, 0}, {7, 59, 59, 8, 59, 59}, {23, 30, 0, 23, 30, 0},
    };
    for (const Case& c : cases) {
        SetLocalTime(1, 0, 0, hours(3));  // 01:00 local
        // Delays count from 01:00 local. For 03:25:10 that is 8710 seconds in and 26710 out; for
        // midnight it is -3600, an hour in the past, and 25200 out.
        const int delay = (c.fireH - 1) * 3600 + c.fireM * 60 + c.fireS;
        const int expected = (c.expectH - 1) * 3600 + c.expectM * 60 + c.expectS;
        EXPECT_EQ(NotificationManager::CheckAndChangeNotificationTime(delay), expected) << c.fireH << ":" << c.fireM;
    }
    // Through the manager: a delay that lands at 03:25:10 fires at 08:25:10 the same day.
    SetLocalTime(1, 0, 0);
    // The last argument asks for a single notification, so one entry is expected.
    NotificationExtension::Create({1, true, "T", "X"}, 2 * 3600 + 25 * 60 + 10, 1);
    ASSERT_EQ(service->Scheduled().size(), 1u);
    EXPECT_EQ(FireDelay(0).count(), 7 * 3600 + 25 * 60 + 10);
}

TEST(NotificationMessages, TemplatingAndLogText) {
    // The name is cut at the dash but keeps the space before it. That space and the template's own
    // give the double space here, which is why templates write the mark directly against the next
    // word.
    EXPECT_EQ(NotificationMessageParser::ReplaceMessage("#APP_NAME# now", "Zid Edu - Rezar Irur"), "Zid Edu  now");
    EXPECT_EQ(NotificationMessageParser::ReplaceMessage("#APP_NAME##APP_NAME#", "Solo"), "SoloSolo");
    EXPECT_EQ(NotificationMessageParser::ReplaceMessage("no mark", "A - B"), "no mark");
    EXPECT_EQ(NotificationMessageParser::ReplaceMessage("#APP_NAME#is here"), "Chroma Climb is here");

    // "B" goes in before "A" so that a container sorting its keys would fail the order check.
    // Inactive messages are parsed and templated too.
    NotificationSets sets;
    sets["B"].messages = {{4, false, "#APP_NAME#", "x"}};
    sets["A"].messages = {{9, true, "t", "#APP_NAME#"}};
    NotificationText parsed = NotificationMessageParser::ParseMessages(sets);
    ASSERT_EQ(parsed.sets.Count(), 2);
    EXPECT_EQ(parsed.sets.begin()->first, "B");  // the input's order
    EXPECT_EQ(parsed.sets.At("B").messages[0], (NotificationMessage{4, false, "Chroma Climb ", "x"}));
    EXPECT_EQ(parsed.sets.At("A").messages[0].text, "Chroma Climb ");

    EXPECT_EQ((NotificationMessage{12, true, "Hi", "There"}).ToLog(), "ID: 12 # Hi # There");
    NotificationMessage fresh;
    EXPECT_EQ(fresh.ToLog(), "ID: 0 # ###EDIT TITLE### # ###EDIT TEXT###");
    EXPECT_TRUE(fresh.isActive);
}

TEST_F(NotificationsTest, StartWithdrawsEverythingAndRegistersTheChannel) {
    Build();
    EXPECT_EQ(service->CallCount("CancelAllNotifications"), 1);
    EXPECT_EQ(service->CallCount("CancelAllDisplayedNotifications"), 1);
    EXPECT_EQ(service->CallCount("CancelAllScheduledNotifications"), 1);
    EXPECT_EQ(service->CallCount("RequestPermission"), 1);
    ASSERT_EQ(service->Channels().size(), 1u);
    const auto& channel = service->Channels()[0];
    EXPECT_EQ(channel.id, "reminders");
    EXPECT_EQ(channel.name, "Quintel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, services::Importance::High);
    EXPECT_EQ(channel.lockScreenVisibility, services::LockScreenVisibility::Public);
    EXPECT_TRUE(channel.enableLights && channel.enableVibration && channel.canShowBadge && !channel.canBypassDnd);
    EXPECT_TRUE(run->Logs().Contains("Channel created"));
    EXPECT_EQ(idSO->ID(), "");  // not opened from a notification
}

TEST_F(NotificationsTest, BackgroundSchedulesTheCommonReminderAndResumeWithdrawsIt) {
    Build();
    SetLocalTime(12, 0, 0);
    // Start-up has already made one call of each withdrawal; clearing them lets the counts below
    // cover the pauses and the resume alone.
    service->ClearCalls();
    run->GetWorld().SetApplicationPaused(true);
    ASSERT_EQ(service->Scheduled().size(), 5u);
    EXPECT_EQ(service->Scheduled()[0].notification.title, "Chroma Climb misses you");  // the only active one
    // From 12:00 to the evening reminder at 21:00.
    EXPECT_EQ(FireDelay(0).count(), 9 * 3600);
    run->GetWorld().SetApplicationPaused(true);  // still away: nothing more
    EXPECT_EQ(service->Scheduled().size(), 5u);

    run->GetWorld().SetApplicationPaused(false);
    EXPECT_TRUE(service->Scheduled().empty());
    for (const char* call : {"CancelAllNotifications", "CancelAllDisplayedNotifications", "CancelAllScheduledNotifications"})
        EXPECT_EQ(service->CallCount(call), 1) << call;
    // Away again, and the game's end while away schedules once.
    run->GetWorld().SetApplicationPaused(true);
    // The count stays at five, not ten: the pause has scheduled already, and shutting down while
    // away adds nothing.
    run->GetWorld().Shutdown();
    EXPECT_EQ(service->Scheduled().size(), 5u);
}

// No pause comes first here, so the shutdown itself has to schedule.
TEST_F(NotificationsTest, TheGameEndingFromTheForegroundSchedulesTheReminders) {
    Build();
    run->GetWorld().Shutdown();
    EXPECT_EQ(service->Scheduled().size(), 5u);
}

// The two numbers differ on purpose: 42 is the notification's own ID, while "7" is the message ID
// from the intent data, and the latter is what is kept and handed out as the event parameter.
TEST_F(NotificationsTest, OpenedFromANotificationKeepsItsMessageIdAndRaisesTheChannelOnce) {
    services::Notification tapped;
    tapped.title = "Hello";
    tapped.intentData = "7";
    opened = services::NotificationIntentData{42, "reminders", tapped};
    Build();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(idSO->ID(), "7");
    EXPECT_EQ(run->Logs().Count("Notification Receiver: 42 : reminders : Hello : 7"), 1);
    NotificationIdParameter parameter;
    parameter.notificationIdSO = idSO;
    EXPECT_EQ(parameter.GetParameterValue(), "7");
}

TEST_F(NotificationsTest, ReceivedNotificationsAndPushMessagesAreLogged) {
    Build();
    services::Notification shown;
    shown.title = "Hi";
    shown.text = "Body";
    service->Receive({5, "reminders", shown});
    manager->OnFirebaseInitialized();
    manager->OnFirebaseInitialized();  // once is enough
    push->SendToken("secret-token-123");
    push->SendMessage({"sender-9", "m1", {}, "", ""});
    run->Step(2);
    EXPECT_EQ(run->Logs().Count("Notification received : 5 Title: Hi Body: Body Channel: reminders"), 1);
    EXPECT_EQ(run->Logs().Count("Received Registration Token: "), 1);
    // The arrival of a token is logged, its value must not be.
    EXPECT_FALSE(run->Logs().Contains("secret-token-123"));
    EXPECT_EQ(run->Logs().Count("Received a new message from: sender-9"), 1);
    EXPECT_EQ(push->TokenListenerCount(), 1);
}

// Going to the background triggers the draw that has nothing to offer. The cases cover a resource
// that is absent, valid JSON of the wrong shape, text that is no JSON, and sets that parse but
// hold no active message.
TEST_F(NotificationsTest, BadMessageResourcesScheduleNothingAndSaySoOnce) {
    struct Case {
        const char* name;
        std::string resource;
        const char* line;
    };
    const Case cases[] = {
        {"missing", "", "No message resource Reminders/Notifications"},
        {"damaged", "{\"m_keys\":[\"Common\"],\"m_values\":[{\"messages\":7}]}", "does not parse"},
        {"not JSON", "{{{", "does not parse"},
        {"no active common message", R"({"m_keys":["Common"],"m_values":[{"messages":[{"id":1,"isActive":false}]}]})",
         "has no active message"},
        {"no sets", "{}", "has no active message"},
    };
    for (const Case& c : cases) {
        Reset();
        Build(c.resource);
        run->GetWorld().SetApplicationPaused(true);
        EXPECT_TRUE(service->Scheduled().empty()) << c.name;
        EXPECT_EQ(run->Logs().Count(c.line), 1) << c.name << "\n" << run->Logs().Joined();
        // Errors and warnings are added up, so a second complaint at either level fails the case
        // even if its wording differs.
        int errors = run->Logs().Count(engine::LogLevel::Error) + run->Logs().Count(engine::LogLevel::Warning);
        EXPECT_EQ(errors, 1) << c.name << "\n" << run->Logs().Joined();
    }
}

// Nothing is registered under "Notifications/" here, so the content finds the game's own texts.
TEST(ShippedMessages, BothSetsHaveFinishedTexts) {
    HeadlessRunner run;
    NotificationContentTest* content = nullptr;
    engine::SceneManager::Register("Scenes/Shipped", [&](engine::Scene& scene) {
        content = SceneObject::CreateIn(scene, "Content")->AddBehaviour<NotificationContentTest>();
        content->jsonResourcePath = "Notifications/";
    });
    engine::SceneManager::LoadScene("Scenes/Shipped");
    run.Step(1);
    ASSERT_TRUE(content->notificationText);
    EXPECT_GE(content->_commonMessages.size(), 3u);
    EXPECT_GE(content->_testMessages.size(), 1u);
    // One set of IDs serves both message sets, so an ID used in "Common" may not return in "Test".
    std::set<int> ids;
    for (const auto& [name, set] : content->notificationText->sets)
        for (const auto& m : set.messages) {
            EXPECT_TRUE(ids.insert(m.id).second) << m.id;
            for (const std::string& text : {m.title, m.text}) {
                // A '#' would be a mark left unreplaced or the "###EDIT" placeholder of a fresh
                // message; a double space betrays a template with a space after the mark.
                EXPECT_EQ(text.find('#'), std::string::npos) << text;
                EXPECT_EQ(text.find("  "), std::string::npos) << text;
                EXPECT_FALSE(text.empty());
            }
        }
}

}  // namespace
