/*
 * Keeps the service's reports, events, documents, settings, fetch times and push messages in one
 * SQLite database in write-ahead mode. The public methods share one connection, guarded by mutex_,
 * and run cached prepared statements on it. Reports take a longer path: they are queued, and
 * whichever thread holds commitMutex_ commits the whole queue as one transaction, then tells the
 * callers. A checkpoint thread with its own connection copies the log into the database, and can
 * hold the batch writers back through checkpointWaiting_ when the log grows too long. Queued
 * reports are committed before the database closes.
 */
#include "Store.h"

#include <chrono>
#include <future>

#include "WalWrites.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace services {

namespace fs = std::filesystem;

// Wall-clock time, which can step back when the system clock is set, so the row readers below
// order by id and not by time.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One prepared statement, reset after each use.
class Store::Statement {
public:
    // The persistent flag tells SQLite that the statement will be kept and reused many times. A
    // failure throws from the constructor, so a Statement that exists can be run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same sqlite3_stmt twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be passed. An empty string
    // has a non-null data pointer and is stored as an empty text, not as NULL, which the NOT NULL
    // columns need.
    Statement& Bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, const std::string& bytes) {
        sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // With this overload and the double one, a plain int or bool argument is ambiguous, hence the
    // std::int64_t{...} around limits and flags at the calls.
    Statement& Bind(int i, std::int64_t value) {
        sqlite3_bind_int64(stmt_, i, value);
        return *this;
    }
    Statement& Bind(int i, double value) {
        sqlite3_bind_double(stmt_, i, value);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The statement stays in the cache after the throw, so it must be ready for its next user.
        Reset();
        throw StoreError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    // For statements whose rows, if any, are of no interest: one step carries out the whole write.
    void Run() {
        Step();
        Reset();
    }
    // Must follow the last read of a SELECT: an unreset one keeps its read transaction open, and
    // the log cannot start over while a reader still uses it. Resetting alone would keep the bound
    // values, so they are cleared too.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) { return sqlite3_column_double(stmt_, col); }
    // Copies the value, since SQLite's pointer is valid only until the next step or reset. The
    // length comes from SQLite, so zero bytes inside a body survive. NULL and zero-length values
    // both give an empty string.
    std::string Text(int col) {
        auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    // Borrowed from the Store, which clears its statements before it closes the connection.
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// The write-ahead log is copied into the database each time it has grown by kLogBytesStep,
// beside the writes. Past kLogBytesBound it is made to start over, with the writes held for a
// moment, and past kLogBytesLimit the writes wait for that, so a checkpoint that falls behind
// cannot let the log grow on.
constexpr int kLogBytesStep = 4 << 20;
// The three limits are turned into log frames for the page size in use: with 1024-byte pages the
// step is 4096 frames, this bound 32768 and the limit 49152.
constexpr int kLogBytesBound = 32 << 20;
constexpr int kLogBytesLimit = 48 << 20;
// Pages of a new database: a report commits a table page and an index page, so small pages
// keep the log short per report.
constexpr int kPageSize = 1024;
// A log that started over keeps its file up to this size, so that commits overwrite pages the
// system already holds rather than growing the file again.
constexpr std::int64_t kLogBytesKept = 64 * 1024 * 1024;
// The longest pause between two checkpoint passes. A pass also runs sooner when LogGrew asks for
// one.
constexpr std::chrono::milliseconds kCheckpointPeriod{100};
// How many rounds a caller waiting for its report's commit spins before it yields.
constexpr int kSpinRounds = 64;

// Tells an x86 processor that this is a spin loop. Elsewhere it does nothing, and the loop simply
// spins.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Run at each start, so tables an existing database lacks are added. OwnSchema compares against
// these columns: after a change to a table's columns here, an existing database with the former
// ones counts as foreign and is moved aside. The UNIQUE on events is what lets AddEvents recognise
// a resent event, and AUTOINCREMENT keeps event and push ids rising without reuse, which the
// "after this id" readers rely on. The index on event_validation_id serves the duplicate lookup
// made for accepted reports.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS reports (
  id INTEGER PRIMARY KEY, received_ms INTEGER NOT NULL, accepted INTEGER NOT NULL, reason TEXT NOT NULL,
  body BLOB NOT NULL, plain TEXT NOT NULL, event_validation_id TEXT NOT NULL, user_key_id TEXT NOT NULL,
  device_key_id TEXT NOT NULL, event_type TEXT NOT NULL, country TEXT NOT NULL, event_value REAL NOT NULL,
  revenue REAL NOT NULL, is_vpn INTEGER NOT NULL, is_cheat INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY AUTOINCREMENT, received_ms INTEGER NOT NULL, service TEXT NOT NULL, device TEXT NOT NULL,
  name TEXT NOT NULL, parameters TEXT NOT NULL, sequence INTEGER NOT NULL, UNIQUE(service, device, sequence));
CREATE TABLE IF NOT EXISTS documents (name TEXT PRIMARY KEY, value TEXT NOT NULL, updated_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fetches (instance TEXT PRIMARY KEY, last_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push (
  id INTEGER PRIMARY KEY AUTOINCREMENT, created_ms INTEGER NOT NULL, device TEXT NOT NULL, title TEXT NOT NULL,
  body TEXT NOT NULL, data TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS push_device ON push(device, id);
CREATE INDEX IF NOT EXISTS reports_validation ON reports(event_validation_id);
)SQL";

// Table name -> its column names in order, as the open database has them.
std::map<std::string, std::vector<std::string>> Tables(sqlite3* db) {
    std::map<std::string, std::vector<std::string>> tables;
    sqlite3_stmt* stmt = nullptr;
    // Names starting with "sqlite" are left out because SQLite adds tables of its own, such as
    // sqlite_sequence for AUTOINCREMENT. Columns come in cid order, so the lists can be compared
    // directly.
    if (sqlite3_prepare_v2(db,
                           "SELECT m.name, c.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS c "
                           "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, c.cid",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return tables;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))].push_back(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return tables;
}

// Whether every table of the open database is one of ours with our columns (a database made by
// an older build may lack some of them); otherwise `why` names the first that is not.
bool OwnSchema(sqlite3* db, std::string* why) {
    // The expected tables are read back from kSchema run in a memory database, once per process,
    // so there is no second list to keep in step with it.
    static const auto ours = [] {
        sqlite3* memory = nullptr;
        sqlite3_open(":memory:", &memory);
        sqlite3_exec(memory, kSchema, nullptr, nullptr, nullptr);
        auto tables = Tables(memory);
        sqlite3_close(memory);
        return tables;
    }();
    // Walks the tables that are present, so a missing one is accepted. Only column names and their
    // order are compared, not types or constraints.
    for (const auto& [name, columns] : Tables(db)) {
        auto own = ours.find(name);
        if (own == ours.end()) {
            *why = "it holds a table \"" + name + "\" that is not the service's";
            return false;
        }
        if (own->second != columns) {
            *why = "its table \"" + name + "\" has other columns than the service's";
            return false;
        }
    }
    return true;
}

// The page size of the open database: a database made by an older build keeps its own.
int PageSize(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int size = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return size > 0 ? size : 4096;
}

// Whether the open database reads as a sound one.
bool Sound(sqlite3* db, std::string* why) {
    // quick_check returns a single row "ok" for a sound database and otherwise rows describing
    // problems, of which the first becomes the reason. A file that is not a database at all fails
    // at the prepare or at the step, and the reason is then SQLite's message.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        *why = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(stmt);
    std::string result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
    if (rc != SQLITE_ROW) *why = sqlite3_errmsg(db);
    else if (result != "ok") *why = result;
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW && result == "ok";
}

}  // namespace

// The database is opened before the threads start, since both depend on what OpenOrReplace sets
// up. An exception there leaves no thread behind.
Store::Store(const fs::path& file, std::chrono::microseconds commitWait) : file_(file), commitWait_(commitWait) {
    OpenOrReplace();
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
    committer_ = std::thread([this] { CommitLoop(); });
}

// The order matters: the committer first empties the queue, then the checkpointer makes its last
// pass over a log that no longer grows from reports, then the statements are finalized, and only
// then can the connection really close.
Store::~Store() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;  // what waits is still committed
    }
    queueWake_.notify_all();
    committer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
}

// Tries twice at most. If the first try finds a file it cannot use, that file is moved aside and
// the second try creates a new one. If there is no file to move, or it cannot be moved, or the
// second try fails too, it throws.
void Store::OpenOrReplace() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        bool foreign = false;
        // NOMUTEX means SQLite does not guard this connection against use by two threads at once.
        // mutex_ does that. The last argument names the file layer (VFS) to write through.
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 GatheredLogWrites());
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 5000);
            sqlite3_extended_result_codes(db_, 1);
            bool sound = Sound(db_, &why);
            // A database that is sound but holds other tables is kept under "foreign". Every other
            // failure is kept under "damaged".
            foreign = sound && !OwnSchema(db_, &why);
            if (sound && !foreign) {
                char* error = nullptr;
                // WAL with NORMAL sync: a commit is in the log before it returns, so a killed
                // process loses nothing it acknowledged.
                // Checkpoints are the checkpoint thread's.
                std::string setup = "PRAGMA page_size=" + std::to_string(kPageSize) +
                                    "; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; "
                                    "PRAGMA journal_size_limit=" +
                                    std::to_string(kLogBytesKept) + ";";
                // page_size has to come before journal_mode, because a database in WAL mode cannot
                // change its page size. On a database that already has content it changes nothing,
                // which is why PageSize asks for the real value afterwards.
                if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &error) == SQLITE_OK &&
                    sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) == SQLITE_OK) {
                    sqlite3_wal_hook(db_, &Store::LogGrew, this);  // after the pragma, which sets its own
                    int page = PageSize(db_);
                    // The WAL hook counts in frames, one page each, so the byte limits are
                    // converted once here. A database with 4096-byte pages gets a step of 1024
                    // frames and a bound of 8192.
                    stepFrames_ = kLogBytesStep / page, boundFrames_ = kLogBytesBound / page;
                    limitFrames_ = kLogBytesLimit / page;
                    copyAt_ = stepFrames_;
                    return;
                }
                why = error ? error : "cannot set the database up";
                sqlite3_free(error);
            }
        } else {
            why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        }
        // SQLite usually hands out a connection even when opening failed, and it has to be closed
        // as well. This also precedes the move, so the file is not renamed while in use here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (attempt > 0 || !fs::exists(file_)) break;
        auto aside = engine::Files::MoveAside(file_, foreign ? "foreign" : "damaged");
        if (!aside) break;
        // The log and shared-memory files belong to the old database by name. They move along with
        // it, so that its unsaved log pages stay beside it and the new database does not meet a
        // foreign log.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path extra = file_.string() + suffix;
            if (fs::exists(extra)) {
                std::error_code ec;
                fs::rename(extra, aside->string() + suffix, ec);
            }
        }
        engine::Log::Warning("chroma-services: the database " + file_.string() +
                             (foreign ? " is not the service's (" : " is damaged (") + why + "); kept it as " +
                             aside->string() + " and made a new one");
    }
    throw StoreError("cannot open the database " + file_.string());
}

