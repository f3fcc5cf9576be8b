#pragma once
// What chroma-services keeps: one SQLite database (WAL) in the data folder. Every call is
// thread-safe; every value reaches SQL through bound parameters. A write returns only once its
// transaction has committed, so whatever was acknowledged survives a killed process.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>


namespace services {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReportRow {
    std::int64_t id = 0;
    std::int64_t receivedMs = 0;
    bool accepted = false;
    std::string reason;  // why it was rejected
    std::string body;    // as received, kept for rejected reports
    std::string plain;   // the decrypted JSON ("" when it did not decrypt)
    std::string eventValidationId, userKeyId, deviceKeyId, eventType, country;
    double eventValue = 0, revenue = 0;
    bool isVpn = false, isCheat = false;
};

struct EventRow {
    std::int64_t id = 0;  // arrival order
    std::int64_t receivedMs = 0;
    std::string service, device, name, parameters;  // parameters: JSON object text
    std::int64_t sequence = 0;
};

struct PushRow {
    std::int64_t id = 0;
    std::int64_t createdMs = 0;
    std::string device, title, body, data;  // data: JSON object text
};

// What the dashboard's event list is narrowed to; empty texts match everything. `search` is
// found anywhere in the parameters' JSON text, ignoring ASCII case.
struct EventFilter {
    std::string service, device, name, search;
    std::int64_t fromMs = 0, toMs = INT64_MAX;
};

struct MinuteTotal {
    std::int64_t minute = 0;  // Unix minutes
    double value = 0;
};

struct EventBatchResult {
    int stored = 0;
    int repeated = 0;  // already held (same service, device and sequence)
};

class Store {
public:
    static constexpr std::chrono::microseconds kCommitWait{300};
    // Opens or makes the database. A file that is not a sound database is kept aside (with its
    // journal), a new one is made, and one warning is logged. Throws StoreError when no database
    // can be opened at all. `commitWait`: how long AddReportThen waits for the commit that takes
    // its report before leaving it to the committing thread.
    explicit Store(const std::filesystem::path& file, std::chrono::microseconds commitWait = kCommitWait);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Reports arriving together are committed in one transaction (group commit); each call
    // returns its own id once that transaction has committed. An accepted report whose
    // eventValidationId is already held is not stored again: the call returns the held one's id
    // and sets `repeated`.
    std::int64_t AddReport(const ReportRow& report, bool* repeated = nullptr);
    // The same without waiting: `done` runs once the report's transaction has committed (with
    // its id and `repeated`) or failed (with the error), on the thread that committed it, which
    // may be the caller's own. `done` must not throw.
    using ReportDone = std::function<void(std::int64_t id, bool repeated, std::exception_ptr error)>;
    void AddReportThen(ReportRow report, ReportDone done);
    std::vector<ReportRow> LastReports(int limit);
    std::int64_t ReportCount();

    EventBatchResult AddEvents(const std::vector<EventRow>& events);
    // Events in arrival order after `afterId`.
    std::vector<EventRow> EventsAfter(std::int64_t afterId, int limit);
    // The last `limit` events, in arrival order.
    std::vector<EventRow> LastEvents(int limit);
    // Events that pass the filter with an id below `beforeId`, newest first.
    std::vector<EventRow> FindEvents(const EventFilter& filter, std::int64_t beforeId, int limit);
    // Per minute since `sinceMs`: the events that pass the filter, and the revenue of accepted
    // reports (of one device's identity when `device` is not empty).
    std::vector<MinuteTotal> EventsPerMinute(const EventFilter& filter, std::int64_t sinceMs);
    std::vector<MinuteTotal> RevenuePerMinute(const std::string& device, std::int64_t sinceMs);
    // The reports whose device or user key is `device`, newest first.
    std::vector<ReportRow> DeviceReports(const std::string& device, int limit);

    // Remote documents by parameter name; "" means the parameter has no value.
    std::map<std::string, std::string> Documents();
    void PutDocument(const std::string& name, const std::string& value);
    // Stores the seeds once in the database's life; later starts keep what was edited.
    bool SeedDocumentsOnce(const std::map<std::string, std::string>& seeds);

    std::optional<std::string> Setting(const std::string& key);
    void PutSetting(const std::string& key, const std::string& value);

    // The last fetch time of an app instance, and recording a fetch.
    std::optional<std::int64_t> LastFetchMs(const std::string& instance);
    void RecordFetch(const std::string& instance, std::int64_t ms);

    std::int64_t AddPush(const PushRow& push);
    std::vector<PushRow> PushAfter(const std::string& device, std::int64_t afterId, int limit);

    const std::filesystem::path& File() const { return file_; }

private:
    class Statement;
    void OpenOrReplace();
    void Exec(const char* sql);
    Statement& Prepared(const char* sql);
    // One report's way through the commit: who tells its caller depends on whether the caller
    // still waits for it when its transaction has committed.
    struct Ticket {
        enum State { kWaiting, kCommitted, kLeft };
        std::atomic<int> state{kWaiting};
        ReportDone done;
        std::int64_t id = 0;
        bool repeated = false;
        std::exception_ptr error;
    };
    struct PendingReport {
        ReportRow row;
        std::shared_ptr<Ticket> ticket;
    };
    // Commits every report waiting in one transaction, with commitMutex_ held (waiting for it,
    // or not at all when another thread holds it); their callers are told once it is let go.
    // True when it committed a batch.
    bool CommitWaiting(bool wait);
    std::exception_ptr CommitReports(std::vector<PendingReport>& batch);
    // Takes the reports whose callers stopped waiting for them.
    void CommitLoop();

    std::filesystem::path file_;
    std::chrono::microseconds commitWait_;
    sqlite3* db_ = nullptr;  // owned: closed in the destructor
    std::mutex mutex_;
    std::mutex commitMutex_;  // held by the thread committing reports
    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::vector<PendingReport> pending_;
    bool closing_ = false;
    std::thread committer_;
    // Checkpoints run on their own connection and thread beside the commits; a short pass
    // with the writes held lets the log start over once it passes its bound.
    void CheckpointLoop();
    // The writer connection's commit hook: wakes the checkpoint as the log grows.
    static int LogGrew(void* self, sqlite3* db, const char* name, int frames);
    int logFrames_ = 0, copyAt_ = 0;  // with mutex_ held
    int stepFrames_ = 0, boundFrames_ = 0, limitFrames_ = 0;  // the log's bounds in this database's pages
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    bool checkpointAsked_ = false;
    std::atomic<bool> checkpointWaiting_{false};
    std::atomic<bool> checkpointing_{false};  // while the checkpoint thread runs
    std::thread checkpointer_;
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

std::int64_t NowMs();

}  // namespace services
