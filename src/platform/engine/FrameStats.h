#pragma once
// Where each frame's time goes, per scene: the work split into update (input, physics, behaviours,
// routines, tweens), layout (the UI's) and drawing (drawing and presenting, without the wait for
// the next frame), plus the main thread's CPU time and its wait for a CPU (preempted) during that
// work. A frame much longer than its CPU time was held up: by other programs (the CPU wait) or by
// a block (disk, a lock, the display). Off unless switched on; then `Summary()` gives, per scene,
// the frame count, median, 99th percentile and longest frame of each part, and a log file gets a
// line per frame. Memory stays bounded however long it runs: per scene a histogram per part, and
// the log goes to its file from a thread of its own.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class FramePhase { Update, Layout, Draw, Idle };

class FrameStats {
public:
    struct Frame {
        float update = 0, layout = 0, draw = 0;  // milliseconds of wall time
        float cpu = 0;                           // the thread's CPU time during those parts
        float cpuWait = 0;                       // runnable but waiting for a CPU (0 where unknown)
        float Total() const { return update + layout + draw; }
    };

    // Frame times in bins 2^(1/32) apart (about 2 %), from 1/1024 ms to 16 s.
    class Histogram {
    public:
        void Add(float ms);
        long long Count() const { return count_; }
        float Longest() const { return longest_; }
        // The upper edge of the bin holding the value at fraction `q` (nearest rank), at most the
        // longest value: the true value is at most 2 % below it.
        float Quantile(double q) const;

    private:
        static constexpr int BinsPerOctave = 32, Octaves = 24;
        std::array<uint32_t, BinsPerOctave * Octaves> bins_{};
        long long count_ = 0;
        float longest_ = 0;
    };

    struct SceneSummary {
        std::string scene;
        long long frames = 0;
        long long over = 0;         // frames over 20 ms
        long long overOnCpu = 0;    // of them, with over 20 ms of CPU time too
        Histogram total, update, layout, draw, cpu;
    };

    static constexpr float LongFrameMs = 20;

    static void SetEnabled(bool on);
    static bool Enabled() { return enabled_; }
    // A line per frame from now on ("" stops it, writing out what waits); false when the file
    // cannot be opened.
    static bool OpenLog(const std::filesystem::path& file);

    static void BeginFrame();
    // Ends the frame and books it under `scene`.
    static void EndFrame(std::string_view scene);

    // Time from here to the end of the scope goes to `phase` (and back to the outer phase after).
    class Scope {
    public:
        explicit Scope(FramePhase phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FramePhase outer_;
        bool on_;
    };

    // The table of every scene, in the order they were first seen.
    static std::string Summary();
    // The frames booked so far under `scene`; null when none were.
    static const SceneSummary* Scene(std::string_view scene);
    // The last frame booked.
    static Frame LastFrame();
    static void Clear();

private:
    static void Switch(FramePhase to);

    static inline bool enabled_ = false;
};

}  // namespace engine
