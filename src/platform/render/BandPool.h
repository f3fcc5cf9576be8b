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
    // Draws bands of the current job until none is left to take; false when it took none.
    bool Take();
    bool HasWork() const;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::atomic<const std::function<void(int)>*> job_{nullptr};
    std::atomic<int> count_{0};
    // The job's number in the high half and the next band to take in the low half, so that a
    // thread late from one job never takes a band of the next.
    std::atomic<unsigned long long> next_{0};
    std::atomic<int> finished_{0};  // bands of the current job done
    std::atomic<bool> stop_{false};
};

}  // namespace render
