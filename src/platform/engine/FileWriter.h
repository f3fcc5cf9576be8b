#pragma once
// One thread that writes files for the main thread, so that no frame waits on the disk. The main
// thread hands over finished bytes; the newest bytes of a file replace older ones still waiting,
// files are written in the order they were first handed over, and each write replaces its file
// atomically. Outcomes come back on the main thread.
//
// A file's bytes wait a moment (kGatherSeconds) after they are first handed over, so that a burst
// of saves of one file (a fast headless run, a balance that counts up) reaches the disk once.
// Anyone waiting for the disk (Settle, Discard, Flush, stopping) ends that wait at once.
// Every file whose wait is over goes to disk in one batch (Files::WriteAllTextAtomic of a span):
// their syncs share the disk's commits and each folder is synced once.
//
// Bytes may also be handed over as a function that makes them (Make): it runs on the writer
// thread, and only for the bytes that are written, not for those that newer ones replace.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Files.h"

namespace engine {

class MainThreadQueue;

class FileWriter {
public:
    // Runs on the main thread with the outcome of a write: true, or false and why not.
    using Done = std::function<void(bool ok, const std::string& why)>;

    // Makes the bytes of a write, on the writer thread; it must read nothing that another thread
    // changes. An exception fails the write with its text.
    using Make = std::function<std::string()>;

    // How a batch of files is put on disk, each with its outcome (Files::WriteAllTextAtomic).
    using WriteFiles = std::function<void(std::span<Files::AtomicWrite>)>;

    static constexpr double kGatherSeconds = 0.05;

    // `writeFiles` is Files::WriteAllTextAtomic unless a test says otherwise.
    explicit FileWriter(std::shared_ptr<MainThreadQueue> mainThread, WriteFiles writeFiles = {});
    // Writes everything still waiting, then stops.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The writer of the current world, started on first use; null when no world runs (tools),
    // and callers then write at once.
    static FileWriter* Current();

    // Hands `bytes` over for `path`. Bytes of the same file still waiting are dropped and their
    // `done` with them: the newer write reports for both.
    void Write(const std::filesystem::path& path, std::string bytes, Done done = {});
    void Write(const std::filesystem::path& path, Make make, Done done = {});
    // Like Write, but only when nothing of `path` is waiting or being written (that would be
    // newer). Returns whether the bytes were taken.
    bool WriteUnlessPending(const std::filesystem::path& path, std::string bytes, Done done = {});
    bool WriteUnlessPending(const std::filesystem::path& path, Make make, Done done = {});
    // Waits until the latest bytes of `path` are on disk, so that the caller can read the file.
    void Settle(const std::filesystem::path& path);
    // Drops the bytes of `path` still waiting and waits while it is being written, so that the
    // caller can remove the file.
    void Discard(const std::filesystem::path& path);
    // Waits until everything handed over is on disk (before quitting or going to the background).
    void Flush();
    // Writes waiting or under way.
    size_t Backlog() const;
    // Whether the latest bytes of `path` are not yet on disk.
    bool Pending(const std::filesystem::path& path) const;

private:
    using Clock = std::chrono::steady_clock;
    using Content = std::variant<std::string, Make>;
    struct Job {
        Content content;
        Done done;
        Clock::time_point due;  // when the file's first waiting bytes have gathered long enough
    };

    void Hand(std::string key, Content content, Done done);
    bool HandUnlessPending(std::string key, Content content, Done done);
    void Loop();
    // Writes `batch` (taken from the queue, lock not held) and posts the outcomes.
    void WriteBatch(std::vector<std::pair<std::string, Job>>& batch);
    // Waits (lock held) until `done`, with the writer told to write at once meanwhile.
    void WaitHurried(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done);
    bool Writing(const std::string& key) const { return std::find(writing_.begin(), writing_.end(), key) != writing_.end(); }
    bool Queued(const std::string& key) const { return waiting_.count(key) > 0 || Writing(key); }

    std::shared_ptr<MainThreadQueue> mainThread_;
    WriteFiles writeFiles_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::deque<std::string> order_;
    std::map<std::string, Job, std::less<>> waiting_;
    std::vector<std::string> writing_;  // the batch under way
    bool stopping_ = false;
    int hurried_ = 0;  // callers waiting for the disk
    std::thread thread_;
};

}  // namespace engine
