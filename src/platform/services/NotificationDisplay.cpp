/*
 * Shows notifications through libnotify on a worker thread, so that a slow bus never blocks the
 * main thread. Show and CloseAll become tasks in a queue guarded by mutex_; the first task starts
 * the worker, which loads the library and takes tasks in order. The first failure ends the worker
 * and is posted back to the main thread, where it sets unavailable_ and turns later calls into
 * no-ops. The destructor stops and joins the worker, which closes what it has shown before it
 * ends.
 */
#include "platform/services/NotificationDisplay.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/engine/DynamicLibrary.h"

namespace services {

namespace {

// libnotify (and the bus and picture libraries under it) is loaded when the first notification
// is shown, so that a run that shows none never maps it.
#define CHROMA_NOTIFY_CALLS(X)                                                                              \
    X(notify_init) X(notify_uninit) X(notify_notification_new) X(notify_notification_set_app_name)          \
    X(notify_notification_set_urgency) X(notify_notification_show) X(notify_notification_close) X(g_error_free) \
    X(g_object_unref)

// One pointer per name in the list above, typed from the libnotify headers by decltype, which
// needs no link to the library.
struct NotifyCalls {
#define CHROMA_NOTIFY_MEMBER(name) decltype(&::name) name = nullptr;
    CHROMA_NOTIFY_CALLS(CHROMA_NOTIFY_MEMBER)
#undef CHROMA_NOTIFY_MEMBER
};

// The calls, or nothing when the library cannot be loaded. Any thread.
const NotifyCalls* LoadNotify() {
    static NotifyCalls calls;
    static std::string failure;
#define CHROMA_NOTIFY_ENTRY(name) {#name, reinterpret_cast<void**>(&calls.name)},
    // The static initialiser runs once even if threads race for it, and a failed load is
    // remembered, not retried.
    static const bool loaded =
        engine::DynamicLibrary::Load("libnotify.so.4", {CHROMA_NOTIFY_CALLS(CHROMA_NOTIFY_ENTRY)}, failure);
#undef CHROMA_NOTIFY_ENTRY
    return loaded ? &calls : nullptr;
}

// Why no session bus can be asked, or "".
std::string MissingBus() {
    // A variable that is set but empty counts as missing.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ignored;
        // With the error code passed in, a path that cannot be examined counts as no bus instead
        // of throwing.
        if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored)) return {};
    }
    return "no session bus";
}

class FreedesktopDisplay final : public NotificationDisplay {
public:
    FreedesktopDisplay(std::string appName, std::shared_ptr<engine::MainThreadQueue> mainThread,
                       std::function<void(const std::string&)> onUnavailable)
        : appName_(std::move(appName)), mainThread_(std::move(mainThread)), onUnavailable_(std::move(onUnavailable)) {}

    ~FreedesktopDisplay() override {
        {
            // Setting the flag under the mutex keeps the worker from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Show(const DisplayedNotification& notification) override { Enqueue(notification); }
    void CloseAll() override { Enqueue(CloseAllTask{}); }

private:
    struct CloseAllTask {};
    using Task = std::variant<DisplayedNotification, CloseAllTask>;

    void Enqueue(Task task) {
        // Read without the lock because only the main thread touches unavailable_.
        if (unavailable_) return;
        if (std::string why = MissingBus(); !why.empty()) {
            Unavailable(why);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        // The thread is started lazily and only once: a worker that has ended after a failure is
        // still joinable, so no second one is made.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        wake_.notify_one();
    }

    // Main thread.
    void Unavailable(const std::string& why) {
        if (unavailable_) return;
        unavailable_ = true;
        if (onUnavailable_) onUnavailable_(why);
    }

    void Work() {
        lib_ = LoadNotify();
        bool ready = lib_ && lib_->notify_init(appName_.c_str());
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                // Stopping is tested before the queue, so tasks still waiting at destruction are
                // dropped.
                if (stopping_) break;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // If the library did not start, the first task is used up just to report that, without
            // being run.
            std::string failure = !ready ? "the notification library did not start" : std::string();
            if (ready) failure = std::holds_alternative<CloseAllTask>(task) ? CloseShown() : ShowOne(std::get<DisplayedNotification>(task));
            if (!failure.empty()) {
                // The callback may run after the display is destroyed. The weak pointer to alive_
                // has then expired, so `this` is not touched.
                mainThread_->Post([this, alive = std::weak_ptr<const char>(alive_), failure] {
                    if (alive.lock()) Unavailable(failure);
                });
                std::lock_guard lock(mutex_);
                tasks_.clear();
                break;
            }
        }
        // Also reached when the library is missing; shown_ is empty then, so lib_ is not used.
        CloseShown();
        if (ready) lib_->notify_uninit();
    }

    // Worker thread: "" when the service took it.
    std::string ShowOne(const DisplayedNotification& n) {
        NotifyNotification* shown = lib_->notify_notification_new(n.title.c_str(), n.text.c_str(), n.icon.empty() ? nullptr : n.icon.c_str());
        lib_->notify_notification_set_app_name(shown, appName_.c_str());
        lib_->notify_notification_set_urgency(shown, NOTIFY_URGENCY_NORMAL);
        GError* error = nullptr;
        if (!lib_->notify_notification_show(shown, &error)) {
            // The message is copied before the error that owns it is freed.
            std::string why = error && error->message ? error->message : "the service did not answer";
            if (error) lib_->g_error_free(error);
            lib_->g_object_unref(shown);
            return "no notification service answers on the session bus (" + why + ")";
        }
        // A second notification with the same id takes over the entry, so the reference to the
        // earlier one is released first.
        if (auto old = shown_.find(n.id); old != shown_.end()) lib_->g_object_unref(old->second);
        shown_[n.id] = shown;
        return {};
    }

    // Drops the references held in shown_. It returns "" whatever happens, so a failed close never
    // makes the display unavailable.
    std::string CloseShown() {
        for (auto& [id, shown] : shown_) {
            GError* error = nullptr;
            lib_->notify_notification_close(shown, &error);  // one that is gone already is no fault
            if (error) lib_->g_error_free(error);
            lib_->g_object_unref(shown);
        }
        shown_.clear();
        return {};
    }

    const std::string appName_;
    const std::shared_ptr<engine::MainThreadQueue> mainThread_;
    std::function<void(const std::string&)> onUnavailable_;
    bool unavailable_ = false;  // main thread
    // Its value means nothing; only its lifetime counts. It is destroyed after the destructor body
    // has joined the worker.
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');

    // Guards tasks_ and stopping_, which both threads use; the other changing members belong to
    // one thread each.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread worker_;
    std::map<int, NotifyNotification*> shown_;  // worker thread
    const NotifyCalls* lib_ = nullptr;          // worker thread
};

}  // namespace

std::unique_ptr<NotificationDisplay> MakeFreedesktopDisplay(std::string appName,
                                                            std::shared_ptr<engine::MainThreadQueue> mainThread,
                                                            std::function<void(const std::string& why)> onUnavailable) {
    return std::make_unique<FreedesktopDisplay>(std::move(appName), std::move(mainThread), std::move(onUnavailable));
}

}  // namespace services
