/*
 * Queues file contents by path and writes them in batches on a thread of its own. A new path goes
 * to the end of order_ with its job in waiting_; Loop takes the jobs that are due, moves their
 * paths to writing_ and passes them to WriteBatch, which posts the outcomes to the main thread's
 * queue. These containers are shared under mutex_. work_ wakes the writer, and idle_ wakes callers
 * waiting for a batch to end.
 */
#include "platform/engine/FileWriter.h"

#include <cstdint>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
std::chrono::steady_clock::time_point GatheredAt() {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(FileWriter::kGatherSeconds));
}
}  // namespace

// thread_ is the last member declared, so the mutex, conditions and queues exist before Loop
// starts to use them.
FileWriter::FileWriter(std::shared_ptr<MainThreadQueue> mainThread, WriteFiles writeFiles)
    : mainThread_(std::move(mainThread)),
      writeFiles_(writeFiles ? std::move(writeFiles)
                             : WriteFiles([](std::span<Files::AtomicWrite> files) { Files::WriteAllTextAtomic(files); })),
      thread_([this] { Loop(); }) {}

// Loop returns only when order_ is empty, so the join also waits for the files still in line.
// stopping_ ends their gathering time.
FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    thread_.join();
}

FileWriter* FileWriter::Current() {
    World* world = World::CurrentOrNull();
    return world ? &world->Writer() : nullptr;
}

// The writer is woken only for a first file in line: one that waits behind others is due later
// than they are, and newer bytes keep their file's time.
void FileWriter::Hand(std::string key, Content content, Done done) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        auto [it, added] = waiting_.try_emplace(key);
        if (added) order_.push_back(std::move(key));
        first = added && order_.size() == 1;
        // Bytes handed over at 0 ms and again at 30 ms are due at 50 ms, not 80, so steady saving
        // cannot put a write off forever.
        const Clock::time_point due = added ? GatheredAt() : it->second.due;  // newer bytes keep the place and the time
        it->second = Job{std::move(content), std::move(done), due};
    }
    if (first) work_.notify_one();
}

bool FileWriter::HandUnlessPending(std::string key, Content content, Done done) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // The check and the insertion share one lock, so no other caller can queue the same path
        // in between.
        if (Queued(key)) return false;
        waiting_.emplace(key, Job{std::move(content), std::move(done), GatheredAt()});
        order_.push_back(std::move(key));
        first = order_.size() == 1;
    }
    if (first) work_.notify_one();
    return true;
}

void FileWriter::Write(const std::filesystem::path& path, std::string bytes, Done done) {
    Hand(path.string(), std::move(bytes), std::move(done));
}

void FileWriter::Write(const std::filesystem::path& path, Make make, Done done) {
    Hand(path.string(), std::move(make), std::move(done));
}

bool FileWriter::WriteUnlessPending(const std::filesystem::path& path, std::string bytes, Done done) {
    return HandUnlessPending(path.string(), std::move(bytes), std::move(done));
}

bool FileWriter::WriteUnlessPending(const std::filesystem::path& path, Make make, Done done) {
    return HandUnlessPending(path.string(), std::move(make), std::move(done));
}

// While hurried_ is above zero, Loop ignores due times. It is a count and not a flag because
// several callers may wait at once, and one that finishes must not end the hurry for the others.
void FileWriter::WaitHurried(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done) {
    if (done()) return;
    ++hurried_;
    work_.notify_all();
    idle_.wait(lock, done);
    --hurried_;
}

void FileWriter::Settle(const std::filesystem::path& path) {
    std::string key = path.string();
    std::unique_lock lock(mutex_);
    WaitHurried(lock, [&] { return !Queued(key); });
}

// Needs no hurry: the waiting bytes are dropped, without a call to their done, and only a write
// already under way is waited for.
void FileWriter::Discard(const std::filesystem::path& path) {
    std::string key = path.string();
    std::unique_lock lock(mutex_);
    if (waiting_.erase(key) > 0) std::erase(order_, key);
    idle_.wait(lock, [&] { return !Writing(key); });
}

void FileWriter::Flush() {
    std::unique_lock lock(mutex_);
    WaitHurried(lock, [&] { return order_.empty() && writing_.empty(); });
}

// A path that is being written while newer bytes wait counts twice.
size_t FileWriter::Backlog() const {
    std::lock_guard lock(mutex_);
    return order_.size() + writing_.size();
}

bool FileWriter::Pending(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    return Queued(path.string());
}

void FileWriter::Loop() {
    std::unique_lock lock(mutex_);
    std::vector<std::pair<std::string, Job>> batch;
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !order_.empty(); });
        if (order_.empty()) return;  // stopping, with nothing left to write
        const bool hurried = stopping_ || hurried_ > 0;
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = waiting_.find(order_.front())->second.due;
        if (!hurried && now < due) {
            // The wait releases the lock, so new files can be handed over meanwhile. It ends early
            // only for a stop or a hurried caller.
            work_.wait_until(lock, due, [&] { return stopping_ || hurried_ > 0; });
            continue;  // the first in line may have been discarded meanwhile
        }
        // Every file that has gathered long enough (all of them when someone waits), in order.
        while (!order_.empty()) {
            auto it = waiting_.find(order_.front());
            // Due times are set under the lock as paths join the line and never move, so order_ is
            // sorted by them and the first one not yet due ends the search.
            if (!hurried && it->second.due > now) break;
            batch.emplace_back(order_.front(), std::move(it->second));
            waiting_.erase(it);
            // The path moves from waiting_ to writing_ under one hold of the lock, so Queued never
            // misses it in between.
            writing_.push_back(std::move(order_.front()));
            order_.pop_front();
        }
        // The disk work runs without the lock, so the main thread can go on handing over files.
        // New bytes for a path in this batch get a fresh job for a later one.
        lock.unlock();
        WriteBatch(batch);
        batch.clear();
        lock.lock();
        // Cleared after WriteBatch has posted the outcomes, so whoever waits on idle_ returns with
        // them already in the main thread's queue, though not yet run.
        writing_.clear();
        idle_.notify_all();
    }
}

void FileWriter::WriteBatch(std::vector<std::pair<std::string, Job>>& batch) {
    std::vector<std::string> made(batch.size());
    std::vector<Files::AtomicWrite> files;
    // SIZE_MAX marks a job whose Make threw. With three jobs of which the second fails, files
    // holds two entries and fileOf is 0, SIZE_MAX, 1.
    std::vector<size_t> fileOf(batch.size(), SIZE_MAX);
    std::vector<std::string> why(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        Content& content = batch[i].second.content;
        const std::string* bytes = std::get_if<std::string>(&content);
        if (!bytes) {
            try {
                made[i] = std::get<Make>(content)();
                bytes = &made[i];
            } catch (const std::exception& e) {
                why[i] = e.what();
                Log::Error("Cannot write " + batch[i].first + ": " + why[i]);
                // One failed Make leaves the rest of the batch to be written.
                continue;
            }
        }
        fileOf[i] = files.size();
        files.push_back({batch[i].first, *bytes});
    }
    if (!files.empty()) writeFiles_(files);
    for (size_t i = 0; i < batch.size(); ++i) {
        Done& done = batch[i].second.done;
        if (!done) continue;
        const bool ok = fileOf[i] != SIZE_MAX && files[fileOf[i]].ok;
        std::string reason = fileOf[i] == SIZE_MAX ? std::move(why[i]) : std::move(files[fileOf[i]].error);
        // Posted and not called here, because done has to run on the main thread.
        mainThread_->Post([done = std::move(done), ok, reason = std::move(reason)] { done(ok, reason); });
    }
}

}  // namespace engine
