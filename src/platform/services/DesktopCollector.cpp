/*
 * Queues analytics events from the main thread and posts them in batches from one worker thread,
 * with a spool file as the fallback. Submit appends to incoming_ under mutex_; Run moves those
 * events to the end of kept_, which only the worker touches while it runs, and sends from the
 * front. An event leaves kept_ when its batch is taken or refused, or when the limit pushes it
 * out. The lower part wires one collector to the world: Shared builds it, and PostBatch runs its
 * HTTP requests on the main thread while the worker waits.
 */
#include "platform/services/DesktopCollector.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Config.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/World.h"
#include "platform/json/Record.h"
#include "platform/net/HttpClient.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// An empty parameter value becomes JSON null, which FromJson turns back into the empty value, so
// the parameter survives the spool. ordered_json keeps the keys in the order written here.
Json ToJson(const CollectedEvent& e) {
    std::vector<std::pair<std::string, Json>> params;
    params.reserve(e.params.size());
    for (const auto& param : e.params)
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) params.emplace_back(param.first, nullptr);
                else params.emplace_back(param.first, v);
            },
            param.second);
    return Json{{"sequence", e.seq},
                {"service", e.service},
                {"name", e.name},
                {"parameters", records::ObjectOf(std::move(params))},
                {"time", e.time}};
}

// Sequence numbers go up by one from the largest one kept; this leaves them room to do so.
constexpr std::int64_t kLargestSequence = std::numeric_limits<std::int64_t>::max() / 2;
// Seconds since the epoch of the year 10000.
constexpr double kLatestTime = 253402300800.0;

// An event of the spool file, or nothing when the line is not one (values out of range included).
std::optional<CollectedEvent> FromJson(const Json& j) {
    // The const operator[] of the JSON library must not be given a missing key, so each contains
    // stands before its access.
    if (!j.is_object() || !j.contains("sequence") || !j["sequence"].is_number_integer() || !j.contains("service") ||
        !j["service"].is_string() || !j.contains("name") || !j["name"].is_string())
        return std::nullopt;
    const Json& seq = j["sequence"];
    // The parser stores a non-negative integer as unsigned and a negative one as signed. Comparing
    // the unsigned form before the conversion below keeps a value such as 2^63 from wrapping into
    // a negative sequence.
    if (seq.is_number_unsigned() ? seq.get<std::uint64_t>() > static_cast<std::uint64_t>(kLargestSequence)
                                 : seq.get<std::int64_t>() < 0)
        return std::nullopt;
    CollectedEvent e;
    e.seq = seq.get<std::int64_t>();
    e.service = j["service"].get<std::string>();
    e.name = j["name"].get<std::string>();
    if (j.contains("time") && j["time"].is_number()) {
        e.time = j["time"].get<double>();
        // The negated range would turn down a NaN as well. A line without a numeric time is still
        // an event and keeps the time 0.
        if (!(e.time >= 0 && e.time < kLatestTime)) return std::nullopt;
    }
    if (j.contains("parameters") && j["parameters"].is_object())
        for (const auto& [key, v] : j["parameters"].items()) {
            // The integer test comes before the general number test, which is true for integers
            // too: 3 comes back as long long, 3.0 as double. Null, arrays and objects become the
            // empty value.
            if (v.is_string()) e.params.emplace_back(key, v.get<std::string>());
            else if (v.is_boolean()) e.params.emplace_back(key, v.get<bool>());
            else if (v.is_number_integer()) e.params.emplace_back(key, v.get<long long>());
            else if (v.is_number()) e.params.emplace_back(key, v.get<double>());
            else e.params.emplace_back(key, std::monostate{});
        }
    return e;
}

}  // namespace

// Text that is not JSON throws, while JSON that is not a usable event gives nothing; LoadSpool
// counts both as a damaged line.
std::optional<CollectedEvent> DesktopCollector::ReadSpoolLine(std::string_view line) {
    return FromJson(records::ParseJson(line));
}

namespace {
// Wall-clock time, because event times go into the spool and must still mean the same in a later
// run. Deadlines inside this run use the steady Clock instead.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace {
// Compact output with line breaks inside strings escaped, so an event is exactly one line of the
// spool. Bytes that are not valid UTF-8 are replaced; the library's default would throw here, on
// the worker thread.
std::string Dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Builds the text on the spot for events the worker has not prepared, such as those the destructor
// adds after Stop.
std::string LineOf(const CollectedEvent& e) { return e.line.empty() ? Dumped(ToJson(e)) : e.line; }
}  // namespace