// SQLite calls this after each commit on the main connection, on the committing thread, with the
// log's length in frames. It only asks for a checkpoint and leaves the copying to the other
// thread. With a step of 4096, a commit that brings the log to 4100 frames asks for one and sets
// the next request at 8196.
int Store::LogGrew(void* self, sqlite3*, const char*, int frames) {
    auto& store = *static_cast<Store*>(self);  // with mutex_ held
    if (frames < store.logFrames_) store.copyAt_ = store.stepFrames_;  // the log started over
    store.logFrames_ = frames;
    // Past the limit a request goes out at every commit, whatever copyAt_ says. Writers are held
    // only while the checkpoint loop runs, as it is what releases them.
    if (frames >= store.limitFrames_ && store.checkpointing_) store.checkpointWaiting_ = true;  // the next writes wait
    else if (frames < store.copyAt_) return SQLITE_OK;
    store.copyAt_ = frames + store.stepFrames_;
    {
        // Taken here with mutex_ already held. CheckpointLoop therefore lets go of
        // checkpointMutex_ before it takes mutex_, or the two threads could deadlock.
        std::lock_guard lock(store.checkpointMutex_);
        store.checkpointAsked_ = true;
    }
    store.checkpointWake_.notify_one();
    return SQLITE_OK;
}

