#include "platform/services/DesktopCollector.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/json/Record.h"

namespace services {

namespace {
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

Json ToJson(const CollectedEvent& e) {
    Json params = Json::object();
    for (const auto& [key, value] : e.params)
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) params[key] = nullptr;
                else params[key] = v;
            },
            value);
    return Json{{"seq", e.seq}, {"service", e.service}, {"name", e.name}, {"params", std::move(params)}, {"time", e.time}};
}

// An event of the spool file, or nothing when the line is not one.
std::optional<CollectedEvent> FromJson(const Json& j) {
    if (!j.is_object() || !j.contains("seq") || !j["seq"].is_number_integer() || !j.contains("service") ||
        !j["service"].is_string() || !j.contains("name") || !j["name"].is_string())
        return std::nullopt;
    CollectedEvent e;
    e.seq = j["seq"].get<std::int64_t>();
    e.service = j["service"].get<std::string>();
    e.name = j["name"].get<std::string>();
    if (j.contains("time") && j["time"].is_number()) e.time = j["time"].get<double>();
    if (j.contains("params") && j["params"].is_object())
        for (const auto& [key, v] : j["params"].items()) {
            if (v.is_string()) e.params.emplace_back(key, v.get<std::string>());
            else if (v.is_boolean()) e.params.emplace_back(key, v.get<bool>());
            else if (v.is_number_integer()) e.params.emplace_back(key, v.get<std::int64_t>());
            else if (v.is_number()) e.params.emplace_back(key, v.get<double>());
            else e.params.emplace_back(key, std::monostate{});
        }
    return e;
}

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string DesktopCollector::BatchBody(const std::vector<CollectedEvent>& events, size_t from, size_t count) {
    Json list = Json::array();
    for (size_t i = from; i < from + count; ++i) list.push_back(ToJson(events[i]));
    return Json{{"events", std::move(list)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

DesktopCollector::DesktopCollector(Options options, Transport transport, std::shared_ptr<engine::MainThreadQueue> logTo)
    : options_(std::move(options)), transport_(std::move(transport)), logTo_(std::move(logTo)) {
    if (options_.batchSize == 0) options_.batchSize = 1;
    LoadSpool();
    worker_ = std::thread([this] { Run(); });
}

DesktopCollector::~DesktopCollector() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DesktopCollector::Say(bool warning, std::string line) {
    if (!logTo_) {
        warning ? engine::Log::Warning(line) : engine::Log::Info(line);
        return;
    }
    logTo_->Post([warning, line = std::move(line)] { warning ? engine::Log::Warning(line) : engine::Log::Info(line); });
}

void DesktopCollector::Submit(std::string service, std::string name, CollectedFields params) {
    {
        std::lock_guard lock(mutex_);
        CollectedEvent& e = pending_.emplace_back();
        e.seq = nextSeq_++;
        e.service = std::move(service);
        e.name = std::move(name);
        e.params = std::move(params);
        e.time = NowSeconds();
        if (!reachable_) spoolDirty_ = true;
        DropOldestOverLimit();
    }
    changed_.notify_one();
}

void DesktopCollector::DropOldestOverLimit() {
    if (pending_.size() <= options_.spoolLimit) return;
    const size_t over = pending_.size() - options_.spoolLimit;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(over));
    if (!droppedWarned_) {
        droppedWarned_ = true;
        Say(true, "[Collector] The analytics spool is full (" + std::to_string(options_.spoolLimit) +
                      " events): the oldest are dropped until the collector answers");
    }
}

size_t DesktopCollector::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size() + (busy_ ? 1 : 0);
}

bool DesktopCollector::WaitUntilSent(double seconds) const {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty() && !busy_) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void DesktopCollector::LoadSpool() {
    if (options_.spoolFile.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(options_.spoolFile, ec)) return;
    auto text = engine::Files::ReadAllText(options_.spoolFile);
    size_t damaged = 0;
    if (text) {
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            std::string_view line(text->data() + start, end - start);
            start = end + 1;
            if (line.empty()) continue;
            std::optional<CollectedEvent> e;
            try {
                e = FromJson(records::detail::Parse(line));
            } catch (const records::JsonError&) {
            }
            if (e) pending_.push_back(std::move(*e));
            else ++damaged;
        }
    }
    if (!text || damaged) {
        Say(true, "[Collector] " + options_.spoolFile.string() + ": " +
                      (text ? std::to_string(damaged) + " damaged lines left out" : std::string("cannot be read")) +
                      "; the file is kept aside");
        engine::Files::MoveAside(options_.spoolFile, "damaged");
    }
    for (const auto& e : pending_) nextSeq_ = std::max(nextSeq_, e.seq + 1);
    spoolOnDisk_ = text && !damaged;
    DropOldestOverLimit();
}

