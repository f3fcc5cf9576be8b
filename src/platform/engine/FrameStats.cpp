/*
 * Times each frame by phase and books it per scene, with an optional log line per frame. The
 * figures live in one shared state without locks, so frames belong on a single thread; only the
 * log's queue is shared with a writer thread. BeginFrame resets the frame, scopes charge elapsed
 * time to phases through Switch, and EndFrame closes the last phase and feeds the histograms that
 * the summary reads.
 */
#include "platform/engine/FrameStats.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// Appends finished chunks of text to a file on a thread of its own. At most `MaxChunks` wait; when
// the disk falls that far behind, further chunks are dropped and a line says how many frames.
class LogFile {
public:
    static constexpr size_t ChunkBytes = 16 * 1024, MaxChunks = 64;

    explicit LogFile(std::FILE* file) : file_(file), thread_([this] { Loop(); }) { pending_.reserve(ChunkBytes); }
    // Hands over the last lines, then stops the writer. Loop returns only when the queue is empty,
    // so joining before fclose lets it finish what was queued.
    ~LogFile() {
        Hand();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        thread_.join();
        std::fclose(file_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void Append(const char* text, size_t size, Clock::time_point now) {
        pending_.append(text, size);
        ++pendingLines_;
        if (pending_.size() >= ChunkBytes || now - handed_ > std::chrono::seconds(1)) {
            Hand();
            handed_ = now;
        }
    }

    // Gives what waits on the main thread to the writing thread.
    void Hand() {
        if (pending_.empty()) return;
        {
            std::lock_guard lock(mutex_);
            if (chunks_.size() < MaxChunks) {
                chunks_.push_back(std::move(pending_));
            } else {
                dropped_ += pendingLines_;
            }
        }
        work_.notify_one();
        pending_.clear();
        pending_.reserve(ChunkBytes);
        pendingLines_ = 0;
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || !chunks_.empty(); });
            if (chunks_.empty() && stopping_) return;
            std::vector<std::string> chunks;
            // Takes the whole queue under the lock and writes it unlocked, so that a slow disk
            // does not hold up Hand().
            chunks.swap(chunks_);
            long long dropped = std::exchange(dropped_, 0);
            lock.unlock();
            if (dropped) std::fprintf(file_, "# %lld frames not logged (the disk fell behind)\n", dropped);
            for (const std::string& chunk : chunks) std::fwrite(chunk.data(), 1, chunk.size(), file_);
            std::fflush(file_);
            lock.lock();
        }
    }

    std::FILE* file_;
    std::string pending_;  // main thread only
    long long pendingLines_ = 0;
    Clock::time_point handed_ = Clock::now();
    std::mutex mutex_;
    std::condition_variable work_;
    std::vector<std::string> chunks_;
    long long dropped_ = 0;
    bool stopping_ = false;
    // Declared last, so that the other members exist before the thread starts: Loop uses them at
    // once.
    std::thread thread_;
};

// The calling thread's CPU time and its time spent runnable but waiting for a CPU, in ms.
struct ThreadClocks {
    double cpu = 0, cpuWait = 0;
};

// The kernel's scheduler figures for one thread (/proc/thread-self/schedstat: run time, wait on
// the run queue, time slices, all in ns); -1 where the kernel has none.
int OpenSchedStat() { return ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC); }

ThreadClocks ReadClocks(int schedStat) {
    ThreadClocks clocks;
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        clocks.cpu = static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    if (schedStat >= 0) {
        char text[96];
        ssize_t n = ::pread(schedStat, text, sizeof text - 1, 0);
        if (n > 0) {
            text[n] = '\0';
            char* end = nullptr;
            // The first number is skipped and the second kept: "5000000 250000 12" gives 250000
            // ns, or 0.25 ms of waiting.
            std::strtoull(text, &end, 10);
            clocks.cpuWait = static_cast<double>(std::strtoull(end, nullptr, 10)) / 1e6;
        }
    }
    return clocks;
}