// Body of the checkpoint thread. It has its own connection so that a passive pass can copy while
// mutex_ is free for the writers.
void Store::CheckpointLoop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        engine::Log::Warning("chroma-services: no checkpoint connection: " + std::string(sqlite3_errmsg(db)));
        sqlite3_close_v2(db);
        // Leaves before checkpointing_ is set, so LogGrew does not hold writers for a thread that
        // is gone.
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    // A connection sees the log only once it has read the database: until then every
    // checkpoint on it would do nothing.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    checkpointing_ = true;
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, kCheckpointPeriod, [this] { return checkpointAsked_ || stopping_; });
        if (stopping_) break;
        checkpointAsked_ = false;
        lock.unlock();
        // Copying the log into the database runs beside the writes. The log only starts over
        // once a pass has copied all of it before the next write, which steady writes never
        // allow: past its bound, one short pass runs with the writes held.
        int frames = 0, copied = 0;
        // A passive pass copies what it can without waiting for readers or writers, and reports
        // the log's length in frames.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        if (frames >= boundFrames_ || checkpointWaiting_) {
            checkpointWaiting_ = true;  // writers step aside, or a busy one would starve this
            // The pass above has already copied most of the log, so the one under this lock has
            // little left. Once all is copied and no reader needs the log, the next write starts
            // it from the beginning.
            std::lock_guard writes(mutex_);
            checkpointWaiting_ = false;
            // Writers released here still queue on mutex_ until the pass is over, so clearing the
            // flag early lets none of them in.
            checkpointWaiting_.notify_all();
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        }
        lock.lock();
    }
    lock.unlock();
    {
        std::lock_guard writes(mutex_);
        // Cleared under mutex_, where LogGrew reads it, so no later commit can raise
        // checkpointWaiting_ with nobody left to lower it. The truncating pass then empties the
        // log file.
        checkpointing_ = false;
        checkpointWaiting_ = false;
        checkpointWaiting_.notify_all();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

void Store::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "error";
        sqlite3_free(error);
        throw StoreError("database: " + text);
    }
}

