#pragma once
// The sending half of the desktop analytics stand-ins: events handed over on the main thread are
// numbered, batched and posted to the collectors of chroma-services from one worker thread.
// While the collector cannot be reached they wait in a bounded spool file in the data folder
// (the oldest dropped first, with one warning) and go out in order once it answers again.
//
// Submit is the only call the main thread makes per event: it copies the event into a queue and
// returns. Log lines of the worker are handed to the main thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class FileWriter;
class MainThreadQueue;
}

namespace services {

// A value of an event parameter or custom field.
using CollectedValue = std::variant<std::monostate, std::string, long long, double, bool>;
using CollectedFields = std::vector<std::pair<std::string, CollectedValue>>;

struct CollectedEvent {
    std::int64_t seq = 0;
    std::string service;  // the collector it is meant for: "app-analytics", "game-analytics", "social"
    std::string name;
    CollectedFields params;
    double time = 0;  // seconds since the epoch, when handed over
    std::string line;  // its JSON text, made once by the worker (empty until then)
};

class DesktopCollector {
public:
    struct Options {
        std::filesystem::path spoolFile;  // empty: nothing is kept across runs
        std::string device;               // who sends
        size_t spoolLimit = 10000;        // events kept while the collector is away
        size_t batchSize = 100;
        double flushSeconds = 0.25;       // how long a partial batch waits for more
        double maxRetrySeconds = 30;      // the longest wait between attempts while away
        // Takes the spool's last write when the collector stops, so that it reaches the disk with
        // the other files written at quit; none: written at once.
        engine::FileWriter* writer = nullptr;
    };
    // Posts one batch (a JSON text) to the collector of `service`; true when it was taken. Runs on
    // the worker thread and must give up within a few seconds.
    // `stopping` turns true when the collector is going: give up at once then.
    enum class Sent { Taken, Refused, Failed };  // Refused: the collector will never take this batch
    using Transport = std::function<Sent(const std::string& service, const std::string& body, std::string& error,
                                         const std::atomic<bool>& stopping)>;

    DesktopCollector(Options options, Transport transport, std::shared_ptr<engine::MainThreadQueue> logTo);
    // Stops, and keeps in the spool what an event submitted after Stop left.
    ~DesktopCollector();
    DesktopCollector(const DesktopCollector&) = delete;
    DesktopCollector& operator=(const DesktopCollector&) = delete;

    // The collector of the current world, made on first use from the settings ("/analytics"),
    // posting through the engine's HTTP client; it goes with the world.
    static DesktopCollector& Shared();
    // The identity of this installation (a file in the data folder), as the collectors and the
    // push endpoint know it.
    static const std::string& DeviceId();

    // True for an http(s) address on 127.0.0.0/8, ::1 or localhost: the only places the
    // stand-ins send to.
    static bool IsLoopbackAddress(const std::string& url);

    // The longest event name a collector takes.
    static constexpr size_t kMaxNameBytes = 256;
    // Main thread: numbers the event and queues it. An event whose name is empty or longer than
    // kMaxNameBytes is not queued (one warning naming it).
    void Submit(std::string service, std::string name, CollectedFields params);
    // Events not yet taken by the collector.
    size_t Pending() const;
    // Waits (real time) until nothing is pending; false on time-out.
    bool WaitUntilSent(double seconds) const;
    bool Reachable() const { return reachable_; }
    // Whether the collector answered a batch in this run.
    bool Reached() const { return reached_; }
    // At quit: sends what is pending at once (no flush wait) while the collector answers, for at
    // most `seconds` of real time, calling `meanwhile` between looks. No wait when nothing is
    // pending or the collector was not reached in this run; what is not sent stays in the spool.
    // True when nothing is left pending.
    bool SendBeforeQuit(double seconds, const std::function<void()>& meanwhile);
    // Makes one last attempt, keeps what is left in the spool and ends the worker. Main thread.
    void Stop();

    // The batch body: {"device","events":[{"sequence","service","name","parameters","time"},...]}.
    std::string BatchBody(const std::vector<CollectedEvent>& events) const;
    // One line of the spool file; nothing when it is not an event or a value is out of range.
    // Throws records::JsonError when the line is not JSON.
    static std::optional<CollectedEvent> ReadSpoolLine(std::string_view line);

private:
    void Run();
    void LoadSpool();
    void WriteSpool(const std::deque<CollectedEvent>& events, bool last = false);  // worker thread
    void Say(bool warning, std::string line);
    void DropOldestOverLimit();

    Options options_;
    Transport transport_;
    std::shared_ptr<engine::MainThreadQueue> logTo_;

    // Guarded by mutex_: the hand-over from the main thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<CollectedEvent> incoming_;
    std::int64_t nextSeq_ = 1;
    bool stop_ = false;
    bool hurry_ = false;  // partial batches go without the flush wait
    bool overflowed_ = false;
    // The worker's own (before it starts: the constructor's).
    std::deque<CollectedEvent> kept_;
    bool overflowedSeen_ = false;
    bool droppedWarned_ = false;
    bool spoolOnDisk_ = false;

    std::atomic<size_t> keptCount_{0};
    std::atomic<bool> reachable_{true};
    std::atomic<bool> reached_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace services