struct State {
    FramePhase phase = FramePhase::Idle;
    Clock::time_point since = Clock::now();
    Clock::time_point frameStart = since;
    ThreadClocks busySince;  // the clocks when the current stretch of work began
    FrameStats::Frame frame;
    FrameStats::Frame last;
    std::vector<FrameStats::SceneSummary> scenes;  // few: a look-up by name is a short walk
    std::unique_ptr<LogFile> log;
    long long logged = 0;
    int schedStat = -1;  // of the thread that switched the stats on

    ~State() {
        if (schedStat >= 0) ::close(schedStat);
    }
};

State& S() {
    static State state;
    return state;
}

// Idle time goes to a throwaway variable, so Switch can add without a special case and Total()
// leaves it out.
float& Slot(FrameStats::Frame& frame, FramePhase phase) {
    static float idle = 0;
    switch (phase) {
        case FramePhase::Update: return frame.update;
        case FramePhase::Layout: return frame.layout;
        case FramePhase::Draw: return frame.draw;
        case FramePhase::Idle: break;
    }
    return idle;
}

std::string Column(const FrameStats::Histogram& h) {
    char text[64];
    std::snprintf(text, sizeof text, " %6.2f %6.2f %7.2f |", h.Quantile(0.5), h.Quantile(0.99), h.Longest());
    return text;
}

constexpr double LowestMs = 1.0 / 1024;
}  // namespace

void FrameStats::Histogram::Add(float ms) {
    ++count_;
    longest_ = std::max(longest_, ms);
    int bin = 0;
    // With 32 bins per octave, 1 ms falls in bin log2(1024) * 32 = 320. Zero and tiny values skip
    // the logarithm and stay in bin 0; the clamp puts anything beyond the range in the last of the
    // 768 bins.
    if (ms > LowestMs) bin = static_cast<int>(std::log2(ms / LowestMs) * BinsPerOctave);
    ++bins_[static_cast<size_t>(std::clamp(bin, 0, static_cast<int>(bins_.size()) - 1))];
}

float FrameStats::Histogram::Quantile(double q) const {
    if (count_ == 0) return 0;
    // A zero-based rank, rounded to the nearest: 100 values and q 0.99 give 98.51, so 98, the 99th
    // smallest. The walk stops at the first bin whose running count passes it.
    long long rank = static_cast<long long>(q * static_cast<double>(count_ - 1) + 0.5), seen = 0;
    for (size_t bin = 0; bin < bins_.size(); ++bin) {
        seen += bins_[bin];
        if (seen > rank) {
            if (bin + 1 == bins_.size()) break;  // the last bin holds everything longer
            double upper = LowestMs * std::exp2(static_cast<double>(bin + 1) / BinsPerOctave);
            // A single frame of 1 ms sits in bin 320, whose upper edge is about 1.022 ms; the cap
            // brings the answer back to 1 ms.
            return std::min(static_cast<float>(upper), longest_);
        }
    }
    return longest_;
}

void FrameStats::SetEnabled(bool on) {
    enabled_ = on;
    State& s = S();
    // From Idle, the next Switch charges the time since the last one, perhaps a long stretch while
    // off, to no phase.
    s.phase = FramePhase::Idle;
    // The file describes the thread that opens it, so the first SetEnabled(true) has to come from
    // the thread whose frames are measured. It stays open when the stats go off.
    if (on && s.schedStat < 0) s.schedStat = OpenSchedStat();
}

bool FrameStats::OpenLog(const std::filesystem::path& file) {
    State& s = S();
    // Ends the old writer and closes its file first, so the same path can be opened again. If the
    // new file cannot be opened, logging stays off.
    s.log.reset();
    if (file.empty()) return true;
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fputs("frame\tscene\ttotal_ms\tupdate_ms\tlayout_ms\tdraw_ms\tcpu_ms\tcpu_wait_ms\tstart_s\n", f);
    s.log = std::make_unique<LogFile>(f);
    s.logged = 0;
    return true;
}