// Call with mutex_ held: the cache and its statements are shared. The same sql gives the same
// object, so one use must be finished and reset before the next. If preparing throws, the slot
// stays empty and the next call tries again.
Store::Statement& Store::Prepared(const char* sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<Statement>(db_, sql);
    return *slot;
}

namespace {
// Rolls back unless committed.
template <class Exec>
class Transaction {
public:
    // IMMEDIATE takes the write lock at once, so a busy database shows here and not halfway
    // through the batch. If this throws, no transaction is open and the destructor does not run.
    explicit Transaction(Exec exec) : exec_(exec) { exec_("BEGIN IMMEDIATE"); }
    // Often runs while another exception is unwinding, when a second one escaping would end the
    // process, so a failed rollback is swallowed.
    ~Transaction() {
        if (!done_) try {
                exec_("ROLLBACK");
            } catch (...) {
            }
    }
    void Commit() {
        exec_("COMMIT");
        // Set only after COMMIT succeeded. If it throws, the destructor still rolls back.
        done_ = true;
    }

private:
    Exec exec_;
    bool done_ = false;
};
}  // namespace

// The blocking form of AddReportThen. The promise may live on this stack because get() does not
// return before the callback has run, and get() rethrows the commit's error here.
std::int64_t Store::AddReport(const ReportRow& report, bool* repeated) {
    struct Outcome {
        std::int64_t id;
        bool repeated;
    };
    std::promise<Outcome> promise;
    auto outcome = promise.get_future();
    AddReportThen(report, [&promise](std::int64_t id, bool again, std::exception_ptr error) {
        if (error) promise.set_exception(error);
        else promise.set_value({id, again});
    });
    Outcome done = outcome.get();
    if (repeated) *repeated = done.repeated;
    return done.id;
}

// Once the report is queued, `done` is called once, either on this thread before the return or
// later on the thread that commits it. After closing_ is set it throws instead, and `done` is not
// called.
void Store::AddReportThen(ReportRow report, ReportDone done) {
    auto ticket = std::make_shared<Ticket>();
    ticket->done = std::move(done);
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) throw StoreError("the database is closing");
        pending_.push_back({std::move(report), ticket});
    }
    auto tell = [&ticket] { ticket->done(ticket->id, ticket->repeated, ticket->error); };
    // The caller commits what waits whenever no one else is committing, and otherwise waits a
    // moment for the commit that takes its report, so that it is told on its own thread with no
    // thread woken. Past the wait it leaves the report to whoever commits it.
    auto until = std::chrono::steady_clock::now() + commitWait_;
    // Even with a commitWait_ of zero, one round runs and tries to commit before the report is
    // left to others.
    for (int round = 0;; ++round) {
        if (ticket->state.load(std::memory_order_acquire) == Ticket::kCommitted) return tell();
        // True means a batch was committed, so the state is looked at again straight away without
        // regard to the deadline.
        if (CommitWaiting(false)) continue;
        if (std::chrono::steady_clock::now() >= until) break;
        if (round < kSpinRounds) Pause();
        else std::this_thread::yield();
    }
    // Both sides exchange the state, and whoever comes second calls `done`. If the committer was
    // first, this thread tells; if this one was first, the committer finds kLeft and tells. So the
    // callback is neither lost nor doubled.
    if (ticket->state.exchange(Ticket::kLeft, std::memory_order_acq_rel) == Ticket::kCommitted) return tell();
    queueWake_.notify_one();
}

