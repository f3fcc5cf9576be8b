#include "platform/render/BandPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace render {

namespace {
// How long a thread keeps looking for bands before it sleeps: long enough to catch the bands
// of a frame already under way, short enough to cost little between frames.
constexpr auto kSpin = std::chrono::microseconds(40);

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

template <typename Ready>
bool SpinFor(Ready ready) {
    auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 0;; ++i) {
        if (ready()) return true;
        if (i % 64 == 63 && std::chrono::steady_clock::now() >= until) return false;
        Pause();
    }
}
}  // namespace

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

bool BandPool::HasWork() const {
    return (next_.load(std::memory_order_acquire) & 0xffffffffu) < static_cast<unsigned>(count_.load(std::memory_order_acquire));
}

bool BandPool::Take() {
    bool took = false;
    unsigned long long at = next_.load(std::memory_order_acquire);
    for (;;) {
        // A count read after `at` belongs to that job or a later one; a later one means `at`
        // is stale and the exchange below fails.
        if ((at & 0xffffffffu) >= static_cast<unsigned>(count_.load(std::memory_order_acquire))) return took;
        if (!next_.compare_exchange_weak(at, at + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
        (*job_.load(std::memory_order_acquire))(static_cast<int>(at & 0xffffffffu));
        took = true;
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_.load(std::memory_order_acquire)) {
            // The last band: the caller may be asleep waiting for it.
            { std::lock_guard lock(mutex_); }
            done_.notify_one();
        }
        at = next_.load(std::memory_order_acquire);
    }
}

void BandPool::Work() {
    for (;;) {
        if (stop_.load(std::memory_order_acquire)) return;
        if (Take()) continue;
        if (SpinFor([&] { return HasWork() || stop_.load(std::memory_order_acquire); })) continue;
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_.load() || HasWork(); });
    }
}

void BandPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (workers_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) work(i);
        return;
    }
    const unsigned long long job = (next_.load(std::memory_order_relaxed) >> 32) + 1;
    job_.store(&work, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        // Closed while the count changes, so a thread that read the old start together with
        // the new count fails to take a band.
        next_.store(job << 32 | 0xffffffffu, std::memory_order_release);
        count_.store(count, std::memory_order_release);
        next_.store(job << 32, std::memory_order_release);
    }
    wake_.notify_all();
    Take();
    // Bands still being drawn by others: wait briefly awake, then asleep.
    auto allDone = [&] { return finished_.load(std::memory_order_acquire) == count; };
    if (!SpinFor(allDone)) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, allDone);
    }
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
