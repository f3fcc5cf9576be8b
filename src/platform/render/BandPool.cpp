#include "platform/render/BandPool.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace render {

BandPool::BandPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void BandPool::Take() {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_; i = next_.fetch_add(1, std::memory_order_relaxed))
        (*job_)(i);
}

void BandPool::Work() {
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        Take();
        std::lock_guard lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void BandPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) work(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &work;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    Take();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
}

namespace {
std::unique_ptr<BandPool>& SharedSlot() {
    static std::unique_ptr<BandPool> pool;
    return pool;
}
}  // namespace

int BandPool::DefaultThreads() {
    // CHROMA_DRAW_THREADS=N draws with N threads (1 to 16), for measuring.
    if (const char* forced = std::getenv("CHROMA_DRAW_THREADS")) {
        int n = std::atoi(forced);
        if (n >= 1 && n <= 16) return n;
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 1 : static_cast<int>(std::min(4u, cores - 1));
}

BandPool& BandPool::Shared() {
    auto& pool = SharedSlot();
    if (!pool) pool = std::make_unique<BandPool>(DefaultThreads());
    return *pool;
}

void BandPool::SetSharedThreads(int threads) {
    auto& pool = SharedSlot();
    int wanted = threads > 0 ? threads : DefaultThreads();
    if (!pool || pool->Threads() != wanted) pool = std::make_unique<BandPool>(wanted);
}

}  // namespace render