// Commits reports whose callers stopped waiting. When closing it keeps going until the queue is
// empty, and only then returns.
void Store::CommitLoop() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queueWake_.wait(lock, [this] { return !pending_.empty() || closing_; });
        if (pending_.empty()) return;
        // CommitWaiting locks queueMutex_ itself, so holding it here would deadlock.
        lock.unlock();
        CommitWaiting(true);
        lock.lock();
    }
}

// Commits everything queued as one batch. Returns false when the queue is empty or, without
// `wait`, when another thread is committing. Locks are taken in the order commitMutex_, then
// queueMutex_ briefly, then mutex_ inside CommitReports.
bool Store::CommitWaiting(bool wait) {
    std::unique_lock committing(commitMutex_, std::defer_lock);
    if (wait) committing.lock();
    else if (!committing.try_lock()) return false;
    std::vector<PendingReport> batch;
    {
        std::lock_guard lock(queueMutex_);
        if (pending_.empty()) return false;
        // Taken only after commitMutex_ is held, so reports that arrived during the previous
        // commit go together: five callers queued meanwhile cost one transaction, not five.
        batch.swap(pending_);
    }
    std::exception_ptr error = CommitReports(batch);
    committing.unlock();  // the next batch commits while these callers are told
    for (auto& p : batch) {
        Ticket& t = *p.ticket;
        // Written before the exchange, whose release ordering makes the id and the error visible
        // to a caller that sees kCommitted. One failure is shared by the whole batch, since all of
        // it was rolled back.
        t.error = error;
        if (t.state.exchange(Ticket::kCommitted, std::memory_order_acq_rel) == Ticket::kLeft)
            t.done(t.id, t.repeated, t.error);
    }
    return true;
}