// {"device":...,"events":[...]} as the JSON library writes it, from the events' own lines.
std::string DesktopCollector::BatchBody(const std::vector<CollectedEvent>& events) const {
    // The device goes through the JSON writer for its quotes and escapes; the events are spliced
    // in as ready text. Two events give {"device":"...","events":[first,second]}, none gives an
    // empty array.
    std::string body = "{\"device\":" + Dumped(Json(options_.device)) + ",\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) body += (i ? "," : "") + LineOf(events[i]);
    return body + "]}";
}

DesktopCollector::DesktopCollector(Options options, Transport transport, std::shared_ptr<engine::MainThreadQueue> logTo)
    : options_(std::move(options)), transport_(std::move(transport)), logTo_(std::move(logTo)) {
    // With a batch size of 0 the worker would send empty batches and never remove an event from
    // kept_.
    if (options_.batchSize == 0) options_.batchSize = 1;
    // Needs no lock, since the worker does not exist yet. For the same reason the thread is
    // started last, once everything it reads is set.
    LoadSpool();
    // Numbers go on from the time of the start, so that a later run never repeats an earlier one's.
    using namespace std::chrono;
    // Milliseconds times 1000000 leave a million numbers for each millisecond. A clock at
    // 1700000000000 ms gives 1.7e18, well below kLargestSequence (about 4.6e18). If the spool
    // holds higher numbers, for example after the clock was set back, those win.
    nextSeq_ = std::max(nextSeq_, duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() * 1000000);
    keptCount_ = kept_.size();
    worker_ = std::thread([this] { Run(); });
}

void DesktopCollector::Stop() {
    {
        // Set under the lock so that the worker cannot test its wait condition, miss the change
        // and then sleep through the notification.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // The same signal for the transport, which runs without the lock and therefore gets an atomic.
    stopping_ = true;
    changed_.notify_all();
    // The check lets the destructor call Stop again after ShuttingDown has already joined the
    // worker.
    if (worker_.joinable()) worker_.join();
}

DesktopCollector::~DesktopCollector() {
    Stop();
    if (incoming_.empty()) return;
    // WriteSpool replaces the whole file, so the late events are appended to what the worker left
    // in kept_ and both are written together. The worker has been joined, so no lock is needed.
    for (auto& e : incoming_) kept_.push_back(std::move(e));
    incoming_.clear();
    DropOldestOverLimit();
    WriteSpool(kept_, true);
}

// Without a queue the line is logged on the calling thread; with one it moves into the posted
// task, which owns it until the main thread runs it.
void DesktopCollector::Say(bool warning, std::string line) {
    if (!logTo_) {
        warning ? engine::Log::Warning(line) : engine::Log::Info(line);
        return;
    }
    logTo_->Post([warning, line = std::move(line)] { warning ? engine::Log::Warning(line) : engine::Log::Info(line); });
}

void DesktopCollector::Submit(std::string service, std::string name, CollectedFields params) {
    // The collector refuses such an event; kept out, it cannot take good ones down with it.
    if (name.empty() || name.size() > kMaxNameBytes) {
        const std::string shown = name.size() > 40 ? name.substr(0, 40) + "..." : name;
        engine::Log::Warning("[Collector] A " + service + " event named \"" + shown + "\" is not sent: a name has 1 to " +
                             std::to_string(kMaxNameBytes) + " bytes");
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        CollectedEvent& e = incoming_.emplace_back();
        // Number and place in the queue are given under the same lock, so the queue is in sequence
        // order.
        e.seq = nextSeq_++;
        e.service = std::move(service);
        e.name = std::move(name);
        e.params = std::move(params);
        e.time = NowSeconds();
        // Bounds the queue while the worker is held up in a slow transport call. The flag carries
        // the loss over to the worker, which gives the warning.
        if (incoming_.size() > options_.spoolLimit) {
            incoming_.pop_front();
            overflowed_ = true;
        }
        // The worker waits for the first event, or for a full batch.
        const size_t total = incoming_.size() + keptCount_.load();
        // Only these two totals can end a wait of the worker. With a batch size of 100, events 2
        // to 99 wake nobody and the flush time picks them up. The worker tests its conditions
        // before it sleeps, so a notification sent while it is busy is not missed.
        wake = total == 1 || total == options_.batchSize;
    }
    if (wake) changed_.notify_one();
}

// Has two reasons to act: kept_ is too long, or Submit has already dropped events from its own
// queue. In the second case there may be nothing to erase, but the warning is still due.
// droppedWarned_ holds it to one warning until a batch is taken again.
void DesktopCollector::DropOldestOverLimit() {
    if (kept_.size() <= options_.spoolLimit && !overflowedSeen_) return;
    overflowedSeen_ = false;
    if (kept_.size() > options_.spoolLimit) {
        // With a limit of 10000 and 10250 kept events, the first 250 go.
        const size_t over = kept_.size() - options_.spoolLimit;
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(over));
    }
    if (!droppedWarned_) {
        droppedWarned_ = true;
        Say(true, "[Collector] The analytics spool is full (" + std::to_string(options_.spoolLimit) +
                      " events): the oldest are dropped until the collector answers");
    }
}

