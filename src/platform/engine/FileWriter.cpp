#include "platform/engine/FileWriter.h"

#include <algorithm>

#include "platform/engine/Files.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
std::chrono::steady_clock::time_point GatheredAt() {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(FileWriter::kGatherSeconds));
}
}  // namespace

FileWriter::FileWriter(std::shared_ptr<MainThreadQueue> mainThread, WriteFile writeFile)
    : mainThread_(std::move(mainThread)),
      writeFile_(writeFile ? std::move(writeFile) : WriteFile([](const auto& path, auto text, std::string* why) {
          return Files::WriteAllTextAtomic(path, text, why);
      })),
      thread_([this] { Loop(); }) {}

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

void FileWriter::Write(const std::filesystem::path& path, std::string bytes, Done done) {
    std::string key = path.string();
    {
        std::lock_guard lock(mutex_);
        auto [it, added] = waiting_.try_emplace(key);
        if (added) order_.push_back(key);
        const Clock::time_point due = added ? GatheredAt() : it->second.due;  // newer bytes keep the place and the time
        it->second = Job{std::move(bytes), std::move(done), due};
    }
    work_.notify_one();
}

bool FileWriter::WriteUnlessPending(const std::filesystem::path& path, std::string bytes, Done done) {
    std::string key = path.string();
    {
        std::lock_guard lock(mutex_);
        if (Queued(key)) return false;
        waiting_.emplace(key, Job{std::move(bytes), std::move(done), GatheredAt()});
        order_.push_back(key);
    }
    work_.notify_one();
    return true;
}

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

void FileWriter::Discard(const std::filesystem::path& path) {
    std::string key = path.string();
    std::unique_lock lock(mutex_);
    if (waiting_.erase(key) > 0) std::erase(order_, key);
    idle_.wait(lock, [&] { return writing_ != key; });
}

void FileWriter::Flush() {
    std::unique_lock lock(mutex_);
    WaitHurried(lock, [&] { return order_.empty() && writing_.empty(); });
}

size_t FileWriter::Backlog() const {
    std::lock_guard lock(mutex_);
    return order_.size() + (writing_.empty() ? 0 : 1);
}

bool FileWriter::Pending(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    return Queued(path.string());
}

void FileWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !order_.empty(); });
        if (order_.empty()) return;  // stopping, with nothing left to write
        const Clock::time_point due = waiting_.find(order_.front())->second.due;
        if (!stopping_ && hurried_ == 0 && Clock::now() < due) {
            work_.wait_until(lock, due, [&] { return stopping_ || hurried_ > 0; });
            continue;  // the first in line may have been discarded meanwhile
        }
        writing_ = std::move(order_.front());
        order_.pop_front();
        auto node = waiting_.extract(writing_);
        Job job = std::move(node.mapped());
        lock.unlock();
        std::string why;
        bool ok = writeFile_(writing_, job.bytes, &why);
        if (job.done) mainThread_->Post([done = std::move(job.done), ok, why = std::move(why)] { done(ok, why); });
        lock.lock();
        writing_.clear();
        idle_.notify_all();
    }
}

}  // namespace engine