// Hands an exception back as a value, so that CommitWaiting can still tell every caller in the
// batch.
std::exception_ptr Store::CommitReports(std::vector<PendingReport>& batch) {
    // Has to come before mutex_ is taken: the checkpoint thread needs that mutex to lower the
    // flag, so waiting with it held would never end.
    checkpointWaiting_.wait(true);
    std::lock_guard lock(mutex_);
    try {
        auto exec = [this](const char* sql) { Prepared(sql).Run(); };
        Transaction<decltype(exec)> tx(exec);
        auto& s = Prepared(
            "INSERT INTO reports (received_ms, accepted, reason, body, plain, event_validation_id, user_key_id, "
            "device_key_id, event_type, country, event_value, revenue, is_vpn, is_cheat) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
        auto& held = Prepared("SELECT id FROM reports WHERE event_validation_id = ?1 AND accepted = 1 LIMIT 1");
        for (auto& p : batch) {
            const ReportRow& r = p.row;
            // A resent report (the same validation id) is acknowledged with the one already kept.
            if (r.accepted && !r.eventValidationId.empty()) {
                held.Bind(1, r.eventValidationId);
                // The lookup runs on the connection that is inserting, so it also finds a report
                // added earlier in this same batch. Two copies queued together give one row, and
                // the second gets the first one's id with repeated set. Rejected reports and those
                // with an empty validation id skip the check and are stored each time.
                if (held.Step()) p.ticket->id = held.Int(0), p.ticket->repeated = true;
                held.Reset();
                if (p.ticket->repeated) continue;
            }
            s.Bind(1, r.receivedMs).Bind(2, std::int64_t{r.accepted}).Bind(3, r.reason).BindBlob(4, r.body).Bind(5, r.plain);
            s.Bind(6, r.eventValidationId).Bind(7, r.userKeyId).Bind(8, r.deviceKeyId).Bind(9, r.eventType);
            s.Bind(10, r.country).Bind(11, r.eventValue).Bind(12, r.revenue).Bind(13, std::int64_t{r.isVpn});
            s.Bind(14, std::int64_t{r.isCheat});
            s.Run();
            p.ticket->id = sqlite3_last_insert_rowid(db_);
        }
        // The commit calls LogGrew on this thread, still under mutex_.
        tx.Commit();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

namespace {
// A macro so that the queries below are joined at compile time.
#define CHROMA_REPORT_COLUMNS                                                                          \
    "id, received_ms, accepted, reason, body, plain, event_validation_id, user_key_id, device_key_id, " \
    "event_type, country, event_value, revenue, is_vpn, is_cheat"

// The indexes follow the order of CHROMA_REPORT_COLUMNS, so the two must change together. Resets
// the statement when done, so the caller need not.
template <class S>
std::vector<ReportRow> ReadReports(S& s) {
    std::vector<ReportRow> rows;
    while (s.Step()) {
        ReportRow r;
        r.id = s.Int(0), r.receivedMs = s.Int(1), r.accepted = s.Int(2) != 0, r.reason = s.Text(3);
        r.body = s.Text(4), r.plain = s.Text(5), r.eventValidationId = s.Text(6), r.userKeyId = s.Text(7);
        r.deviceKeyId = s.Text(8), r.eventType = s.Text(9), r.country = s.Text(10), r.eventValue = s.Real(11);
        r.revenue = s.Real(12), r.isVpn = s.Int(13) != 0, r.isCheat = s.Int(14) != 0;
        rows.push_back(std::move(r));
    }
    s.Reset();
    return rows;
}

// Expects the minute number in the first column and the total in the second. Minutes without rows
// are absent, not zero.
template <class S>
std::vector<MinuteTotal> ReadMinutes(S& s) {
    std::vector<MinuteTotal> rows;
    while (s.Step()) rows.push_back({s.Int(0), s.Real(1)});
    s.Reset();
    return rows;
}
}  // namespace

std::vector<ReportRow> Store::LastReports(int limit) {
    static constexpr const char* sql = "SELECT " CHROMA_REPORT_COLUMNS " FROM reports ORDER BY id DESC LIMIT ?1";
    std::lock_guard lock(mutex_);
    auto& s = Prepared(sql);
    s.Bind(1, std::int64_t{limit});
    return ReadReports(s);
}

// The one parameter is compared with both key columns. A report that matches by both still comes
// back once.
std::vector<ReportRow> Store::DeviceReports(const std::string& device, int limit) {
    static constexpr const char* sql =
        "SELECT " CHROMA_REPORT_COLUMNS " FROM reports WHERE device_key_id = ?1 OR user_key_id = ?1 ORDER BY id DESC LIMIT ?2";
    std::lock_guard lock(mutex_);
    auto& s = Prepared(sql);
    s.Bind(1, device).Bind(2, std::int64_t{limit});
    return ReadReports(s);
}

// Whole-number division turns milliseconds into minutes since the epoch: 125000 / 60000 is minute
// 2. An empty device takes in all reports, and rejected ones are not counted.
std::vector<MinuteTotal> Store::RevenuePerMinute(const std::string& device, std::int64_t sinceMs) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared(
        "SELECT received_ms / 60000, total(revenue) FROM reports WHERE accepted = 1 AND received_ms >= ?1 "
        "AND (?2 = '' OR device_key_id = ?2 OR user_key_id = ?2) GROUP BY 1 ORDER BY 1");
    s.Bind(1, sinceMs).Bind(2, device);
    return ReadMinutes(s);
}

std::int64_t Store::ReportCount() {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT count(*) FROM reports");
    // An aggregate without GROUP BY yields one row even for an empty table, so the result of Step
    // needs no check.
    s.Step();
    std::int64_t n = s.Int(0);
    s.Reset();
    return n;
}

// The batch is one transaction: if an insert throws, none of its events are kept, and the sender
// can send the same batch again. All its rows carry the same received time.
EventBatchResult Store::AddEvents(const std::vector<EventRow>& events) {
    checkpointWaiting_.wait(true);
    std::lock_guard lock(mutex_);
    auto exec = [this](const char* sql) { Prepared(sql).Run(); };
    Transaction<decltype(exec)> tx(exec);
    auto& s = Prepared(
        "INSERT OR IGNORE INTO events (received_ms, service, device, name, parameters, sequence) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    EventBatchResult result;
    std::int64_t now = NowMs();
    for (const auto& e : events) {
        s.Bind(1, now).Bind(2, e.service).Bind(3, e.device).Bind(4, e.name).Bind(5, e.parameters).Bind(6, e.sequence);
        s.Run();
        // An insert ignored because service, device and sequence are already there changes no
        // rows. After sequences 7 and 8 are stored, a batch of 8 and 9 from the same source gives
        // one repeated and one stored.
        if (sqlite3_changes(db_) > 0) ++result.stored;
        else ++result.repeated;
    }
    tx.Commit();
    return result;
}

namespace {
// Reads the current row only. The queries that use it must select the seven columns in this order.
template <class S>
EventRow ReadEvent(S& s) {
    EventRow e;
    e.id = s.Int(0), e.receivedMs = s.Int(1), e.service = s.Text(2), e.device = s.Text(3), e.name = s.Text(4);
    e.parameters = s.Text(5), e.sequence = s.Int(6);
    return e;
}
}  // namespace

// Reads forward from a cursor: pass the last id received to get the next events, oldest first.
std::vector<EventRow> Store::EventsAfter(std::int64_t afterId, int limit) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared(
        "SELECT id, received_ms, service, device, name, parameters, sequence FROM events WHERE id > ?1 "
        "ORDER BY id LIMIT ?2");
    s.Bind(1, afterId).Bind(2, std::int64_t{limit});
    std::vector<EventRow> rows;
    while (s.Step()) rows.push_back(ReadEvent(s));
    s.Reset();
    return rows;
}

// Every filter value is bound; an empty one switches its condition off.
#define CHROMA_EVENT_FILTER                                                                                  \
    "(?1 = '' OR service = ?1) AND (?2 = '' OR device = ?2) AND (?3 = '' OR name = ?3) AND received_ms >= ?4 " \
    "AND received_ms <= ?5 AND (?6 = '' OR instr(lower(parameters), lower(?6)) > 0)"

namespace {
// Fills parameters 1 to 6 of CHROMA_EVENT_FILTER, so a query adds its own from ?7 on. The two
// times have no "off" value and always apply. The search is a plain substring match, where % and _
// mean themselves and case is ignored for ASCII letters.
template <class S>
void BindFilter(S& s, const EventFilter& f) {
    s.Bind(1, f.service).Bind(2, f.device).Bind(3, f.name).Bind(4, f.fromMs).Bind(5, f.toMs).Bind(6, f.search);
}
}  // namespace

// Pages backwards, newest first. beforeId is exclusive: after a page ending with id 81, pass 81
// for the next. The first page needs a value above every id.
std::vector<EventRow> Store::FindEvents(const EventFilter& filter, std::int64_t beforeId, int limit) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT id, received_ms, service, device, name, parameters, sequence FROM events WHERE "
                       CHROMA_EVENT_FILTER " AND id < ?7 ORDER BY id DESC LIMIT ?8");
    BindFilter(s, filter);
    s.Bind(7, beforeId).Bind(8, std::int64_t{limit});
    std::vector<EventRow> rows;
    while (s.Step()) rows.push_back(ReadEvent(s));
    s.Reset();
    return rows;
}

