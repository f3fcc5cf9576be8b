/*
 * Keeps a schedule of notifications in memory, mirrors it to a JSON file and moves entries from
 * scheduled to displayed as they come due. The constructor loads the file and starts Tick, which
 * calls CheckDue and queues itself again; CheckDue hands each due entry to Deliver for the
 * display, the log and the event. Methods that change the schedule end in Save, which does nothing
 * once Load has found that the file must not be overwritten. CheckDue relies on the scheduled list
 * being in fire-time order, which SendNotification keeps up.
 */
#include "platform/services/DesktopLocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace services {

namespace {

constexpr const char* kTag = "[DesktopLocalNotifications] ";
constexpr double kCheckSeconds = 1;

// Only the constructor reads this, so SetOpenedFrom must run before the service is built.
std::optional<int> g_openedFrom;

// Rounds down, also before 1970: 10.9 s gives 10 and -0.5 s gives -1. A stored fire time loses its
// fraction, so a notification can come due just under a second early.
long long ToSeconds(engine::SystemTime t) {
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

StoredNotification ToStored(int id, const std::string& channel, const Notification& n) {
    return {id,
            channel,
            n.title,
            n.text,
            n.smallIcon,
            n.largeIcon,
            static_cast<int>(n.style),
            n.showTimestamp,
            static_cast<int>(n.groupAlertBehaviour),
            n.intentData,
            ToSeconds(n.fireTime)};
}

NotificationIntentData FromStored(const StoredNotification& s) {
    Notification n;
    n.title = s.title;
    n.text = s.text;
    n.smallIcon = s.smallIcon;
    n.largeIcon = s.largeIcon;
    n.style = static_cast<NotificationStyle>(s.style);
    n.showTimestamp = s.showTimestamp;
    n.groupAlertBehaviour = static_cast<GroupAlertBehaviour>(s.groupAlertBehaviour);
    n.intentData = s.intentData;
    n.fireTime = engine::SystemTime(std::chrono::seconds(s.fireTime));
    return {s.id, s.channel, std::move(n)};
}

// Tells three outcomes apart: a usable or absent file (readable, no problem), a damaged one
// (readable, with a problem) and one whose bytes could not be read (not readable). Load treats the
// last two differently.
struct ReadSchedule {
    NotificationSchedule schedule;
    bool readable = true;
    std::string problem;  // why the text is not a schedule; "" when it is (or there is none)
};

// Ids the service hands out count up from 1; fire times are seconds that the clock's time points
// hold (these reach to the year 2262).
constexpr int kMaxId = 1 << 30;
constexpr long long kMaxFireTime = 7258118400;  // 2200-01-01

// What in a parsed schedule no service could have written; "" when nothing.
std::string OutOfRange(const NotificationSchedule& s) {
    // Zero passes because it is the lastId of a schedule that has not handed out an id yet.
    if (s.lastId < 0 || s.lastId > kMaxId) return "lastId " + std::to_string(s.lastId) + " is out of range";
    for (const auto* list : {&s.scheduled, &s.displayed})
        for (const auto& n : *list) {
            if (n.id < 0 || n.id > kMaxId) return "notification id " + std::to_string(n.id) + " is out of range";
            if (n.fireTime < 0 || n.fireTime > kMaxFireTime)
                return "notification " + std::to_string(n.id) + ": fireTime " + std::to_string(n.fireTime) + " is out of range";
        }
    return {};
}

ReadSchedule ReadScheduleFile(const std::filesystem::path& file) {
    ReadSchedule out;
    std::error_code ec;
    // An absent file is no problem: the result is an empty schedule that may be written.
    if (!std::filesystem::exists(file, ec)) return out;
    std::string error;
    auto text = engine::Files::ReadAllText(file, &error, records::ParseLimits::kMaxBytes);
    if (!text) {
        out.readable = false;
        out.problem = error.empty() ? "it cannot be read" : error;
        return out;
    }
    try {
        out.schedule = records::FromJson<NotificationSchedule>(*text);
    } catch (const records::JsonError& e) {
        out.problem = e.what();
        out.schedule = {};
        return out;
    }
    // Checked before anything uses the numbers: a fire time beyond the limit could overflow when
    // it is turned into a clock time point. One bad entry rejects the whole schedule.
    out.problem = OutOfRange(out.schedule);
    if (!out.problem.empty()) {
        out.schedule = {};
        return out;
    }
    // Raises lastId to the highest id present, so the next one is not already taken: with lastId 3
    // and an entry 7, the next notification gets 8.
    for (const auto* list : {&out.schedule.scheduled, &out.schedule.displayed})
        for (const auto& n : *list) out.schedule.lastId = std::max(out.schedule.lastId, n.id);
    return out;
}

// "2027-01-01 21:00:00" in the local zone of `clock`.
std::string LocalText(const engine::Clock& clock, long long utcSeconds) {
    engine::SystemTime at{std::chrono::seconds(utcSeconds)};
    // The zone offset is added first and the sum is formatted as if it were UTC, so the text
    // follows `clock` and not the process's time zone. With an offset of one hour, 20:00 UTC
    // prints as 21:00.
    std::time_t local = std::chrono::system_clock::to_time_t(at + clock.UtcOffset(at));
    std::tm tm{};
    gmtime_r(&local, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// Seconds appear only below one hour, and a larger unit brings the smaller ones with it: 59 gives
// "in 59 s", 3600 gives "in 1 h 0 min" and 90061 gives "in 1 d 1 h 1 min". At least one unit is
// written, so pop_back removes just the trailing space.
std::string InText(long long seconds) {
    if (seconds <= 0) return "due";
    long long d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    std::string out = "in ";
    if (d) out += std::to_string(d) + " d ";
    if (d || h) out += std::to_string(h) + " h ";
    if (d || h || m) out += std::to_string(m) + " min ";
    if (!d && !h) out += std::to_string(s) + " s ";
    out.pop_back();
    return out;
}

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(std::unique_ptr<NotificationDisplay> display)
    : DesktopStandIn(LocalNotifications::SettingKey), display_(std::move(display)) {
    file_ = engine::Application::PersistentDataPath() / FileName;
    // The callback holds the life watch because the display may report a failure after this
    // service is gone.
    if (!display_)
        display_ = MakeFreedesktopDisplay(engine::Application::ProductName(), engine::World::Current().MainThread(),
                                          [life = Life().Watch()](const std::string& why) {
                                              if (!life.lock()) return;
                                              engine::Log::Warning(std::string(kTag) + "Due notifications go to the log only: " + why);
                                          });
    Load();
    if (g_openedFrom) {
        const int id = *g_openedFrom;
        // Needs the loaded schedule, so it comes after Load. Shown entries are searched before
        // scheduled ones and the first match wins.
        for (const auto* list : {&schedule_.displayed, &schedule_.scheduled})
            for (const auto& n : *list)
                if (n.id == id && !openedFrom_) openedFrom_ = FromStored(n);
        if (openedFrom_) engine::Log::Info(std::string(kTag) + "The app was opened from notification " + std::to_string(id));
        else engine::Log::Warning(std::string(kTag) + "Notification " + std::to_string(id) +
                                  " is not in the schedule; the app starts as usual");
    }
    Later([this] { Tick(); }, kCheckSeconds);
}

void DesktopLocalNotifications::SetOpenedFrom(std::optional<int> id) { g_openedFrom = id; }

void DesktopLocalNotifications::Load() {
    if (auto* writer = engine::FileWriter::Current()) writer->Settle(file_);  // the last service's bytes first
    ReadSchedule read = ReadScheduleFile(file_);
    schedule_ = std::move(read.schedule);
    if (!read.readable) {
        // The file may still hold a good schedule, so Save must not replace it with the empty one
        // in memory.
        writable_ = false;
        engine::Log::Always(engine::LogLevel::Warning, std::string(kTag) + "The schedule " + file_.string() + " cannot be read (" +
                                                           read.problem + "); it is kept in memory only");
    } else if (!read.problem.empty()) {
        auto aside = engine::Files::MoveAside(file_, "damaged");
        engine::Log::Always(engine::LogLevel::Warning,
                            std::string(kTag) + "The schedule " + file_.string() + " is damaged (" + read.problem + "); " +
                                (aside ? "kept aside as " + aside->filename().string() : std::string("it could not be moved aside")) +
                                "; the schedule starts empty");
        // If the damaged file could not be moved, it stays as it is and saving is off for this
        // run.
        writable_ = aside.has_value();
    }
}

void DesktopLocalNotifications::Save() {
    if (!writable_) return;
    // The JSON text is made here, on the calling thread, so later changes to the schedule do not
    // affect a write already handed over. Without a file writer the file is written directly.
    if (auto* writer = engine::FileWriter::Current()) writer->Write(file_, records::ToJson(schedule_));
    else engine::Files::WriteAllTextAtomic(file_, records::ToJson(schedule_));
}

void DesktopLocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    StoredChannel stored{channel.id, channel.name, channel.description, static_cast<int>(channel.importance)};
    // Registering a known id replaces its entry, so ids stay unique in the list.
    auto it = std::find_if(schedule_.channels.begin(), schedule_.channels.end(), [&](auto& c) { return c.id == channel.id; });
    if (it != schedule_.channels.end()) *it = stored;
    else schedule_.channels.push_back(stored);
    Save();
}

int DesktopLocalNotifications::SendNotification(const Notification& notification, const std::string& channelId) {
    // An unknown channel only causes a warning; the notification is scheduled all the same.
    if (std::none_of(schedule_.channels.begin(), schedule_.channels.end(), [&](auto& c) { return c.id == channelId; }))
        engine::Log::Warning(std::string(kTag) + "Channel '" + channelId + "' is not registered");
    // Counts on from the saved value, so the first id ever is 1. Cancelling does not reset it,
    // which keeps old ids from being handed out again.
    const int id = ++schedule_.lastId;
    StoredNotification stored = ToStored(id, channelId, notification);
    // Finds the first entry that fires later, so equal times keep the order of sending: with 100,
    // 200, 200 in the list, a new 200 goes to the end.
    auto at = std::upper_bound(schedule_.scheduled.begin(), schedule_.scheduled.end(), stored.fireTime,
                               [](long long t, const StoredNotification& n) { return t < n.fireTime; });
    schedule_.scheduled.insert(at, std::move(stored));
    Save();
    return id;
}

void DesktopLocalNotifications::CancelAllNotifications() {
    CancelAllScheduledNotifications();
    CancelAllDisplayedNotifications();
}

void DesktopLocalNotifications::CancelAllDisplayedNotifications() {
    if (!schedule_.displayed.empty()) display_->CloseAll();
    if (schedule_.displayed.empty()) return;
    schedule_.displayed.clear();
    Save();
}

void DesktopLocalNotifications::CancelAllScheduledNotifications() {
    // Returning early spares a file write when nothing changes.
    if (schedule_.scheduled.empty()) return;
    schedule_.scheduled.clear();
    Save();
}

std::optional<NotificationIntentData> DesktopLocalNotifications::GetLastNotificationIntent() { return openedFrom_; }

void DesktopLocalNotifications::RequestPermission(std::function<void(PermissionStatus)> done) {
    Later([done = std::move(done)] { done(PermissionStatus::Allowed); });
}

// Queues the next check only after this one, so a single chain of ticks runs. Calling CheckDue
// directly does not start another.
void DesktopLocalNotifications::Tick() {
    CheckDue();
    Later([this] { Tick(); }, kCheckSeconds);
}

void DesktopLocalNotifications::CheckDue() {
    const long long now = ToSeconds(engine::Clock::Current().UtcNow());
    std::vector<StoredNotification> due;
    // Takes from the front and stops at the first entry still to come: with fire times 5, 8 and 12
    // at time 8, the first two are taken and 12 stays.
    while (!schedule_.scheduled.empty() && schedule_.scheduled.front().fireTime <= now) {
        due.push_back(std::move(schedule_.scheduled.front()));
        schedule_.scheduled.erase(schedule_.scheduled.begin());
    }
    if (due.empty()) return;
    // Copied, not moved, because Deliver still needs the entries. Looping over the local list also
    // keeps the loop independent of changes to the schedule.
    schedule_.displayed.insert(schedule_.displayed.end(), due.begin(), due.end());
    Save();
    for (const auto& n : due) Deliver(n);
}

void DesktopLocalNotifications::Deliver(const StoredNotification& due) {
    engine::Log::Info(std::string(kTag) + "Notification " + std::to_string(due.id) + " on '" + due.channel + "': " + due.title +
                      " - " + due.text);
    display_->Show({due.id, due.title, due.text, due.largeIcon.empty() ? std::string() : due.largeIcon});
    // The event gets its own copy of the data, since the stored entry may be cancelled before it
    // is raised. It is raised whether or not the display could show anything.
    Later([this, data = FromStored(due)] { OnNotificationReceived(data); });
}

// Works from the file alone and leaves it untouched: a damaged one is reported, not moved aside as
// Load would do. An absent file counts as an empty schedule and returns true.
bool DesktopLocalNotifications::DescribeSchedule(const std::filesystem::path& dataDir, std::vector<std::string>& lines) {
    const std::filesystem::path file = dataDir / FileName;
    // Lets writes still queued for this file land first, so the listing is not behind the running
    // game.
    if (auto* writer = engine::FileWriter::Current()) writer->Settle(file);
    ReadSchedule read = ReadScheduleFile(file);
    if (!read.readable || !read.problem.empty()) {
        lines.push_back("The schedule " + file.string() + " cannot be used: " + read.problem);
        return false;
    }
    // Goes by the system clock, whereas CheckDue asks Clock::Current().
    const engine::Clock& clock = engine::Clock::System();
    const long long now = ToSeconds(clock.UtcNow());
    const auto& s = read.schedule;
    if (s.scheduled.empty()) lines.push_back("No notifications are scheduled.");
    else lines.push_back(std::to_string(s.scheduled.size()) + " scheduled (local time):");
    auto line = [&](const StoredNotification& n, const std::string& when) {
        lines.push_back("  " + std::to_string(n.id) + "  " + LocalText(clock, n.fireTime) + "  " + when + "  [" + n.channel +
                        "] " + n.title + " - " + n.text);
    };
    // A time already passed gives zero or less and prints as "due". The range check on reading
    // keeps this subtraction from overflowing.
    for (const auto& n : s.scheduled) line(n, InText(n.fireTime - now));
    if (!s.displayed.empty()) lines.push_back(std::to_string(s.displayed.size()) + " shown and not withdrawn:");
    for (const auto& n : s.displayed) line(n, "shown");
    return true;
}

}  // namespace services
