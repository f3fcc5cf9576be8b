#pragma once
// What chroma-services keeps: one SQLite database (WAL) in the data folder. Every call is
// thread-safe; every value reaches SQL through bound parameters. A write returns only once its
// transaction has committed, so whatever was acknowledged survives a killed process.

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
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

struct EventBatchResult {
    int stored = 0;
    int repeated = 0;  // already held (same service, device and sequence)
};

class Store {
public:
    // Opens or makes the database. A file that is not a sound database is kept aside (with its
    // journal), a new one is made, and one warning is logged. Throws StoreError when no database
    // can be opened at all.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Reports arriving together are committed in one transaction (group commit); each call
    // returns its own id once that transaction has committed. An accepted report whose
    // eventValidationId is already held is not stored again: the call returns the held one's id
    // and sets `repeated`.
    std::int64_t AddReport(const ReportRow& report, bool* repeated = nullptr);
    std::vector<ReportRow> LastReports(int limit);
    std::int64_t ReportCount();

    EventBatchResult AddEvents(const std::vector<EventRow>& events);
    // Events in arrival order after `afterId`.
    std::vector<EventRow> EventsAfter(std::int64_t afterId, int limit);
    // The last `limit` events, in arrival order.
    std::vector<EventRow> LastEvents(int limit);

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
    struct PendingReport {
        const ReportRow* row;
        std::int64_t id = 0;
        std::exception_ptr error;
        bool done = false, repeated = false;
    };
    void CommitReports(const std::vector<PendingReport*>& batch);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<PendingReport*> pending_;
    bool committing_ = false;
    // Checkpoints run on their own connection and thread beside the commits; a short pass
    // with the writes held lets the log start over once it passes its bound.
    void CheckpointLoop();
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::atomic<bool> checkpointWaiting_{false};
    std::thread checkpointer_;
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

std::int64_t NowMs();

}  // namespace services