void DesktopCollector::WriteSpool(const std::deque<CollectedEvent>& events) {
    if (options_.spoolFile.empty()) return;
    if (events.empty()) {
        std::error_code ec;
        std::filesystem::remove(options_.spoolFile, ec);
        spoolOnDisk_ = false;
        return;
    }
    std::string text;
    for (const auto& e : events) text += ToJson(e).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    if (engine::Files::WriteAllTextAtomic(options_.spoolFile, text)) spoolOnDisk_ = true;
}

void DesktopCollector::Run() {
    double retry = 0.5;
    auto nextAttempt = Clock::now();
    auto spoolRewriteAt = Clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wait for a full batch, the flush time of a partial one, the retry time, or the end.
        if (!stop_) {
            if (pending_.empty()) changed_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            if (!stop_ && reachable_ && pending_.size() < options_.batchSize) {
                auto flushAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(options_.flushSeconds));
                changed_.wait_until(lock, flushAt, [&] { return stop_ || pending_.size() >= options_.batchSize; });
            }
            if (!stop_ && !reachable_) changed_.wait_until(lock, nextAttempt, [&] { return stop_; });
        }
        if (pending_.empty()) {
            if (stop_) break;
            continue;
        }
        // One batch: the oldest events meant for the same service as the first.
        std::vector<CollectedEvent> batch;
        const std::string service = pending_.front().service;
        for (size_t i = 0; i < pending_.size() && batch.size() < options_.batchSize && pending_[i].service == service; ++i)
            batch.push_back(pending_[i]);
        busy_ = true;
        lock.unlock();
        std::string error;
        const bool sent = transport_(service, BatchBody(batch, 0, batch.size()), error);
        lock.lock();
        busy_ = false;
        if (sent) {
            // Drops what was sent (the oldest may have been dropped meanwhile by the limit).
            while (!pending_.empty() && pending_.front().seq <= batch.back().seq) pending_.pop_front();
            if (!reachable_) Say(false, "[Collector] The collector answers again; sending the kept events");
            reachable_ = true;
            droppedWarned_ = false;
            retry = 0.5;
            // The spool is brought up to date once it is drained, and meanwhile every few seconds
            // (not after every batch: a long spool would be written over and over).
            if (spoolOnDisk_ && (pending_.empty() || Clock::now() >= spoolRewriteAt)) {
                spoolRewriteAt = Clock::now() + std::chrono::seconds(2);
                auto copy = pending_;
                lock.unlock();
                WriteSpool(copy);
                lock.lock();
            }
            continue;
        }
        if (reachable_) Say(true, "[Collector] Cannot reach the collector (" + error + "); keeping events in the spool");
        reachable_ = false;
        nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry));
        retry = std::min(retry * 2, options_.maxRetrySeconds);
        if (spoolDirty_ || !spoolOnDisk_) {
            spoolDirty_ = false;
            auto copy = pending_;
            lock.unlock();
            WriteSpool(copy);
            lock.lock();
        }
        if (stop_) break;
    }
    // What is left stays for the next run.
    if (!pending_.empty() || spoolOnDisk_) WriteSpool(pending_);
}

}  // namespace services