size_t DesktopCollector::Pending() const {
    std::lock_guard lock(mutex_);
    // Over the limit, the worker drops the oldest when it next takes the new ones over.
    return std::min(incoming_.size() + keptCount_.load(), options_.spoolLimit);
}

// Looks every 5 ms and does not run the main thread's queue. A transport that works through that
// queue, as PostBatch does, makes no progress if this call blocks the main thread.
bool DesktopCollector::WaitUntilSent(double seconds) const {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        if (Pending() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool DesktopCollector::SendBeforeQuit(double seconds, const std::function<void()>& meanwhile) {
    if (Pending() == 0) return true;
    if (!reached_ || !reachable_) return false;
    {
        std::lock_guard lock(mutex_);
        // Stays set from here on, so events submitted during the wait below go without delay too.
        hurry_ = true;
    }
    changed_.notify_all();
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // A failed attempt clears reachable_ and ends the wait early. The callback matters when the
    // transport needs the calling thread: PostBatch's requests start only when the main thread's
    // queue is run.
    while (Pending() > 0 && reachable_ && Clock::now() < until) {
        if (meanwhile) meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Pending() == 0;
}

void DesktopCollector::LoadSpool() {
    if (options_.spoolFile.empty()) return;
    std::error_code ec;
    // No file is the normal case of a first run or a drained spool, so it gives no warning.
    if (!std::filesystem::exists(options_.spoolFile, ec)) return;
    auto text = engine::Files::ReadAllText(options_.spoolFile);
    size_t damaged = 0;
    if (text) {
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            std::string_view line(text->data() + start, end - start);
            // A last line without a line break ends at the text's size; start then lies past it
            // and the loop ends.
            start = end + 1;
            if (line.empty()) continue;
            std::optional<CollectedEvent> e;
            try {
                e = ReadSpoolLine(line);
            } catch (const records::JsonError&) {
            }
            if (e) kept_.push_back(std::move(*e));
            else ++damaged;
        }
    }
    if (!text || damaged) {
        Say(true, "[Collector] " + options_.spoolFile.string() + ": " +
                      (text ? std::to_string(damaged) + " damaged lines left out" : std::string("cannot be read")) +
                      "; the file is kept aside");
        engine::Files::MoveAside(options_.spoolFile, "damaged");
    }
    // Submit must number above everything kept: if the highest kept number is 41, the next is at
    // least 42.
    for (const auto& e : kept_) nextSeq_ = std::max(nextSeq_, e.seq + 1);
    // Stays false when the file was moved aside. The good lines then exist only in memory, and the
    // next failed attempt or the stop writes them to a new file.
    spoolOnDisk_ = text && !damaged;
    DropOldestOverLimit();
}

// Writes all events anew and never appends. An empty list means no file at all, so the next start
// finds nothing to load.
void DesktopCollector::WriteSpool(const std::deque<CollectedEvent>& events, bool last) {
    if (options_.spoolFile.empty()) return;
    if (events.empty()) {
        if (options_.writer) options_.writer->Discard(options_.spoolFile);
        std::error_code ec;
        std::filesystem::remove(options_.spoolFile, ec);
        spoolOnDisk_ = false;
        return;
    }
    std::string text;
    for (const auto& e : events) text += LineOf(e) + "\n";
    // The writer takes the text over, and the flag is set without waiting for the disk. The direct
    // write below sets it only on success; while it is false, the next failed attempt writes the
    // spool again even without new events.
    if (last && options_.writer) {
        options_.writer->Write(options_.spoolFile, std::move(text));
        spoolOnDisk_ = true;
    } else if (engine::Files::WriteAllTextAtomic(options_.spoolFile, text)) {
        spoolOnDisk_ = true;
    }
}

// Each pass waits for a reason to send, takes over the new events, sends one batch and acts on the
// answer. The loop ends when stop was asked for and either nothing is left or an attempt failed;
// while the collector keeps taking batches during a stop, it goes on.
void DesktopCollector::Run() {
    double retry = 0.5;
    auto nextAttempt = Clock::now();
    auto spoolRewriteAt = Clock::now();
    bool spoolStale = false;  // kept_ differs from the spool file
    for (;;) {
        bool stopping = false;
        {
            // Wait for a full batch, the flush time of a partial one, the retry time, or the end;
            // then take over what came meanwhile. Nothing else happens under the lock.
            std::unique_lock lock(mutex_);
            auto total = [&] { return incoming_.size() + kept_.size(); };
            if (!stop_) {
                // With nothing to send there is no deadline; the first Submit or Stop ends this
                // wait.
                if (total() == 0) changed_.wait(lock, [&] { return stop_ || total() > 0; });
                if (!stop_ && !hurry_ && reachable_ && total() < options_.batchSize) {
                    // A partial batch goes once its oldest event has waited the flush time.
                    const double oldest = kept_.empty() ? incoming_.front().time : kept_.front().time;
                    // The remaining flush time: with 0.25 s and an oldest event 0.1 s old, 0.15 s.
                    // Events from an earlier run give 0. The upper bound matters when the system
                    // clock was set back and the age comes out negative.
                    const double wait = std::clamp(options_.flushSeconds - (NowSeconds() - oldest), 0.0, options_.flushSeconds);
                    auto flushAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
                    changed_.wait_until(lock, flushAt, [&] { return stop_ || hurry_ || total() >= options_.batchSize; });
                }
                // While the collector is away only Stop cuts the wait short. New events just queue
                // up, so a busy game cannot turn the growing pauses into constant attempts.
                if (!stop_ && !reachable_) changed_.wait_until(lock, nextAttempt, [&] { return stop_; });
            }
            // Copied under the lock so that the rest of the pass works with one value.
            stopping = stop_;
            if (!incoming_.empty()) spoolStale = true;
            // When nothing is kept, the swap takes the whole queue at once and holds the lock only
            // briefly.
            if (kept_.empty()) kept_.swap(incoming_);
            else for (auto& e : incoming_) kept_.push_back(std::move(e));
            incoming_.clear();
            keptCount_ = kept_.size();  // within the lock: Pending never reads the events as gone
            // Handed to a flag of the worker's own, because DropOldestOverLimit runs outside the
            // lock.
            if (overflowed_) overflowedSeen_ = true;
            overflowed_ = false;
        }
        DropOldestOverLimit();
        keptCount_ = kept_.size();
        // Events without text are always at the back, so going backwards stops at the first one
        // already done. The first pass also covers the events loaded from the spool. Doing this
        // outside the lock keeps Submit from waiting for it.
        for (auto it = kept_.rbegin(); it != kept_.rend() && it->line.empty(); ++it) it->line = Dumped(ToJson(*it));
        if (kept_.empty()) {
            if (stopping) break;
            continue;
        }
        // One batch: the oldest events meant for the same service as the first.
        std::vector<CollectedEvent> batch;
        // A copy, as the front event is erased before the name is used in the log line.
        const std::string service = kept_.front().service;
        // Stops at the first event for another service instead of skipping over it, which keeps
        // the overall order: A A B A goes out as three batches, A A, then B, then A.
        for (size_t i = 0; i < kept_.size() && batch.size() < options_.batchSize && kept_[i].service == service; ++i)
            batch.push_back(kept_[i]);
        std::string error;
        // Called without the lock, so Submit goes on during a slow request. Nobody else changes
        // kept_ meanwhile, so its front is still this batch when it is erased below.
        const Sent sent = transport_(service, BatchBody(batch), error, stopping_);
        if (sent != Sent::Failed) {
            reached_ = true;
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(batch.size()));
            keptCount_ = kept_.size();
            spoolStale = true;
        }
        if (sent == Sent::Refused) {
            // Sending it again would be refused again and hold up everything after it.
            Say(true, "[Collector] The " + service + " collector refused " + std::to_string(batch.size()) +
                          " events (" + error + "); they are dropped");
            continue;
        }
        if (sent == Sent::Taken) {
            if (!reachable_) Say(false, "[Collector] The collector answers again; sending the kept events");
            reachable_ = true;
            droppedWarned_ = false;
            retry = 0.5;
            // The spool is brought up to date once it is drained, and meanwhile every few seconds
            // (not after every batch: a long spool would be written over and over).
            if (spoolOnDisk_ && (kept_.empty() || Clock::now() >= spoolRewriteAt)) {
                spoolRewriteAt = Clock::now() + std::chrono::seconds(2);
                WriteSpool(kept_);
                spoolStale = false;
            }
            continue;
        }
        // The pauses double from half a second up to the limit: with 30 they are 0.5, 1, 2, 4, 8,
        // 16, 30 and then 30 again. A taken batch starts them over.
        nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry));
        retry = std::min(retry * 2, options_.maxRetrySeconds);
        // Skips the write when the file already holds these events, so repeated failures without
        // new events do not rewrite it.
        if (!stopping && (spoolStale || !spoolOnDisk_)) {  // when stopping, written once below
            WriteSpool(kept_);
            spoolStale = false;
        }
        // Unreachable is told only once the events are safe in the spool.
        if (reachable_) Say(true, "[Collector] Cannot reach the collector (" + error + "); keeping events in the spool");
        reachable_ = false;
        if (stopping) break;
    }
    // What is left stays for the next run.
    std::lock_guard lock(mutex_);
    // Events may have arrived during the last attempt; they join the final write.
    if (!incoming_.empty()) spoolStale = true;
    for (auto& e : incoming_) kept_.push_back(std::move(e));
    incoming_.clear();
    // Writes when the file is out of date and there is something to store or an old file to
    // remove. With nothing kept and no file, the disk is left alone.
    if ((spoolStale || !spoolOnDisk_) && (!kept_.empty() || spoolOnDisk_)) WriteSpool(kept_, true);
}

