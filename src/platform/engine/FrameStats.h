#pragma once
// Where each frame's time goes, per scene: the work split into update (input, physics, behaviours,
// routines, tweens), layout (the UI's) and drawing (drawing and presenting, without the wait for
// the next frame). Off unless switched on; then `Summary()` gives, per scene, the frame count,
// median, 99th percentile and longest frame of each part, and a log file gets a line per frame.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FramePhase { Update, Layout, Draw, Idle };

class FrameStats {
public:
    struct Frame {
        float update = 0, layout = 0, draw = 0;  // milliseconds
        float Total() const { return update + layout + draw; }
    };

    static void SetEnabled(bool on);
    static bool Enabled() { return enabled_; }
    // A line per frame from now on ("" stops it); false when the file cannot be opened.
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
    // The frames booked so far under `scene`.
    static const std::vector<Frame>& Frames(std::string_view scene);
    static void Clear();

private:
    static void Switch(FramePhase to);

    static inline bool enabled_ = false;
};

}  // namespace engine