// Both the filter's fromMs and sinceMs apply, so the later of the two decides where the count
// starts.
std::vector<MinuteTotal> Store::EventsPerMinute(const EventFilter& filter, std::int64_t sinceMs) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT received_ms / 60000, count(*) FROM events WHERE " CHROMA_EVENT_FILTER
                       " AND received_ms >= ?7 GROUP BY 1 ORDER BY 1");
    BindFilter(s, filter);
    s.Bind(7, sinceMs);
    return ReadMinutes(s);
}
#undef CHROMA_EVENT_FILTER

// The inner query picks the newest rows and the outer one turns them round: of ids 1 to 10, a
// limit of 3 gives 8, 9, 10. LastReports, by contrast, returns the newest first.
std::vector<EventRow> Store::LastEvents(int limit) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared(
        "SELECT * FROM (SELECT id, received_ms, service, device, name, parameters, sequence FROM events "
        "ORDER BY id DESC LIMIT ?1) ORDER BY id");
    s.Bind(1, std::int64_t{limit});
    std::vector<EventRow> rows;
    while (s.Step()) rows.push_back(ReadEvent(s));
    s.Reset();
    return rows;
}

std::map<std::string, std::string> Store::Documents() {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT name, value FROM documents ORDER BY name");
    std::map<std::string, std::string> docs;
    while (s.Step()) docs[s.Text(0)] = s.Text(1);
    s.Reset();
    return docs;
}