// The collector of the world and what it needs: the engine's HTTP client, the settings and the
// data folder.

bool DesktopCollector::IsLoopbackAddress(const std::string& url) { return net::IsLoopbackUrl(url); }

namespace {
// Takes the first line of the file if it is 32 lowercase hex digits, which is what 16 random bytes
// give. Anything else is replaced by a new id.
std::string ReadOrMakeDeviceId(const std::filesystem::path& file) {
    if (auto text = engine::Files::ReadAllText(file)) {
        std::string id = text->substr(0, text->find('\n'));
        if (id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos) return id;
    }
    const std::string id = engine::ToHex(crypto::RandomBytes(16));
    // A first start makes it: written by the world's file writer, off the main thread.
    if (auto* writer = engine::FileWriter::Current()) writer->Write(file, id + "\n");
    else engine::Files::WriteAllTextAtomic(file, id + "\n");
    return id;
}

// Ties the collector and the device id to the world's lifetime. The id has its own field because
// DeviceId can be asked for without a collector being made.
class CollectorHolder final : public engine::EngineSystem {
public:
    std::string device;
    std::unique_ptr<DesktopCollector> collector;

    // When the last scene goes (the app ends), frames have stopped: the main thread's part of
    // the posting is run here, for a moment, so the last events reach a collector that answers.
    void SceneUnloading(engine::Scene&) override {
        // With another scene still loaded the app goes on, and the worker sends in its own time.
        if (!collector || engine::SceneManager::SceneCount() > 1) return;
        const double limit = engine::Config::Get<double>("/analytics/collector/quitFlushSeconds", 2);
        auto mainThread = engine::World::Current().MainThread();
        collector->SendBeforeQuit(limit, [&] { mainThread->Drain(); });
    }
    void ShuttingDown() override {
        // Ends only the worker. The object stays, so a later Submit still queues, and the
        // destructor writes those events to the spool.
        if (collector) collector->Stop();
    }
};

DesktopCollector::Sent PostBatch(const std::shared_ptr<engine::MainThreadQueue>& mainThread, const std::string& url,
                                 double timeoutSeconds, const std::string& body, std::string& error,
                                 const std::atomic<bool>& stopping) {
    // Shared by the worker and the callback: the worker may give up first, and a late answer must
    // still find a live object to write to.
    struct Answer {
        std::mutex mutex;
        std::condition_variable came;
        bool done = false;
        net::HttpResult result;
    };
    auto answer = std::make_shared<Answer>();
    mainThread->Post([answer, url, body, timeoutSeconds] {
        auto request = net::HttpRequest::Post(url, body, {{"Content-Type", "application/json"}});
        request.timeoutSeconds = timeoutSeconds;
        net::HttpClient::Send(std::move(request), [answer](const net::HttpResult& r) {
            std::lock_guard lock(answer->mutex);
            answer->result = r;
            answer->done = true;
            answer->came.notify_all();
        });
    });
    // The request is started and answered on the main thread: allow it a few frames on top.
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds + 2));
    std::unique_lock lock(answer->mutex);
    // Stopping does not notify this condition variable, so the flag is looked at every 20 ms. With
    // a timeout of 5 s the wait ends after 7 s at the latest.
    while (!answer->done && !stopping && Clock::now() < until)
        answer->came.wait_for(lock, std::chrono::milliseconds(20));
    // An answer that has arrived counts even if stopping was set meanwhile.
    if (!answer->done) {
        error = stopping ? "the game is closing" : "no answer";
        return DesktopCollector::Sent::Failed;
    }
    const net::HttpResult& r = answer->result;
    if (r.status >= 200 && r.status < 300) return DesktopCollector::Sent::Taken;
    // Status 0 means there was no HTTP answer, so the client's own error text is used. At most 200
    // bytes of the body go into the log.
    error = r.status ? "HTTP " + std::to_string(r.status) + " " + r.body.substr(0, 200) : r.error;
    // A 4xx answer such as 400 would come again for the same batch, so it is dropped. 408 and 429
    // are passing conditions and count as failures, as do 5xx answers: the batch is kept and
    // retried.
    const bool refused = r.status >= 400 && r.status < 500 && r.status != 408 && r.status != 429;
    return refused ? DesktopCollector::Sent::Refused : DesktopCollector::Sent::Failed;
}
}  // namespace

