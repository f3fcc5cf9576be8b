#pragma once
// A few threads kept for the whole process that draw one frame together, each taking
// horizontal bands of the picture in turn. The calling thread works too, so a pool of one
// thread has no workers at all.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace render {

class BandPool {
public:
    // `threads` counts the caller; 1 or less draws everything on the caller.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Calls work(i) once for every i in [0, count), spread over the threads; returns when all
    // calls have returned.
    void Run(int count, const std::function<void(int)>& work);

    // The process's pool: one thread on a machine of two cores or fewer, else up to four.
    static BandPool& Shared();
    // Makes the shared pool `threads` strong (0: as the machine suggests).
    static void SetSharedThreads(int threads);
    static int DefaultThreads();

private:
    void Work();
    void Take();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;  // workers still inside the current job
    unsigned long long generation_ = 0;
    bool stop_ = false;
};

}  // namespace render
