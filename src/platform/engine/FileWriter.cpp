#include "platform/engine/FileWriter.h"

#include <algorithm>

#include "platform/engine/Files.h"
#include "platform/engine/World.h"

namespace engine {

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
        it->second = Job{std::move(bytes), std::move(done)};
    }
    work_.notify_one();
}

bool FileWriter::WriteUnlessPending(const std::filesystem::path& path, std::string bytes, Done done) {
    std::string key = path.string();
    {
        std::lock_guard lock(mutex_);
        if (Queued(key)) return false;
        waiting_.emplace(key, Job{std::move(bytes), std::move(done)});
        order_.push_back(key);
    }
    work_.notify_one();
    return true;
}

void FileWriter::Settle(const std::filesystem::path& path) {
    std::string key = path.string();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !Queued(key); });
}

void FileWriter::Discard(const std::filesystem::path& path) {
    std::string key = path.string();
    std::unique_lock lock(mutex_);
    if (waiting_.erase(key) > 0) std::erase(order_, key);
    idle_.wait(lock, [&] { return writing_ != key; });
}

void FileWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return order_.empty() && writing_.empty(); });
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