const std::string& DesktopCollector::DeviceId() {
    engine::World& world = engine::World::Current();
    auto& holder = world.GetSystem<CollectorHolder>();
    if (holder.device.empty()) holder.device = ReadOrMakeDeviceId(world.DataDir() / "analytics-device-id");
    return holder.device;
}

DesktopCollector& DesktopCollector::Shared() {
    engine::World& world = engine::World::Current();
    auto& holder = world.GetSystem<CollectorHolder>();
    // The settings are read only when the collector is made; later changes to them have no effect
    // on it in this world.
    if (holder.collector) return *holder.collector;
    Options o;
    o.spoolFile = world.DataDir() / "analytics-spool.jsonl";
    o.device = DeviceId();
    o.batchSize = engine::Config::Get<size_t>("/analytics/collector/batchSize", 100);
    o.spoolLimit = engine::Config::Get<size_t>("/analytics/collector/spoolLimit", 10000);
    o.flushSeconds = engine::Config::Get<double>("/analytics/collector/flushSeconds", 0.25);
    o.maxRetrySeconds = engine::Config::Get<double>("/analytics/collector/maxRetrySeconds", 30);
    o.writer = &world.Writer();
    const double timeout = engine::Config::Get<double>("/analytics/collector/timeoutSeconds", 5);
    const std::string base = engine::Config::GetString("/analytics/servicesUrl");
    Transport transport;
    // Decided once for the collector's life. The transport keeps its own copies of the address,
    // the timeout and the queue, since it runs on the worker.
    if (IsLoopbackAddress(base)) {
        transport = [mainThread = world.MainThread(), base, timeout](const std::string& service, const std::string& body,
                                                                      std::string& error, const std::atomic<bool>& stopping) {
            return PostBatch(mainThread, base + "/collect/" + service, timeout, body, error, stopping);
        };
    } else {
        engine::Log::Error("[Collector] \"/analytics/servicesUrl\" is not a loopback address (\"" + base +
                           "\"); analytics events are kept in the spool");
        // Fails each time without sending, so the worker follows its usual path for an absent
        // collector: spool, wait longer, try again.
        transport = [](const std::string&, const std::string&, std::string& error, const std::atomic<bool>&) {
            error = "no local collector address";
            return Sent::Failed;
        };
    }
    holder.collector = std::make_unique<DesktopCollector>(std::move(o), std::move(transport), world.MainThread());
    return *holder.collector;
}

}  // namespace services