void Store::PutDocument(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    Prepared("INSERT INTO documents (name, value, updated_ms) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(name) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms")
        .Bind(1, name)
        .Bind(2, value)
        .Bind(3, NowMs())
        .Run();
}

// Returns true only for the call that did the seeding. The mark is written in the same transaction
// as the documents, so a crash leaves either both or neither. An empty map sets the mark as well,
// and later seeds are then not taken.
bool Store::SeedDocumentsOnce(const std::map<std::string, std::string>& seeds) {
    std::lock_guard lock(mutex_);
    auto exec = [this](const char* sql) { Prepared(sql).Run(); };
    Transaction<decltype(exec)> tx(exec);
    auto& check = Prepared("SELECT value FROM settings WHERE key = 'documentsSeeded'");
    bool seeded = check.Step();
    check.Reset();
    // Leaves the transaction to be rolled back by its destructor; nothing has been written in it.
    if (seeded) return false;
    // OR IGNORE keeps a document that was already stored under a seed's name.
    auto& put = Prepared("INSERT OR IGNORE INTO documents (name, value, updated_ms) VALUES (?1, ?2, ?3)");
    for (const auto& [name, value] : seeds) put.Bind(1, name).Bind(2, value).Bind(3, NowMs()).Run();
    Prepared("INSERT INTO settings (key, value) VALUES ('documentsSeeded', '1')").Run();
    tx.Commit();
    return true;
}

// No value means the key was never stored, which differs from a stored empty string.
std::optional<std::string> Store::Setting(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT value FROM settings WHERE key = ?1");
    s.Bind(1, key);
    std::optional<std::string> value;
    if (s.Step()) value = s.Text(0);
    s.Reset();
    return value;
}

void Store::PutSetting(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    Prepared("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

std::optional<std::int64_t> Store::LastFetchMs(const std::string& instance) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared("SELECT last_ms FROM fetches WHERE instance = ?1");
    s.Bind(1, instance);
    std::optional<std::int64_t> value;
    if (s.Step()) value = s.Int(0);
    s.Reset();
    return value;
}

// Keeps one row per instance and overwrites its time, even with an earlier one.
void Store::RecordFetch(const std::string& instance, std::int64_t ms) {
    std::lock_guard lock(mutex_);
    Prepared("INSERT INTO fetches (instance, last_ms) VALUES (?1, ?2) "
             "ON CONFLICT(instance) DO UPDATE SET last_ms = excluded.last_ms")
        .Bind(1, instance)
        .Bind(2, ms)
        .Run();
}

// The id and createdMs in the argument are not used: the database assigns the first and the clock
// gives the second.
std::int64_t Store::AddPush(const PushRow& p) {
    std::lock_guard lock(mutex_);
    Prepared("INSERT INTO push (created_ms, device, title, body, data) VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, NowMs())
        .Bind(2, p.device)
        .Bind(3, p.title)
        .Bind(4, p.body)
        .Bind(5, p.data)
        .Run();
    // The value belongs to the connection's latest insert, so it has to be read before mutex_ is
    // released.
    return sqlite3_last_insert_rowid(db_);
}

// Returns messages addressed to exactly this device, oldest first, with ids above afterId. The
// push_device index covers both the filter and the order, so no sort is needed.
std::vector<PushRow> Store::PushAfter(const std::string& device, std::int64_t afterId, int limit) {
    std::lock_guard lock(mutex_);
    auto& s = Prepared(
        "SELECT id, created_ms, device, title, body, data FROM push WHERE device = ?1 AND id > ?2 ORDER BY id LIMIT ?3");
    s.Bind(1, device).Bind(2, afterId).Bind(3, std::int64_t{limit});
    std::vector<PushRow> rows;
    while (s.Step()) {
        PushRow p;
        p.id = s.Int(0), p.createdMs = s.Int(1), p.device = s.Text(2), p.title = s.Text(3), p.body = s.Text(4);
        p.data = s.Text(5);
        rows.push_back(std::move(p));
    }
    s.Reset();
    return rows;
}

}  // namespace services
