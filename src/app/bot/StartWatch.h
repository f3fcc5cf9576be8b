#pragma once
// Watches the start of the process until the main menu first takes taps: it answers the start-up
// questions as soon as they take taps (as a player who taps at once), and says when the menu is
// ready, how long that took since the process began and how much of it the frame clock counted.

#include <string>
#include <string_view>

#include "platform/engine/FrameStats.h"
#include "platform/input/Input.h"

namespace app {

// The menu is loaded, no scene change covers it and its play button is shown.
bool MenuTakesTaps();

// Seconds of CLOCK_MONOTONIC; and when this process began on the same clock (to the kernel's
// clock tick, 10 ms on most systems), or a negative value when it cannot be read.
double MonotonicSeconds();
double ProcessStartMonotonicSeconds();

class StartWatch final : public input::InputSource {
public:
    void Poll(input::InputSystem& input) override;

    // "start: menu_takes_taps_s=0.412 frame_clock_s=0.300 frames=19 first_frame_ms=12.3
    // first_frame_cpu_ms=9.8 at_monotonic_s=..." at the frame the menu first took taps; the first
    // frame's times are those of the frame statistics (its work, not the wait for the next frame).
    std::string ReportLine(const engine::FrameStats::Frame& firstFrame) const;

private:
    double tappedAt_ = -1;
};

}  // namespace app