void FrameStats::Switch(FramePhase to) {
    State& s = S();
    Clock::time_point now = Clock::now();
    Slot(s.frame, s.phase) += std::chrono::duration<float, std::milli>(now - s.since).count();
    bool wasBusy = s.phase != FramePhase::Idle, busy = to != FramePhase::Idle;
    // The CPU clocks take system calls, so they are read only when work starts or stops. Going
    // from Update to Layout reads none, as `busySince` covers the whole stretch.
    if (wasBusy != busy) {
        ThreadClocks clocks = ReadClocks(s.schedStat);
        if (wasBusy) {
            s.frame.cpu += static_cast<float>(clocks.cpu - s.busySince.cpu);
            s.frame.cpuWait += static_cast<float>(clocks.cpuWait - s.busySince.cpuWait);
        }
        s.busySince = clocks;
    }
    s.since = now;
    s.phase = to;
}

void FrameStats::BeginFrame() {
    if (!enabled_) return;
    State& s = S();
    s.frame = {};
    // Sets the times and phase directly rather than through Switch, so the gap since the previous
    // frame is not counted.
    s.since = s.frameStart = Clock::now();
    s.busySince = ReadClocks(s.schedStat);
    s.phase = FramePhase::Update;
}

void FrameStats::EndFrame(std::string_view scene) {
    if (!enabled_) return;
    Switch(FramePhase::Idle);
    State& s = S();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](const SceneSummary& f) { return f.scene == scene; });
    if (it == s.scenes.end()) {
        it = s.scenes.insert(s.scenes.end(), SceneSummary{});
        it->scene = scene;
    }
    const Frame& f = s.frame;
    ++it->frames;
    it->over += f.Total() > LongFrameMs ? 1 : 0;
    // A frame of 25 ms with 8 ms of CPU time counts in `over` alone; with 22 ms of CPU time it
    // counts in both.
    it->overOnCpu += f.Total() > LongFrameMs && f.cpu > LongFrameMs ? 1 : 0;
    it->total.Add(f.Total());
    it->update.Add(f.update);
    it->layout.Add(f.layout);
    it->draw.Add(f.draw);
    it->cpu.Add(f.cpu);
    s.last = f;
    if (s.log) {
        char line[256];
        double start = std::chrono::duration<double>(s.frameStart.time_since_epoch()).count();
        int n = std::snprintf(line, sizeof line, "%lld\t%.*s\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.4f\n", ++s.logged,
                              static_cast<int>(std::min<size_t>(scene.size(), 128)), scene.data(), f.Total(), f.update,
                              f.layout, f.draw, f.cpu, f.cpuWait, start);
        // snprintf returns the length it wanted, which may exceed the buffer, or a negative number
        // on error; the clamp keeps Append inside `line`.
        s.log->Append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)), Clock::now());
    }
}

// Update for 3 ms, an inner Draw scope of 4 ms, then 1 ms more gives update 4 and draw 4, with
// nothing counted twice. `on_` remembers whether this scope switched, so one built while off
// restores nothing.
FrameStats::Scope::Scope(FramePhase phase) : outer_(S().phase), on_(enabled_) {
    if (on_) Switch(phase);
}

FrameStats::Scope::~Scope() {
    if (on_ && enabled_) Switch(outer_);
}

std::string FrameStats::Summary() {
    std::string text =
        "frame stats (ms)          | frames |   over 20 ms | total: median    p99 longest | update: med    p99 longest "
        "| layout: med    p99 longest | draw: median  p99 longest | cpu: median   p99 longest | over 20 ms of cpu\n";
    for (const SceneSummary& scene : S().scenes) {
        char head[96], tail[32];
        std::snprintf(head, sizeof head, "%-26s| %6lld | %12lld |      ", scene.scene.c_str(), scene.frames, scene.over);
        std::snprintf(tail, sizeof tail, " %lld\n", scene.overOnCpu);
        text += head + Column(scene.total) + "        " + Column(scene.update) + "        " + Column(scene.layout) +
                "      " + Column(scene.draw) + "     " + Column(scene.cpu) + tail;
    }
    return text;
}

// The pointer leads into the vector of scenes, so it holds only until a new scene is booked or
// Clear() runs.
const FrameStats::SceneSummary* FrameStats::Scene(std::string_view scene) {
    for (const SceneSummary& f : S().scenes)
        if (f.scene == scene) return &f;
    return nullptr;
}

FrameStats::Frame FrameStats::LastFrame() { return S().last; }

// Leaves the current frame, the last frame and the log as they are.
void FrameStats::Clear() { S().scenes.clear(); }

}  // namespace engine
